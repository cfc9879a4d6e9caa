#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/json/JsonFieldTable.h"
#include "engine/json/JsonReader.h"
#include "engine/json/JsonRecord.h"
#include "engine/json/JsonWriter.h"

namespace engine {

// The platform's JSON reader and writer for records (structs with a Fields list; see
// JsonRecord.h). The reading rules are those of JsonReader, the printing rules those of
// JsonWriter. A failed read logs one error line and leaves the caller's record untouched.
class JsonUtility {
public:
    // The record read from json into a default record; nothing when json is not a JSON object.
    template <JsonRecord T>
    static std::optional<T> FromJson(std::string_view json) {
        std::optional<T> record(std::in_place);
        if (!JsonReader::read(json, std::addressof(*record), jsonValueTypeOf<T>())) {
            return std::nullopt;
        }
        return record;
    }

    // Replaces the fields of record whose keys json holds (nested records key by key, lists
    // whole); false, with record unchanged, when json is not a JSON object.
    template <JsonRecord T>
    static bool FromJsonOverwrite(std::string_view json, T& record) {
        return JsonReader::read(json, std::addressof(record), jsonValueTypeOf<T>());
    }

    // Whether the text parses as JSON at all (any value); logs nothing.
    static bool IsJson(std::string_view json) { return JsonReader::isJson(json); }
    // Every field of the record, compact or, when pretty, indented one value per line.
    template <JsonRecord T>
    static std::string ToJson(const T& record, bool pretty = false) {
        JsonWriter writer(pretty);
        writer.write(record);
        return writer.take();
    }
};

}  // namespace engine
