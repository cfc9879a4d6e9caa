/*
 * Ties languages and texts together by position: a language index selects an entry of languages_
 * and the matching text in each TermData, so languages are disabled, not erased. Language lookups
 * scan in order and return the first match. Terms are found through a map from name to slot in the
 * deque.
 */
#include "platform/l10n/LanguageSource.h"

namespace platform {

namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

// Cuts at the first "(" or "[", wherever it stands, so "(Canada)" becomes empty. The result is a
// view into the argument and lives no longer than its text.
std::string_view LanguageSource::withoutRegion(std::string_view name) {
    const auto cut = name.find_first_of("([");
    return trimmed(cut == std::string_view::npos ? name : name.substr(0, cut));
}

int LanguageSource::findLanguage(std::string_view name, bool skipDisabled) const {
    const auto usable = [&](const LanguageData& l) { return l.enabled || !skipDisabled; };
    // Exact names get a full pass first: with "English (Canada)" at 0 and "English" at 1,
    // "English" yields 1, while "English (Ireland)" falls through to the second pass and yields 0.
    for (std::size_t i = 0; i < languages_.size(); ++i) {
        if (usable(languages_[i]) && languages_[i].name == name) return static_cast<int>(i);
    }
    const std::string_view base = withoutRegion(name);
    // Without this, a name made only of a region would match another such name.
    if (base.empty()) return NOT_FOUND;
    for (std::size_t i = 0; i < languages_.size(); ++i) {
        if (usable(languages_[i]) && withoutRegion(languages_[i].name) == base) return static_cast<int>(i);
    }
    return NOT_FOUND;
}

int LanguageSource::findLanguageByCode(std::string_view code, bool skipDisabled) const {
    for (std::size_t i = 0; i < languages_.size(); ++i) {
        if ((languages_[i].enabled || !skipDisabled) && languages_[i].code == code) return static_cast<int>(i);
    }
    return NOT_FOUND;
}

int LanguageSource::addLanguage(std::string name, std::string code) {
    // Region suffixes count here, so "English" can be added beside "English (Canada)".
    for (std::size_t i = 0; i < languages_.size(); ++i) {
        if (languages_[i].enabled && languages_[i].name == name) return static_cast<int>(i);
    }
    languages_.push_back(LanguageData{std::move(name), std::move(code), true});
    return static_cast<int>(languages_.size() - 1);
}

void LanguageSource::setLanguageEnabled(int languageIndex, bool enabled) {
    if (languageIndex < 0 || static_cast<std::size_t>(languageIndex) >= languages_.size()) return;
    languages_[static_cast<std::size_t>(languageIndex)].enabled = enabled;
}

TermData* LanguageSource::findTerm(std::string_view term) {
    auto it = termIndex_.find(term);
    return it == termIndex_.end() ? nullptr : &terms_[it->second];
}

const TermData* LanguageSource::findTerm(std::string_view term) const {
    return const_cast<LanguageSource*>(this)->findTerm(term);
}

TermData& LanguageSource::addTerm(std::string term) {
    if (TermData* existing = findTerm(term)) return *existing;
    // The size before the push is the new term's slot. The key is copied first because the next
    // line moves the string away.
    termIndex_.emplace(term, terms_.size());
    terms_.push_back(TermData{std::move(term), {}});
    return terms_.back();
}

}  // namespace platform
