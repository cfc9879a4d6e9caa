/*
 * Connects co_await inside a routine to the scheduler. Awaiting a wait notes its kind in the
 * shared RoutineState, and the leaf awaiter then records which coroutine to resume. Awaiting
 * another routine hands it the same state and makes it the leaf; when it ends, control passes
 * straight back to its parent. The scheduler therefore resumes one leaf, however deep the nesting.
 */
#include "engine/core/Routine.h"

#include "engine/core/RoutineScheduler.h"
#include "engine/core/RoutineState.h"

namespace engine {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& promise = h.promise();
    if (promise.continuation) {
        // The parent becomes the leaf again before it resumes, or the next resume would hit the
        // ended child.
        if (promise.state) promise.state->leaf = promise.continuation;
        return promise.continuation;
    }
    if (promise.state) promise.state->finished = true;
    // A root has nobody to continue, so control returns to the scheduler's run(), with the frame
    // kept suspended so its error can still be read.
    return std::noop_coroutine();
}

void RoutineLeafAwaiter::await_suspend(std::coroutine_handle<> h) {
    state->leaf = h;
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
    // Runs as the parent resumes, so the child's exception surfaces at the parent's co_await.
    if (promise.error) std::rethrow_exception(promise.error);
}

namespace {

// Records the wait in the routine's state; the awaiter that follows only suspends.
RoutineLeafAwaiter armWait(RoutineState* state, RoutineState::Wait wait) {
    // Without a state the awaiter is ready at once, and the routine carries on without suspending.
    if (!state) return {nullptr};
    state->wait = wait;
    state->condition = nullptr;
    state->operation = nullptr;
    state->keptOperation.reset();
    return {state};
}

}  // namespace

RoutineLeafAwaiter Routine::promise_type::await_transform(NextFrame) {
    return armWait(state, RoutineState::Wait::NextFrame);
}

RoutineLeafAwaiter Routine::promise_type::await_transform(EndOfFrame) {
    return armWait(state, RoutineState::Wait::EndOfFrame);
}

RoutineLeafAwaiter Routine::promise_type::await_transform(WaitSeconds wait) {
    auto awaiter = armWait(state, RoutineState::Wait::Seconds);
    // At scaled time 10, a wait of 2.5 seconds resumes once the time reaches 12.5.
    if (state) state->resumeAt = state->scheduler->scaledTime() + wait.seconds;
    return awaiter;
}

RoutineLeafAwaiter Routine::promise_type::await_transform(WaitUntil wait) {
    auto awaiter = armWait(state, RoutineState::Wait::Condition);
    if (state) state->condition = std::move(wait.condition);
    return awaiter;
}

RoutineLeafAwaiter Routine::promise_type::await_transform(AsyncOperation& operation) {
    // Already done: carry on without waiting a frame.
    if (operation.isDone()) return {nullptr};
    auto awaiter = armWait(state, RoutineState::Wait::Operation);
    // Only a pointer is stored, so the operation must outlive the wait.
    if (state) state->operation = &operation;
    return awaiter;
}

RoutineLeafAwaiter Routine::promise_type::await_transform(std::shared_ptr<AsyncOperation> operation) {
    if (!operation || operation->isDone()) return {nullptr};
    auto awaiter = armWait(state, RoutineState::Wait::Operation);
    if (state) {
        state->operation = operation.get();
        // Shared ownership keeps the operation alive until the next wait is armed or the state
        // goes.
        state->keptOperation = std::move(operation);
    }
    return awaiter;
}

RoutineNestedAwaiter Routine::promise_type::await_transform(Routine&& child) { return {std::move(child), state}; }

// Moves from the caller's variable too: it is empty afterwards, and awaiting it again completes at
// once.
RoutineNestedAwaiter Routine::promise_type::await_transform(Routine& child) { return {std::move(child), state}; }

}  // namespace engine
