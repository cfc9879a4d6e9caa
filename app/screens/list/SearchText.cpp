/*
 * Compiles the search text once as a PCRE2 pattern and runs it on each name. When there is no
 * pattern, or a match ends in an error, a lower-cased substring search gives the answer instead.
 */
#include "app/screens/list/SearchText.h"

// Has to come before the include: pcre2.h maps its function names to a code unit width by it.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "engine/core/Strings.h"

struct SearchText::Compiled {
    pcre2_code* code = nullptr;
    pcre2_match_data* match = nullptr;
    ~Compiled() {
        pcre2_match_data_free(match);
        pcre2_code_free(code);
    }
};

SearchText::SearchText(std::string_view text) : text_(text) {
    if (text_.empty()) return;
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    auto compiled = std::make_unique<Compiled>();
    // Taken literally, a typed "(" or "." is an ordinary character, so an unfinished "(a" still
    // compiles and "." doesn't match every name.
    compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text_.data()), text_.size(),
                                   PCRE2_LITERAL | PCRE2_CASELESS | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &error,
                                   &errorOffset, nullptr);
    if (!compiled->code) return;  // no UTF-8: ASCII letters only, below
    compiled->match = pcre2_match_data_create_from_pattern(compiled->code, nullptr);
    if (compiled->match) compiled_ = std::move(compiled);
}

SearchText::~SearchText() = default;

bool SearchText::isIn(std::string_view name) const {
    if (text_.empty()) return true;
    if (compiled_) {
        const int rc = pcre2_match(compiled_->code, reinterpret_cast<PCRE2_SPTR>(name.data()), name.size(), 0, 0,
                                   compiled_->match, nullptr);
        if (rc >= 0) return true;
        if (rc == PCRE2_ERROR_NOMATCH) return false;
    }
    return engine::Strings::lower(name).find(engine::Strings::lower(text_)) != std::string::npos;
}
