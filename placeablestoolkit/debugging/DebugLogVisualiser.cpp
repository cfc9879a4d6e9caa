/*
 * Rebuilds the label's whole text from the tail of the session log on a one-second timer.
 */
#include "placeablestoolkit/debugging/DebugLogVisualiser.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "placeablestoolkit/logging/SessionLogger.h"
#include "placeablestoolkit/utils/MiscExtensions.h"

namespace RerivavOveda::PlaceablesToolkit {

// The zero delay asks for the first refresh without waiting out a full interval.
void DebugLogVisualiser::start() { invokeRepeating([this] { Refresh(); }, 0.0f, 1.0f); }

void DebugLogVisualiser::Refresh() {
    if (!m_Text) return;
    std::string text;
    // A vertical position of 0 is the bottom of the scroll view, 1 its top.
    if (auto* scroll = m_Text->getComponentInParent<engine::ScrollRect>()) scroll->setVerticalNormalizedPosition(0.0f);
    if (const auto& log = SessionLogger::debugLog()) {
        for (const auto& line : MiscExtensions::TakeLast(log->m_LogItems, SHOWN_LINES)) text += line + "\n";
    }
    // Set even when there is no log, which clears the label.
    m_Text->setText(std::move(text));
}

}  // namespace RerivavOveda::PlaceablesToolkit
