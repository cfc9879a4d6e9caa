#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "tools/quon/QuonCommand.h"

namespace quoncli {

// Every command of quon, as their files registered them before main() runs.
class CommandList {
public:
    using Factory = std::function<std::unique_ptr<QuonCommand>()>;

    // rank orders quon --help: the everyday commands first, then by name.
    static bool add(int rank, Factory factory);
    // A fresh instance of every command, in help order.
    static std::vector<std::unique_ptr<QuonCommand>> make();
};

}  // namespace quoncli

// Registers the command class at start-up; written inside namespace quoncli. Ranks: 0 start-up, 10 routes, 20 accounts,
// 50 screens and tools, 90 the demo.
#define QUON_COMMAND(Type, rank)                                                       \
    namespace {                                                                        \
    [[maybe_unused]] const bool registered##Type =                                     \
        ::quoncli::CommandList::add(rank, [] { return std::make_unique<Type>(); });    \
    }
