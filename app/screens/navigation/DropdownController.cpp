/*
 * Opens and closes the drop-down by animator triggers, choosing from the state layer 0 is in at
 * the click, and turns the arrow along with each trigger.
 */
#include "app/screens/navigation/DropdownController.h"

#include "engine/core/GameObject.h"

// Replaces an animator set in the scene.
void DropdownController::start() { _animator = getComponent<engine::Animator>(); }

// False without an animator, so CloseIfOpen can use _animator after a true answer without testing
// it again.
bool DropdownController::isIn(const char* state) const {
    return _animator && _animator->getCurrentAnimatorStateInfo(0).isName(state);
}

void DropdownController::pointArrow(bool open) {
    // The arrow's picture points down: an open drop-down turns it over.
    if (arrow) arrow->transform().setUp(open ? glm::vec3(0.0f, -1.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f));
}

void DropdownController::OnDropdownClick() {
    if (!_animator) return;
    if (isIn(OPEN)) {
        _animator->setTrigger(CLOSE);
        pointArrow(false);
    } else if (isIn(CLOSE) || initial) {
        // From now on a click has to find the animator in one of the two states.
        initial = false;
        _animator->setTrigger(OPEN);
        pointArrow(true);
    }
}

void DropdownController::CloseIfOpen() {
    if (!isIn(OPEN)) return;
    _animator->setTrigger(CLOSE);
    pointArrow(false);
}

void DropdownController::SetCurrentSelectionText(const std::string& text) {
    if (m_CurrentSelectionText) m_CurrentSelectionText->setText(text);
}
