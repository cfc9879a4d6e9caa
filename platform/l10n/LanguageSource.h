#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/l10n/LanguageData.h"
#include "platform/l10n/TermData.h"

namespace platform {

// Terms and languages: the data the translations are loaded into and read from. Language
// indexes are positions in languages(); they stay valid as languages are added.
class LanguageSource {
public:
    static constexpr int NOT_FOUND = -1;

    const std::vector<LanguageData>& languages() const { return languages_; }

    // The index of the language with this name, or NOT_FOUND. An exact name wins; otherwise
    // names that differ only by a region suffix ("English (Canada)" and "English") match.
    // Disabled languages are skipped unless asked for.
    int findLanguage(std::string_view name, bool skipDisabled = true) const;
    int findLanguageByCode(std::string_view code, bool skipDisabled = true) const;
    // Adds a language and returns its index. An enabled language of exactly this name is
    // not added twice (its index is returned); a disabled one stays disabled beside the new.
    int addLanguage(std::string name, std::string code);
    void setLanguageEnabled(int languageIndex, bool enabled);

    // The term's data, or nullptr when the source does not know the term.
    TermData* findTerm(std::string_view term);
    const TermData* findTerm(std::string_view term) const;
    // Adds the term (without texts) unless it exists; returns it either way.
    TermData& addTerm(std::string term);
    std::size_t termCount() const { return terms_.size(); }

    // The name without a trailing region part: "English (Canada)" -> "English".
    static std::string_view withoutRegion(std::string_view name);

private:
    std::vector<LanguageData> languages_;
    std::deque<TermData> terms_;  // deque: references handed out stay valid as terms are added
    std::map<std::string, std::size_t, std::less<>> termIndex_;
};

}  // namespace platform
