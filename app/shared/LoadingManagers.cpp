/*
 * Keeps the tally as a service of the engine, created at zero by whichever of add() or count()
 * first asks for it.
 */
#include "app/shared/LoadingManagers.h"

#include <memory>

#include "engine/core/Engine.h"

namespace {

struct ManagerCount {
    int value = 0;
};

ManagerCount& countOf(engine::Engine& engine) {
    if (auto* count = engine.findService<ManagerCount>()) return *count;
    return engine.addService(std::make_shared<ManagerCount>());
}

}  // namespace

void LoadingManagers::add(engine::Engine& engine) { ++countOf(engine).value; }

int LoadingManagers::count(engine::Engine& engine) { return countOf(engine).value; }
