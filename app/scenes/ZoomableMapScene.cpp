/*
 * Assembles the map scene in the order its parts depend on each other. The camera, the map object
 * with its MapView, the marker parents, the route line and the template holder come first, because
 * MapController's fields are then filled with pointers to several of them. The wired controller
 * goes on to the screen layers, which also pass their own controllers from one to the next. The
 * marker template consists of two looks made by one helper, with a flag choosing the parts that
 * differ.
 */
#include "app/scenes/ZoomableMapScene.h"

#include <memory>
#include <string>

#include "app/map/MapController.h"
#include "app/map/MarkerCollisionResponder.h"
#include "app/scenes/BottomPanelLayer.h"
#include "app/scenes/RootScene.h"
#include "app/scenes/RouteDetailLayer.h"
#include "app/scenes/RouteListLayer.h"
#include "app/scenes/ScannerButtonLayer.h"
#include "app/scenes/SceneAssets.h"
#include "app/shared/GameEvent.h"
#include "app/shared/LineColorSetter.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/media/Texture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "platform/map/MapView.h"

namespace {

template <class T>
std::shared_ptr<T> shared(engine::Engine& engine, std::string_view name) {
    return SceneAssets::shared<T>(engine, name);
}

// A square icon of one colour, for the retailer and app-POI markers.
std::shared_ptr<engine::Sprite> icon(engine::Texture::Color32 colour) {
    return std::make_shared<engine::Sprite>(SceneAssets::solid(16, colour));
}

// Adds a RectTransform rather than looking one up, so it expects an object that has none yet.
// Returning it lets the callers go on through gameObject() and add the visible component in the
// same expression.
engine::RectTransform* rect(engine::GameObject* go, float size) {
    auto* rt = go->addComponent<engine::RectTransform>();
    rt->setSizeDelta({size, size});
    return rt;
}

// One look of the marker: trigger and responder, and a world canvas lying flat on the map,
// facing the camera above it (north up).
engine::GameObject* look(engine::Engine& engine, engine::Transform* root, const std::string& name, bool custom) {
    constexpr float size = ZoomableMapScene::MARKER_SIZE;
    engine::GameObject* go = engine.createGameObject(name, root);
    auto* trigger = go->addComponent<engine::BoxCollider>();
    trigger->setIsTrigger(true);
    // The trigger is a cube as wide as the face: 4 units, or 40 world units at the marker's scale
    // of 10. Two such cubes side by side overlap once their centres are less than 40 apart, which
    // is where the clustering distance comes from.
    trigger->setSize({size, size, size});
    go->addComponent<MarkerCollisionResponder>();

    engine::GameObject* canvasObject = engine.createGameObject("Canvas", &go->transform());
    // Lifts the face 0.1 template units, or 1 world unit at scale 10, so that it does not lie in
    // the same plane as the map.
    canvasObject->transform().setLocalPosition({0, 0.1f, 0});
    canvasObject->transform().setEulerAngles({90, 0, 0});
    rect(canvasObject, size);
    canvasObject->addComponent<engine::Canvas>()->setRenderMode(engine::Canvas::RenderMode::WorldSpace);
    // The custom look shows one RawImage, while the standard look puts a sprite over a colour. At
    // 4 * 0.5 = 2 units a side the sprite covers a quarter of the face, so the colour remains
    // visible around it.
    if (custom) {
        rect(engine.createGameObject("CustomImage", &canvasObject->transform()), size)->gameObject()->addComponent<engine::RawImage>();
    } else {
        rect(engine.createGameObject("ColorOverlay", &canvasObject->transform()), size)->gameObject()->addComponent<engine::Image>();
        rect(engine.createGameObject("SpriteOverlay", &canvasObject->transform()), size * 0.5f)
            ->gameObject()
            ->addComponent<engine::Image>();
    }
    auto* label = rect(engine.createGameObject("Label", &canvasObject->transform()), size)->gameObject()->addComponent<engine::TextLabel>();
    label->setColor({1, 1, 1, 1});
    rect(engine.createGameObject("Button", &canvasObject->transform()), size)->gameObject()->addComponent<engine::Button>();
    return go;
}

}  // namespace

