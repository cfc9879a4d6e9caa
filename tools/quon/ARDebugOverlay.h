#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class Engine;
class GameObject;
class TextLabel;
}  // namespace engine

namespace RerivavOveda::PlaceablesToolkit {
class AbstractPlaceablesManager;
class ARCameraRenderTexture;
class DebugLogVisualiser;
class PlaceableDebugCanvas;
struct ARSceneSetup;
}  // namespace RerivavOveda::PlaceablesToolkit

namespace quoncli {

// The testers' tools of the AR scene for quon ar: the debug overlay (shown, as in test mode)
// with a panel per placeable of the manager, the log viewer and the camera picture grabber.
class ARDebugOverlay {
public:
    ARDebugOverlay(engine::Engine& engine, const RerivavOveda::PlaceablesToolkit::ARSceneSetup& ar,
                   RerivavOveda::PlaceablesToolkit::AbstractPlaceablesManager* manager);

    // What the overlay shows now: its own text, then each panel's, in the order listed.
    std::vector<std::string> overlayTexts() const;
    // The log viewer's lines as it shows them after a refresh.
    std::vector<std::string> logLines() const;
    // Grabs the camera's picture and writes it as PNG; false, with the reason, when the
    // camera gives none, its conversion fails or the file cannot be written.
    bool writeCameraPicture(const std::filesystem::path& file, std::string* error);

private:
    engine::Engine& engine_;
    engine::Ref<RerivavOveda::PlaceablesToolkit::PlaceableDebugCanvas> canvas_;
    engine::Ref<RerivavOveda::PlaceablesToolkit::DebugLogVisualiser> viewer_;
    engine::Ref<RerivavOveda::PlaceablesToolkit::ARCameraRenderTexture> grabber_;
};

}  // namespace quoncli
