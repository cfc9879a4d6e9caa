/*
 * Keeps one process-wide state that the static methods share: the registered sources, the current
 * and remembered language, and two events. Setting a language stores the choice if asked, switches
 * the state, refreshes the localised elements and then notifies listeners, so both groups already
 * translate into the new language. Translation walks the sources in registration order and
 * resolves the language anew in each.
 */
#include "platform/l10n/Localization.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/prefs/Preferences.h"
#include <utility>
#include <vector>

namespace platform {

namespace {

struct State {
    std::vector<LanguageSource*> sources;
    std::string language;
    std::string code;
    std::string remembered;  // when no engine runs
    std::string rememberedCode;
    engine::Event<> applied;
    engine::Event<> elements;
};

// Built on first use, so it is ready even for callers that run during static initialisation.
State& state() {
    static State s;
    return s;
}

// The index is a position within this one source and must not be used with another. An empty code
// is not searched, as it would match a language that has no code.
int languageIndexIn(const LanguageSource& source, const std::string& name, const std::string& code) {
    int index = source.findLanguage(name);
    if (index == LanguageSource::NOT_FOUND && !code.empty()) index = source.findLanguageByCode(code);
    return index;
}

engine::Preferences* runningStore() {
    engine::Engine* running = engine::Engine::current();
    return running ? &engine::Preferences::of(*running) : nullptr;
}

// While an engine runs, only its store is read and the in-memory value is ignored.
std::string remembered(std::string_view key, const std::string& inMemory) {
    engine::Preferences* store = runningStore();
    return store ? store->getString(std::string(key)) : inMemory;
}

}  // namespace

void Localization::addSource(LanguageSource& source) {
    auto& sources = state().sources;
    // Adding a source again keeps its first position in the search order.
    if (std::find(sources.begin(), sources.end(), &source) == sources.end()) sources.push_back(&source);
}

void Localization::removeSource(const LanguageSource& source) {
    std::erase(state().sources, &source);
}

const std::string& Localization::currentLanguage() { return state().language; }
const std::string& Localization::currentLanguageCode() { return state().code; }
std::string Localization::rememberedLanguage() { return remembered(REMEMBERED_LANGUAGE_KEY, state().remembered); }

std::string Localization::rememberedLanguageCode() { return remembered(REMEMBERED_CODE_KEY, state().rememberedCode); }

std::string Localization::languageCodeInEffect() {
    const State& s = state();
    // The name decides, not the code: an applied language without a code gives an empty result
    // rather than the remembered code.
    return s.language.empty() ? rememberedLanguageCode() : s.code;
}

void Localization::setLanguageAndCode(std::string name, std::string code, bool rememberLanguage, bool force) {
    State& s = state();
    // Filled in before the remembering step, so that the resolved code is stored with the name.
    if (code.empty()) {
        for (const LanguageSource* source : s.sources) {
            const int index = source->findLanguage(name);
            if (index != LanguageSource::NOT_FOUND) {
                code = source->languages()[static_cast<std::size_t>(index)].code;
                break;
            }
        }
    }
    if (rememberLanguage) {
        if (engine::Preferences* store = runningStore()) {
            store->setString(std::string(REMEMBERED_LANGUAGE_KEY), name);
            store->setString(std::string(REMEMBERED_CODE_KEY), code);
        } else {
            s.remembered = name;
            s.rememberedCode = code;
        }
    }
    // Only names are compared, so the current language given with a different code is not
    // reapplied without force. The choice has already been remembered by now.
    if (!force && name == s.language) return;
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
        // A source that lacks the language, or has no text for the term, passes the search on to
        // the next one.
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
    s.rememberedCode.clear();
    // Localised elements keep their registration: they remove it themselves, by id.
    s.applied = engine::Event<>{};
}

}  // namespace platform
