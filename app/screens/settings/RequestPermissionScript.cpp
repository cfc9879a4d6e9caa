/*
 * Starts the marker runtime once the camera permission is there: in start() when it is already
 * granted, otherwise by requesting it and checking again in update(). Both paths end in
 * InitializeVuforia, whose flag keeps the setup from running twice.
 */
#include "app/screens/settings/RequestPermissionScript.h"

#include "engine/core/GameObject.h"
#include "platform/marker/MarkerBehaviour.h"
#include "platform/marker/MarkerRuntime.h"
#include "platform/permission/Permission.h"

void RequestPermissionScript::start() {
    platform::Permission& permission = platform::Permission::of(engine());
    if (permission.HasUserAuthorizedPermission(platform::Permission::CAMERA)) {
        InitializeVuforia();
    } else {
        permission.RequestUserPermission(platform::Permission::CAMERA);
    }
}

void RequestPermissionScript::update() {
    if (mVuforiaInitialized) return;
    // The request in start() hands back no answer there, so the grant is noticed by polling.
    if (platform::Permission::of(engine()).HasUserAuthorizedPermission(platform::Permission::CAMERA)) InitializeVuforia();
}

void RequestPermissionScript::InitializeVuforia() {
    if (mVuforiaInitialized) return;
    platform::MarkerRuntime::of(engine()).initialize();
    auto* behaviour = getComponent<platform::MarkerBehaviour>();
    if (!behaviour) behaviour = gameObject()->addComponent<platform::MarkerBehaviour>();
    behaviour->setEnabled(true);
    // Set before the event is raised, so a listener that calls InitializeVuforia again returns at
    // once.
    mVuforiaInitialized = true;
    mInvokeWHenInitialized.invoke();
}
