/*
 * Splits an absolute URI into its parts and does the percent-escaping around them. Uri::parse()
 * trims the text, checks the scheme, copies the text into text_ with everything after the
 * authority escaped, and then cuts the parts out of that same copy, so path, query and fragment
 * match what toString() gives. A failed check returns nothing instead of a half-filled Uri. port()
 * and authority() depend on parse() having dropped a port that equals the http or https default.
 * unescape() and escapeDataString() work on plain text and need no Uri.
 */
#include "engine/core/Uri.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/core/Hex.h"
#include "engine/core/Strings.h"

namespace engine {
namespace {

// ASCII only, whatever locale the embedding host has set: escapes and signatures must not
// change with it.
bool asciiAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool asciiAlnum(unsigned char c) { return asciiAlpha(c) || (c >= '0' && c <= '9'); }

bool validScheme(std::string_view s) {
    // The empty test comes first because s[0] is read next. A digit may follow but not lead: "h2"
    // passes, "2h" does not.
    if (s.empty() || !asciiAlpha(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return asciiAlnum(c) || c == '+' || c == '-' || c == '.'; });
}

// Bytes a URI cannot hold as they are: blanks, controls, non-ASCII and the few ASCII marks
// that are never part of one. '%' (escapes already written) and '\\' stay as written.
bool needsEscape(unsigned char c) {
    return c <= 0x20 || c >= 0x7f || std::string_view("\"<>^`{|}").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::optional<Uri> Uri::parse(std::string_view written) {
    Uri u;
    const std::string_view text = Strings::trim(written);
    auto colon = text.find("://");
    if (colon == std::string_view::npos || !validScheme(text.substr(0, colon))) return std::nullopt;
    // As the platform's URI type does, what follows the authority is escaped (a blank
    // becomes %20); a host with such a byte is no host.
    const std::size_t authorityEnd = std::min(text.find_first_of("/?#", colon + 3), text.size());
    if (std::any_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(authorityEnd),
                    [](unsigned char c) { return needsEscape(c); }))
        return std::nullopt;
    u.text_ = std::string(text.substr(0, authorityEnd));
    for (const char c : text.substr(authorityEnd)) {
        if (needsEscape(static_cast<unsigned char>(c))) {
            u.text_.push_back('%');
            Hex::append(u.text_, static_cast<unsigned char>(c), true);
        } else {
            u.text_.push_back(c);
        }
    }

    // Scheme and authority were copied unchanged, so the offset of the colon found in the trimmed
    // text is still right in the escaped copy.
    const std::string_view escaped = u.text_;
    u.scheme_ = Strings::lower(escaped.substr(0, colon));
    std::string_view rest = escaped.substr(colon + 3);

    // The order of the cuts matters: a fragment may hold '?' and '/', and a query may hold '/'.
    // "h/a?b=/c#d?e" gives fragment "#d?e", then query "?b=/c", then path "/a".
    auto hashPos = rest.find('#');
    if (hashPos != std::string_view::npos) {
        u.fragment_ = std::string(rest.substr(hashPos));
        rest = rest.substr(0, hashPos);
    }
    auto queryPos = rest.find('?');
    if (queryPos != std::string_view::npos) {
        u.query_ = std::string(rest.substr(queryPos));
        rest = rest.substr(0, queryPos);
    }
    auto slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    if (slash != std::string_view::npos) u.path_ = std::string(rest.substr(slash));

    // User information is left out of the host but stays in text_. The last '@' counts, so
    // "user:pw@host:81" goes on as "host:81".
    auto at = authority.rfind('@');
    if (at != std::string_view::npos) authority = authority.substr(at + 1);
    std::string_view host = authority;
    // A bracketed host has colons of its own, so the port is looked for only behind the bracket:
    // "[::1]:8080" gives host "[::1]" and leaves "8080". From here on, authority holds nothing but
    // the port text.
    if (!authority.empty() && authority.front() == '[') {
        auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = authority.substr(0, close + 1);
        authority = authority.substr(close + 1);
        if (!authority.empty() && authority.front() != ':') return std::nullopt;
        if (!authority.empty()) authority = authority.substr(1);
        else authority = {};
    } else {
        auto portColon = authority.rfind(':');
        if (portColon != std::string_view::npos) {
            host = authority.substr(0, portColon);
            authority = authority.substr(portColon + 1);
        } else {
            authority = {};
        }
    }
    if (!authority.empty()) {
        int port = 0;
        auto [ptr, ec] = std::from_chars(authority.data(), authority.data() + authority.size(), port);
        // from_chars stops at the first character that is no digit, so the end pointer must be
        // checked too, or "80a" would pass as 80. A bare "host:" leaves no text and counts as no
        // port.
        if (ec != std::errc() || ptr != authority.data() + authority.size() || port <= 0 || port > 65535) return std::nullopt;
        u.explicitPort_ = port;
    }
    u.host_ = Strings::lower(host);
    if (u.host_.empty() && u.scheme_ != "file") return std::nullopt;
    // Only the split-out port is dropped; text_ keeps a written ":80", so toString() and
    // operator== still tell the two spellings apart.
    if (u.explicitPort_ && u.scheme_ == "http" && *u.explicitPort_ == 80) u.explicitPort_.reset();
    if (u.explicitPort_ && u.scheme_ == "https" && *u.explicitPort_ == 443) u.explicitPort_.reset();
    return u;
}

Uri::Uri(std::string_view text) {
    if (auto parsed = parse(text)) *this = std::move(*parsed);
}

int Uri::port() const {
    if (explicitPort_) return *explicitPort_;
    if (scheme_ == "https") return 443;
    if (scheme_ == "http") return 80;
    // No default is known for other schemes, file among them.
    return -1;
}

std::string Uri::authority() const {
    if (!explicitPort_) return host_;
    return host_ + ":" + std::to_string(*explicitPort_);
}

std::string Uri::unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int byte = Hex::byteValue(text.substr(i + 1, 2));
            // A decoded byte is not looked at again: "%2541" becomes "%41", not "A". After a bad
            // escape only the '%' is copied, and reading goes on with the character behind it.
            if (byte >= 0) {
                out.push_back(static_cast<char>(byte));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

std::string Uri::escapeDataString(std::string_view text, std::string_view alsoKept) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Works byte by byte, so a two-byte UTF-8 letter becomes two escapes. '%' is escaped as
        // well unless alsoKept lists it, so a text that is already escaped would be escaped twice.
        if (asciiAlnum(u) || c == '-' || c == '_' || c == '.' || c == '~' || alsoKept.find(c) != std::string_view::npos) {
            out.push_back(c);
        } else {
            out.push_back('%');
            Hex::append(out, u, true);
        }
    }
    return out;
}

}  // namespace engine
