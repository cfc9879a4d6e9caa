/*
 * Deactivates its object on enabling unless DebugEnabler reports test mode as on.
 */
#include "app/screens/settings/TestOnly.h"

#include "app/screens/settings/DebugEnabler.h"
#include "engine/core/GameObject.h"

void TestOnly::onEnable() {
    if (!DebugEnabler::IsEnabled()) gameObject()->setActive(false);
}
