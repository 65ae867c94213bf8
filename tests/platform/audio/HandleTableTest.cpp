/*
 * Checks that a handle finds its value only while its index and generation both match a live
 * entry.
 */
#include <gtest/gtest.h>

#include "platform/audio/HandleTable.h"

namespace {

TEST(HandleTableTest, RemovedIdsGoStaleEvenWhenTheSlotIsReused) {
    Echo::HandleTable<int> table;
    const Echo::HandleId a = table.Insert(1);
    ASSERT_NE(table.Get(a), nullptr);
    EXPECT_TRUE(table.Remove(a));
    EXPECT_EQ(table.Get(a), nullptr);
    EXPECT_FALSE(table.Remove(a));
    const Echo::HandleId b = table.Insert(2);
    // The freed slot is used again, so only the generation tells the new id from the old one.
    EXPECT_EQ(b.index, a.index);
    EXPECT_NE(b.generation, a.generation);
    EXPECT_EQ(table.Get(a), nullptr);
    EXPECT_EQ(*table.Get(b), 2);
}

TEST(HandleTableTest, EmptyAndOutOfRangeIdsFindNothing) {
    Echo::HandleTable<int> table;
    table.Insert(7);
    EXPECT_EQ(table.Get(Echo::HandleId{}), nullptr);
    // Slot 0 holds 7, yet generation 0 does not match it.
    EXPECT_EQ(table.Get(Echo::HandleId{0, 0}), nullptr);
    EXPECT_EQ(table.Get(Echo::HandleId{99, 1}), nullptr);
    EXPECT_EQ(table.Size(), 1u);
    table.Clear();
    EXPECT_EQ(table.Size(), 0u);
}

} // namespace
