#pragma once

#include <functional>

#include "engine/core/Event.h"

namespace engine {

// Work that completes on a later frame: scene loads, package loads, web requests.
// A routine can co_await it (by reference or through a shared_ptr, which the routine then
// keeps alive); others poll isDone() or listen to completed, which fires once, on the
// loop's thread, when the operation is marked done.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;

    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : progress_; }

    Event<> completed;

protected:
    void setProgress(float p) { progress_ = p; }
    void markDone() {
        if (done_) return;
        done_ = true;
        completed.invoke();
    }

private:
    bool done_ = false;
    float progress_ = 0.0f;
};

}  // namespace engine
