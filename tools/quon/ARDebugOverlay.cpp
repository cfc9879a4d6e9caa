/*
 * Builds a panel template, a debug canvas, a log view and a camera grabber inside one awake batch,
 * then switches the overlay on. The reading methods reach these objects through stored references
 * and test them for null first, so a missing object gives an empty or false result. The texts are
 * read directly from the components, while taking a camera picture steps the engine until the
 * grabber's callback has come.
 */
#include "tools/quon/ARDebugOverlay.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GameObject.h"
#include "engine/media/Texture.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/TextLabel.h"
#include "placeablestoolkit/debugging/ARCameraRenderTexture.h"
#include "placeablestoolkit/debugging/DebugLogVisualiser.h"
#include "placeablestoolkit/debugging/PlaceableDebugCanvas.h"
#include "placeablestoolkit/debugging/PlaceableDebugPanel.h"
#include "placeablestoolkit/lifecycle/ARLifecycleManager.h"
#include "placeablestoolkit/setup/ARSceneSetup.h"
#include "platform/ar/ARSessionOrigin.h"

namespace quoncli {

using namespace RerivavOveda::PlaceablesToolkit;

namespace {

// Cuts the text at line feeds. A blank line in the middle is kept as an empty entry, but a final
// line feed adds none: "a\n\nb\n" gives "a", "" and "b", and an empty text gives an empty list.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1) {
        out.push_back(text.substr(from, at - from));
    }
    if (from < text.size()) out.push_back(text.substr(from));
    return out;
}

}  // namespace

ARDebugOverlay::ARDebugOverlay(engine::Engine& engine, const ARSceneSetup& ar, AbstractPlaceablesManager* manager)
    : engine_(engine) {
    engine::GameObject* overlay = nullptr;
    {
        auto batch = engine.beginAwakeBatch();  // every field is set before the tools wake
        // The panel template, as the overlay's content has it: the text on its root, the
        // strategy drop-down below.
        engine::GameObject* panel = engine.createGameObject("Placeable panel");
        panel->addComponent<engine::TextLabel>();
        panel->addComponent<PlaceableDebugPanel>();
        engine.createGameObject("Duplicate strategy", &panel->transform())->addComponent<engine::Dropdown>();
        // Switched off while the batch is still open, so the template itself is not an active
        // panel once the batch ends.
        panel->setActive(false);

        engine::GameObject* root = engine.createGameObject("Placeable debug canvas");
        // Only the child is kept in the outer variable: the canvas component sits on the root, so
        // showing or hiding the overlay leaves that component's own object alone.
        overlay = engine.createGameObject("Overlay", &root->transform());
        auto* canvas = root->addComponent<PlaceableDebugCanvas>();
        canvas->m_PlaceablesManager = manager;
        canvas->m_SessionOrigin = ar.origin->gameObject();
        canvas->m_LifecycleManager = ar.lifecycle;
        canvas->m_TextView = overlay->addComponent<engine::TextLabel>();
        canvas->m_Transform = engine.createGameObject("Panels", &overlay->transform());
        canvas->m_PanelPrefab = panel;
        canvas_ = canvas;

        engine::GameObject* scroll = engine.createGameObject("Log view");
        auto* view = scroll->addComponent<engine::ScrollRect>();
        engine::GameObject* content = engine.createGameObject("Log", &scroll->transform());
        view->setContent(content->addComponent<engine::RectTransform>());
        auto* visualiser = content->addComponent<DebugLogVisualiser>();
        visualiser->m_Text = content->addComponent<engine::TextLabel>();
        viewer_ = visualiser;

        auto* grabber = ar.camera->gameObject()->addComponent<ARCameraRenderTexture>();
        grabber->manager = ar.cameraManager;
        grabber_ = grabber;
    }
    // Shown as test mode shows it, whatever the device's preference says.
    overlay->setActive(true);
}

std::vector<std::string> ARDebugOverlay::overlayTexts() const {
    std::vector<std::string> out;
    PlaceableDebugCanvas* canvas = canvas_.get();
    if (!canvas) return out;
    out.push_back(canvas->StatusText());
    // The panels in the order they were made, which is the order the placements started.
    if (!canvas->m_Transform) return out;
    // Children without a panel component are passed over, so the list holds the status text plus
    // one entry for each real panel.
    for (engine::Transform* panel : canvas->m_Transform->transform().children()) {
        if (auto* view = panel->gameObject().getComponent<PlaceableDebugPanel>()) out.push_back(view->PanelText());
    }
    return out;
}

// Gives an empty list when the viewer or its text label is missing. The refresh has to come before
// the label is read, or the lines would be those of an earlier refresh.
std::vector<std::string> ARDebugOverlay::logLines() const {
    DebugLogVisualiser* viewer = viewer_.get();
    if (!viewer || !viewer->m_Text) return {};
    viewer->Refresh();
    return lines(viewer->m_Text->text());
}

bool ARDebugOverlay::writeCameraPicture(const std::filesystem::path& file, std::string* error) {
    ARCameraRenderTexture* grabber = grabber_.get();
    bool answered = false;
    std::shared_ptr<engine::Texture> picture;
    if (grabber) {
        // The callback writes into this call's local variables. It sets the flag even when it
        // brings a null picture, which lets the code below tell that case from no answer.
        grabber->startRoutine(grabber->TryGetImage([&](std::shared_ptr<engine::Texture> t) {
            answered = true;
            picture = std::move(t);
        }));
        // The grab is a routine, so the engine is stepped here to let it run on to its callback.
        engine_.stepUntil([&] { return answered; }, 10);
    }
    if (!picture) {
        if (error) *error = answered ? "the AR camera gives no picture (the script shows none, or no session runs)"
                                     : "the camera picture could not be converted";
        return false;
    }
    if (!engine::FileSystem::writeText(file, picture->encodeToPNG())) {
        if (error) *error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace quoncli
