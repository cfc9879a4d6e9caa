/*
 * Checks at each update whether the marker runtime is enabled, then calls InstantiateAR once until
 * the next disabling.
 */
#include "app/poi/VuforiaController.h"

#include "app/poi/PoiPlacement.h"
#include "platform/marker/MarkerRuntime.h"

void VuforiaController::update() {
    if (mLoaded || !platform::MarkerRuntime::of(engine()).isEnabled()) return;
    mLoaded = true;
    if (placement) placement->InstantiateAR();
}

void VuforiaController::onDisable() { mLoaded = false; }
