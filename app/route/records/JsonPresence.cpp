/*
 * Parses with one parser per thread, reusing its buffers; an error at a step carries through to
 * false.
 */
#include "app/route/records/JsonPresence.h"

#include <simdjson.h>

bool JsonPresence::hasObject(std::string_view json, std::string_view key) {
    thread_local simdjson::dom::parser parser;
    simdjson::dom::object member;
    return parser.parse(json.data(), json.size()).get_object()[key].get_object().get(member) == simdjson::SUCCESS;
}
