#pragma once

#include <map>
#include <vector>

#include "engine/core/Ref.h"
#include "platform/ar/ARWorld.h"

namespace platform {

// What a manager reports in one notification.
template <class T>
struct TrackableChanges {
    std::vector<T*> added;
    std::vector<T*> updated;
    std::vector<T*> removed;
    bool empty() const { return added.empty() && updated.empty() && removed.empty(); }
};

// A manager's own list of the trackables it has reported, kept in step with the world:
// a key the manager does not know yet is added, a newer revision is an update, a key gone
// from the world (or no longer accepted) is removed. Trackables destroyed by someone else
// drop out without a report.
template <class Key, class T>
class TrackableSync {
public:
    template <class V, class Accept, class Make, class Apply>
    TrackableChanges<T> sync(const std::map<Key, ARWorld::Seen<V>>& world, Accept accept, Make make, Apply apply) {
        TrackableChanges<T> changes;
        for (auto it = known_.begin(); it != known_.end();) {
            auto seen = world.find(it->first);
            T* trackable = it->second.trackable.get();
            if (trackable && seen != world.end() && accept(seen->second.value)) {
                ++it;
                continue;
            }
            if (trackable) changes.removed.push_back(trackable);
            it = known_.erase(it);
        }
        for (const auto& [key, seen] : world) {
            if (!accept(seen.value)) continue;
            auto known = known_.find(key);
            if (known == known_.end()) {
                T* trackable = make(seen.value);
                apply(*trackable, seen.value);
                known_.emplace(key, Known{trackable, seen.revision});
                changes.added.push_back(trackable);
            } else if (known->second.revision != seen.revision) {
                apply(*known->second.trackable, seen.value);
                known->second.revision = seen.revision;
                changes.updated.push_back(known->second.trackable.get());
            }
        }
        return changes;
    }

    // The live trackables in key order.
    std::vector<T*> all() const {
        std::vector<T*> out;
        for (const auto& [key, known] : known_) {
            if (T* t = known.trackable.get()) out.push_back(t);
        }
        return out;
    }
    T* find(const Key& key) const {
        auto it = known_.find(key);
        return it == known_.end() ? nullptr : it->second.trackable.get();
    }

private:
    struct Known {
        engine::Ref<T> trackable;
        std::uint64_t revision = 0;
    };
    std::map<Key, Known> known_;
};

}  // namespace platform
