#pragma once

#include "engine/core/Clock.h"
#include "engine/core/Ref.h"

namespace RerivavOveda::PlaceablesToolkit {

class AbstractGestureListener;

// A touch the gesture manager follows: the listener of the object it began on and when it
// began (the local wall clock). A cancelled touch is still followed but does nothing more.
class TouchInfo {
public:
    explicit TouchInfo(AbstractGestureListener* listener);
    virtual ~TouchInfo() = default;

    engine::Ref<AbstractGestureListener> listener;
    engine::Clock::TimePoint initiatedAt;
    bool canceled = false;

    void Cancel() { canceled = true; }
    bool IsCanceled() const { return canceled; }
    // Whether more (or fewer) than ms milliseconds have passed since it began.
    bool IsAboveThreshold(int ms) const;
    bool IsBelowThreshold(int ms) const;

private:
    double millisecondsSince() const;
};

}  // namespace RerivavOveda::PlaceablesToolkit
