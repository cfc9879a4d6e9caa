/*
 * Drives the side menu's panels through three animator flags and by switching child objects on and
 * off. Opening a sub-panel sets its flag and shows its object at once, while CloseIntermediary
 * only clears the flag. The objects stay visible until OnIntermediaryClosed is called, which
 * empties both levels. Listeners hear that the menu blocks the screen when it opens, and that it
 * no longer does when OnDetailClosed is called.
 */
#include "app/screens/navigation/MenuPanelController.h"

#include "app/shared/PopupController.h"
#include "engine/prefs/Preferences.h"

Generics::Events::BoolResponseEvent MenuPanelController::m_OnMenuBlocking;

namespace {

// Shows the object and hides its siblings.
void showExclusively(engine::GameObject* go) {
    if (!go) return;
    engine::Transform* parent = go->transform().parent();
    // Siblings are reached through the parent, so an object without one is just switched on.
    if (!parent) {
        go->setActive(true);
        return;
    }
    for (engine::Transform* sibling : parent->children()) sibling->gameObject().setActive(sibling == &go->transform());
}

void hideChildren(const engine::Ref<engine::GameObject>& parent) {
    if (!parent) return;
    for (engine::Transform* child : parent->transform().children()) child->gameObject().setActive(false);
}

}  // namespace

// The event is static and outlives a single menu, so a waking menu starts with a new one.
// Subscribe after the menu has woken.
void MenuPanelController::awake() { m_OnMenuBlocking = Generics::Events::BoolResponseEvent{}; }

void MenuPanelController::start() {
    // An animator assigned beforehand takes precedence over the one on this object.
    if (!_animator) _animator = getComponent<engine::Animator>();
}

void MenuPanelController::setFlag(const char* name, bool value) {
    if (_animator) _animator->setBool(name, value);
}

// Both deeper flags are cleared whichever way the menu moves, so it reopens at its first level:
// true gives true, false, false.
void MenuPanelController::OnToggleMenu(bool state) {
    if (state) m_OnMenuBlocking.invoke(true);
    setFlag("ShowRouteDetails", state);
    setFlag("ShowRouteMap", false);
    setFlag("ShowPoiDetails", false);
}

void MenuPanelController::OpenIntermediary(engine::GameObject* go) {
    setFlag("ShowRouteMap", true);
    showExclusively(go);
}

void MenuPanelController::CloseIntermediary() { setFlag("ShowRouteMap", false); }

void MenuPanelController::OnIntermediaryClosed() {
    hideChildren(intermediaryTransform);
    hideChildren(detailTransform);
}

void MenuPanelController::OpenDetail(engine::GameObject* go) {
    setFlag("ShowPoiDetails", true);
    showExclusively(go);
}

void MenuPanelController::OnDetailClosed() { m_OnMenuBlocking.invoke(false); }

// The flag is shared with OpenDetail, so closing the registration panel also clears the flag of an
// open detail.
void MenuPanelController::OnToggleRegistrationPanel(bool state) { setFlag("ShowPoiDetails", state); }

void MenuPanelController::OnToggleForceLegacy() {
    engine::Preferences& prefs = engine::Preferences::current();
    // A missing preference counts as 0, so the first call turns the forced mode on and the second
    // turns it off.
    if (prefs.getInt(FORCE_LEGACY_KEY, 0) == 1) {
        prefs.setInt(FORCE_LEGACY_KEY, 0);
        PopupController::populateDismiss(PopupType::MessageDismissable, "AR mode restored to default on next boot.",
                                         "OK", nullptr);
    } else {
        prefs.setInt(FORCE_LEGACY_KEY, 1);
        PopupController::populateDismiss(PopupType::MessageDismissable, "Legacy mode will be forced on next boot.", "OK",
                                         nullptr);
    }
}
