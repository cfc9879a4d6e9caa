/*
 * Makes the object steerable from the keyboard in the editor. At start it is tilted and given a
 * rigid body, and each update turns the held keys into a force on that body.
 */
#include "placeablestoolkit/debugging/EditorMockingUtils.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Camera.h"

namespace RerivavOveda::PlaceablesToolkit {

void EditorMockingUtils::start() {
    if (!engine().application().isEditor()) return;
    transform().setLocalRotation(transform().localRotation() *
                                 glm::angleAxis(glm::radians(TILT_DEGREES), glm::vec3(1, 0, 0)));
    if (auto* camera = getComponent<engine::Camera>()) camera->setClearFlags(engine::CameraClearFlags::Skybox);
    auto* body = gameObject()->addComponent<engine::Rigidbody>();
    // Without gravity the object keeps its height instead of falling, and the drag slows it down
    // once no key is held.
    body->setUseGravity(false);
    body->setDrag(DRAG);
    body_ = body;
}

void EditorMockingUtils::update() {
    // The body is created only in the editor, so update has nothing to push elsewhere.
    if (!body_ || !engine().application().isEditor()) return;
    const engine::Input& input = engine::Input::of(engine());
    // Opposite keys cancel out: "a", "d" and "w" together give (0, 0, 1), while "a" and "d" alone
    // give zero and no force.
    glm::vec3 push(0.0f);
    if (input.getKey("a")) push.x -= 1.0f;
    if (input.getKey("d")) push.x += 1.0f;
    if (input.getKey("w")) push.z += 1.0f;
    if (input.getKey("s")) push.z -= 1.0f;
    if (push != glm::vec3(0.0f)) body_->AddForce(push);
}

}  // namespace RerivavOveda::PlaceablesToolkit
