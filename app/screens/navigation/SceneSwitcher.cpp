/*
 * Runs a scene switch as a chain of routines. LoadScene freezes the old screen and raises the
 * overlay, OnTargetTextureSet hides or unloads the old scene, SceneUnloaded loads or re-shows the
 * next one, and Transition triggers the animation. OnPushCompleted must be called afterwards to
 * remove the overlay and give the camera back to the screen. The steps pass the scene names, the
 * direction and the camera on through member fields, so a switch relies on these staying unchanged
 * until it ends.
 */
#include "app/screens/navigation/SceneSwitcher.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/shared/LoadingManagers.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScreenCapture.h"
#include "platform/ar/ARSession.h"

namespace {

// The overlay is the canvas's first child. The count is checked first, so an empty canvas gives
// null.
engine::GameObject* overlayOf(const engine::Ref<engine::GameObject>& canvas) {
    if (!canvas || canvas->transform().childCount() == 0) return nullptr;
    return &canvas->transform().child(0)->gameObject();
}

bool isLoaded(engine::Engine& engine, const std::string& name) { return engine.scenes().findLoaded(name) != nullptr; }

}  // namespace

int SceneSwitcher::loadingManagerCount() const { return LoadingManagers::count(engine()); }

bool SceneSwitcher::transitioning() const {
    engine::GameObject* overlay = overlayOf(transitionCanvas);
    return overlay && overlay->activeSelf();
}

void SceneSwitcher::onEnable() {
    engine::Screen& screen = engine::Screen::of(engine());
    defaultScreenTimeout = screen.sleepTimeout();
    // One texture of the screen's size is shared by both images, and later the new scene's camera
    // renders into it.
    _newSceneTexture = std::make_shared<engine::Texture>(screen.width(), screen.height());
    toggleOnPushPop.clear();
    if (m_PreviousScene) m_PreviousScene->setTexture(_newSceneTexture);
    if (m_NewScene) m_NewScene->setTexture(_newSceneTexture);
    // LoadScene takes the scene to leave from this field, so the initial scene is entered here
    // although it does not go through LoadScene.
    sceneToLoad = initialScene;
    if (initialScene.empty()) {
        engine::Log::warning("The scene switcher has no initial scene", this);
        return;
    }
    engine().scenes().loadAsync(initialScene, engine::LoadSceneMode::Additive);
    stack.push_back(initialScene);
}

void SceneSwitcher::LoadInitialScene(const std::string& scene) {
    ++loadedManagerCount;
    engine::Log::warning(fmt::format("{} of {} managers finished", loadedManagerCount, loadingManagerCount()), this);
    // With three managers the first two calls only count and log; the third pushes the scene it
    // was given and unloads the one shown so far.
    if (loadedManagerCount >= loadingManagerCount()) startRoutine(LoadScene(scene, TransitionType::Push, true, false));
}

void SceneSwitcher::OnPush(const std::string& s) { startRoutine(LoadScene(s, TransitionType::Push, false, false)); }

void SceneSwitcher::OnPop() {
    // The bottom entry is never popped. With A and B in the history, B is removed and A is shown;
    // with A alone nothing happens.
    if (stack.size() < 2) return;
    stack.pop_back();
    if (stack.back().empty()) return;
    startRoutine(LoadScene(stack.back(), TransitionType::Pop, true, false));
}

void SceneSwitcher::OnPop(bool unload) {
    if (popping || stack.size() < 2) return;
    stack.pop_back();
    if (stack.back().empty()) return;
    // Further calls of this overload are ignored until OnPushCompleted clears the flag, so a
    // double tap goes back one screen, not two.
    popping = true;
    startRoutine(LoadScene(stack.back(), TransitionType::Pop, unload, false));
}

