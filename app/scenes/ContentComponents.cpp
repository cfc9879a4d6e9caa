#include "app/scenes/ContentComponents.h"

#include "app/poi/PrintMediaInterface.h"
#include "app/poi/VuforiaAutoFocus.h"
#include "engine/packages/ComponentRegistry.h"
#include "platform/marker/MarkerBehaviour.h"

void ContentComponents::registerAll() {
    engine::ComponentRegistry::registerType<PrintMediaInterface>("PrintMediaInterface");
    engine::ComponentRegistry::registerType<VuforiaAutoFocus>("VuforiaAutoFocus");
    engine::ComponentRegistry::registerType<platform::MarkerBehaviour>("MarkerBehaviour");
}
