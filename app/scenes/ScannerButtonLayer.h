#pragma once

#include <string_view>

namespace engine {
class Engine;
}

class ImagetargetsEnabler;

// The main screen's print-media scanner button: an overlay canvas "ScannerCanvas" holding
// the ImagetargetsEnabler, its button (shown only with the "scanner" feature) and the
// button's progress fill.
class ScannerButtonLayer {
public:
    static constexpr std::string_view CANVAS = "ScannerCanvas";
    static constexpr std::string_view BUTTON = "ScannerButton";
    static constexpr std::string_view PROGRESS = "ScannerProgress";

    static ImagetargetsEnabler* build(engine::Engine& engine);
};