void ZoomableMapScene::registerWith(engine::SceneManager& scenes) { scenes.registerBuilder(std::string(NAME), &ZoomableMapScene::build); }

// Both looks are built in full, so a marker copied from the template can change its look by
// switching the two children on and off. A copy starts out with Standard, as Custom is inactive.
engine::GameObject* ZoomableMapScene::buildMarkerTemplate(engine::Engine& engine, engine::Transform* parent) {
    engine::GameObject* root = engine.createGameObject(std::string(MARKER_TEMPLATE), parent);
    look(engine, &root->transform(), "Standard", false);
    look(engine, &root->transform(), "Custom", true)->setActive(false);
    return root;
}

void ZoomableMapScene::build(engine::Scene&) {
    engine::Engine& engine = *engine::Engine::current();

    engine::GameObject* cameraObject = engine.createGameObject(std::string(CAMERA));
    cameraObject->setTag(std::string(CAMERA));
    // From a height of 500 the camera meets the map plane at distance 500, and the far plane at 2
    // * 500 = 1000 leaves as much again below it. The orthographic half height of 360 shows 720
    // world units from top to bottom, whatever the camera's height.
    cameraObject->transform().setPosition({0, CAMERA_HEIGHT, 0});
    cameraObject->transform().setEulerAngles({90, 0, 0});  // straight down, north up
    auto* camera = cameraObject->addComponent<engine::Camera>();
    camera->setOrthographic(true);
    camera->setOrthographicSize(CAMERA_HALF_HEIGHT);
    camera->setFarClipPlane(2 * CAMERA_HEIGHT);

    engine::GameObject* mapObject = engine.createGameObject(std::string(MAP));
    // Enough tiles around the centre to fill the camera's view at any zoom.
    mapObject->addComponent<platform::MapView>()->tileProvider().setRange(4);
    engine::GameObject* global = engine.createGameObject(std::string(GLOBAL_MARKERS), &mapObject->transform());
    engine::GameObject* route = engine.createGameObject(std::string(ROUTE_MARKERS), &mapObject->transform());
    route->setActive(false);
    engine::GameObject* line = engine.createGameObject(std::string(ROUTE_LINE), &mapObject->transform());
    auto* lineRenderer = line->addComponent<engine::LineRenderer>();
    lineRenderer->setStartWidth(4.0f);
    lineRenderer->setEndWidth(4.0f);
    line->addComponent<LineColorSetter>();
    engine::GameObject* templates = engine.createGameObject("Templates", &mapObject->transform());
    // Must be inactive before buildMarkerTemplate puts the template under it, or the template's
    // own triggers and responders would be active among the real markers.
    templates->setActive(false);

    // Goes on the object that already carries the MapView. The fields are assigned after
    // addComponent returns, so nothing that runs inside that call can rely on them.
    auto* map = mapObject->addComponent<MapController>();
    map->m_QuonContainer = shared<QuonContainer>(engine, RootScene::CONTAINER);
    map->m_DefaultMarkerPrefab = buildMarkerTemplate(engine, &templates->transform());
    map->m_LineRenderer = lineRenderer;
    map->globalMarkersParent = global;
    map->routeMarkersParent = route;
    map->OnProjectToggle = shared<Generics::Events::GameEvent>(engine, PROJECT_TOGGLE_EVENT);
    map->OnPoiToggle = shared<Generics::Events::GameEvent>(engine, POI_TOGGLE_EVENT);
    map->OnMapLoaded = shared<Generics::Events::GameEvent>(engine, MAP_LOADED_EVENT);
    map->m_RetailerSprite = icon({230, 120, 20, 255});
    map->m_AppPoiSprite = icon({40, 140, 220, 255});
    // The order follows the arguments: the bottom panel needs the download controller, and the
    // route list needs both. The layers receive map only after the fields above are set.
    RouteDownloadController* download = RouteDetailLayer::build(engine, map);
    BottomPanelController* panel = BottomPanelLayer::build(engine, map, download);
    RouteListLayer::build(engine, map, download, panel);
    ScannerButtonLayer::build(engine);
}