// The name is taken by value because the routine suspends: the pop calls pass an element of the
// history, which may change before it resumes.
engine::Routine SceneSwitcher::LoadScene(std::string newScene, TransitionType transitionType, bool unloadPrevious,
                                         bool omitFromStack) {
    engine::Log::info(fmt::format("{} {} (from {})", transitionType == TransitionType::Pop ? "Pop to" : "Push", newScene,
                                  sceneToLoad),
                      this);
    unloadPreviousScene = unloadPrevious;
    // This must come before the next line overwrites the field. Going from A to B leaves A as the
    // scene to unload and B as the scene to load.
    sceneToUnload = sceneToLoad;
    sceneToLoad = newScene;
    currentTransition = transitionType;
    // A report left over from an earlier switch must not count for this one.
    readyReported_ = false;
    // The picture is taken once the frame is drawn, and the overlay goes up only afterwards, so it
    // does not appear in its own picture.
    co_await engine::EndOfFrame{};

    if (m_Current) m_Current->setTexture(engine::ScreenCapture::CaptureScreenshotAsTexture(engine()));
    if (canvasCamera) canvasCamera->setEnabled(true);
    if (engine::GameObject* overlay = overlayOf(transitionCanvas)) overlay->setActive(true);
    // The overlay gets a frame to appear before the old scene is hidden behind it.
    co_await engine::NextFrame{};

    // A pop target is already at the back of the history; the search keeps it from being entered
    // twice.
    if (!omitFromStack && std::find(stack.begin(), stack.end(), newScene) == stack.end()) stack.push_back(newScene);
    co_await OnTargetTextureSet();
}

engine::Routine SceneSwitcher::OnTargetTextureSet() {
    engine::SceneManager& scenes = engine().scenes();
    if (unloadPreviousScene) {
        // A scene that is not loaded has nothing to unload: go straight on to showing.
        if (auto unload = isLoaded(engine(), sceneToUnload) ? scenes.unloadAsync(sceneToUnload) : nullptr) {
            co_await unload;
        }
    } else if (engine::Scene* leaving = scenes.findLoaded(sceneToUnload)) {
        std::vector<engine::Ref<engine::GameObject>> hidden;
        for (engine::GameObject* root : leaving->rootObjects()) {
            // Only roots that are active now are recorded, so a return does not switch on objects
            // that the scene itself had hidden.
            if (!root->activeInHierarchy() || root->compareTag(KEEP_ALIVE_TAG)) continue;
            root->setActive(false);
            hidden.emplace_back(root);
        }
        // This replaces the list of an earlier visit. The entries are references, since an object
        // may be destroyed while its scene is hidden.
        toggleOnPushPop[sceneToUnload] = std::move(hidden);
    }
    co_await SceneUnloaded();
}

// A camera with the transition tag wins even if a main camera was met first, so the search goes on
// after a main camera is found. Among main cameras the first is kept. The result is null if
// neither exists.
engine::Camera* SceneSwitcher::findTransitionCamera(const engine::Scene* scene) const {
    if (!scene) return nullptr;
    engine::Camera* main = nullptr;
    for (engine::GameObject* root : scene->rootObjects()) {
        for (engine::Camera* camera : root->getComponentsInChildren<engine::Camera>(false)) {
            if (camera->gameObject()->compareTag(TRANSITION_CAMERA_TAG)) return camera;
            if (!main && camera->gameObject()->compareTag(engine::Camera::MAIN_CAMERA_TAG)) main = camera;
        }
    }
    return main;
}

void SceneSwitcher::pointAtNewSceneTexture(engine::Camera* camera) {
    // Null is stored too, so that OnPushCompleted does not act on the camera of an earlier switch.
    transitionCamera_ = camera;
    if (camera) camera->setTargetTexture(_newSceneTexture);
}

void SceneSwitcher::abandonTransition() {
    pendingTransition = false;
    OnPushCompleted();
}

