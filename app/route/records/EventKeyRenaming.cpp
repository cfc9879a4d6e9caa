/*
 * Copies a JSON text while swapping one object key for another, without building a document tree.
 * Apply jumps from quote to quote, lets stringEnd find where each string token stops, and looks
 * past blanks for a colon to tell a key from a value.
 */
#include "app/route/records/EventKeyRenaming.h"

namespace {

constexpr std::string_view kFrom = "\"event\"";
constexpr std::string_view kTo = "\"eventDetails\"";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The end (one past the closing quote) of the string token that starts at begin.
std::size_t stringEnd(std::string_view json, std::size_t begin) {
    std::size_t i = begin + 1;
    while (i < json.size()) {
        // A backslash takes the next character with it, so an escaped quote does not end the
        // string.
        if (json[i] == '\\') {
            i += 2;
        } else if (json[i] == '"') {
            return i + 1;
        } else {
            ++i;
        }
    }
    return json.size();
}

}  // namespace

std::string EventKeyRenaming::Apply(std::string_view json) {
    std::string out;
    // A rename adds 7 characters, so the spare 64 hold nine renames before the buffer must grow.
    out.reserve(json.size() + 64);
    std::size_t i = 0;
    while (i < json.size()) {
        const std::size_t quote = json.find('"', i);
        if (quote == std::string_view::npos) {
            out.append(json.substr(i));
            break;
        }
        out.append(json.substr(i, quote - i));
        const std::size_t end = stringEnd(json, quote);
        const std::string_view token = json.substr(quote, end - quote);
        std::size_t next = end;
        while (next < json.size() && isBlank(json[next])) ++next;
        // In {"event":{"event_type":"event"}} the first token is renamed; the last one is followed
        // by a brace, so it stays.
        const bool isKey = next < json.size() && json[next] == ':';
        out.append(isKey && token == kFrom ? kTo : token);
        i = end;
    }
    return out;
}
