#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/FramePump.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/TimerScheduler.h"

namespace engine {

// The engine instance the app runs in: the run loop and its time, the objects and
// scenes, routines, data assets and the device. Everything runs on the thread that
// steps it. The most recently created live engine is Engine::current(), which the
// platform-level helpers (preferences, local files) use, as the device's own APIs would.
//
// One frame: time advances; pumps collect finished work (web requests); pending scene
// loads complete; new components start; update; timers; routines resume; late update;
// before-render hooks; end-of-frame routines; deferred destruction; physics step.
class Engine {
public:
    explicit Engine(std::filesystem::path deviceFolder);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    static Engine* current();

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Application& application() { return application_; }
    SceneManager& scenes() { return scenes_; }
    RoutineScheduler& routines() { return routines_; }
    TimerScheduler& timers() { return timers_; }
    Resources& resources() { return resources_; }

    // Objects -----------------------------------------------------------------------
    GameObject* createGameObject(std::string name = "GameObject", Transform* parent = nullptr);
    // Copies an object tree with its components; the copies are awoken together.
    GameObject* instantiate(const GameObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
    void destroy(GameObject* object);         // at the end of the frame
    void destroy(Component* component);       // at the end of the frame
    void destroyImmediate(GameObject* object);
    void destroyImmediate(Component* component);
    std::vector<GameObject*> allObjects() const;

    GameObject* find(const std::string& name) const;  // first active object with that name
    GameObject* findWithTag(const std::string& tag) const;
    std::vector<GameObject*> findGameObjectsWithTag(const std::string& tag) const;
    template <class T> T* findObjectOfType(bool includeInactive = false) const {
        for (const auto& go : objects_) {
            if (!includeInactive && !go->activeInHierarchy()) continue;
            if (T* t = go->getComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T> std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& go : objects_) {
            if (!includeInactive && !go->activeInHierarchy()) continue;
            for (T* t : go->getComponents<T>()) out.push_back(t);
        }
        return out;
    }

    // While a batch is open, components added are awoken only when the last batch ends,
    // in creation order: scene builders and instantiate set every field first.
    class AwakeBatch {
    public:
        explicit AwakeBatch(Engine& engine) : engine_(&engine) { ++engine_->awakeDepth_; }
        AwakeBatch(AwakeBatch&& other) noexcept : engine_(std::exchange(other.engine_, nullptr)) {}
        AwakeBatch(const AwakeBatch&) = delete;
        AwakeBatch& operator=(const AwakeBatch&) = delete;
        ~AwakeBatch();

    private:
        Engine* engine_;
    };
    AwakeBatch beginAwakeBatch() { return AwakeBatch(*this); }
    bool awakeDeferred() const { return awakeDepth_ > 0; }
    void deferAwake(GameObject* object);

    // Run loop --------------------------------------------------------------------
    void addPump(FramePump* pump);
    void removePump(FramePump* pump);
    // Fixed clock: every frame lasts exactly frameSeconds; frames are not paced.
    void useFixedClock(double frameSeconds = 1.0 / 60.0);
    // Real clock: frames last as long as they take; paced frames wait for the next frame
    // due at the target frame rate, in the pumps' poll.
    void useRealClock(bool paced = true);
    void step();
    void step(int frames);
    // Steps until the condition holds (checked before each frame); false when maxFrames
    // frames have run without it.
    bool stepUntil(const std::function<bool()>& condition, int maxFrames = 100000);
    // Real-time run: paced frames until the condition holds, quit is requested, or
    // maxSeconds of wall time have passed. Returns whether the condition held.
    bool runUntil(const std::function<bool()>& condition, double maxSeconds);

    Event<> beforeRender;
    Event<> physicsStep;

    // Per-engine services of the libraries above the core (preferences, web requests):
    // added once, destroyed with the engine after its objects and routines.
    template <class T> T* findService() const {
        for (const auto& s : services_) {
            if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.object.get());
        }
        return nullptr;
    }
    template <class T> T& addService(std::shared_ptr<T> service) {
        T& ref = *service;
        services_.push_back(Service{std::type_index(typeid(T)), std::move(service)});
        return ref;
    }

private:
    friend class GameObject;
    struct Service {
        std::type_index type;
        std::shared_ptr<void> object;
    };

    void advanceTime();
    void startPhase();
    void updatePhase(bool late);
    void destroyPending();
    void waitForNextFrame(std::chrono::steady_clock::time_point frameStart);
    void flushDeferredAwake();
    void collectSubtree(GameObject* root, std::vector<GameObject*>& out) const;
    GameObject* cloneTree(const GameObject& original, Transform* parent);
    std::vector<Ref<GameObject>> objectRefs() const;

    Engine* previous_;
    Application application_;
    Time time_;
    Resources resources_;
    RoutineScheduler routines_;
    TimerScheduler timers_;
    SceneManager scenes_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Ref<GameObject>> pendingDestroyObjects_;
    std::vector<Ref<Component>> pendingDestroyComponents_;
    std::vector<Ref<GameObject>> deferredAwake_;
    std::vector<FramePump*> pumps_;
    std::vector<Service> services_;
    int awakeDepth_ = 0;
    bool fixedClock_ = true;
    bool paced_ = false;
    double fixedDelta_ = 1.0 / 60.0;
    std::chrono::steady_clock::time_point lastFrameStart_{};
    bool started_ = false;
};

}  // namespace engine
