#pragma once

#include <string_view>

#include "engine/json/JsonFieldTable.h"

namespace engine {

// Reads a JSON text into a record through its field table, on simdjson's DOM with one parser
// per thread. The rules, on which the records' users rely:
// - the text must be JSON with an object at the top; otherwise nothing is written, the read
//   fails and one error line is logged;
// - the text is parsed and checked completely before the first field is written, so a failed
//   read leaves the record exactly as it was;
// - only keys the record lists are read, unknown keys are ignored, and a missing key leaves its
//   field as it is (its default in a fresh record);
// - a value of the wrong JSON type, null included, also leaves its field as it is: a number
//   with a fraction or an exponent, or one outside 32 bits, is wrong for an int; a number
//   outside float's range is wrong for a float; integers are fine for float and double;
// - a nested record present as an object is read into the existing record key by key (absent
//   keys keep their values), so in a fresh read a missing or null record is an empty one;
// - a list present as an array replaces the whole list; an element of the wrong type becomes a
//   default element rather than being dropped, so positions (indexed lists) stay meaningful;
// - strings arrive with their escapes decoded, as UTF-8 (simdjson rejects invalid UTF-8).
class JsonReader {
public:
    // type must describe a record (Kind::Record) of the object at record.
    static bool read(std::string_view json, void* record, const JsonValueType& type);
    // Whether the text is one JSON value (of any type); logs nothing.
    static bool isJson(std::string_view json);
};

}  // namespace engine
