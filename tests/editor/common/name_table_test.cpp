// NameTable's order: 17 buckets, newest first within a bucket.
#include "common/name_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvale {
namespace {

std::vector<std::u16string> order(const NameTable<int>& table) {
    std::vector<std::u16string> names;
    table.forEach([&](const std::u16string& name, int) { names.push_back(name); });
    return names;
}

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
    table.put(u"run", 7);
    EXPECT_EQ(order(table), (std::vector<std::u16string>{u"idle", u"run"}));
    EXPECT_EQ(*table.find(u"run"), 7);
    EXPECT_TRUE(table.remove(u"idle"));
    EXPECT_FALSE(table.remove(u"idle"));
    EXPECT_EQ(order(table), (std::vector<std::u16string>{u"run"}));
    EXPECT_EQ(table.find(u"idle"), nullptr);
    EXPECT_EQ(table.find(u"Run"), nullptr) << "names compare exactly";
}

TEST(NameTable, BulkLoadKeepsTheOrderItReads) {
    NameTable<int> table;
    table.putBack(u"run", 1);
    table.putBack(u"idle", 2);
    table.putBack(u"run", 3); // a repeated name keeps its first place
    EXPECT_EQ(order(table), (std::vector<std::u16string>{u"run", u"idle"}));
    EXPECT_EQ(*table.find(u"run"), 3);
}

TEST(NameTable, HashesEveryCodeUnitUnsigned) {
    // Non-ASCII and surrogate code units take part as unsigned 16-bit values,
    // and the hash wraps in 32 bits.
    const std::u16string chinese = u"走路";
    uint32_t h = 0;
    for (char16_t unit : chinese)
        h = h * 33u + unit;
    EXPECT_EQ(NameTable<int>::bucketOf(chinese), h % 17);
    const std::u16string longName(40, u'\xFFFF');
    uint32_t g = 0;
    for (char16_t unit : longName)
        g = g * 33u + unit;
    EXPECT_EQ(NameTable<int>::bucketOf(longName), g % 17);
    NameTable<int> table;
    table.put(chinese, 1);
    EXPECT_EQ(*table.find(u"走路"), 1);
}

} // namespace
} // namespace quorvale
