#pragma once

#include <string>

#include "engine/core/DataAsset.h"

// The app's version as the information screen shows it; set with the build.
class QuonVersionInfo : public engine::DataAsset {
public:
    using engine::DataAsset::DataAsset;

    float versionMajor = 0.0f;
    float versionMinor = 0.0f;
    float versionMicro = 0.0f;
    bool versionBeta = false;
    std::string buildDateTime;
};
