#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <ranges>
#include <utility>
#include <vector>

#include "engine/core/Event.h"

namespace Generics::Collections {

enum class CollectionChangeAction { Add, Remove, Replace, Reset };

// One change of a RangeObservableCollection. Removed items are listed in oldItems, added
// ones in newItems; a Replace may list the same item in both, so subscribers apply the
// removals first.
template <class T>
struct CollectionChange {
    CollectionChangeAction action = CollectionChangeAction::Add;
    std::vector<T> newItems;
    std::vector<T> oldItems;
};

// An ordered list that tells its subscribers of every change, once per operation, range
// operations included. Without duplicates, an item equal (==) to one already held is
// skipped wherever items come in. Operations that change nothing notify nobody.
// Subscribers run synchronously after the change is applied and may change the
// collection again; each nested change sends its own notification.
template <class T>
class RangeObservableCollection {
public:
    using value_type = T;
    using Change = CollectionChange<T>;
    using const_iterator = typename std::vector<T>::const_iterator;

    explicit RangeObservableCollection(bool allowDuplicates = true) : allowDuplicates_(allowDuplicates) {}

    // Non-copyable: subscribers belong to this instance.
    RangeObservableCollection(const RangeObservableCollection&) = delete;
    RangeObservableCollection& operator=(const RangeObservableCollection&) = delete;

    engine::Event<const Change&> CollectionChanged;

    bool AllowsDuplicates() const { return allowDuplicates_; }
    std::size_t Count() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const T& operator[](std::size_t index) const { return items_[index]; }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    const std::vector<T>& Items() const { return items_; }

    bool Contains(const T& item) const { return std::find(items_.begin(), items_.end(), item) != items_.end(); }
    std::optional<std::size_t> IndexOf(const T& item) const {
        auto it = std::find(items_.begin(), items_.end(), item);
        if (it == items_.end()) return std::nullopt;
        return static_cast<std::size_t>(it - items_.begin());
    }

    // False when the item is refused as a duplicate.
    bool Add(T item) { return Insert(items_.size(), std::move(item)); }

    // An index past the end appends.
    bool Insert(std::size_t index, T item) {
        if (!allowDuplicates_ && Contains(item)) return false;
        index = std::min(index, items_.size());
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), item);
        notify(CollectionChangeAction::Add, {std::move(item)}, {});
        return true;
    }

    // Removes the first equal item; false when there is none.
    bool Remove(const T& item) {
        auto index = IndexOf(item);
        if (!index) return false;
        RemoveAt(*index);
        return true;
    }

    // An index past the end removes nothing.
    void RemoveAt(std::size_t index) {
        if (index >= items_.size()) return;
        T removed = std::move(items_[index]);
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        notify(CollectionChangeAction::Remove, {}, {std::move(removed)});
    }

    // The notification lists every item that was held, so subscribers can undo them.
    void Clear() {
        if (items_.empty()) return;
        std::vector<T> removed = std::move(items_);
        items_.clear();
        notify(CollectionChangeAction::Reset, {}, std::move(removed));
    }

    // Appends the items in their order, in one notification; returns how many were added.
    template <std::ranges::input_range R>
    std::size_t AddRange(R&& range) {
        std::vector<T> added;
        for (auto&& item : range) {
            if (!allowDuplicates_ && (Contains(item) || contains(added, item))) continue;
            added.emplace_back(item);
        }
        if (added.empty()) return 0;
        items_.insert(items_.end(), added.begin(), added.end());
        std::size_t count = added.size();
        notify(CollectionChangeAction::Add, std::move(added), {});
        return count;
    }

    // Removes every item the predicate accepts, in one notification; returns how many.
    template <class Predicate>
    std::size_t RemoveAll(Predicate&& match) {
        // In place: a list that loses one item in a thousand, a thousand times over, should
        // not copy itself each time.
        std::vector<T> removed;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (match(std::as_const(items_[i]))) {
                removed.push_back(std::move(items_[i]));
            } else {
                if (kept != i) items_[kept] = std::move(items_[i]);
                ++kept;
            }
        }
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(kept), items_.end());
        if (removed.empty()) return 0;
        std::size_t count = removed.size();
        notify(CollectionChangeAction::Remove, {}, std::move(removed));
        return count;
    }

    // Replaces the whole content with the items, in one notification that lists the old
    // content as removed and the new one as added.
    template <std::ranges::input_range R>
    void ReplaceRange(R&& range) {
        std::vector<T> fresh;
        for (auto&& item : range) {
            if (!allowDuplicates_ && contains(fresh, item)) continue;
            fresh.emplace_back(item);
        }
        if (fresh.empty() && items_.empty()) return;
        std::vector<T> old = std::exchange(items_, fresh);
        notify(CollectionChangeAction::Replace, std::move(fresh), std::move(old));
    }

private:
    template <class U>
    static bool contains(const std::vector<T>& list, const U& item) {
        return std::find(list.begin(), list.end(), item) != list.end();
    }

    void notify(CollectionChangeAction action, std::vector<T> added, std::vector<T> removed) {
        Change change{action, std::move(added), std::move(removed)};
        CollectionChanged.invoke(change);
    }

    std::vector<T> items_;
    bool allowDuplicates_;
};

}  // namespace Generics::Collections
