#pragma once

#include <optional>
#include <string>

struct EventDetails;

// An event's start and end as the calendar shows them, in the current culture:
// "{start} - {end}" as short dates and as short times.
struct EventDates {
    std::string dates;
    std::string times;

    // Nothing when either date-time text does not parse.
    static std::optional<EventDates> read(const EventDetails& details);
};
