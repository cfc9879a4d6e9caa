#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/AnimationEvent.h"
#include "engine/ui/AnimatorController.h"
#include "engine/ui/AnimatorStateInfo.h"

namespace engine {

// Plays an AnimatorController: keeps this object's parameter values and the current state
// of each layer, and evaluates the layers every frame in update. Per layer and frame the
// state's time advances, its keyframe events are raised, and then at most one transition
// is taken: the first, from any state before the current state's own, whose conditions
// hold. Triggers stay set until a transition that tests them is taken.
//
// Disabling the animator (or its object) returns it to the controller's defaults unless
// keepAnimatorStateOnDisable is set.
class Animator : public ComponentOf<Animator> {
public:
    Animator() = default;
    // A copy (instantiate) plays the same controller from its defaults, as a fresh object does.
    Animator(const Animator& other);

    // The hash parameters and states are known by; stable across runs.
    static int stringToHash(std::string_view name);

    const std::shared_ptr<AnimatorController>& controller() const { return controller_; }
    // Starts the controller afresh: default parameter values, default states.
    void setController(std::shared_ptr<AnimatorController> controller);

    bool keepAnimatorStateOnDisable() const { return keepStateOnDisable_; }
    void setKeepAnimatorStateOnDisable(bool keep) { keepStateOnDisable_ = keep; }

    float speed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }

    // A parameter named or given by its hash.
    struct ParameterKey {
        ParameterKey(int h) : hash(h) {}
        ParameterKey(std::string_view n) : hash(stringToHash(n)), name(n) {}
        ParameterKey(const char* n) : ParameterKey(std::string_view(n)) {}
        ParameterKey(const std::string& n) : ParameterKey(std::string_view(n)) {}
        int hash;
        std::string_view name;  // empty when given by hash
    };

    // An unknown parameter or one of another type is reported as a warning and leaves
    // everything as it was.
    void setFloat(ParameterKey key, float value);
    float getFloat(ParameterKey key) const;
    void setBool(ParameterKey key, bool value);
    bool getBool(ParameterKey key) const;
    void setTrigger(ParameterKey key);
    void resetTrigger(ParameterKey key);
    bool hasParameter(std::string_view name) const;

    int layerCount() const;
    AnimatorStateInfo getCurrentAnimatorStateInfo(int layer) const;
    // Jumps to a state of a layer at once, without a transition.
    void play(std::string_view stateName, int layer = 0);
    // Back to the controller's defaults.
    void rebind();

    // Raised when a layer enters a state (not for the default states a rebind sets).
    Event<int, const std::string&> onStateEntered;
    // Raised for each keyframe event a state's motion passes.
    Event<const AnimationEvent&> onAnimationEvent;

protected:
    void awake() override;
    void update() override;
    void onDisable() override;

private:
    struct Parameter {
        int hash = 0;
        std::string name;
        AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
        float floatValue = 0.0f;
        bool boolValue = false;  // bools and triggers
    };
    struct LayerState {
        int state = -1;
        float elapsed = 0.0f;
        bool justEntered = true;  // events at time 0 are due on the first evaluation
    };

    void ensureInitialized() const;
    Parameter* find(const ParameterKey& key, AnimatorControllerParameterType type) const;
    Parameter* lookup(int hash) const;
    bool conditionsHold(const AnimatorStateTransition& transition, float normalizedTime) const;
    void consumeTriggers(const AnimatorStateTransition& transition);
    void raiseEvents(int layer, float from, float to, bool includeStart);
    void evaluateLayer(int layer, float dt);
    void enter(int layer, int state);
    const AnimatorState* stateOf(int layer) const;
    float normalizedTime(int layer) const;

    std::shared_ptr<AnimatorController> controller_;
    bool keepStateOnDisable_ = false;
    float speed_ = 1.0f;
    // Built lazily so that values set before the animator wakes are kept.
    mutable bool initialized_ = false;
    mutable std::vector<Parameter> parameters_;
    mutable std::vector<LayerState> layers_;
    std::uint64_t generation_ = 0;  // changes whenever a layer's state is replaced
};

}  // namespace engine
