/*
 * Runs one state machine per controller layer over parameters that all layers share. An update
 * advances a layer's elapsed time, raises the keyframe events it passed, then takes at most one
 * transition, testing any-state transitions before the state's own. Handlers run synchronously
 * inside these steps and may switch states, replace the controller or disable the component. For
 * that reason enter and rebind raise generation_, and the event pass and evaluateLayer compare it
 * before going on. rebind builds the parameters and layer states from the controller, on first use
 * if not earlier.
 */
#include "engine/ui/Animator.h"

#include <bit>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

const char* typeName(AnimatorControllerParameterType type) {
    switch (type) {
        case AnimatorControllerParameterType::Float: return "float";
        case AnimatorControllerParameterType::Bool: return "bool";
        case AnimatorControllerParameterType::Trigger: return "trigger";
    }
    return "unknown";
}

// Keyframe events of a looping motion repeat each cycle; a huge frame over a tiny motion
// must not raise them without end.
constexpr int kMaxCyclesPerFrame = 64;

}  // namespace

// The parameter values and layer states of the source are not copied; the controller pointer is,
// so both animators follow one shared definition.
Animator::Animator(const Animator& other)
    : ComponentOf<Animator>(other),
      onStateEntered(other.onStateEntered),
      onAnimationEvent(other.onAnimationEvent),
      controller_(other.controller_),
      keepStateOnDisable_(other.keepStateOnDisable_),
      speed_(other.speed_) {}

int Animator::stringToHash(std::string_view name) {
    // FNV-1a over the bytes: cheap, stable, and distinct enough for the few names a
    // controller has.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return std::bit_cast<int>(h);
}

void Animator::setController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    rebind();
}

// Resets every parameter to its default and every layer to its default state, discarding current
// progress. onStateEntered is not invoked for these states. Parameter pointers from lookup are
// invalid afterwards.
void Animator::rebind() {
    parameters_.clear();
    layers_.clear();
    ++generation_;
    // Set even without a controller, so the getters do not rebind again on each call.
    initialized_ = true;
    if (!controller_) return;
    for (const auto& p : controller_->parameters) {
        Parameter value;
        value.hash = stringToHash(p.name);
        value.name = p.name;
        value.type = p.type;
        value.floatValue = p.defaultFloat;
        // A trigger starts unset even if its definition has defaultBool true.
        value.boolValue = p.type == AnimatorControllerParameterType::Bool && p.defaultBool;
        parameters_.push_back(std::move(value));
    }
    for (int i = 0; i < static_cast<int>(controller_->layers.size()); ++i) {
        layers_.push_back(LayerState{controller_->defaultStateIndex(i), 0.0f, true});
    }
}

void Animator::ensureInitialized() const {
    if (!initialized_) const_cast<Animator*>(this)->rebind();
}

void Animator::awake() { ensureInitialized(); }

void Animator::onDisable() {
    if (!keepStateOnDisable_) rebind();
}

// Compares hashes only, in controller order, so the first of two parameters with equal hashes
// wins. An unknown hash gives null without a log line, which lets hasParameter and conditionsHold
// probe quietly.
Animator::Parameter* Animator::lookup(int hash) const {
    ensureInitialized();
    for (auto& p : parameters_) {
        if (p.hash == hash) return &p;
    }
    return nullptr;
}

Animator::Parameter* Animator::find(const ParameterKey& key, AnimatorControllerParameterType type) const {
    Parameter* p = lookup(key.hash);
    if (!p) {
        if (key.name.empty()) Log::warning(fmt::format("Animator: parameter hash {} does not exist", key.hash), this);
        else Log::warning(fmt::format("Animator: parameter '{}' does not exist", key.name), this);
        return nullptr;
    }
    // Bool and Trigger share boolValue, so this test is what keeps setBool from firing a trigger.
    if (p->type != type) {
        Log::warning(fmt::format("Animator: parameter '{}' is a {}, not a {}", p->name, typeName(p->type), typeName(type)), this);
        return nullptr;
    }
    return p;
}

