#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

using ListenerId = std::uint64_t;

// An event with two kinds of listeners: persistent ones, bound by a scene builder as a
// scene file would bind them, and run-time ones added by code. removeAllListeners()
// removes only the run-time ones. Invocation runs persistent listeners first, then
// run-time ones, each in the order added, over a copy of the lists, so a listener may add
// or remove listeners (itself included) while the event is raised; a listener removed
// during the raise is not called afterwards.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    ListenerId addPersistentListener(Listener listener) { return add(persistent_, std::move(listener)); }
    ListenerId addListener(Listener listener) { return add(runtime_, std::move(listener)); }

    void removeListener(ListenerId id) {
        erase(persistent_, id);
        erase(runtime_, id);
    }
    void removeAllListeners() { runtime_.clear(); }

    std::size_t persistentListenerCount() const { return persistent_.size(); }
    std::size_t runtimeListenerCount() const { return runtime_.size(); }
    std::size_t listenerCount() const { return persistent_.size() + runtime_.size(); }

    void invoke(Args... args) const {
        auto snapshot = persistent_;
        snapshot.insert(snapshot.end(), runtime_.begin(), runtime_.end());
        for (const auto& entry : snapshot) {
            if (!stillThere(entry.id)) continue;
            entry.listener(args...);
        }
    }

private:
    struct Entry {
        ListenerId id;
        Listener listener;
    };

    ListenerId add(std::vector<Entry>& list, Listener listener) {
        ListenerId id = ++lastId_;
        list.push_back(Entry{id, std::move(listener)});
        return id;
    }
    static void erase(std::vector<Entry>& list, ListenerId id) {
        std::erase_if(list, [id](const Entry& e) { return e.id == id; });
    }
    bool stillThere(ListenerId id) const {
        for (const auto& e : persistent_) if (e.id == id) return true;
        for (const auto& e : runtime_) if (e.id == id) return true;
        return false;
    }

    std::vector<Entry> persistent_;
    std::vector<Entry> runtime_;
    ListenerId lastId_ = 0;
};

}  // namespace engine
