#pragma once

#include <chrono>

namespace engine {

// A source of outside work that the run loop drives on its one thread: the web-request
// layer is one. The loop calls collect() once per frame at a fixed point (start of the
// frame, before components start or update), and, in real-time mode, wait() with the
// time left until the next frame is due, so that the pump can block in its own I/O poll
// instead of the loop sleeping. wait() may return early; it must not call back into
// system code. Both are called on the loop's thread only.
class FramePump {
public:
    virtual ~FramePump() = default;
    virtual void collect() = 0;
    virtual void wait(std::chrono::nanoseconds maxWait) = 0;
};

}  // namespace engine
