#include "engine/ui/MouseInput.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/MouseDownHandler.h"

namespace engine {

int MouseInput::pressOn(GameObject& object) {
    if (!object.activeInHierarchy()) return 0;
    int told = 0;
    // Handlers may destroy or disable each other; each is checked when its turn comes.
    for (const Ref<Component>& ref : object.componentRefs()) {
        Component* c = ref.get();
        auto* handler = dynamic_cast<MouseDownHandler*>(c);
        if (!handler || !c->isActiveAndEnabled()) continue;
        handler->onMouseDown();
        ++told;
    }
    return told;
}

}  // namespace engine
