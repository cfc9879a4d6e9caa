#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/screens/navigation/TransitionType.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/media/Texture.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Camera.h"
#include "engine/ui/RawImage.h"

// Switches between the app's screens: scenes loaded next to the root scene. It keeps the
// history of scene names, hides the screen being left (or unloads it when going back),
// loads or re-shows the next one, and plays a transition between a frozen picture of the
// old screen and the new screen's camera picture. The map and the AR scene report when they
// are ready; their transition waits for that report.
class SceneSwitcher : public engine::ComponentOf<SceneSwitcher> {
public:
    static constexpr const char* TRANSITION_CAMERA_TAG = "TransitionCamera";
    static constexpr const char* KEEP_ALIVE_TAG = "KeepAlive";
    static constexpr const char* MAP_SCENE = "ZoomableMap";
    static constexpr const char* AR_SCENE = "ARFoundation";

    engine::Ref<engine::Animator> transitionAnimator;
    engine::Ref<engine::RawImage> m_PreviousScene;
    engine::Ref<engine::RawImage> m_Current;
    engine::Ref<engine::RawImage> m_NewScene;
    std::string initialScene;
    engine::Ref<engine::Camera> canvasCamera;
    engine::Ref<engine::GameObject> transitionCanvas;
    bool pendingTransition = false;
    std::string sceneToLoad;
    std::string sceneToUnload;
    TransitionType currentTransition = TransitionType::Push;
    std::shared_ptr<engine::Texture> _newSceneTexture;
    bool unloadPreviousScene = false;
    int loadedManagerCount = 0;
    std::map<std::string, std::vector<engine::Ref<engine::GameObject>>> toggleOnPushPop;
    int defaultScreenTimeout = 0;
    bool popping = false;
    std::vector<std::string> stack;

    // Managers that must finish before the first screen shows, in this app run.
    int loadingManagerCount() const;

    void OnPush(const std::string& s);
    void OnPop();
    void OnPop(bool unload);
    void LoadInitialScene(const std::string& scene);
    void OnSceneLoadedEvent();
    void OnPushCompleted();
    void SetScreenTimeout(bool on);
    void Transition(TransitionType type);

    // The camera that renders the scene being shown into the transition, if any.
    engine::Camera* transitionCamera() const { return transitionCamera_.get(); }
    // True while the transition overlay covers the screen.
    bool transitioning() const;

protected:
    void onEnable() override;

private:
    engine::Routine LoadScene(std::string newScene, TransitionType transitionType, bool unloadPrevious,
                              bool omitFromStack);
    engine::Routine OnTargetTextureSet();
    engine::Routine SceneUnloaded();
    // The scene's camera for the transition: tagged "TransitionCamera", else the main one.
    engine::Camera* findTransitionCamera(const engine::Scene* scene) const;
    void pointAtNewSceneTexture(engine::Camera* camera);
    // Ends a switch that cannot show its scene: the overlay goes and the screen stays as it is.
    void abandonTransition();

    engine::Ref<engine::Camera> transitionCamera_;
    // A readiness report that came before the switch waited for it.
    bool readyReported_ = false;
};
