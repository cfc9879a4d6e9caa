/*
 * Drives a frame loop over a flat, owning list of game objects and carries each component from
 * awakening to destruction. step() runs the phases in a fixed order, and most phases walk a
 * snapshot of weak references, because component callbacks may create or destroy objects halfway
 * through. destroy() only queues its target. destroyPending() later hands the queue to
 * destroyImmediate(), which runs the callbacks and frees the memory. Awakening can be held back in
 * nested batches, so that a copied tree is complete before its first callback.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <thread>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
}

// previous_ is declared first, so it saves the outer engine before the body replaces g_current;
// engines therefore nest like a stack.
Engine::Engine(std::filesystem::path deviceFolder)
    : previous_(g_current), application_(std::move(deviceFolder)), scenes_(*this) {
    g_current = this;
}

Engine::~Engine() {
    // Timers and routines stop first, so none is left scheduled while the objects go down.
    timers_.cancelAll();
    routines_.stopAll();
    // Roots first; each takes its subtree with it.
    for (auto& ref : objectRefs()) {
        // The reference is tested again because an earlier root's callbacks may already have
        // destroyed this object.
        if (ref && !ref->transform().parent()) destroyImmediate(ref.get());
    }
    // Frees what is left, such as objects created by callbacks during the teardown.
    objects_.clear();
    // Callbacks may have started routines since the first stop. Services go next, last added
    // first.
    routines_.stopAll();
    while (!services_.empty()) services_.pop_back();
    // Restored last, so callbacks and service destructors above still find this engine through
    // current().
    g_current = previous_;
}

Engine* Engine::current() { return g_current; }

// Objects -------------------------------------------------------------------------

GameObject* Engine::createGameObject(std::string name, Transform* parent) {
    // A child joins its parent's scene; only a root goes to the target scene.
    Scene* scene = parent ? parent->gameObject().scene() : scenes_.targetScene();
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name), scene));
    GameObject* go = objects_.back().get();
    if (parent) go->transform().setParent(parent, false);
    return go;
}

std::vector<GameObject*> Engine::allObjects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (const auto& go : objects_) out.push_back(go.get());
    return out;
}

std::vector<Ref<GameObject>> Engine::objectRefs() const {
    std::vector<Ref<GameObject>> out;
    out.reserve(objects_.size());
    for (const auto& go : objects_) out.emplace_back(go.get());
    return out;
}

// Copies depth first. activeSelf_ is written directly, so no activation runs on a half-built copy.
GameObject* Engine::cloneTree(const GameObject& original, Transform* parent) {
    GameObject* copy = createGameObject(original.name(), parent);
    copy->setTag(original.tag());
    copy->activeSelf_ = original.activeSelf_;
    Transform& t = copy->transform();
    t.setLocalPosition(original.transform().localPosition());
    t.setLocalRotation(original.transform().localRotation());
    t.setLocalScale(original.transform().localScale());
    for (const auto& c : original.components()) {
        if (c->destroyed_) continue;
        auto clone = c->clone();
        if (!clone) {
            Log::warning(fmt::format("Component of '{}' cannot be copied and is left out of the copy", original.name()));
            continue;
        }
        copy->attach(std::move(clone));
    }
    for (Transform* child : original.transform().children()) cloneTree(child->gameObject(), &t);
    return copy;
}

GameObject* Engine::instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    auto batch = beginAwakeBatch();
    // Built without a parent and attached afterwards, so copying an object beneath itself does not
    // grow the child list being walked.
    GameObject* copy = cloneTree(original, nullptr);
    if (parent) {
        copy->transform().setParent(parent, worldPositionStays);
    }
    // The batch is still open, so this queues the whole copy. The batch ends on return, and if it
    // is the outermost one the copies awake before the caller gets the pointer.
    deferAwake(copy);
    return copy;
}

// The flag makes repeated calls harmless, and the queued weak reference is skipped if the object
// dies before the frame ends.
void Engine::destroy(GameObject* object) {
    if (!object || object->pendingDestroy_) return;
    object->pendingDestroy_ = true;
    pendingDestroyObjects_.emplace_back(object);
}

void Engine::destroy(Component* component) {
    if (!component || component->pendingDestroy_) return;
    component->pendingDestroy_ = true;
    pendingDestroyComponents_.emplace_back(component);
}

void Engine::collectSubtree(GameObject* root, std::vector<GameObject*>& out) const {
    out.push_back(root);
    for (Transform* c : root->transform().children()) collectSubtree(&c->gameObject(), out);
}

void Engine::destroyImmediate(GameObject* object) {
    if (!object) return;
    std::vector<GameObject*> subtree;
    collectSubtree(object, subtree);
    // Weak references, since a callback below may destroy other members of the subtree.
    std::vector<Ref<GameObject>> refs(subtree.begin(), subtree.end());
    for (auto& ref : refs) {
        // The whole subtree is deactivated before the first onDestroy runs.
        if (ref && ref->activeInHierarchy()) ref->deactivateComponents();
    }
    for (auto& ref : refs) {
        if (!ref) continue;
        for (auto& cref : ref->componentRefs()) {
            Component* c = cref.get();
            if (!c || c->destroyed_) continue;
            // Set before onDestroy, so a nested destroyImmediate on this component returns at
            // once.
            c->destroyed_ = true;
            routines_.stopAll(c);
            timers_.cancelAll(c);
            if (c->awoken_) c->onDestroy();
        }
    }
    if (Transform* p = object->transform().parent()) p->detachChild(&object->transform());
    object->transform().parent_ = nullptr;
    // Ownership moves out and the emptied slots are erased before anything is freed, so
    // destructors run when objects_ no longer holds these objects.
    std::vector<std::unique_ptr<GameObject>> doomed;
    for (auto& p : objects_) {
        if (std::find(subtree.begin(), subtree.end(), p.get()) != subtree.end()) doomed.push_back(std::move(p));
    }
    std::erase_if(objects_, [](const auto& p) { return !p; });
    doomed.clear();
}

void Engine::destroyImmediate(Component* component) {
    if (!component || component->destroyed_) return;
    Ref<Component> ref(component);
    if (component->enabledCalled_) {
        // Cleared before the call, so a nested destruction cannot run onDisable twice.
        component->enabledCalled_ = false;
        component->onDisable();
    }
    // onDisable may itself have destroyed the component.
    if (!ref) return;
    component->destroyed_ = true;
    routines_.stopAll(component);
    timers_.cancelAll(component);
    if (component->awoken_) component->onDestroy();
    if (ref) component->gameObject()->removeComponent(component);
}

// Objects are kept in creation order, so the oldest active match wins.
GameObject* Engine::find(const std::string& name) const {
    for (const auto& go : objects_) {
        if (go->name() == name && go->activeInHierarchy()) return go.get();
    }
    return nullptr;
}

GameObject* Engine::findWithTag(const std::string& tag) const {
    for (const auto& go : objects_) {
        if (go->tag() == tag && go->activeInHierarchy()) return go.get();
    }
    return nullptr;
}

std::vector<GameObject*> Engine::findGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_) {
        if (go->tag() == tag && go->activeInHierarchy()) out.push_back(go.get());
    }
    return out;
}

Engine::AwakeBatch::~AwakeBatch() {
    // With two nested batches the inner end takes the depth from 2 to 1 and awakens nothing; the
    // outer end reaches 0 and flushes. A moved-from batch has a null engine_ and does not count.
    if (engine_ && --engine_->awakeDepth_ == 0) engine_->flushDeferredAwake();
}

void Engine::deferAwake(GameObject* object) {
    if (!object) return;
    if (!awakeDeferred()) {
        if (object->activeInHierarchy()) object->activateComponents();
        return;
    }
    // A parent is queued ahead of its children, and so is activated first.
    deferredAwake_.emplace_back(object);
    for (Transform* c : object->transform().children()) deferAwake(&c->gameObject());
}

void Engine::flushDeferredAwake() {
    while (!deferredAwake_.empty()) {
        // The list is taken over first, because an awakened component may instantiate more objects
        // and so flush again; that inner flush sees only the new entries.
        auto batch = std::move(deferredAwake_);
        deferredAwake_.clear();
        for (auto& ref : batch) {
            if (ref && ref->activeInHierarchy()) ref->activateComponents();
        }
    }
}

// Run loop ----------------------------------------------------------------------

void Engine::addPump(FramePump* pump) {
    // Pumps are not owned; adding one twice has no effect.
    if (std::find(pumps_.begin(), pumps_.end(), pump) == pumps_.end()) pumps_.push_back(pump);
}

void Engine::removePump(FramePump* pump) { std::erase(pumps_, pump); }

void Engine::useFixedClock(double frameSeconds) {
    fixedClock_ = true;
    paced_ = false;
    fixedDelta_ = frameSeconds;
}

void Engine::useRealClock(bool paced) {
    fixedClock_ = false;
    paced_ = paced;
}

void Engine::advanceTime() {
    const auto now = std::chrono::steady_clock::now();
    double unscaled = fixedDelta_;
    if (!fixedClock_) {
        // The first frame has no predecessor to measure from, so it is given the target length.
        unscaled = started_ ? std::chrono::duration<double>(now - lastFrameStart_).count()
                            : 1.0 / std::max(1, time_.targetFrameRate);
    }
    started_ = true;
    lastFrameStart_ = now;
    // Only scaled time is clamped. With a maximum of 0.1 and a time scale of 2, a 0.5 s frame
    // gives unscaledDeltaTime 0.5 and deltaTime 0.2.
    const double clamped = std::min(unscaled, static_cast<double>(time_.maximumDeltaTime));
    time_.unscaledDeltaTime = static_cast<float>(unscaled);
    time_.deltaTime = static_cast<float>(clamped * time_.timeScale);
    time_.unscaledTime += unscaled;
    time_.time += clamped * time_.timeScale;
    ++time_.frameCount;
}

void Engine::startPhase() {
    // Objects created during this phase are not in the snapshot and start in the next frame.
    for (auto& ref : objectRefs()) {
        if (!ref || !ref->activeInHierarchy()) continue;
        for (auto& cref : ref->componentRefs()) {
            Component* c = cref.get();
            if (!c || c->started_ || !c->awoken_ || c->destroyed_ || !c->enabled_) continue;
            // Checked for each component, as the previous start() may have destroyed or
            // deactivated the object.
            if (!ref || !ref->activeInHierarchy()) break;
            c->started_ = true;
            c->start();
        }
    }
}

void Engine::updatePhase(bool late) {
    for (auto& ref : objectRefs()) {
        if (!ref || !ref->activeInHierarchy()) continue;
        for (auto& cref : ref->componentRefs()) {
            Component* c = cref.get();
            // A component that has not started is passed over, so update never precedes start.
            if (!c || !c->started_ || c->destroyed_ || !c->enabled_) continue;
            if (!ref || !ref->activeInHierarchy()) break;
            if (late) {
                c->lateUpdate();
            } else {
                c->update();
            }
        }
    }
}

void Engine::destroyPending() {
    // Taken over first, so a destroy() called from a callback here waits for the next frame's end.
    auto components = std::move(pendingDestroyComponents_);
    pendingDestroyComponents_.clear();
    for (auto& ref : components) {
        if (ref) destroyImmediate(ref.get());
    }
    auto objects = std::move(pendingDestroyObjects_);
    pendingDestroyObjects_.clear();
    for (auto& ref : objects) {
        if (ref) destroyImmediate(ref.get());
    }
}

void Engine::step() {
    const auto frameStart = std::chrono::steady_clock::now();
    advanceTime();
    application_.applyReachabilityScript(time_.unscaledTime);
    // Iterates a copy, so collect() may add or remove pumps; one removed meanwhile is still called
    // this round.
    for (FramePump* pump : std::vector<FramePump*>(pumps_)) pump->collect();
    scenes_.processPending();
    routines_.beginFrame(time_.frameCount, time_.time);
    startPhase();
    updatePhase(false);
    timers_.run(time_.time);
    routines_.resumeFramePhase();
    updatePhase(true);
    beforeRender.invoke();
    routines_.resumeEndOfFrame();
    // Runs after the last routines of the frame, so queued objects stay usable until then, and
    // before physicsStep, whose listeners no longer meet them.
    destroyPending();
    physicsStep.invoke();
    if (paced_) waitForNextFrame(frameStart);
}

void Engine::step(int frames) {
    for (int i = 0; i < frames; ++i) step();
}

bool Engine::stepUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        step();
    }
    // Checks once more after the last frame: maxFrames 2 means at most two steps and three checks.
    return condition();
}

bool Engine::runUntil(const std::function<bool()>& condition, double maxSeconds) {
    const bool wasFixed = fixedClock_;
    const bool wasPaced = paced_;
    if (fixedClock_) useRealClock(true);
    paced_ = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    bool held = false;
    // The condition is tested first, so it is evaluated once even when maxSeconds is 0, and a true
    // result wins over quit or the deadline.
    while (!(held = condition()) && !application_.quitRequested() && std::chrono::steady_clock::now() < deadline) {
        step();
    }
    // Assigned directly, since useFixedClock() would also reset the frame length.
    fixedClock_ = wasFixed;
    paced_ = wasPaced;
    return held;
}

void Engine::waitForNextFrame(std::chrono::steady_clock::time_point frameStart) {
    // At a target of 60 this is 16,666,666 ns after the frame began. A frame already late returns
    // at once.
    const auto due = frameStart + std::chrono::nanoseconds(1'000'000'000LL / std::max(1, time_.targetFrameRate));
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= due) return;
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(due - now);
        if (pumps_.empty()) {
            std::this_thread::sleep_for(left);
        } else if (pumps_.size() == 1) {
            // A lone pump may block for all the time left; the loop repeats if it returns early.
            pumps_.front()->wait(left);
        } else {
            // Several pumps take turns of at most 1 ms, so that one blocking pump does not hold up
            // the others.
            for (FramePump* pump : pumps_) pump->wait(std::min(left, std::chrono::nanoseconds(1'000'000)));
        }
    }
}

}  // namespace engine
