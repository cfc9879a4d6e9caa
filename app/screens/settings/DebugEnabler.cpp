/*
 * Counts taps in a sliding time window and, once enough fall inside it, asks through a popup
 * whether to flip a stored preference.
 */
#include "app/screens/settings/DebugEnabler.h"

#include <algorithm>

#include "app/shared/PopupController.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Preferences.h"

bool DebugEnabler::IsEnabled() { return engine::Preferences::current().getInt(debugTag, 0) == 1; }

void DebugEnabler::start() { m_ClickList.clear(); }

void DebugEnabler::OnInfoClick() {
    const double now = engine().time().unscaledTime;
    m_ClickList.insert(now);
    // The tap just inserted counts and the bound is strict: at 20.0 a tap from 10.0 is out, one
    // from 10.1 is in.
    const auto recent = std::count_if(m_ClickList.begin(), m_ClickList.end(),
                                      [now](double at) { return at > now - WINDOW_SECONDS; });
    if (recent < TAPS) return;
    // Emptied before asking, so the next tap counts as the first instead of opening the popup
    // again.
    m_ClickList.clear();
    const bool enabled = IsEnabled();
    PopupController::populateConfirmCancel(PopupType::MessageConfirmCancel,
                                           enabled ? "Disable test mode?" : "Enable test mode?", [enabled](bool confirmed) {
                                               if (confirmed) engine::Preferences::current().setInt(debugTag, enabled ? 0 : 1);
                                           });
}
