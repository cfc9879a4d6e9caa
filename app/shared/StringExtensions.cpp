#include "app/shared/StringExtensions.h"

#include <memory>

#include <fmt/format.h>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "engine/core/Log.h"

namespace {

// A pattern compiled once for the run. Server HTML may hold invalid UTF-8: with
// PCRE2_MATCH_INVALID_UTF such bytes simply match nothing, where a UTF check would fail the
// whole substitution and leave every tag in place.
class Pattern {
public:
    Pattern(std::string_view pattern, std::uint32_t options) {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code_.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                  options | PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr));
        if (!code_) engine::Log::error(fmt::format("[StringExtensions] pattern {} does not compile: {}", pattern, describe(error)));
    }

    // Every match removed; the text unchanged (and the reason logged) on an error.
    std::string removeAll(const std::string& text) const {
        if (!code_) return text;
        std::string out(text.size() + 1, '\0');  // removal only shortens
        PCRE2_SIZE length = out.size();
        const int rc = pcre2_substitute(code_.get(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
                                        PCRE2_SUBSTITUTE_GLOBAL, nullptr, nullptr, reinterpret_cast<PCRE2_SPTR>(""), 0,
                                        reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
        if (rc < 0) {
            engine::Log::error("[StringExtensions] StripHtml left a step out: " + describe(rc));
            return text;
        }
        out.resize(length);
        return out;
    }

private:
    static std::string describe(int error) {
        PCRE2_UCHAR buffer[256];
        if (pcre2_get_error_message(error, buffer, sizeof buffer) < 0) return fmt::format("error {}", error);
        return reinterpret_cast<const char*>(buffer);
    }
    struct Free {
        void operator()(pcre2_code* c) const { pcre2_code_free(c); }
    };
    std::unique_ptr<pcre2_code, Free> code_;
};

void replaceAll(std::string& text, std::string_view what, std::string_view with) {
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, from)) {
        out.append(text, from, at - from);
        out.append(with);
        from = at + what.size();
    }
    out.append(text, from);
    text = std::move(out);
}

}  // namespace

std::string StringExtensions::StripHtml(std::string_view s) {
    // Lazy, so each conditional comment ends at its own closing: greedy, the text between
    // two comments would go with them.
    static const Pattern conditionalComments(R"(<!\-\-\[i[\w\s\p{P}\p{S}]+?if\]\-\-\>)", 0);
    static const Pattern blankLines(R"(^\s+$[\r\n]*)", PCRE2_MULTILINE);
    static const Pattern tags(R"(<[^>]*>)", 0);

    std::string text = conditionalComments.removeAll(std::string(s));
    replaceAll(text, "&nbsp;", " ");
    replaceAll(text, "<br>", "\n");
    text = blankLines.removeAll(text);
    return tags.removeAll(text);
}
