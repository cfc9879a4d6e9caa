/*
 * Collects command factories with their ranks and builds a sorted set of fresh commands from them
 * on request.
 */
#include "tools/quon/CommandList.h"

#include <algorithm>
#include <utility>

namespace quoncli {

namespace {

struct Entry {
    int rank;
    CommandList::Factory factory;
};

// A function-local list, so registrations from other files' static initialisers always
// find it constructed.
std::vector<Entry>& entries() {
    static std::vector<Entry> list;
    return list;
}

}  // namespace

bool CommandList::add(int rank, Factory factory) {
    entries().push_back({rank, std::move(factory)});
    // The value lets a static constant's initialiser make the call before main().
    return true;
}

std::vector<std::unique_ptr<QuonCommand>> CommandList::make() {
    std::vector<std::unique_ptr<QuonCommand>> commands;
    for (const auto& entry : entries()) commands.push_back(entry.factory());
    std::vector<std::size_t> order(commands.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Names are known only from instances, so indices are sorted instead, keeping each command
    // paired with its entry's rank. Ranks 10 "b", 0 "c", 10 "a" come out as c, a, b.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (entries()[a].rank != entries()[b].rank) return entries()[a].rank < entries()[b].rank;
        return commands[a]->name() < commands[b]->name();
    });
    std::vector<std::unique_ptr<QuonCommand>> sorted;
    for (auto i : order) sorted.push_back(std::move(commands[i]));
    return sorted;
}

}  // namespace quoncli
