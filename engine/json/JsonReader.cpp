/*
 * Parses JSON with simdjson and copies the matching values into a record whose C++ type is known
 * only through its JsonFieldTable and JsonValueType. read parses the whole text, then readRecord
 * walks the object's keys and readValue writes each value, going back to readRecord for nested
 * records and to itself for list elements. The elements refer to memory of the thread's parser, so
 * they hold only until the next parse on that thread.
 */
#include "engine/json/JsonReader.h"

#include <simdjson.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {

using simdjson::dom::element;
using Kind = JsonValueType::Kind;

// Reused so that its buffers grow once to the largest reply and are not allocated per read.
simdjson::dom::parser& threadParser() {
    thread_local simdjson::dom::parser parser;
    return parser;
}

void readValue(void* target, const JsonValueType& type, element value);

// Writes the value when it has the field's JSON type; otherwise the field stays as it is.
template <class T>
void store(void* target, simdjson::simdjson_result<T> result) {
    // Stays uninitialized when the type does not match, so it is read only after SUCCESS. T must
    // be the field's exact C++ type, as target is cast to it.
    T v;
    if (std::move(result).get(v) == simdjson::SUCCESS) {
        *static_cast<T*>(target) = v;
    }
}

void readRecord(void* record, const JsonFieldTable& table, simdjson::dom::object object) {
    // Carried from key to key so that find can try the field after the last match first. A key
    // repeated in the text is simply read again, so its last usable value stays.
    std::size_t next = 0;
    for (simdjson::dom::key_value_pair field : object) {
        if (const JsonFieldTable::Field* f = table.find(field.key, next)) {
            readValue(static_cast<char*>(record) + f->offset, *f->type, field.value);
        }
    }
}

void readValue(void* target, const JsonValueType& type, element value) {
    switch (type.kind) {
        case Kind::Bool:
            store(target, value.get_bool());
            return;
        case Kind::Int32: {
            // Read at 64 bits and checked before narrowing: 3000000000 parses but exceeds the
            // 32-bit range, so the field keeps its value.
            std::int64_t i;
            if (value.get_int64().get(i) == simdjson::SUCCESS && i >= std::numeric_limits<std::int32_t>::min() &&
                i <= std::numeric_limits<std::int32_t>::max()) {
                *static_cast<std::int32_t*>(target) = static_cast<std::int32_t>(i);
            }
            return;
        }
        case Kind::Int64:
            store(target, value.get_int64());
            return;
        case Kind::Float: {
            // Checked before the cast, because a double such as 1e39 has no float to be converted
            // to.
            double d;
            if (value.get_double().get(d) == simdjson::SUCCESS && std::fabs(d) <= FLT_MAX) {
                *static_cast<float*>(target) = static_cast<float>(d);
            }
            return;
        }
        case Kind::Double:
            store(target, value.get_double());
            return;
        case Kind::String: {
            std::string_view s;
            if (value.get_string().get(s) == simdjson::SUCCESS) {
                // Copies the characters, since s points into the parser's buffers, which the next
                // parse reuses.
                static_cast<std::string*>(target)->assign(s);
            }
            return;
        }
        case Kind::Record: {
            simdjson::dom::object object;
            if (value.get_object().get(object) == simdjson::SUCCESS) {
                readRecord(target, type.table(target), object);
            }
            return;
        }
        case Kind::List: {
            simdjson::dom::array array;
            if (value.get_array().get(array) == simdjson::SUCCESS) {
                // Runs only once the value has proved to be an array, so a null leaves the old
                // list in place. Each element is appended first and then filled, and its address
                // is not used after the next append, which may move the storage.
                type.reset(target, array.size());
                for (element item : array) {
                    readValue(type.append(target), *type.element, item);
                }
            }
            return;
        }
        // std::vector<bool> packs its elements, so there is no bool address to hand to readValue;
        // each value is read into a local and pushed instead.
        case Kind::BoolList: {
            simdjson::dom::array array;
            if (value.get_array().get(array) == simdjson::SUCCESS) {
                type.reset(target, array.size());
                for (element item : array) {
                    bool b = false;
                    if (item.get_bool().get(b) != simdjson::SUCCESS) {
                        b = false;
                    }
                    type.appendBool(target, b);
                }
            }
            return;
        }
    }
}

}  // namespace

bool JsonReader::read(std::string_view json, void* record, const JsonValueType& type) {
    element root;
    // An empty string_view may carry a null pointer, so the parser is given a real address.
    const char* text = json.empty() ? "" : json.data();
    if (simdjson::error_code error = threadParser().parse(text, json.size()).get(root)) {
        Log::error(std::string("JSON parse error: ") + simdjson::error_message(error));
        return false;
    }
    simdjson::dom::object object;
    if (root.get_object().get(object) != simdjson::SUCCESS) {
        Log::error("JSON parse error: the text is not a JSON object");
        return false;
    }
    // Called without a check: table is null for every kind but Record, hence the demand that type
    // describes a record.
    readRecord(record, type.table(record), object);
    return true;
}

bool JsonReader::isJson(std::string_view json) {
    element root;
    const char* text = json.empty() ? "" : json.data();
    return threadParser().parse(text, json.size()).get(root) == simdjson::SUCCESS;
}

}  // namespace engine
