/*
 * Fires one fade trigger and clears the opposite one, so a leftover request cannot undo the
 * latest.
 */
#include "app/screens/navigation/UIManager.h"

void UIManager::ToggleAnimation(bool on) {
    engine::Animator* animator = m_MoveDeviceAnimation.get();
    if (!animator) return;
    animator->setTrigger(on ? k_FadeOnAnim : k_FadeOffAnim);
    animator->resetTrigger(on ? k_FadeOffAnim : k_FadeOnAnim);
}
