/*
 * Puts the version text for the information screen into the text label on the same object. At
 * start it joins the numbers of the version asset with the application and engine versions, using
 * a static function that needs no component.
 */
#include "app/state/QuonVersionSetter.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/culture/Culture.h"
#include "engine/ui/TextLabel.h"

#ifndef QUON_ENGINE_VERSION
#define QUON_ENGINE_VERSION "unknown"
#endif

const std::string_view QuonVersionSetter::ENGINE_VERSION = QUON_ENGINE_VERSION;

// With a culture that writes decimals with a comma, 1, 1.5 and 0 plus the beta flag begin the text
// as "1.1,5.0-beta".
std::string QuonVersionSetter::VersionText(const QuonVersionInfo& info, std::string_view applicationVersion) {
    // The numbers print as the device prints a float, so 1 is "1" and 1.5 follows the culture.
    const engine::Culture& culture = engine::Culture::current();
    std::string text = culture.formatNumber(info.versionMajor) + "." + culture.formatNumber(info.versionMinor) + "." +
                       culture.formatNumber(info.versionMicro);
    if (info.versionBeta) text += "-beta";
    text += "\n\nApplicatieversie: ";
    text += applicationVersion;
    text += "\n";
    text += ENGINE_NAME;
    text += " versie: ";
    text += ENGINE_VERSION;
    text += "\nBuild tijdstip: " + info.buildDateTime + "\n";
    return text;
}

void QuonVersionSetter::start() {
    auto* label = getComponent<engine::TextLabel>();
    // If either is missing, a warning is logged and no text is set.
    if (!label || !versionInfo) {
        engine::Log::warning("[QuonVersionSetter] needs a text label and a version asset", this);
        return;
    }
    label->setText(VersionText(*versionInfo, engine().application().version()));
}
