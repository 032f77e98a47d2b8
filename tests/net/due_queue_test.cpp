/*
 * Checks that DueQueue hands items out by due time and, among equal times, in the order they were
 * put in. A key is a pair of due time and running number, and the number settles ties. Drain
 * returns the input positions in the order they come out, so each table row reads as a
 * permutation.
 */
#include "net/due_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace net {
namespace {

// What comes out, front first, after putting in items due at `dues` (in that order).
std::vector<int> Drain(const std::vector<double>& dues) {
    DueQueue<int> q;
    std::uint64_t order = 0;
    for (size_t i = 0; i < dues.size(); ++i)
        q.emplace({dues[i], ++order}, static_cast<int>(i));
    std::vector<int> out;
    while (!q.empty()) {
        out.push_back(q.front().second);
        q.pop_front();
    }
    return out;
}

TEST(DueQueue, ItemsComeOutByDueTimeThenInTheOrderPutIn) {
    struct Case {
        const char* name;
        std::vector<double> dues;
        std::vector<int> expected;
    };
    // In "ties after an overtake" items 1 and 3 are due at 1 and come first, then items 0 and 2,
    // due at 2.
    const Case cases[] = {
        {"empty", {}, {}},
        {"in order", {1, 2, 3}, {0, 1, 2}},
        {"same time keeps the order put in", {5, 5, 5}, {0, 1, 2}},
        {"a later one due sooner overtakes", {3, 1}, {1, 0}},
        {"one overtakes several", {2, 3, 4, 1}, {3, 0, 1, 2}},
        {"ties after an overtake", {2, 1, 2, 1}, {1, 3, 0, 2}},
        {"reversed", {4, 3, 2, 1}, {3, 2, 1, 0}},
        {"mixed", {0.5, 0.2, 0.7, 0.2, 0.5, 0.1}, {5, 1, 3, 0, 4, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Drain(c.dues), c.expected) << c.name;
}

TEST(DueQueue, BackIsTheLastDueAndEraseKeepsTheOrderOfTheRest) {
    DueQueue<std::string> q;
    q.emplace({2.0, 1}, "b");
    q.emplace({3.0, 2}, "c");
    q.emplace({1.0, 3}, "a");
    q.emplace({3.0, 4}, "d");
    // "c" and "d" are both due at 3.0; "d" has the higher number, 4 against 2, so it is last.
    EXPECT_EQ(q.back().second, "d");
    EXPECT_EQ(q.back().first.first, 3.0);
    q.erase_if([](const auto& e) { return e.second == "c"; });
    ASSERT_EQ(q.size(), 3u);
    std::string seen;
    while (!q.empty()) {
        seen += q.front().second;
        q.pop_front();
    }
    EXPECT_EQ(seen, "abd");
}

}  // namespace
}  // namespace net
