/*
 * Passes one provider listener's updates on to many entries, with one group per provider. The
 * first join creates the group and its listener, handOut calls the members, and settle drops both
 * once no member is left. An entry stores its own index in the member list so that leave finds it
 * without a search; whatever moves a member must therefore update its slot too.
 */
#include "app/screens/list/LocationFollowers.h"

#include "app/screens/list/ListItem.h"

std::unordered_map<const platform::ILocationProvider*, LocationFollowers::Group>& LocationFollowers::groups() {
    static std::unordered_map<const platform::ILocationProvider*, Group> all;
    return all;
}

void LocationFollowers::join(platform::ILocationProvider& provider, ListItem& item) {
    auto [at, fresh] = groups().try_emplace(&provider);
    Group& group = at->second;
    if (fresh) {
        platform::ILocationProvider* source = &provider;
        group.listener = provider.onLocationUpdated().addListener(
            [source](const platform::Location& location) { handOut(*source, location); });
    }
    item.followerSlot_ = group.members.size();
    group.members.push_back(&item);
}

void LocationFollowers::leave(platform::ILocationProvider& provider, ListItem& item) {
    auto at = groups().find(&provider);
    if (at == groups().end()) return;
    Group& group = at->second;
    const std::size_t slot = item.followerSlot_;
    // An entry that has left already, or never joined this group, is caught here: its slot is past
    // the end or holds something else.
    if (slot >= group.members.size() || group.members[slot] != &item) return;
    if (group.handingOut > 0) {
        group.members[slot] = nullptr;  // the hand-out under way skips it; settled after
        group.holes = true;
        return;
    }
    // The order of followers means nothing: the last one takes the place.
    group.members[slot] = group.members.back();
    // With three members, taking out slot 0 moves the one from slot 2 there. When the leaving
    // entry is itself the last, it is written onto itself and then popped.
    group.members[slot]->followerSlot_ = slot;
    group.members.pop_back();
    settle(provider, group);
}

std::size_t LocationFollowers::count(const platform::ILocationProvider& provider) {
    auto at = groups().find(&provider);
    if (at == groups().end()) return 0;
    std::size_t n = 0;
    for (const ListItem* member : at->second.members) n += member ? 1 : 0;
    return n;
}

void LocationFollowers::handOut(platform::ILocationProvider& provider, const platform::Location& location) {
    Group& group = groups().at(&provider);  // node-based: stays put while others join
    // A count and not a flag, so that with nested hand-outs only the outermost one compacts the
    // list.
    ++group.handingOut;
    // By index: entries that join meanwhile are appended and hear the next update.
    const std::size_t n = group.members.size();
    for (std::size_t i = 0; i < n && i < group.members.size(); ++i) {
        if (ListItem* member = group.members[i]) member->OnLocationUpdated(location);
    }
    --group.handingOut;
    if (group.handingOut == 0) settle(provider, group);
}

void LocationFollowers::settle(platform::ILocationProvider& provider, Group& group) {
    if (group.holes) {
        std::size_t kept = 0;
        for (ListItem* member : group.members) {
            if (!member) continue;
            member->followerSlot_ = kept;
            group.members[kept++] = member;
        }
        group.members.resize(kept);
        group.holes = false;
    }
    if (group.members.empty()) {
        provider.onLocationUpdated().removeListener(group.listener);
        groups().erase(&provider);
    }
}
