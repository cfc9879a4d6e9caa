#pragma once

#include <string>
#include <string_view>

// The events reply carries each event's details under the key "event"; the record reads
// them as "eventDetails". Only object keys are renamed: a text value "event" (an event's
// type, say) or the word inside a longer text stays as the server sent it.
class EventKeyRenaming {
public:
    static std::string Apply(std::string_view json);
};
