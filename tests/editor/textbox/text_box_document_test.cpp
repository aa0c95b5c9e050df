// The text box page's model: resolution, add/modify, delete, select, the
// box rules and what counts as unsaved.
#include "textset_text.h"

#include "textbox/style_boxes.h"
#include "textbox/textset_writer.h"

#include <gtest/gtest.h>

namespace quorvale {
namespace {

using quorvale_test::readText;
using quorvale_test::startedDocument;
using quorvale_test::textsetHeader;

TEST(TextBoxDocument, StartsFromTheCanvas) {
    // The three listed canvas sizes map to entries 0, 1 and 2. A fresh document copies the canvas
    // size into its resolution and its working box, takes the default opacity 128 and bottom
    // margin 8, has no frame slot (-1) and no styles, and counts as saved.
    for (auto [w, h, entry] : {std::tuple{640, 480, 0}, {800, 600, 1}, {1024, 768, 2}}) {
        const TextBoxDocument document = startedDocument(w, h);
        EXPECT_EQ(document.resolutionEntry, entry);
        EXPECT_EQ(document.resolution, (Resolution{w, h}));
        EXPECT_EQ(document.working.width, w);
        EXPECT_EQ(document.working.height, h);
        EXPECT_EQ(document.working.opacity, 128);
        EXPECT_EQ(document.working.marginb, 8);
        EXPECT_TRUE(document.working.visible);
        EXPECT_EQ(document.working.frameSlot, -1);
        EXPECT_TRUE(document.styles.empty());
        EXPECT_FALSE(document.hasUnsavedChanges());
    }
    // A canvas size outside the list, such as 700 x 500, gives entry -1.
    EXPECT_EQ(startedDocument(700, 500).resolutionEntry, -1);
}

// Each case chooses one resolution entry on a fresh document. The call returns whether the
// resolution changed, and the entry is recorded even when it did not change. For example, an 800 x
// 600 canvas with entry 2 moves to 1024 x 768 and returns true, while entry 0 or 1 leaves it at
// 800 x 600 and returns false.
TEST(TextBoxDocument, ChoosingAResolution) {
    struct Case {
        int32_t canvasWidth, canvasHeight, entry;
        bool changed;
        Resolution after;
    };
    const std::vector<Case> cases = {
        {800, 600, 0, false, {800, 600}}, // narrower than the canvas
        {800, 600, 1, false, {800, 600}}, // the same width
        {800, 600, 2, true, {1024, 768}},  {640, 480, 1, true, {800, 600}},
        {640, 480, -1, false, {640, 480}}, // no selection is 640 x 480
    };
    for (const Case& c : cases) {
        TextBoxDocument document = startedDocument(c.canvasWidth, c.canvasHeight);
        EXPECT_EQ(document.chooseResolution(c.entry), c.changed) << c.entry;
        EXPECT_EQ(document.resolution, c.after) << c.entry;
        EXPECT_EQ(document.resolutionEntry, c.entry);
    }
}

TEST(TextBoxDocument, AddModifyRefusesNamesTheEngineCannotCall) {
    TextBoxDocument document = startedDocument();
    // Each name must be refused both by isCallableMacroName and by storeWorking.
    for (const char16_t* name :
         {u"", u"a b", u"a\tb", u"x\r\n", u"全\u3000角", u"position", u"POSITION", u"Position",
          // Evaluated, an argument, quoted: the game calls another name.
          u"&f.name", u"%name", u"\"msg\"", u"'msg'", u"\"",
          // Control tags, which no macro of their name can replace.
          u"if", u"else", u"elsif", u"ignore", u"endif", u"endignore", u"emb", u"macro",
          u"endmacro", u"macropop", u"erasemacro", u"jump", u"call", u"return", u"Return",
          u"JUMP"}) {
        SCOPED_TRACE(std::string(name, name + std::char_traits<char16_t>::length(name)));
        EXPECT_FALSE(isCallableMacroName(name));
        EXPECT_FALSE(document.storeWorking(name));
    }
    // A refused store adds no style and marks nothing unsaved.
    EXPECT_TRUE(document.styles.empty());
    EXPECT_FALSE(document.hasUnsavedChanges());
    // Near misses are accepted: reserved words inside longer names, the fullwidth "ｉｆ", and the
    // characters &, % and " when they are not in front. That makes 11 stores, so 11 styles.
    for (const char16_t* name : {u"positions", u"pos", u"msg(1)", u"对话", u"iffy", u"returns",
                                 u"a&b", u"msg%", u"say\"", u"callout", u"ｉｆ"})
        EXPECT_TRUE(document.storeWorking(name));
    EXPECT_EQ(document.styles.count(), 11u);
    EXPECT_TRUE(document.hasUnsavedChanges());
}

TEST(TextBoxDocument, SelectRemoveAndUnsavedChanges) {
    TextBoxDocument document = startedDocument();
    // The @macro line gives the style the name "a b", and the position tag gives it left=4 and a
    // file frame. Reading leaves the document saved.
    ASSERT_TRUE(readText(textsetHeader(u"640x480") +
                             u";a\r\n@macro name=a b\r\n[position left=4 frame=\"f.png\" ]\r\n",
                         document));
    EXPECT_FALSE(document.hasUnsavedChanges());
    // Names read from a file are kept, blanks and all.
    ASSERT_TRUE(document.selectStyle(u"a b"));
    EXPECT_EQ(document.working.left, 4);
    EXPECT_TRUE(document.working.fileFrame);
    EXPECT_FALSE(document.hasUnsavedChanges());
    EXPECT_FALSE(document.selectStyle(u"a"));
    EXPECT_EQ(document.working.left, 4);
    // Emptying the frame name box: written with a colour from now on.
    document.clearWorkingFrame();
    EXPECT_FALSE(document.working.fileFrame);
    EXPECT_TRUE(document.styles.find(u"a b")->fileFrame);
    // Removing an unknown name returns false and changes nothing. Removing a stored style marks
    // the document unsaved until markSaved.
    EXPECT_FALSE(document.removeStyle(u"a"));
    EXPECT_FALSE(document.hasUnsavedChanges());
    EXPECT_TRUE(document.removeStyle(u"a b"));
    EXPECT_TRUE(document.hasUnsavedChanges());
    document.markSaved();
    EXPECT_FALSE(document.hasUnsavedChanges());
}

TEST(TextBoxDocument, NamesReadFromAFileAreKept) {
    TextBoxDocument document = startedDocument();
    // Names that storeWorking refuses, "if" and "&f.n", still load from a file.
    ASSERT_TRUE(readText(textsetHeader(u"640x480") + u";\r\n@macro name=if\r\n[position ]\r\n" +
                             u";\r\n@macro name=&f.n\r\n[position ]\r\n",
                         document));
    EXPECT_NE(document.styles.find(u"if"), nullptr);
    EXPECT_NE(document.styles.find(u"&f.n"), nullptr);
}

TEST(TextBoxDocument, TheTextAroundAStyleStaysWithItsName) {
    // "a" (bucket 12) comes before "b" (bucket 13) and "c" (bucket 14).
    const std::u16string file =
        textsetHeader(u"640x480") + u"*lead\r\n" +
        u";a\r\n@macro name=a\r\n[position ]\r\n@endmacro\r\n\r\n*after_a\r\n" +
        u";b\r\n*outside_b\r\n@macro name=b\r\n[font size=20]\r\n[position ]\r\n[cm]\r\n"
        u"@endmacro\r\n\r\n*after_b" +
        u";c\r\n@macro name=c\r\n[position ]\r\n@endmacro\r\n\r\n@return\r\n*end\r\n";
    // ASSERT_NE inside the lambda returns only from the lambda, so a missing text fails that check
    // and the test goes on.
    const auto expectText = [](const TextBoxDocument& document, const std::u16string& name,
                               const StyleText& expected) {
        const StyleText* text = document.styles.textOf(name);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(*text, expected);
    };
    TextBoxDocument document = startedDocument();
    ASSERT_TRUE(readText(file, document));
    // Modifying a style keeps its text; a new name has none.
    document.working.left = 50;
    ASSERT_TRUE(document.storeWorking(u"b"));
    // The four parts, as the values show, are the text before the macro, the [font] line, the [cm]
    // line and the text after the style.
    expectText(document, u"b",
               {u"*outside_b\r\n", u"[font size=20]\r\n", u"[cm]\r\n", u"*after_b"});
    ASSERT_TRUE(document.storeWorking(u"d"));
    expectText(document, u"d", {});
    // Deleting a style deletes its macro, [font] and [cm] with it; what stood
    // outside joins the text after the style before it.
    ASSERT_TRUE(document.removeStyle(u"b"));
    // Removing b drops its macro, [font] and [cm]. Its outside text "*outside_b" and its trailing
    // "*after_b" are appended to a's trailing text.
    expectText(document, u"a", {u"", u"", u"", u"*after_a\r\n*outside_b\r\n*after_b"});
    // The first style's goes before the styles.
    ASSERT_TRUE(document.removeStyle(u"a"));
    // With no style before it, a's trailing text is appended to leadText.
    EXPECT_EQ(document.styles.leadText, u"*lead\r\n*after_a\r\n*outside_b\r\n*after_b");
    ASSERT_TRUE(document.removeStyle(u"c"));
    ASSERT_TRUE(document.removeStyle(u"d"));
    // c and d carry no outside text, so removing them leaves leadText unchanged. The text after
    // @return is held apart in tailText.
    EXPECT_EQ(document.styles.leadText, u"*lead\r\n*after_a\r\n*outside_b\r\n*after_b");
    EXPECT_EQ(document.tailText, u"*end\r\n");
    // The file written reads back to the same file.
    const std::u16string written = buildTextset(document);
    // With no styles left, the writer emits the header, the lead text, then "\r\n@return\r\n" and
    // the tail.
    EXPECT_EQ(written, textsetHeader(u"640x480") + u"*lead\r\n*after_a\r\n*outside_b\r\n*after_b" +
                           u"\r\n@return\r\n*end\r\n");
    TextBoxDocument again = startedDocument();
    ASSERT_TRUE(readText(written, again));
    // A round trip: reading the written file and writing it again gives the same text.
    EXPECT_EQ(buildTextset(again), written);
}

TEST(TextBoxDocument, SlotsInUse) {
    TextBoxDocument document = startedDocument();
    // Slot 4 is held by the stored "a", and slot 6 only by the working copy. refersToSlot counts
    // both, while 5 and the no-frame value -1 count as unused.
    document.working.frameSlot = 4;
    ASSERT_TRUE(document.storeWorking(u"a"));
    document.working.frameSlot = 6;
    EXPECT_TRUE(document.refersToSlot(4));
    EXPECT_TRUE(document.refersToSlot(6));
    EXPECT_FALSE(document.refersToSlot(5));
    EXPECT_FALSE(document.refersToSlot(-1));
    document.removeStyle(u"a");
    // After the removal, slot 4 has no holder left.
    EXPECT_FALSE(document.refersToSlot(4));
}

TEST(StyleBoxes, ColourAndKeyBoxes) {
    struct Case {
        std::u16string text;
        bool colourRead;
        int32_t colour; ///< after a colour of 0x777777
        uint32_t key;
    };
    // The colour box reads only 8-character text and skips its first two characters. A failed read
    // leaves the colour unchanged and gives a key of 0. A successful read gives the key 0xFF000000
    // | colour; for example "0x1A2B3C" gives colour 0x1A2B3C and key 0xFF1A2B3C.
    const std::vector<Case> cases = {
        {u"0x1A2B3C", true, 0x1A2B3C, 0xFF1A2B3Cu},
        {u"##abcdef", true, 0xABCDEF, 0xFFABCDEFu}, // the first two are not looked at
        {u"0xZZ1234", true, 0x001234, 0xFF001234u}, // unreadable digits count as 0
        {u"0x12345", false, 0x777777, 0},           // 7 characters
        {u"0x1234567", false, 0x777777, 0},         // 9 characters
        {u"", false, 0x777777, 0},
    };
    for (const Case& c : cases) {
        int32_t colour = 0x777777;
        EXPECT_EQ(readColourBox(c.text, colour), c.colourRead);
        EXPECT_EQ(colour, c.colour);
        EXPECT_EQ(readKeyBox(c.text), c.key);
    }
    // colourBoxText pads to six digits and prints a negative value as all 32 bits. keyBoxText is
    // empty unless the top byte is 0xFF, and then prints the low 24 bits.
    EXPECT_EQ(colourBoxText(0x00ABCD), u"0x00ABCD");
    EXPECT_EQ(colourBoxText(-1), u"0xFFFFFFFF");
    EXPECT_EQ(keyBoxText(0), u"");
    EXPECT_EQ(keyBoxText(0xFEFFFFFFu), u"");
    EXPECT_EQ(keyBoxText(0xFF00FF00u), u"0x00FF00");
    // The smallest int32_t is written as -2147483647 - 1 because the literal 2147483648 does not
    // fit an int.
    EXPECT_EQ(numberBoxText(-2147483647 - 1), u"-2147483648");
}

TEST(StyleBoxes, ListEntries) {
    TextBoxStyle style;
    style.styleName = u"对话(大)";
    // The list entry is the macro name followed by the style name in parentheses, even when the
    // style name holds parentheses itself.
    EXPECT_EQ(listEntryText(u"msg", style), u"msg(对话(大))");
}

} // namespace
} // namespace quorvale
