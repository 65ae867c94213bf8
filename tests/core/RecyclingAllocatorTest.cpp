/*
 * Checks that single objects given back to the allocator are reused last in, first out, while
 * arrays and other element types stay apart from that list. Pointer comparisons show which block
 * came back, and a hash set that is filled and cleared repeatedly shows that reused nodes do not
 * corrupt a container.
 */
#include "core/RecyclingAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <unordered_set>
#include <vector>

namespace {

struct Node {
    std::uint64_t a, b, c;
};

TEST(RecyclingAllocator, AFreedObjectIsHandedOutAgainBeforeTheHeapIsAsked) {
    RecyclingAllocator<Node> allocator;
    Node* first = allocator.allocate(1);
    Node* second = allocator.allocate(1);
    EXPECT_NE(first, second);
    allocator.deallocate(first, 1);
    allocator.deallocate(second, 1);
    // Last freed, first reused.
    EXPECT_EQ(allocator.allocate(1), second);
    EXPECT_EQ(allocator.allocate(1), first);
    allocator.deallocate(first, 1);
    allocator.deallocate(second, 1);
}

TEST(RecyclingAllocator, ArraysAndOtherTypesKeepOutOfTheList) {
    RecyclingAllocator<Node> allocator;
    Node* single = allocator.allocate(1);
    allocator.deallocate(single, 1);
    // An array is never carved out of the list, and another type has a list of its own.
    Node* array = allocator.allocate(4);
    EXPECT_NE(array, single);
    // Writing the last element makes sure the block really has room for four.
    array[3] = Node{1, 2, 3};
    allocator.deallocate(array, 4);
    RecyclingAllocator<std::uint64_t> other(allocator);
    std::uint64_t* word = other.allocate(1);
    EXPECT_NE(static_cast<void*>(word), static_cast<void*>(single));
    other.deallocate(word, 1);
    // The freed object is still first in line, so neither the array nor the other type took it.
    EXPECT_EQ(allocator.allocate(1), single);
    allocator.deallocate(single, 1);
}

TEST(RecyclingAllocator, ASetFilledAndEmptiedOverAndOverKeepsItsContents) {
    std::unordered_set<int, std::hash<int>, std::equal_to<int>, RecyclingAllocator<int>> set;
    for (int round = 0; round < 5; ++round) {
        // Steps of 7 keep the 1000 keys of a round distinct, from round up to 6993 + round. Later
        // rounds insert after clear() has given the earlier nodes back.
        for (int i = 0; i < 1000; ++i) set.insert(i * 7 + round);
        ASSERT_EQ(set.size(), 1000u);
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(set.count(i * 7 + round), 1u);
        std::set<int> seen(set.begin(), set.end());
        ASSERT_EQ(seen.size(), 1000u);
        set.clear();
    }
}

} // namespace
