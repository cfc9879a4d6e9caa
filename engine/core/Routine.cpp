#include "engine/core/Routine.h"

#include "engine/core/RoutineScheduler.h"
#include "engine/core/RoutineState.h"

namespace engine {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& promise = h.promise();
    if (promise.continuation) {
        if (promise.state) promise.state->leaf = promise.continuation;
        return promise.continuation;
    }
    if (promise.state) promise.state->finished = true;
    return std::noop_coroutine();
}

void RoutineLeafAwaiter::await_suspend(std::coroutine_handle<> h) {
    state->leaf = h;
    state->condition = nullptr;
    state->operation = nullptr;
    state->keptOperation.reset();
    arm(*state);
    state->scheduler->noteWait(*state);
}

std::coroutine_handle<> RoutineNestedAwaiter::await_suspend(std::coroutine_handle<> parent) {
    auto& promise = child.handle().promise();
    promise.state = state;
    promise.continuation = parent;
    if (state) state->leaf = child.handle();
    return child.handle();
}

void RoutineNestedAwaiter::await_resume() {
    if (!child.valid()) return;
    auto& promise = child.handle().promise();
    if (promise.error) std::rethrow_exception(promise.error);
}

RoutineLeafAwaiter Routine::promise_type::await_transform(NextFrame) {
    return {state, [](RoutineState& s) { s.wait = RoutineState::Wait::NextFrame; }};
}

RoutineLeafAwaiter Routine::promise_type::await_transform(EndOfFrame) {
    return {state, [](RoutineState& s) { s.wait = RoutineState::Wait::EndOfFrame; }};
}

RoutineLeafAwaiter Routine::promise_type::await_transform(WaitSeconds wait) {
    return {state, [seconds = wait.seconds](RoutineState& s) {
                s.wait = RoutineState::Wait::Seconds;
                s.resumeAt = s.scheduler->scaledTime() + seconds;
            }};
}

RoutineLeafAwaiter Routine::promise_type::await_transform(WaitUntil wait) {
    return {state, [condition = std::move(wait.condition)](RoutineState& s) mutable {
                s.wait = RoutineState::Wait::Condition;
                s.condition = std::move(condition);
            }};
}

RoutineLeafAwaiter Routine::promise_type::await_transform(AsyncOperation& operation) {
    // Already done: carry on without waiting a frame.
    if (operation.isDone()) return {nullptr, {}};
    return {state, [op = &operation](RoutineState& s) {
                s.wait = RoutineState::Wait::Operation;
                s.operation = op;
            }};
}

RoutineLeafAwaiter Routine::promise_type::await_transform(std::shared_ptr<AsyncOperation> operation) {
    if (!operation || operation->isDone()) return {nullptr, {}};
    return {state, [op = std::move(operation)](RoutineState& s) mutable {
                s.wait = RoutineState::Wait::Operation;
                s.operation = op.get();
                s.keptOperation = std::move(op);
            }};
}

RoutineNestedAwaiter Routine::promise_type::await_transform(Routine&& child) { return {std::move(child), state}; }

RoutineNestedAwaiter Routine::promise_type::await_transform(Routine& child) { return {std::move(child), state}; }

}  // namespace engine
