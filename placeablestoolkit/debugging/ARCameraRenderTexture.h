#pragma once

#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/media/Texture.h"
#include "platform/ar/ARCameraManager.h"

namespace RerivavOveda::PlaceablesToolkit {

// Grabs the AR camera's current picture as a texture.
class ARCameraRenderTexture : public engine::ComponentOf<ARCameraRenderTexture> {
public:
    engine::Ref<platform::ARCameraManager> manager;

    // Takes the camera's latest CPU image and converts all of it at full size to 24-bit RGB,
    // mirrored about the vertical axis. OnResult gets the picture, or none when the camera
    // has none to give; a failed conversion is logged as an error and calls nobody. The
    // CPU image goes back to the camera's pool as soon as the conversion has ended.
    engine::Routine TryGetImage(std::function<void(std::shared_ptr<engine::Texture>)> OnResult);
};

}  // namespace RerivavOveda::PlaceablesToolkit
