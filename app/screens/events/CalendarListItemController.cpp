/*
 * Binds a calendar row to its own parts in awake and then writes one event into them, so awake has
 * to run before PopulateEventDetails.
 */
#include "app/screens/events/CalendarListItemController.h"

#include "app/screens/events/EventDates.h"
#include "app/shared/OwnParts.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void CalendarListItemController::awake() {
    OwnParts::take(*this, m_EventTitle, TITLE);
    OwnParts::take(*this, m_EventDateTimeSpan, DATE_SPAN);
    OwnParts::take(*this, m_MoreInfoButton, MORE_INFO);
    // A background outside this row's own tree, as a copied reference can be, is replaced by the
    // Image on the row itself.
    if (!m_BackgroundImage || !m_BackgroundImage->transform().isChildOf(transform())) {
        m_BackgroundImage = getComponent<engine::Image>();
    }
}

void CalendarListItemController::PopulateEventDetails(const EventDetails& m_Details, std::function<void()> onClick) {
    // Position 0 gets m_EvenColor and position 1 m_OddColor, so the row must already be in its
    // place under the parent.
    const int index = transform().siblingIndex();
    const bool even = index % 2 == 0;
    engine::Log::info("Index" + std::to_string(index) + ": " + (even ? "True" : "False"));
    if (m_BackgroundImage) m_BackgroundImage->setColor(even ? m_EvenColor : m_OddColor);
    if (m_MoreInfoButton && onClick) m_MoreInfoButton->onClick.addListener(std::move(onClick));
    if (m_EventTitle) m_EventTitle->setText(m_Details.name);
    const auto span = EventDates::read(m_Details);
    if (!span) {
        // Colour, callback and title are set by now, so a row with unreadable dates still has
        // them.
        engine::Log::info("Failed to parse time");
        return;
    }
    if (m_EventDateTimeSpan) m_EventDateTimeSpan->setText(span->dates);
}
