#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;
class RoutineScheduler;

// What the scheduler knows of one started routine: its root frame, its host, and the wait
// its innermost (leaf) routine is suspended on.
struct RoutineState {
    enum class Wait { None, NextFrame, EndOfFrame, Seconds, Condition, Operation };

    std::uint64_t id = 0;
    RoutineScheduler* scheduler = nullptr;
    Routine root;
    Component* host = nullptr;
    Ref<Component> hostRef;
    std::coroutine_handle<> leaf;

    Wait wait = Wait::None;
    std::uint64_t waitFrame = 0;  // frame in which the wait began
    std::uint64_t waitPass = 0;   // resume pass counter when the wait began
    double resumeAt = 0.0;        // scaled time, for Seconds
    std::function<bool()> condition;
    AsyncOperation* operation = nullptr;
    std::shared_ptr<AsyncOperation> keptOperation;

    bool running = false;
    bool finished = false;
    bool stopped = false;
};

}  // namespace engine