engine::Routine SceneSwitcher::SceneUnloaded() {
    engine::SceneManager& scenes = engine().scenes();
    if (!isLoaded(engine(), sceneToLoad)) {
        auto load = scenes.loadAsync(sceneToLoad, engine::LoadSceneMode::Additive);
        co_await load;
        if (load->failed() || !load->scene()) {
            // An unknown scene: it leaves the history, the screen left is shown again.
            engine::Log::error(fmt::format("Scene '{}' could not be loaded", sceneToLoad), this);
            std::erase(stack, sceneToLoad);
            const std::string failed = sceneToLoad;
            // The names change places, so the field again names the scene on screen. If going from
            // A to B fails, the next switch leaves A and not B.
            sceneToLoad = sceneToUnload;
            sceneToUnload = failed;
            if (engine::Scene* left = scenes.findLoaded(sceneToLoad)) {
                scenes.setActiveScene(left);
                // The list has entries only if the scene was hidden, not unloaded.
                for (auto& object : toggleOnPushPop[sceneToLoad]) {
                    if (object && !object->activeSelf()) object->setActive(true);
                }
            }
            abandonTransition();
            co_return;
        }
        scenes.setActiveScene(load->scene());
        pointAtNewSceneTexture(findTransitionCamera(load->scene()));
        if (sceneToLoad != MAP_SCENE && sceneToLoad != AR_SCENE) {
            Transition(currentTransition);
        } else if (readyReported_) {
            // Its readiness came while it was loading: new components start before waiting
            // routines resume.
            readyReported_ = false;
            Transition(currentTransition);
        } else {
            // The animation now waits for OnSceneLoadedEvent; the overlay covers the screen until
            // then.
            pendingTransition = true;
        }
        co_return;
    }

    // From here on the scene was already loaded, so it is woken up instead of loaded again.
    engine::Scene* shown = scenes.findLoaded(sceneToLoad);
    scenes.setActiveScene(shown);
    engine::Camera* found = nullptr;
    // A scene that was never hidden gets an empty list here, and its camera is then searched for
    // below. If several objects hold a camera, the last one is used.
    for (auto& object : toggleOnPushPop[sceneToLoad]) {
        if (!object) continue;
        if (!object->activeSelf()) object->setActive(true);
        if (auto* camera = object->getComponentInChildren<engine::Camera>(true)) found = camera;
        if (auto* session = object->getComponent<platform::ARSession>()) session->setEnabled(true);
    }
    // Objects that stayed active (kept alive) may hold the scene's camera.
    if (!found) found = findTransitionCamera(shown);
    if (!found) {
        engine::Log::warning(fmt::format("Scene '{}' has no camera to show; no transition", sceneToLoad), this);
        abandonTransition();
        co_return;
    }
    found->setEnabled(true);
    pointAtNewSceneTexture(found);
    Transition(currentTransition);
}

// The report and the wait can come in either order. An early report is only noted, and
// SceneUnloaded uses it up; a late one starts the transition here.
void SceneSwitcher::OnSceneLoadedEvent() {
    if (!pendingTransition) {
        readyReported_ = true;
        return;
    }
    pendingTransition = false;
    pointAtNewSceneTexture(transitionCamera_.get());
    Transition(currentTransition);
}

// Every switch ends here, including an abandoned one. Clearing the target texture lets the camera
// draw to the screen again; without a camera only the overlay and the flags are reset.
void SceneSwitcher::OnPushCompleted() {
    if (canvasCamera) canvasCamera->setEnabled(false);
    if (m_Current) m_Current->setTexture(nullptr);
    if (engine::Camera* camera = transitionCamera_.get()) {
        camera->setEnabled(true);
        camera->setTargetTexture(nullptr);
    }
    if (engine::GameObject* overlay = overlayOf(transitionCanvas)) overlay->setActive(false);
    popping = false;
}

void SceneSwitcher::SetScreenTimeout(bool on) {
    // The default is the value read when this component was enabled, not a fixed one.
    engine::Screen::of(engine()).setSleepTimeout(on ? defaultScreenTimeout : engine::Screen::NEVER_SLEEP);
}

void SceneSwitcher::Transition(TransitionType type) {
    engine::Log::info(fmt::format("Transition {} to {}", type == TransitionType::Pop ? "Pop" : "Push", sceneToLoad), this);
    // This only starts the animation; the overlay stays up until OnPushCompleted is called.
    if (transitionAnimator) transitionAnimator->setTrigger(type == TransitionType::Pop ? "Pop" : "Push");
}
