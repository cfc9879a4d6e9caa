#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "platform/l10n/LanguageSource.h"

namespace platform {

// The localisation service of the app: the language sources it translates from, the
// current language and its code, and the notification that a language has been applied.
// Like the device's own localisation it is one per process; reset() clears it between
// runs (sources, languages and the listeners of onLanguageApplied).
class Localization {
public:
    // Sources are searched in the order added; the caller keeps each alive until removed.
    static void addSource(LanguageSource& source);
    static void removeSource(const LanguageSource& source);

    static const std::string& currentLanguage();
    static const std::string& currentLanguageCode();
    // The language chosen by the user and its code, empty until one is remembered. Like the
    // device's localisation, the choice is kept in the preference store of the running
    // engine, so it outlives the process; without a running engine it is kept in memory.
    static std::string rememberedLanguage();
    static std::string rememberedLanguageCode();
    // The code of the current language, or of the remembered one while none is applied
    // (early in a start, before the app sets its language).
    static std::string languageCodeInEffect();

    // The preference keys of the remembered language.
    static constexpr std::string_view REMEMBERED_LANGUAGE_KEY = "l10n.language";
    static constexpr std::string_view REMEMBERED_CODE_KEY = "l10n.language_code";

    // Remembers the language when asked to, then applies it when it is not the current one
    // (or when forced): localised elements are refreshed, then onLanguageApplied is raised. The language need not be
    // in any source yet; translations loaded later are found under its name. An empty
    // code is taken from the first source that knows the language.
    static void setLanguageAndCode(std::string name, std::string code, bool rememberLanguage = true,
                                   bool force = false);

    static engine::Event<>& onLanguageApplied();

    // The text of the term in the current language from the first source that has a
    // non-empty one; nothing when none has.
    static std::optional<std::string> tryTranslate(std::string_view term);
    // As tryTranslate, empty text when there is no translation.
    static std::string translate(std::string_view term);

    // Localised elements: refreshed whenever a language is applied, before the
    // notification. Returns an id for removeLocalizedElement.
    static engine::ListenerId addLocalizedElement(std::function<void()> refresh);
    static void removeLocalizedElement(engine::ListenerId id);

    // Clears the process's state; what the preference store remembers stays with its device.
    static void reset();
};

}  // namespace platform
