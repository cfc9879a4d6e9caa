/*
 * Pins down what a collection that reports its changes tells its subscribers: one notification per
 * effective call, sent when the new content is in place and carrying the items added and removed.
 * Calls without effect stay silent. A recorder copies each notification together with the content
 * at that moment, and the tests compare those copies. Collections constructed with false refuse
 * items they already hold, while the default keeps repeats.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/shared/RangeObservableCollection.h"

using Generics::Collections::CollectionChange;
using Generics::Collections::CollectionChangeAction;
using Generics::Collections::RangeObservableCollection;

namespace {

using Ints = std::vector<int>;

// Records every notification together with the content the subscriber saw at that moment.
struct Recorder {
    struct Seen {
        CollectionChangeAction action;
        Ints added;
        Ints removed;
        Ints contentThen;
    };

    // The listener captures this, so a recorder must not be copied or moved and has to stay alive
    // for as long as the collection changes. The tests declare it after the collection for that
    // reason: the collection it refers to then outlives it.
    explicit Recorder(RangeObservableCollection<int>& observed) : c(observed) {
        c.CollectionChanged.addListener([this](const CollectionChange<int>& e) {
            seen.push_back({e.action, e.newItems, e.oldItems, c.Items()});
        });
    }
    RangeObservableCollection<int>& c;
    std::vector<Seen> seen;
};

TEST(RangeObservableCollection, EachOperationNotifiesOnceWithItsAddedAndRemovedItems) {
    struct Case {
        const char* name;
        // A plain function pointer suffices because the generic lambdas in the table capture
        // nothing; one with a capture would not convert.
        void (*run)(RangeObservableCollection<int>&);
        CollectionChangeAction action;
        Ints added;
        Ints removed;
        Ints after;
    };
    const std::vector<Case> cases = {
        {"Add", [](auto& c) { c.Add(9); }, CollectionChangeAction::Add, {9}, {}, {1, 2, 3, 4, 9}},
        {"Insert", [](auto& c) { c.Insert(1, 9); }, CollectionChangeAction::Add, {9}, {}, {1, 9, 2, 3, 4}},
        {"Remove", [](auto& c) { c.Remove(3); }, CollectionChangeAction::Remove, {}, {3}, {1, 2, 4}},
        {"RemoveAt", [](auto& c) { c.RemoveAt(0); }, CollectionChangeAction::Remove, {}, {1}, {2, 3, 4}},
        {"Clear", [](auto& c) { c.Clear(); }, CollectionChangeAction::Reset, {}, {1, 2, 3, 4}, {}},
        {"AddRange", [](auto& c) { c.AddRange(Ints{7, 8, 9}); }, CollectionChangeAction::Add, {7, 8, 9}, {},
         {1, 2, 3, 4, 7, 8, 9}},
        {"RemoveAll", [](auto& c) { c.RemoveAll([](int v) { return v % 2 == 0; }); }, CollectionChangeAction::Remove,
         {}, {2, 4}, {1, 3}},
        {"ReplaceRange", [](auto& c) { c.ReplaceRange(Ints{3, 5}); }, CollectionChangeAction::Replace, {3, 5},
         {1, 2, 3, 4}, {3, 5}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        RangeObservableCollection<int> c;
        c.AddRange(Ints{1, 2, 3, 4});
        // Subscribes after the collection was filled, so only the operation under test is
        // recorded.
        Recorder r(c);
        tc.run(c);
        // Fatal on failure, because the lines below read the first entry. A count of 1 also shows
        // that a range of three items is reported as one change and not as three.
        ASSERT_EQ(r.seen.size(), 1u);
        EXPECT_EQ(r.seen[0].action, tc.action);
        EXPECT_EQ(r.seen[0].added, tc.added);
        EXPECT_EQ(r.seen[0].removed, tc.removed);
        // Subscribers are told after the change is in place.
        EXPECT_EQ(r.seen[0].contentThen, tc.after);
        EXPECT_EQ(c.Items(), tc.after);
    }
}

TEST(RangeObservableCollection, OperationsThatChangeNothingNotifyNobody) {
    // Repeats are refused here, which makes adding 1 or 2 again a call without effect.
    RangeObservableCollection<int> c(false);
    c.AddRange(Ints{1, 2});
    Recorder r(c);
    EXPECT_FALSE(c.Remove(5));
    // An index past the end, 7 with two items held, is ignored.
    c.RemoveAt(7);
    EXPECT_EQ(c.RemoveAll([](int v) { return v > 10; }), 0u);
    EXPECT_EQ(c.AddRange(Ints{}), 0u);
    EXPECT_EQ(c.AddRange(Ints{2, 1}), 0u);  // all already held
    EXPECT_FALSE(c.Add(1));
    RangeObservableCollection<int> empty;
    Recorder re(empty);
    empty.Clear();
    empty.ReplaceRange(Ints{});
    EXPECT_TRUE(r.seen.empty());
    EXPECT_TRUE(re.seen.empty());
    EXPECT_EQ(c.Items(), (Ints{1, 2}));
}

TEST(RangeObservableCollection, WithoutDuplicatesEveryWayInSkipsHeldItems) {
    RangeObservableCollection<int> c(false);
    Recorder r(c);
    EXPECT_TRUE(c.Add(1));
    EXPECT_FALSE(c.Add(1));
    EXPECT_FALSE(c.Insert(0, 1));
    // Items already held and repeats inside the range itself are both skipped.
    EXPECT_EQ(c.AddRange(Ints{2, 1, 3, 2, 3}), 2u);
    EXPECT_EQ(c.Items(), (Ints{1, 2, 3}));
    // Repeats are dropped within the new range too, keeping the order of first appearance: 4, 4,
    // 5, 4 becomes 4, 5.
    c.ReplaceRange(Ints{4, 4, 5, 4});
    EXPECT_EQ(c.Items(), (Ints{4, 5}));
    // Five calls but three notifications, since the refused Add and Insert report nothing. Entry 0
    // is the first Add, 1 the AddRange and 2 the ReplaceRange.
    ASSERT_EQ(r.seen.size(), 3u);
    EXPECT_EQ(r.seen[1].added, (Ints{2, 3}));
    EXPECT_EQ(r.seen[2].added, (Ints{4, 5}));
    EXPECT_EQ(r.seen[2].removed, (Ints{1, 2, 3}));
}

TEST(RangeObservableCollection, WithDuplicatesAllowedRepeatsAreKept) {
    RangeObservableCollection<int> c;
    EXPECT_TRUE(c.AllowsDuplicates());
    c.AddRange(Ints{1, 1});
    EXPECT_TRUE(c.Add(1));
    EXPECT_EQ(c.Count(), 3u);
    // Remove takes the first equal item only; RemoveAll takes all of them.
    c.Add(2);
    // The content before this call is 1, 1, 1, 2.
    c.Remove(1);
    EXPECT_EQ(c.Items(), (Ints{1, 1, 2}));
    EXPECT_EQ(c.RemoveAll([](int v) { return v == 1; }), 2u);
    EXPECT_EQ(c.Items(), (Ints{2}));
}

TEST(RangeObservableCollection, SharedItemsAreTheSameWhenTheyAreOneObject) {
    RangeObservableCollection<std::shared_ptr<std::string>> c(false);
    auto a = std::make_shared<std::string>("route");
    auto twin = std::make_shared<std::string>("route");
    // Shared pointers compare by address and not by the text they point to. Both strings read
    // "route", yet a and twin are two items, and only the second a is skipped as a repeat.
    c.AddRange(std::vector{a, twin, a});
    ASSERT_EQ(c.Count(), 2u);
    EXPECT_EQ(c[0], a);
    EXPECT_EQ(c[1], twin);
    EXPECT_EQ(c.IndexOf(twin), 1u);
    // The result is an optional, so "not found" cannot be mistaken for index 0.
    EXPECT_FALSE(c.IndexOf(std::make_shared<std::string>("route")).has_value());
}

TEST(RangeObservableCollection, ASubscriberMayChangeTheCollectionWhileNotified) {
    RangeObservableCollection<int> c(false);
    std::vector<Ints> added;
    // Adding 1 and 2 calls this listener, whose Add(0) calls it again before the first call has
    // returned. The second time 0 is already held, which ends the recursion; without that test
    // only the refusal of duplicates would end it.
    c.CollectionChanged.addListener([&](const CollectionChange<int>& e) {
        added.push_back(e.newItems);
        // Keep a sentinel at the end, as a follower that tops the list up would.
        if (!c.Contains(0)) c.Add(0);
    });
    c.AddRange(Ints{1, 2});
    EXPECT_EQ(c.Items(), (Ints{1, 2, 0}));
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0], (Ints{1, 2}));  // the outer change is reported intact
    EXPECT_EQ(added[1], (Ints{0}));
}

}  // namespace
