// The character card model: cells, the three ways of writing rectangles,
// and when the layout counts as applied.
#include "charcard/char_card.h"
#include "common/number_box.h"

#include <gtest/gtest.h>

namespace quorvale {
namespace {

CharCard gridCard() {
    CharCard card;
    card.startImage("/p/card.png", 0, 200, 200);
    card.setGridMode(true);
    card.setLayoutValue(LayoutValue::OriginX, 2);
    card.setLayoutValue(LayoutValue::OriginY, 3);
    card.setLayoutValue(LayoutValue::SymbolWidth, 16);
    card.setLayoutValue(LayoutValue::SymbolHeight, 20);
    card.setLayoutValue(LayoutValue::HSpacing, 1);
    card.setLayoutValue(LayoutValue::VSpacing, 4);
    card.setLayoutValue(LayoutValue::SymbolsPerRow, 10);
    card.setLayoutValue(LayoutValue::RowCount, 5);
    return card;
}

TEST(CharCard, GridCells) {
    const CharCard card = gridCard();
    struct Case {
        int32_t cell;
        CharRect rect;
    };
    for (const Case& c : {Case{0, {2, 3, 18, 23}}, Case{9, {155, 3, 171, 23}},
                          Case{10, {2, 27, 18, 47}}, Case{23, {53, 51, 69, 71}}})
        EXPECT_EQ(card.cellRect(c.cell), c.rect) << c.cell;
}

TEST(CharCard, OrderedFillWritesAllCharacters) {
    CharCard card = gridCard();
    card.setOrderedFill(true);
    card.addOrModify(0);
    for (int i = 0; i < CharCard::kCharacters; ++i)
        EXPECT_EQ(card.rects[i], card.cellRect(i)) << i;
    EXPECT_EQ(card.rects[94].top, 3 + 9 * 24) << "the tilde lands in row 9, below the grid";
    EXPECT_TRUE(card.applied);

    CharCard empty = gridCard();
    empty.setOrderedFill(true);
    empty.setLayoutValue(LayoutValue::SymbolsPerRow, 0);
    empty.rects[5] = CharRect{1, 2, 3, 4};
    empty.addOrModify(0);
    EXPECT_EQ(empty.rects[5], (CharRect{1, 2, 3, 4})) << "no cells in a row: nothing changes";
    EXPECT_EQ(empty.rects[0], CharRect{});
}

TEST(CharCard, CellNumbersOutsideTheGridChangeNothing) {
    CharCard card = gridCard();
    card.select(33); // "A"
    for (int64_t cell : {int64_t{-1}, int64_t{50}, int64_t{9999999999}}) {
        card.setLayoutValue(LayoutValue::OriginX, 2); // applied false
        card.addOrModify(cell);
        EXPECT_EQ(card.rects[33], CharRect{}) << cell;
        EXPECT_TRUE(card.applied) << cell;
    }
    card.addOrModify(49);
    EXPECT_EQ(card.rects[33], card.cellRect(49));
}

TEST(CharCard, SingleModeWritesTheSelectedRectangle) {
    CharCard card;
    card.startImage("/p/card.png", 3, 100, 100);
    card.select(1);
    card.setLayoutValue(LayoutValue::OriginX, 0);
    card.setLayoutValue(LayoutValue::SymbolWidth, 0);
    card.setLayoutValue(LayoutValue::SymbolHeight, 16);
    card.addOrModify(0);
    EXPECT_EQ(card.rects[1], (CharRect{0, 0, 0, 16}));
    EXPECT_FALSE(card.isSet(1)) << "a right edge of 0 counts as not set";
    card.setLayoutValue(LayoutValue::SymbolWidth, 8);
    card.addOrModify(0);
    EXPECT_TRUE(card.isSet(1));
    card.clearSelected();
    EXPECT_EQ(card.rects[1], CharRect{});
}

TEST(CharCard, NothingWithoutAnImage) {
    CharCard card;
    card.setLayoutValue(LayoutValue::SymbolWidth, 8);
    card.addOrModify(0);
    EXPECT_EQ(card.rects[0], CharRect{});
    EXPECT_FALSE(card.applied);
    card.rects[0] = CharRect{1, 1, 2, 2};
    card.clearSelected();
    EXPECT_EQ(card.rects[0], (CharRect{1, 1, 2, 2}));
}

TEST(CharCard, AppliedFollowsTheValueJustChanged) {
    CharCard card;
    card.startImage("/p/card.png", 0, 100, 100);
    card.rects[5] = CharRect{10, 20, 18, 36};
    card.select(5);
    EXPECT_TRUE(card.applied);
    EXPECT_EQ(card.symbolWidth, 8);
    card.setLayoutValue(LayoutValue::OriginX, 11);
    EXPECT_FALSE(card.applied);
    card.setLayoutValue(LayoutValue::OriginY, 99);
    EXPECT_FALSE(card.applied);
    card.setLayoutValue(LayoutValue::OriginX, 10);
    EXPECT_TRUE(card.applied) << "only X is compared, though Y still differs";
    card.setLayoutValue(LayoutValue::HSpacing, 7);
    EXPECT_TRUE(card.applied) << "spacing does not count in single mode";
    // Grid mode: every change counts as not applied; selecting changes nothing.
    card.setGridMode(true);
    card.setLayoutValue(LayoutValue::HSpacing, 8);
    EXPECT_FALSE(card.applied);
    card.applied = true;
    card.select(6);
    EXPECT_TRUE(card.applied);
    EXPECT_EQ(card.originX, 10);
    EXPECT_EQ(card.selectedIndex, 6);
}

TEST(CharCard, HugeValuesWrapWithoutFault) {
    CharCard card = gridCard();
    card.setLayoutValue(LayoutValue::OriginX, 2147483647);
    card.setLayoutValue(LayoutValue::SymbolWidth, 999999999);
    card.setLayoutValue(LayoutValue::SymbolsPerRow, -1);
    card.setOrderedFill(true);
    card.addOrModify(0);
    // Sums past 32 bits wrap; a negative cell count per row runs the rows upward.
    EXPECT_EQ(card.rects[94].left, 2147483647);
    EXPECT_EQ(card.rects[94].right, -1147483650);
    EXPECT_EQ(card.rects[94].top, 3 - 94 * 24);
    EXPECT_EQ(card.rects[94].bottom, 3 - 94 * 24 + 20);
}

TEST(NumberBox, ReadsTheLeadingDecimal) {
    struct Case {
        const char16_t* text;
        size_t limit;
        int64_t value;
    };
    for (const Case& c :
         {Case{u"123", 9, 123}, Case{u"", 9, 0}, Case{u"  -42x", 9, -42}, Case{u"\t\n+7", 9, 7},
          Case{u"abc", 9, 0}, Case{u"1234567890123", 9, 123456789},
          Case{u"1234567890123", 19, 1234567890123}, Case{u"9999999999999999999", 19, INT64_MAX},
          Case{u"-9999999999999999999", 20, -INT64_MAX}, Case{u"-", 9, 0}})
        EXPECT_EQ(readNumberBox(c.text, c.limit), c.value);
}

} // namespace
} // namespace quorvale
