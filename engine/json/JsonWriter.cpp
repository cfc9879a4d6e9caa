/*
 * Builds JSON text in out_ piece by piece, compact or indented by four spaces a level. Keys,
 * scalars and opening brackets go through separate first, which places commas and line breaks by
 * two flags: first_ says that nothing stands at this level yet, afterKey_ that a value must
 * directly follow its key. Each begin needs a matching end, which sets the flags right for the
 * level outside. Strings are escaped and, where needed, repaired to valid UTF-8.
 */
#include "engine/json/JsonWriter.h"

#include <simdjson.h>

#include <charconv>
#include <cmath>

#include "engine/core/Hex.h"

namespace engine {

namespace {

// Length of the well-formed UTF-8 sequence at text[i], or 0 when it is not one.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    } else {
        // A stray continuation byte, C0, C1 or anything from F5 up cannot start a sequence.
        return 0;
    }
    // The length test must come first, as it guarantees that byte(i + 1) exists. The second byte
    // has the narrowed range, so E0 80 80, an overlong form, fails here; later bytes need only be
    // continuation bytes.
    if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

// Shortest text that reads back to the same value; JSON has no form for NaN and infinities.
template <class F>
void appendFloating(std::string& out, F value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[32];
    // The buffer exceeds the longest shortest form of a double, so the error code is not looked
    // at. F matters: 0.1f prints as 0.1, but widened to double it would print as
    // 0.10000000149011612.
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

}  // namespace

void JsonWriter::newline() {
    out_ += '\n';
    out_.append(static_cast<std::size_t>(depth_) * 4, ' ');
}

void JsonWriter::separate() {
    // In {"a":1,"b":2} the key a finds first_ set and gets no comma, the 1 returns here, and the
    // key b gets the comma.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_) {
        out_ += ',';
    }
    first_ = false;
    // At depth 0 there is no line break, so pretty text does not open with an empty line.
    if (pretty_ && depth_ > 0) {
        newline();
    }
}

void JsonWriter::beginObject() {
    separate();
    out_ += '{';
    ++depth_;
    first_ = true;
}

void JsonWriter::beginArray() {
    separate();
    out_ += '[';
    ++depth_;
    first_ = true;
}

void JsonWriter::end(char close) {
    --depth_;
    // first_ still set means that nothing was written inside, so an empty object stays {} even in
    // pretty text.
    if (pretty_ && !first_) {
        newline();
    }
    out_ += close;
    // The closed container is itself a value of the outer level, so whatever follows it there
    // needs a comma.
    first_ = false;
}

void JsonWriter::key(std::string_view name) {
    separate();
    quoted(name);
    out_ += pretty_ ? ": " : ":";
    afterKey_ = true;
}

void JsonWriter::scalar(bool value) {
    separate();
    out_ += value ? "true" : "false";
}

void JsonWriter::scalar(std::int32_t value) { scalar(static_cast<std::int64_t>(value)); }

void JsonWriter::scalar(std::int64_t value) {
    separate();
    char buffer[24];
    out_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

void JsonWriter::scalar(float value) {
    separate();
    appendFloating(out_, value);
}

void JsonWriter::scalar(double value) {
    separate();
    appendFloating(out_, value);
}

void JsonWriter::scalar(const std::string& value) {
    separate();
    quoted(value);
}

void JsonWriter::quoted(std::string_view text) {
    // One check of the whole text lets valid strings copy their non-ASCII bytes directly; only
    // invalid ones are examined sequence by sequence.
    const bool valid = simdjson::validate_utf8(text.data(), text.size());
    out_ += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out_ += '\\';
            out_ += static_cast<char>(c);
        } else if (c < 0x20) {
            switch (c) {
                case '\n': out_ += "\\n"; break;
                case '\r': out_ += "\\r"; break;
                case '\t': out_ += "\\t"; break;
                case '\b': out_ += "\\b"; break;
                case '\f': out_ += "\\f"; break;
                default:
                    out_ += "\\u00";
                    Hex::append(out_, c, false);
            }
        } else if (c < 0x80 || valid) {
            out_ += static_cast<char>(c);
        } else {
            const std::size_t length = utf8SequenceLength(text, i);
            if (length == 0) {
                // Writes U+FFFD and skips a single byte, so that a good character right behind a
                // bad byte survives: C3 41 becomes U+FFFD followed by A.
                out_ += "\xEF\xBF\xBD";
                ++i;
                continue;
            }
            out_.append(text.substr(i, length));
            i += length;
            continue;
        }
        ++i;
    }
    out_ += '"';
}

}  // namespace engine
