// NameTable's order: 17 buckets, newest first within a bucket.
#include "common/name_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvale {
namespace {

// Lists the names in the order forEach visits them, so each test can compare that visiting order
// against an expected list.
std::vector<std::u16string> order(const NameTable<int>& table) {
    std::vector<std::u16string> names;
    table.forEach([&](const std::u16string& name, int) { names.push_back(name); });
    return names;
}

// Bucket 5 is visited before bucket 11, and within bucket 5 the later put "idle" comes ahead of
// "run", which gives idle, run, walk.
TEST(NameTable, OrderIsBucketsThenNewestFirst) {
    EXPECT_EQ(NameTable<int>::bucketOf(u"walk"), 11u);
    EXPECT_EQ(NameTable<int>::bucketOf(u"run"), 5u);
    EXPECT_EQ(NameTable<int>::bucketOf(u"idle"), 5u);
    NameTable<int> table;
    table.put(u"walk", 1);
    table.put(u"run", 2);
    table.put(u"idle", 3);
    EXPECT_EQ(order(table), (std::vector<std::u16string>{u"idle", u"run", u"walk"}));
}

TEST(NameTable, ReplacingKeepsThePlaceAndRemovingUnlinks) {
    NameTable<int> table;
    table.put(u"run", 1);
    table.put(u"idle", 2);
    // Putting an existing name replaces its record in place, so "idle" stays ahead of "run" even
    // though "run" was put last.
    table.put(u"run", 7);
    EXPECT_EQ(order(table), (std::vector<std::u16string>{u"idle", u"run"}));
    EXPECT_EQ(*table.find(u"run"), 7);
    EXPECT_TRUE(table.remove(u"idle"));
    // The second removal finds nothing and reports false.
    EXPECT_FALSE(table.remove(u"idle"));
    EXPECT_EQ(order(table), (std::vector<std::u16string>{u"run"}));
    EXPECT_EQ(table.find(u"idle"), nullptr);
    EXPECT_EQ(table.find(u"Run"), nullptr) << "names compare exactly";
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.find(u"run"), nullptr);
    table.put(u"run", 4); // a cleared name is new again
    EXPECT_EQ(order(table), (std::vector<std::u16string>{u"run"}));
    EXPECT_EQ(*table.find(u"run"), 4);
}

TEST(NameTable, PuttingBackAtItsPlaceUndoesARemoval) {
    // "run", "idle", "af" and "bg" share bucket 5; "walk" is in bucket 11.
    NameTable<int> table;
    for (const char16_t* name : {u"walk", u"run", u"idle", u"af", u"bg"})
        table.put(name, 1);
    const std::vector<std::u16string> before = order(table);
    ASSERT_EQ(before, (std::vector<std::u16string>{u"bg", u"af", u"idle", u"run", u"walk"}));
    for (const std::u16string& name : before) {
        // placeOf counts within the name's own bucket; removing the name and then putAt at that
        // place must restore the same visiting order.
        const int64_t place = table.placeOf(name);
        ASSERT_GE(place, 0) << std::string(name.begin(), name.end());
        ASSERT_TRUE(table.remove(name));
        EXPECT_EQ(table.placeOf(name), -1);
        table.putAt(name, 2, place);
        EXPECT_EQ(order(table), before) << std::string(name.begin(), name.end());
    }
    // Bucket 5 holds bg, af, idle at places 0, 1, 2, while "walk" is alone in bucket 11 at place
    // 0.
    EXPECT_EQ(table.placeOf(u"idle"), 2);
    EXPECT_EQ(table.placeOf(u"walk"), 0);
    // A place beyond the bucket's end is its end; a name already there
    // keeps its place and takes the record.
    table.putAt(u"hop", 3, 99);
    // "af" already sits at place 1, so asking for place 3 leaves it there and only swaps its
    // record for 7.
    table.putAt(u"af", 7, 3);
    // "hop" hashes to 104, 104 * 33 + 111 = 3543, 3543 * 33 + 112 = 117031 = 17 * 6884 + 3, so
    // bucket 3 is visited before bucket 5.
    EXPECT_EQ(order(table),
              (std::vector<std::u16string>{u"hop", u"bg", u"af", u"idle", u"run", u"walk"}));
    EXPECT_EQ(*table.find(u"af"), 7);
}

// putBack appends at the end of a bucket, so "run" and "idle", both in bucket 5, keep the order
// they were read in.
TEST(NameTable, BulkLoadKeepsTheOrderItReads) {
    NameTable<int> table;
    table.putBack(u"run", 1);
    table.putBack(u"idle", 2);
    table.putBack(u"run", 3); // a repeated name keeps its first place
    EXPECT_EQ(order(table), (std::vector<std::u16string>{u"run", u"idle"}));
    EXPECT_EQ(*table.find(u"run"), 3);
}

TEST(NameTable, HashesEveryCodeUnitUnsigned) {
    // Worked out by hand. "走路" is U+8D70 U+8DEF = 36208, 36335:
    // h = 36208 * 33 + 36335 = 1231199 = 17 * 72423 + 8.
    EXPECT_EQ(NameTable<int>::bucketOf(u"走路"), 8u);
    // Seven U+FFFF units: h = 65535 * (33^7 - 1) / 32 = 65535 * 1331826343
    // = 87281239388505, which wraps in 32 bits to 87281239388505 - 20321 *
    // 2^32 = 3208966489 = 17 * 188762734 + 11.
    EXPECT_EQ(NameTable<int>::bucketOf(std::u16string(7, u'\xFFFF')), 11u);
    // A name outside ASCII is stored and found by the same hash.
    NameTable<int> table;
    table.put(u"走路", 1);
    EXPECT_EQ(*table.find(u"走路"), 1);
}

TEST(NameTable, CopiesAndMovesStandOnTheirOwn) {
    NameTable<int> original;
    original.put(u"run", 1);
    original.put(u"idle", 2);
    // The copy gets its own entries, so changing it leaves the original's records untouched.
    NameTable<int> copy = original;
    copy.put(u"run", 5);
    EXPECT_TRUE(copy.remove(u"idle"));
    EXPECT_EQ(*original.find(u"run"), 1);
    EXPECT_EQ(*original.find(u"idle"), 2);
    NameTable<int> moved = std::move(original);
    original = copy; // NOLINT(bugprone-use-after-move): assigned before use
    EXPECT_EQ(order(moved), (std::vector<std::u16string>{u"idle", u"run"}));
    EXPECT_EQ(*moved.find(u"idle"), 2);
    EXPECT_TRUE(moved.remove(u"run"));
    EXPECT_EQ(order(original), (std::vector<std::u16string>{u"run"}));
    EXPECT_EQ(*original.find(u"run"), 5);
    EXPECT_EQ(original.find(u"idle"), nullptr);
    // Removing "run" from the moved table leaves only "idle".
    EXPECT_EQ(moved.size(), 1u);
}

} // namespace
} // namespace quorvale
