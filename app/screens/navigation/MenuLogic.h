#pragma once

#include <memory>
#include <string>

#include "app/shared/GameEvent.h"
#include "app/shared/TextController.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "platform/webview/WebView.h"

class MenuPanelController;

// Fills the side menu: "my routes" and "all routes", a dropdown button and a toggle per
// theme, the account entry, and the client's arrangements page.
class MenuLogic : public engine::ComponentOf<MenuLogic> {
public:
    // The client's arrangements page; the deployment sets it (its path is "/arrangementen").
    static constexpr std::string_view ARRANGEMENTS_SETTING = "menu.arrangements_url";

    std::shared_ptr<QuonContainer> container;
    engine::Ref<engine::GameObject> buttonPrefab;
    engine::Ref<engine::GameObject> togglePrefab;
    engine::Ref<engine::GameObject> myRoutesButton;
    engine::Ref<engine::GameObject> allRoutesButton;
    engine::Ref<engine::GameObject> dropdownTransform;
    engine::Ref<engine::GameObject> toggleTransform;
    std::shared_ptr<Generics::Events::GameEvent> changeColorEvent;
    engine::Ref<engine::Button> accountButton;
    engine::Ref<platform::WebView> m_WebView;
    engine::Ref<MenuPanelController> m_Controller;
    engine::Ref<TextController> m_TextController;

    void OnAllRoutesClick();
    void OnLoadArrangementen();

protected:
    void start() override;

private:
    void addTheme(const Theme& theme, const std::string& defaultHex);
    void selectTheme(const std::string& upperName, const std::string& color);
    void raiseColor(const std::string& hex);
};
