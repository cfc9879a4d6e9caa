#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/AsyncOperation.h"
#include "engine/core/RoutineWaits.h"

namespace engine {

struct RoutineState;
struct RoutineLeafAwaiter;
struct RoutineNestedAwaiter;

// A cooperative routine: a lazy, move-only C++20 coroutine. It runs when started on a
// host component (Component::startRoutine) or when another routine awaits it; a nested
// routine resumes its parent directly when it ends (symmetric transfer), so only the leaf
// waits go through the run loop. Destroying a Routine destroys its frame and, with it,
// every nested routine it is awaiting.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        RoutineLeafAwaiter await_transform(NextFrame);
        RoutineLeafAwaiter await_transform(EndOfFrame);
        RoutineLeafAwaiter await_transform(WaitSeconds wait);
        RoutineLeafAwaiter await_transform(WaitUntil wait);
        RoutineLeafAwaiter await_transform(AsyncOperation& operation);
        RoutineLeafAwaiter await_transform(std::shared_ptr<AsyncOperation> operation);
        template <class Op, class = std::enable_if_t<std::is_base_of_v<AsyncOperation, Op>>>
        RoutineLeafAwaiter await_transform(std::shared_ptr<Op> operation);
        RoutineNestedAwaiter await_transform(Routine&& child);
        RoutineNestedAwaiter await_transform(Routine& child);
    };

    Handle handle() const { return handle_; }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

// A wait on the run loop. What the routine waits for is stored in its state by
// await_transform, so the awaiter itself holds only a pointer: GCC 12 may destroy an
// awaiter twice when a routine is destroyed while suspended, which must stay harmless.
struct RoutineLeafAwaiter {
    RoutineState* state;
    bool await_ready() const noexcept { return state == nullptr; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};
static_assert(std::is_trivially_destructible_v<RoutineLeafAwaiter>);

// Runs a child routine to its end, then resumes the parent; rethrows its exception.
struct RoutineNestedAwaiter {
    Routine child;
    RoutineState* state;
    bool await_ready() const noexcept { return !child.valid() || child.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent);
    void await_resume();
};


template <class Op, class>
RoutineLeafAwaiter Routine::promise_type::await_transform(std::shared_ptr<Op> operation) {
    return await_transform(std::static_pointer_cast<AsyncOperation>(std::move(operation)));
}

}  // namespace engine
