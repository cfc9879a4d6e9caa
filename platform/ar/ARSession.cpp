/*
 * Passes the component's enabling and disabling on to the device's session system.
 */
#include "platform/ar/ARSession.h"

#include "platform/ar/ARFramework.h"

namespace platform {

void ARSession::onEnable() { ARFramework::deviceOf(engine()).sessionEnabled(*this); }

void ARSession::onDisable() { ARFramework::deviceOf(engine()).sessionDisabled(*this); }

}  // namespace platform
