#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "platform/map/ILocationProvider.h"

class ListItem;

// The list entries that follow a location provider, heard through one listener on it. A
// list holds thousands of entries that join and leave as the filter switches them on and
// off; a listener each would make every update and every leave search the provider's whole
// listener list. Joining and leaving cost O(1); an entry that leaves while an update is
// being handed out is skipped, also when it is destroyed.
class LocationFollowers {
public:
    static void join(platform::ILocationProvider& provider, ListItem& item);
    static void leave(platform::ILocationProvider& provider, ListItem& item);
    // How many entries follow the provider (for tests).
    static std::size_t count(const platform::ILocationProvider& provider);

private:
    struct Group {
        engine::ListenerId listener = 0;
        std::vector<ListItem*> members;  // null: left during a hand-out
        int handingOut = 0;
        bool holes = false;
    };
    static std::unordered_map<const platform::ILocationProvider*, Group>& groups();
    static void handOut(platform::ILocationProvider& provider, const platform::Location& location);
    static void settle(platform::ILocationProvider& provider, Group& group);
};
