#include "platform/l10n/Localization.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {

namespace {

struct State {
    std::vector<LanguageSource*> sources;
    std::string language;
    std::string code;
    std::string remembered;
    engine::Event<> applied;
    engine::Event<> elements;
};

State& state() {
    static State s;
    return s;
}

int languageIndexIn(const LanguageSource& source, const std::string& name, const std::string& code) {
    int index = source.findLanguage(name);
    if (index == LanguageSource::NOT_FOUND && !code.empty()) index = source.findLanguageByCode(code);
    return index;
}

}  // namespace

void Localization::addSource(LanguageSource& source) {
    auto& sources = state().sources;
    if (std::find(sources.begin(), sources.end(), &source) == sources.end()) sources.push_back(&source);
}

void Localization::removeSource(const LanguageSource& source) {
    std::erase(state().sources, &source);
}

const std::string& Localization::currentLanguage() { return state().language; }
const std::string& Localization::currentLanguageCode() { return state().code; }
const std::string& Localization::rememberedLanguage() { return state().remembered; }

void Localization::setLanguageAndCode(std::string name, std::string code, bool rememberLanguage, bool force) {
    State& s = state();
    if (rememberLanguage) s.remembered = name;
    if (!force && name == s.language) return;
    if (code.empty()) {
        for (const LanguageSource* source : s.sources) {
            const int index = source->findLanguage(name);
            if (index != LanguageSource::NOT_FOUND) {
                code = source->languages()[static_cast<std::size_t>(index)].code;
                break;
            }
        }
    }
    s.language = std::move(name);
    s.code = std::move(code);
    s.elements.invoke();
    s.applied.invoke();
}

engine::Event<>& Localization::onLanguageApplied() { return state().applied; }

std::optional<std::string> Localization::tryTranslate(std::string_view term) {
    const State& s = state();
    for (const LanguageSource* source : s.sources) {
        const int index = languageIndexIn(*source, s.language, s.code);
        if (index == LanguageSource::NOT_FOUND) continue;
        const TermData* data = source->findTerm(term);
        if (data && !data->text(index).empty()) return data->text(index);
    }
    return std::nullopt;
}

std::string Localization::translate(std::string_view term) { return tryTranslate(term).value_or(std::string{}); }

engine::ListenerId Localization::addLocalizedElement(std::function<void()> refresh) {
    return state().elements.addListener(std::move(refresh));
}

void Localization::removeLocalizedElement(engine::ListenerId id) { state().elements.removeListener(id); }

void Localization::reset() {
    State& s = state();
    s.sources.clear();
    s.language.clear();
    s.code.clear();
    s.remembered.clear();
    // Localised elements keep their registration: they remove it themselves, by id.
    s.applied = engine::Event<>{};
}

}  // namespace platform
