#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

namespace RerivavOveda::PlaceablesToolkit {

// On the AR camera, in the editor only: tilts the camera 15 degrees down about x, clears
// it to the sky and gives it a body without gravity (drag 2), which the keys A, D, W and S
// push left, right, forward and back (world axes) with a unit force each frame they are
// held.
class EditorMockingUtils : public engine::ComponentOf<EditorMockingUtils> {
public:
    static constexpr float TILT_DEGREES = 15.0f;
    static constexpr float DRAG = 2.0f;

protected:
    void start() override;
    void update() override;

private:
    engine::Ref<engine::Rigidbody> body_;
};

}  // namespace RerivavOveda::PlaceablesToolkit