void Animator::setFloat(ParameterKey key, float value) {
    if (Parameter* p = find(key, AnimatorControllerParameterType::Float)) p->floatValue = value;
}
float Animator::getFloat(ParameterKey key) const {
    const Parameter* p = find(key, AnimatorControllerParameterType::Float);
    return p ? p->floatValue : 0.0f;
}
void Animator::setBool(ParameterKey key, bool value) {
    if (Parameter* p = find(key, AnimatorControllerParameterType::Bool)) p->boolValue = value;
}
bool Animator::getBool(ParameterKey key) const {
    const Parameter* p = find(key, AnimatorControllerParameterType::Bool);
    return p && p->boolValue;
}
void Animator::setTrigger(ParameterKey key) {
    if (Parameter* p = find(key, AnimatorControllerParameterType::Trigger)) p->boolValue = true;
}
void Animator::resetTrigger(ParameterKey key) {
    if (Parameter* p = find(key, AnimatorControllerParameterType::Trigger)) p->boolValue = false;
}

bool Animator::hasParameter(std::string_view name) const { return lookup(stringToHash(name)) != nullptr; }

int Animator::layerCount() const {
    ensureInitialized();
    return static_cast<int>(layers_.size());
}

const AnimatorState* Animator::stateOf(int layer) const {
    ensureInitialized();
    if (!controller_ || layer < 0 || layer >= static_cast<int>(layers_.size()) ||
        layer >= static_cast<int>(controller_->layers.size())) {
        return nullptr;
    }
    const auto& states = controller_->layers[static_cast<std::size_t>(layer)].states;
    int index = layers_[static_cast<std::size_t>(layer)].state;
    if (index < 0 || index >= static_cast<int>(states.size())) return nullptr;
    return &states[static_cast<std::size_t>(index)];
}

float Animator::normalizedTime(int layer) const {
    const AnimatorState* state = stateOf(layer);
    if (!state) return 0.0f;
    float elapsed = layers_[static_cast<std::size_t>(layer)].elapsed;
    // Not wrapped for loops: 5 s into a 2 s state gives 2.5. A state without length counts as
    // finished, which also avoids dividing by zero.
    if (state->length <= 0.0f) return 1.0f;
    return elapsed / state->length;
}

AnimatorStateInfo Animator::getCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    const AnimatorState* state = stateOf(layer);
    if (!state) {
        if (layer < 0 || layer >= layerCount()) Log::warning(fmt::format("Animator: layer {} does not exist", layer), this);
        return info;
    }
    info.name = state->name;
    info.shortNameHash = stringToHash(state->name);
    info.normalizedTime = normalizedTime(layer);
    info.length = state->length;
    info.loop = state->loop;
    return info;
}

void Animator::play(std::string_view stateName, int layer) {
    ensureInitialized();
    bool known = controller_ && layer >= 0 && layer < static_cast<int>(layers_.size());
    int index = known ? controller_->findState(layer, stateName) : -1;
    if (index < 0) {
        Log::warning(fmt::format("Animator: state '{}' does not exist on layer {}", stateName, layer), this);
        return;
    }
    enter(layer, index);
}

// The layer is fully updated before the handlers run, so a handler may call play itself and the
// state it picks stays.
void Animator::enter(int layer, int state) {
    auto& l = layers_[static_cast<std::size_t>(layer)];
    l.state = state;
    l.elapsed = 0.0f;
    l.justEntered = true;
    ++generation_;
    onStateEntered.invoke(layer, controller_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)].name);
}

bool Animator::conditionsHold(const AnimatorStateTransition& transition, float normalized) const {
    // Compared with the unwrapped time: exitTime 0.75 on a 2 s loop opens at 1.5 s and stays open
    // in later cycles.
    if (transition.hasExitTime && normalized < transition.exitTime) return false;
    for (const auto& c : transition.conditions) {
        const Parameter* p = lookup(stringToHash(c.parameter));
        // A missing parameter blocks the transition, even for IfNot.
        if (!p) return false;
        bool isFloat = p->type == AnimatorControllerParameterType::Float;
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: holds = !isFloat && p->boolValue; break;
            case AnimatorConditionMode::IfNot: holds = !isFloat && !p->boolValue; break;
            case AnimatorConditionMode::Greater: holds = isFloat && p->floatValue > c.threshold; break;
            case AnimatorConditionMode::Less: holds = isFloat && p->floatValue < c.threshold; break;
        }
        if (!holds) return false;
    }
    return true;
}

