/*
 * Turns an event's start and end texts into two display strings, one range of dates and one of
 * times, and gives nothing at all unless both texts parse.
 */
#include "app/screens/events/EventDates.h"

#include "app/route/records/EventDetails.h"
#include "engine/culture/DateTimeText.h"

std::optional<EventDates> EventDates::read(const EventDetails& details) {
    const auto start = engine::DateTimeText::parse(details.start_date);
    const auto end = engine::DateTimeText::parse(details.end_date);
    if (!start || !end) return std::nullopt;
    using engine::DateTimeText;
    return EventDates{DateTimeText::toShortDate(*start) + " - " + DateTimeText::toShortDate(*end),
                      DateTimeText::toShortTime(*start) + " - " + DateTimeText::toShortTime(*end)};
}
