#pragma once

#include <string_view>

// Whether a reply carries a member at all. The record reader gives an empty record for a
// missing one, which cannot be told from a record the server sent empty.
class JsonPresence {
public:
    // True when the text is a JSON object whose member key is an object.
    static bool hasObject(std::string_view json, std::string_view key);
};
