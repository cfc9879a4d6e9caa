#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

// A translation file of the route server: one flat JSON object of term -> text.
class TranslationFile {
public:
    // The terms with text values; members of any other type are skipped. Nothing when the
    // text is not a JSON object (logged once).
    static std::optional<std::map<std::string, std::string>> read(std::string_view text);
};
