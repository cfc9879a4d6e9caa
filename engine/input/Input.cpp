/*
 * Serves touches, mouse and keys to the app from directly set values or from a gesture script. The
 * reads of touches and mouse first call refresh(), which does its work once per frame and caches
 * the result. While a script plays it supplies the touches, or moves the mouse when the
 * application is an editor.
 */
#include "engine/input/Input.h"

#include <memory>
#include <stdexcept>

#include "engine/core/Engine.h"

namespace engine {

Input::Input(Engine& engine) : engine_(&engine) {}

// Creates the engine's input on first use; later calls find the same one.
Input& Input::of(Engine& engine) {
    if (Input* input = engine.findService<Input>()) return *input;
    return engine.addService(std::make_shared<Input>(engine));
}

Input& Input::current() {
    Engine* engine = Engine::current();
    if (!engine) throw std::logic_error("Input::current() without an engine");
    return of(*engine);
}

std::uint64_t Input::frame() const { return engine_->time().frameCount; }

const std::vector<Touch>& Input::touches() {
    refresh();
    return touches_;
}

glm::vec2 Input::mousePosition() {
    refresh();
    return mouse_;
}

bool Input::getMouseButtonDown(int button) {
    refresh();
    return button == 0 && downFrame_ == frame();
}

bool Input::getMouseButton(int button) {
    refresh();
    return button == 0 && held_;
}

bool Input::getMouseButtonUp(int button) {
    refresh();
    return button == 0 && upFrame_ == frame();
}

void Input::setTouches(std::vector<Touch> touches) {
    setTouches_ = std::move(touches);
    refreshed_ = UINT64_MAX;
}

void Input::pressMouse() {
    held_ = true;
    // Pressed in frame 7, the button reads as just pressed throughout frame 8 and no longer in
    // frame 9.
    downFrame_ = frame() + 1;
}

void Input::releaseMouse() {
    held_ = false;
    upFrame_ = frame() + 1;
}

void Input::setKeyHeld(std::string key, bool held) {
    if (held) {
        keys_.insert(std::move(key));
    } else {
        keys_.erase(key);
    }
}

void Input::play(std::vector<TouchGesture> gestures, ScriptClock clock) {
    if (!clock) {
        const double start = engine_->time().unscaledTime;
        clock = [engine = engine_, start] { return engine->time().unscaledTime - start; };
    }
    player_.emplace(std::move(gestures));
    clock_ = std::move(clock);
    // Otherwise the old touches would come back once the script is stopped.
    setTouches_.clear();
    mouseFinger_.reset();
    // Matches no real frame count, so the next read refreshes.
    refreshed_ = UINT64_MAX;
}

void Input::stopScript() {
    player_.reset();
    clock_ = {};
    mouseFinger_.reset();
}

void Input::refresh() {
    if (refreshed_ == frame()) return;
    // Marked before the work, so further reads in this frame don't ask the player again.
    refreshed_ = frame();
    if (!player_) {
        touches_ = setTouches_;
        return;
    }
    std::vector<Touch> scripted = player_->frame(clock_());
    if (!engine_->application().isEditor()) {
        touches_ = std::move(scripted);
        return;
    }
    // The editor has no touchscreen: the first finger down is the pointer.
    touches_.clear();
    for (const Touch& touch : scripted) {
        // Only a finger that is just going down can become the pointer; one already down when the
        // pointer lifts is ignored.
        if (!mouseFinger_ && touch.phase == TouchPhase::Began) mouseFinger_ = touch.fingerId;
        if (!mouseFinger_ || touch.fingerId != *mouseFinger_) continue;
        mouse_ = touch.position;
        if (touch.phase == TouchPhase::Began) {
            held_ = true;
            downFrame_ = frame();
        } else if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
            held_ = false;
            upFrame_ = frame();
            mouseFinger_.reset();
        }
        // One finger drives the mouse per frame. Without this, a later finger in the list could
        // take over right after the pointer lifted.
        break;
    }
}

}  // namespace engine
