/*
 * Ties type names found in content data to the code that adds the matching component to an object.
 * Most types register directly; the box collider has its own factory, which reads its JSON fields
 * first and then applies them through setters.
 */
#include "app/scenes/ContentComponents.h"

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/poi/PrintMediaInterface.h"
#include "app/poi/VuforiaAutoFocus.h"
#include "engine/json/JsonUtility.h"
#include "engine/media/VideoPlayer.h"
#include "engine/packages/ComponentRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "platform/marker/MarkerBehaviour.h"

namespace {

// Plain holder for the collider's JSON. The initial values, a unit cube at the origin that is no
// trigger, stand for fields the JSON does not give.
struct BoxFields {
    std::vector<float> center{0.0f, 0.0f, 0.0f};
    std::vector<float> size{1.0f, 1.0f, 1.0f};
    bool isTrigger = false;

    template <class V>
    void Fields(V& v) {
        v("center", center);
        v("size", size);
        v("isTrigger", isTrigger);
    }
};

// Three numbers, or the default when the list has another length.
glm::vec3 vec3(const std::vector<float>& values, glm::vec3 otherwise) {
    // A list is taken whole or not at all: a size of [2, 3] gives (1, 1, 1), not (2, 3, 1).
    return values.size() == 3 ? glm::vec3(values[0], values[1], values[2]) : otherwise;
}

}  // namespace

void ContentComponents::registerAll() {
    engine::ComponentRegistry::registerType<PrintMediaInterface>("PrintMediaInterface");
    engine::ComponentRegistry::registerType<VuforiaAutoFocus>("VuforiaAutoFocus");
    engine::ComponentRegistry::registerType<platform::MarkerBehaviour>("MarkerBehaviour");
    // The lists must pass through vec3 before they reach the collider, so a wrong length never
    // indexes past the end of a list.
    engine::ComponentRegistry::registerFactory(std::string(BOX_COLLIDER), [](engine::GameObject& object, std::string_view fields) {
        BoxFields read;
        engine::JsonUtility::FromJsonOverwrite(fields, read);
        auto* box = object.addComponent<engine::BoxCollider>();
        box->setCenter(vec3(read.center, glm::vec3(0.0f)));
        box->setSize(vec3(read.size, glm::vec3(1.0f)));
        box->setIsTrigger(read.isTrigger);
        return static_cast<engine::Component*>(box);
    });
    engine::ComponentRegistry::registerType<engine::VideoPlayer>(std::string(VIDEO_PLAYER));
}
