// The character card model: cells, the three ways of writing rectangles,
// and when the layout counts as applied.
#include "charcard/card_layout.h"
#include "charcard/char_card.h"
#include "common/number_box.h"

#include <gtest/gtest.h>

namespace quorvale {
namespace {

/// A card with an image, and the layout the page holds beside it.
struct Card {
    // The card holds the rectangles, and the layout holds the values typed beside it; layout calls
    // get the card so they can read its rectangles.
    CharCard card;
    CardLayout layout;
    void set(LayoutValue which, int32_t value) { layout.setLayoutValue(which, value, card); }
    // The rectangles are worked out by the free function, then stored by writeRects, the same two
    // steps whether one cell or every character is written.
    void addOrModify(int64_t cell) { writeRects(card, quorvale::addOrModify(layout, card, cell)); }
    void clearSelected() { writeRects(card, quorvale::clearSelected(layout, card)); }
    void select(int32_t index) { layout.select(index, card); }
};

// Cells step 16 + 1 = 17 across and 20 + 4 = 24 down from (2, 3), and there are 10 × 5 = 50 of
// them, numbered 0 to 49.
Card gridCard() {
    Card c;
    c.card.startImage("/p/card.png", true);
    c.layout.setGridMode(true);
    c.set(LayoutValue::OriginX, 2);
    c.set(LayoutValue::OriginY, 3);
    c.set(LayoutValue::SymbolWidth, 16);
    c.set(LayoutValue::SymbolHeight, 20);
    c.set(LayoutValue::HSpacing, 1);
    c.set(LayoutValue::VSpacing, 4);
    c.set(LayoutValue::SymbolsPerRow, 10);
    c.set(LayoutValue::RowCount, 5);
    return c;
}

TEST(CharCard, GridCells) {
    const CardLayout layout = gridCard().layout;
    struct Case {
        int32_t cell;
        CharRect rect;
    };
    // Cell 9 is column 9, so left = 2 + 9 × 17 = 155. Cell 23 is row 2, column 3, so left = 2 + 3
    // × 17 = 53 and top = 3 + 2 × 24 = 51.
    for (const Case& c : {Case{0, {2, 3, 18, 23}}, Case{9, {155, 3, 171, 23}},
                          Case{10, {2, 27, 18, 47}}, Case{23, {53, 51, 69, 71}}})
        EXPECT_EQ(layout.cellRect(c.cell), c.rect) << c.cell;
}

TEST(CharCard, OrderedFillWritesAllCharacters) {
    Card c = gridCard();
    c.layout.setOrderedFill(true);
    c.addOrModify(0);
    // Character i goes to cell i even past the last row, so the fill does not stop at the 50 cells
    // of the grid.
    for (int i = 0; i < CharCard::kCharacters; ++i)
        EXPECT_EQ(c.card.rects[i], c.layout.cellRect(i)) << i;
    EXPECT_EQ(c.card.rects[94].top, 3 + 9 * 24) << "the tilde lands in row 9, below the grid";
    EXPECT_TRUE(c.layout.applied);

    Card empty = gridCard();
    empty.layout.setOrderedFill(true);
    // Ten cells per row become zero, so ordered fill has no grid and the rectangle set just below
    // must survive.
    empty.set(LayoutValue::SymbolsPerRow, 0);
    empty.card.rects[5] = CharRect{1, 2, 3, 4};
    empty.addOrModify(0);
    EXPECT_EQ(empty.card.rects[5], (CharRect{1, 2, 3, 4})) << "no cells in a row: nothing changes";
    EXPECT_EQ(empty.card.rects[0], CharRect{});
}

TEST(CharCard, CellNumbersOutsideTheGridChangeNothing) {
    Card c = gridCard();
    c.select(33); // "A"
    // The valid cells are 0 to 49; the cases are one below, one past the end, and one number too
    // big for 32 bits.
    for (int64_t cell : {int64_t{-1}, int64_t{50}, int64_t{9999999999}}) {
        c.set(LayoutValue::OriginX, 2); // applied false
        c.addOrModify(cell);
        EXPECT_EQ(c.card.rects[33], CharRect{}) << cell;
        // A rejected cell still marks the layout as applied, though no rectangle was written.
        EXPECT_TRUE(c.layout.applied) << cell;
    }
    // Cell 49, the last one, is accepted and written to the selected "A".
    c.addOrModify(49);
    EXPECT_EQ(c.card.rects[33], c.layout.cellRect(49));
}

TEST(CharCard, SingleModeWritesTheSelectedRectangle) {
    Card c;
    c.card.startImage("/p/card.png", true);
    c.select(1);
    c.set(LayoutValue::OriginX, 0);
    c.set(LayoutValue::SymbolWidth, 0);
    c.set(LayoutValue::SymbolHeight, 16);
    c.addOrModify(0);
    // In single mode the rectangle is origin plus size: {0, 0, 0 + 0, 0 + 16}.
    EXPECT_EQ(c.card.rects[1], (CharRect{0, 0, 0, 16}));
    EXPECT_FALSE(c.card.isSet(1)) << "a right edge of 0 counts as not set";
    c.set(LayoutValue::SymbolWidth, 8);
    c.addOrModify(0);
    EXPECT_TRUE(c.card.isSet(1));
    c.clearSelected();
    EXPECT_EQ(c.card.rects[1], CharRect{});
}

TEST(CharCard, NothingWithoutAnImage) {
    // No startImage call here, so there is no image.
    Card c;
    c.set(LayoutValue::SymbolWidth, 8);
    c.addOrModify(0);
    EXPECT_EQ(c.card.rects[0], CharRect{});
    EXPECT_FALSE(c.layout.applied);
    c.card.rects[0] = CharRect{1, 1, 2, 2};
    // Without an image, clearing leaves the rectangle too.
    c.clearSelected();
    EXPECT_EQ(c.card.rects[0], (CharRect{1, 1, 2, 2}));
}

TEST(CharCard, AppliedFollowsTheValueJustChanged) {
    Card c;
    c.card.startImage("/p/card.png", true);
    c.card.rects[5] = CharRect{10, 20, 18, 36};
    // Selecting loads the layout from the stored rectangle, so the width is 18 − 10 = 8 and the
    // values match it.
    c.select(5);
    EXPECT_TRUE(c.layout.applied);
    EXPECT_EQ(c.layout.symbolWidth, 8);
    c.set(LayoutValue::OriginX, 11);
    EXPECT_FALSE(c.layout.applied);
    // Y now differs too, but the result still depends only on X.
    c.set(LayoutValue::OriginY, 99);
    EXPECT_FALSE(c.layout.applied);
    c.set(LayoutValue::OriginX, 10);
    EXPECT_TRUE(c.layout.applied) << "only X is compared, though Y still differs";
    c.set(LayoutValue::HSpacing, 7);
    EXPECT_TRUE(c.layout.applied) << "spacing does not count in single mode";
    // Grid mode: every change counts as not applied; selecting changes nothing.
    c.layout.setGridMode(true);
    c.set(LayoutValue::HSpacing, 8);
    EXPECT_FALSE(c.layout.applied);
    // Set by hand, so the next check shows that select leaves the flag alone.
    c.layout.applied = true;
    c.select(6);
    EXPECT_TRUE(c.layout.applied);
    // In grid mode, selecting character 6 loads nothing from its rectangle, and the origin stays
    // 10.
    EXPECT_EQ(c.layout.originX, 10);
    EXPECT_EQ(c.layout.selectedIndex, 6);
}

TEST(CharCard, HugeValuesWrapWithoutFault) {
    Card c = gridCard();
    c.set(LayoutValue::OriginX, 2147483647);
    c.set(LayoutValue::SymbolWidth, 999999999);
    c.set(LayoutValue::SymbolsPerRow, -1);
    c.layout.setOrderedFill(true);
    c.addOrModify(0);
    // Sums past 32 bits wrap; a negative cell count per row runs the rows upward.
    EXPECT_EQ(c.card.rects[94].left, 2147483647);
    // 2147483647 + 999999999 = 3147483646, and less 2^32 that is −1147483650.
    EXPECT_EQ(c.card.rects[94].right, -1147483650);
    // With −1 per row, character 94 sits in row 94 / −1 = −94 and column 0, so top = 3 − 94 × 24.
    EXPECT_EQ(c.card.rects[94].top, 3 - 94 * 24);
    EXPECT_EQ(c.card.rects[94].bottom, 3 - 94 * 24 + 20);
}

TEST(NumberBox, ReadsTheLeadingDecimal) {
    struct Case {
        const char16_t* text;
        size_t limit;
        int64_t value;
    };
    // The limit caps the characters read: 13 digits under a limit of 9 give the first nine.
    // Nineteen nines pass INT64_MAX and clamp to it, and the negative one to −INT64_MAX, not
    // INT64_MIN. Empty text, a lone sign or no leading digit gives 0.
    for (const Case& c :
         {Case{u"123", 9, 123}, Case{u"", 9, 0}, Case{u"  -42x", 9, -42}, Case{u"\t\n+7", 9, 7},
          Case{u"abc", 9, 0}, Case{u"1234567890123", 9, 123456789},
          Case{u"1234567890123", 19, 1234567890123}, Case{u"9999999999999999999", 19, INT64_MAX},
          Case{u"-9999999999999999999", 20, -INT64_MAX}, Case{u"-", 9, 0}})
        EXPECT_EQ(readNumberBox(c.text, c.limit), c.value);
}

} // namespace
} // namespace quorvale
