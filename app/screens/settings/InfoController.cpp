/*
 * Fills two texts once at start: the version block from versionInfo, the application and a
 * compile-time macro, and the info text from the server app. Each is skipped separately when its
 * own references are missing.
 */
#include "app/screens/settings/InfoController.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"

#ifndef QUON_ENGINE_VERSION
// Lets the code compile when the build passes no engine version.
#define QUON_ENGINE_VERSION "0"
#endif

// Parts 1, 2 and 3 with versionBeta set give "1.2.3-beta", then a blank line and the three
// labelled lines.
std::string InfoController::VersionText(const QuonVersionInfo& info, const std::string& applicationVersion,
                                        const std::string& engineVersion) {
    // Floats in their shortest form, so 1.0 reads "1".
    std::string line = fmt::format("{}.{}.{}", info.versionMajor, info.versionMinor, info.versionMicro);
    if (info.versionBeta) line += "-beta";
    return fmt::format("{}\n\nApplicatieversie: {}\nEngine versie: {}\nBuild tijdstip: {}\n", line, applicationVersion,
                       engineVersion, info.buildDateTime);
}

void InfoController::start() {
    if (text && versionInfo) {
        text->setText(VersionText(*versionInfo, engine().application().version(), QUON_ENGINE_VERSION));
    }
    if (m_TextController && container && container->serverApp) {
        m_TextController->SetText(container->serverApp->info_text, false, false);
    }
}
