#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/state/QuonContainer.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

// The language choice: one button per app language; a tap switches the interface language.
class LanguagePanelController : public engine::ComponentOf<LanguagePanelController> {
public:
    std::shared_ptr<QuonContainer> container;
    engine::Ref<engine::GameObject> buttonsParent;
    engine::Ref<engine::GameObject> buttonPrefab;
    std::vector<engine::Ref<engine::GameObject>> gameObjects;

    void onChangeColor(const std::string& hexColor);

protected:
    void start() override;
};
