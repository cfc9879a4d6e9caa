#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/state/QuonVersionInfo.h"
#include "engine/core/Component.h"

// Writes the version text of the information screen into the text label of its object.
class QuonVersionSetter : public engine::ComponentOf<QuonVersionSetter> {
public:
    static constexpr std::string_view ENGINE_NAME = "Quon engine";
    static const std::string_view ENGINE_VERSION;

    std::shared_ptr<QuonVersionInfo> versionInfo;

    // The text shown: the version (with "-beta"), an empty line, the app's version, the
    // engine's version and the build time, each on its own line.
    static std::string VersionText(const QuonVersionInfo& info, std::string_view applicationVersion);

protected:
    void start() override;
};
