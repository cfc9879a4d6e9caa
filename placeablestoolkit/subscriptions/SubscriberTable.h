#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "placeablestoolkit/subscriptions/SubscriptionType.h"

namespace RerivavOveda::PlaceablesToolkit {

// Callbacks waiting under a key (a state, an image name) and a subscription type, in the
// order the keys were first used; one key's callbacks in the order they came.
//
// A callback may name the object it belongs to (usually the subscribing component): once
// that object is destroyed the callback is dropped and never called.
template <class Key, class... Args>
class SubscriberTable {
public:
    using Callback = std::function<void(Args...)>;

    struct Subscriber {
        Callback call;
        engine::Ref<engine::Object> owner;
        bool owned = false;
        bool alive() const { return !owned || owner; }
    };
    using Batch = std::vector<Subscriber>;

    void add(const Key& key, SubscriptionType type, Callback call, engine::Object* owner) {
        Subscriber subscriber{std::move(call), owner, owner != nullptr};
        for (auto& entry : entries_) {
            if (entry.key == key && entry.type == type) {
                entry.subscribers.push_back(std::move(subscriber));
                return;
            }
        }
        entries_.push_back(Entry{key, type, {std::move(subscriber)}});
    }

    // Whether a live callback waits under a key the filter selects.
    template <class Select>
    bool any(Select select) const {
        return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
            return select(e.key) && std::any_of(e.subscribers.begin(), e.subscribers.end(),
                                                [](const Subscriber& s) { return s.alive(); });
        });
    }

    // Copies the live callbacks of every key the filter selects, in table order, then
    // removes the selected one-shot keys: callbacks that subscribe again while the batch is
    // called are kept for a later time.
    template <class Select>
    Batch take(Select select) {
        Batch batch;
        for (auto& entry : entries_) {
            if (!select(entry.key)) continue;
            std::erase_if(entry.subscribers, [](const Subscriber& s) { return !s.alive(); });
            batch.insert(batch.end(), entry.subscribers.begin(), entry.subscribers.end());
        }
        std::erase_if(entries_, [&](const Entry& e) {
            return (select(e.key) && e.type == SubscriptionType::OneShot) || e.subscribers.empty();
        });
        return batch;
    }

    // Calls each callback whose owner still lives.
    static void call(const Batch& batch, Args... args) {
        for (const Subscriber& subscriber : batch) {
            if (subscriber.alive()) subscriber.call(args...);
        }
    }

    std::size_t size() const {
        std::size_t n = 0;
        for (const auto& e : entries_) n += e.subscribers.size();
        return n;
    }
    bool empty() const { return entries_.empty(); }

private:
    struct Entry {
        Key key;
        SubscriptionType type;
        std::vector<Subscriber> subscribers;
    };
    std::vector<Entry> entries_;
};

}  // namespace RerivavOveda::PlaceablesToolkit
