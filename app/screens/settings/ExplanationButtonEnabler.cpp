/*
 * Switches its own object off on enabling when the container, its app or the tutorials are
 * missing.
 */
#include "app/screens/settings/ExplanationButtonEnabler.h"

#include "engine/core/GameObject.h"

void ExplanationButtonEnabler::onEnable() {
    const bool any = container && container->serverApp && !container->serverApp->tutorials.empty();
    if (!any) gameObject()->setActive(false);
}
