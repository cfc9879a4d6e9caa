/*
 * Turns a flat JSON object into a map of terms, giving nullopt when the text is no object and an
 * empty map for "{}".
 */
#include "app/route/records/TranslationFile.h"

#include <simdjson.h>

#include "engine/core/Log.h"

std::optional<std::map<std::string, std::string>> TranslationFile::read(std::string_view text) {
    // Reused per thread to save its buffers; parsed values point into them, hence the string
    // copies below.
    thread_local simdjson::dom::parser parser;
    simdjson::dom::object object;
    if (auto error = parser.parse(text.data(), text.size()).get_object().get(object)) {
        engine::Log::error(std::string("[OnlineRouteProvider] Translation file is not a JSON object: ") +
                           simdjson::error_message(error));
        return std::nullopt;
    }
    std::map<std::string, std::string> terms;
    for (simdjson::dom::key_value_pair member : object) {
        std::string_view value;
        // Members that are not strings are skipped; for a repeated key the last string wins.
        if (member.value.get_string().get(value) == simdjson::SUCCESS) {
            terms.insert_or_assign(std::string(member.key), std::string(value));
        }
    }
    return terms;
}