// Clears only the triggers this transition names; others stay pending. Layers share parameters, so
// a later layer no longer sees a trigger consumed here in the same update.
void Animator::consumeTriggers(const AnimatorStateTransition& transition) {
    for (const auto& c : transition.conditions) {
        Parameter* p = lookup(stringToHash(c.parameter));
        if (p && p->type == AnimatorControllerParameterType::Trigger) p->boolValue = false;
    }
}

void Animator::raiseEvents(int layer, float from, float to, bool includeStart) {
    const AnimatorState* state = stateOf(layer);
    if (!state || state->events.empty()) return;
    std::uint64_t generation = generation_;
    // The events are copied: a handler may change the controller.
    std::vector<AnimationEvent> events = state->events;
    bool loop = state->loop && state->length > 0.0f;
    float length = state->length;
    int firstCycle = loop ? static_cast<int>(std::floor(from / length)) : 0;
    int lastCycle = loop ? static_cast<int>(std::floor(to / length)) : 0;
    // Keeps the latest cycles: with length 0.25, a step from 0 to 25 ends in cycle 100 and now
    // starts at 36, so events of cycles 0 to 35 are dropped.
    if (lastCycle - firstCycle > kMaxCyclesPerFrame) firstCycle = lastCycle - kMaxCyclesPerFrame;
    for (int cycle = firstCycle; cycle <= lastCycle; ++cycle) {
        for (const auto& e : events) {
            float at = e.time + static_cast<float>(cycle) * (loop ? length : 0.0f);
            // The range is open at from and closed at to, so an event on a frame boundary is
            // raised once. includeStart admits events at time 0 in the first step of a state. With
            // a looping length of 2 and a step from 1.5 to 4.5, an event at 0.5 is due at 2.5 and
            // 4.5.
            bool due = (at > from || (includeStart && at >= from)) && at <= to;
            if (!due) continue;
            onAnimationEvent.invoke(e);
            // A handler that switched states or disabled the animator ends this pass.
            if (generation != generation_ || !isActiveAndEnabled()) return;
        }
    }
}

void Animator::evaluateLayer(int layer, float dt) {
    if (!stateOf(layer)) return;
    auto& l = layers_[static_cast<std::size_t>(layer)];
    float from = l.elapsed;
    bool includeStart = l.justEntered;
    l.elapsed += dt;
    l.justEntered = false;
    std::uint64_t generation = generation_;
    raiseEvents(layer, from, layers_[static_cast<std::size_t>(layer)].elapsed, includeStart);
    // Disabling with keepStateOnDisable_ set leaves generation_ unchanged, hence the second test.
    // A state entered by a handler gets its transitions tested in a later update.
    if (generation != generation_ || !isActiveAndEnabled()) return;

    const auto& layerDef = controller_->layers[static_cast<std::size_t>(layer)];
    int current = layers_[static_cast<std::size_t>(layer)].state;
    float normalized = normalizedTime(layer);
    for (const auto& t : layerDef.anyStateTransitions) {
        int target = controller_->findState(layer, t.destinationState);
        // Without the self test, a condition that stays true would re-enter the state in every
        // update and hold it at its start.
        if (target < 0 || (target == current && !t.canTransitionToSelf)) continue;
        if (!conditionsHold(t, normalized)) continue;
        // Done before enter, so a handler of onStateEntered that sets the same trigger again does
        // not lose it.
        consumeTriggers(t);
        enter(layer, target);
        return;
    }
    for (const auto& t : stateOf(layer)->transitions) {
        int target = controller_->findState(layer, t.destinationState);
        if (target < 0 || !conditionsHold(t, normalized)) continue;
        consumeTriggers(t);
        enter(layer, target);
        return;
    }
}

void Animator::update() {
    ensureInitialized();
    if (!controller_) return;
    float dt = engine().time().deltaTime * speed_;
    // The size is read on each round because a handler may rebind to a controller with fewer
    // layers. A speed_ of 0 stops time, but transitions are still tested.
    for (int i = 0; i < static_cast<int>(layers_.size()); ++i) {
        evaluateLayer(i, dt);
        // A handler may have replaced the controller or disabled the animator.
        if (!isActiveAndEnabled() || !controller_) return;
    }
}

}  // namespace engine
