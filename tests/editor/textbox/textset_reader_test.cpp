// Reading textset.ks: sections, names, attribute values, conversions, the
// resolution, and the text kept after the styles.
#include "textset_text.h"

#include "textbox/textset_writer.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvale {
namespace {

using quorvale_test::readText;
using quorvale_test::startedDocument;
using quorvale_test::textsetHeader;

// Collects the table's names in the order forEach visits them. The tests below expect that order
// to go by hash bucket (h mod 17), and by first appearance in the file within a bucket.
std::vector<std::u16string> names(const TextBoxDocument& document) {
    std::vector<std::u16string> result;
    document.styles.forEach(
        [&](const std::u16string& name, const TextBoxStyle&) { result.push_back(name); });
    return result;
}

/// A style section with the given position tag.
std::u16string section(const std::u16string& name, const std::u16string& tag) {
    // The ";" line gives the style name and "@macro name=" gives the table key, both set to `name`
    // here. `tag` carries its own trailing blank, so "left=1 " becomes "[position left=1 ]". The
    // blank line after "@endmacro" matches what the writer emits.
    return u";" + name + u"\r\n@macro name=" + name + u"\r\n[position " + tag +
           u"]\r\n@endmacro\r\n\r\n";
}

// Records a failure instead of crashing when the name is absent, so the caller's field checks
// still run.
const TextBoxStyle& styleOf(const TextBoxDocument& document, const std::u16string& name) {
    const TextBoxStyle* style = document.styles.find(name);
    EXPECT_NE(style, nullptr) << "no style " << std::string(name.begin(), name.end());
    // A default-constructed fallback, const and shared by every call. A missing style then
    // compares against plain defaults.
    static const TextBoxStyle none;
    return style ? *style : none;
}

// Stores two styles, writes them, and reads the bytes into a second document started on the same
// canvas.
TEST(TextsetReader, WrittenFileReadsBack) {
    TextBoxDocument written = startedDocument(800, 600);
    TextBoxStyle& s = written.working;
    // Field order, as the writer output in FlagsAndLayer shows: layer, page, left, top, width,
    // height, frame, frame slot, framekey, color, opacity, four margins, vertical, draggable,
    // visible, style name, file frame. Here that is layer 3 on the back page, a position off the
    // canvas, a colour with no frame, an opacity above 255, and a name with non-ASCII characters
    // and blanks.
    s = TextBoxStyle{3,
                     -1,
                     -8,
                     -16,
                     820,
                     620,
                     u"",
                     -1,
                     0,
                     0x1A2B3C,
                     300,
                     1,
                     2,
                     3,
                     4,
                     true,
                     true,
                     false,
                     u"说明 with blanks",
                     false};
    // `s` is reassigned on the next line, so the comparison at the end depends on the table
    // holding its own value for "msgcolour".
    ASSERT_TRUE(written.storeWorking(u"msgcolour"));
    // A framed style: slot 5 holds "frame.png", the key is green with its top byte set, colour is
    // 0 and opacity 128.
    s = TextBoxStyle{0,   1, 0, 400, 800, 200,   u"frame.png", 5,    0xFF00FF00u, 0,
                     128, 8, 8, 8,   8,   false, false,        true, u"framed",   false};
    ASSERT_TRUE(written.storeWorking(u"msgframe"));
    const std::vector<uint8_t> bytes = writeTextset(written);

    TextBoxDocument read = startedDocument(800, 600);
    // The path is only recorded; the bytes come from memory.
    ASSERT_TRUE(readTextset(bytes.data(), bytes.size(), "/games/a/textset.ks", read));
    EXPECT_EQ(read.textsetPath, "/games/a/textset.ks");
    EXPECT_EQ(names(read), names(written));
    // Every field written comes back; the others take their defaults.
    TextBoxStyle colour = *written.styles.find(u"msgcolour");
    EXPECT_EQ(styleOf(read, u"msgcolour"), colour);
    TextBoxStyle frame = *written.styles.find(u"msgframe");
    // A read style has no loaded frame slot, and it marks its frame as taken from the file. The
    // expectation is adjusted for those two fields only.
    frame.frameSlot = -1;
    frame.fileFrame = true;
    EXPECT_EQ(styleOf(read, u"msgframe"), frame);
    // A document just read counts as saved.
    EXPECT_FALSE(read.hasUnsavedChanges());
    // The read style is written with its frame again, byte for byte.
    EXPECT_EQ(writeTextset(read), bytes);
}

// Colours are signed 32-bit. When framekey is present it reads with 0xFF in its top byte: 0x00FF00
// becomes 0xFF00FF00, decimal 16711680 (0xFF0000) becomes 0xFFFF0000, and an empty "0x" gives
// 0xFF000000. An absent framekey stays 0.
TEST(TextsetReader, ColoursAndKeys) {
    struct Case {
        std::u16string tag;
        int32_t color;
        uint32_t framekey;
    };
    // In "0X10" the decimal digits stop at "X", leaving 0. 0x123456789 clamps to all bits set,
    // which is -1 as an int32_t.
    const std::vector<Case> cases = {
        {u"color=0x1A2B3C framekey=0x00FF00 ", 0x1A2B3C, 0xFF00FF00u},
        {u"color=0xabcdef framekey=0xFF00FF00 ", 0xABCDEF, 0xFF00FF00u},
        {u"color=255 framekey=16711680 ", 255, 0xFFFF0000u},   // decimal
        {u"color=0x12g4 framekey=0x ", 0x12, 0xFF000000u},     // digits end at "g"
        {u"color=0X10 framekey=-1 ", 0, 0xFFFFFFFFu},          // "0X" is no hex prefix
        {u"color=0x123456789 framekey=0x0 ", -1, 0xFF000000u}, // nine digits saturate
        {u"color=-2 ", -2, 0u},
    };
    for (const Case& c : cases) {
        TextBoxDocument document = startedDocument();
        // Each case gets a fresh document holding one style, "s", whose position tag carries only
        // the case's attributes.
        ASSERT_TRUE(readText(textsetHeader(u"640x480") + section(u"s", c.tag), document));
        EXPECT_EQ(styleOf(document, u"s").color, c.color)
            << std::string(c.tag.begin(), c.tag.end());
        EXPECT_EQ(styleOf(document, u"s").framekey, c.framekey)
            << std::string(c.tag.begin(), c.tag.end());
    }
}

// Each case checks how one raw attribute text becomes field values.
TEST(TextsetReader, ValuesAndConversions) {
    struct Case {
        std::u16string tag;
        void (*check)(const TextBoxStyle&);
    };
    // page matches only the lowercase words: "fore" gives 1, "back" gives -1, and anything else,
    // or no page at all, leaves 0.
    const std::vector<Case> cases = {
        {u"page=fore ", [](const TextBoxStyle& s) { EXPECT_EQ(s.page, 1); }},
        {u"page=back ", [](const TextBoxStyle& s) { EXPECT_EQ(s.page, -1); }},
        {u"page=Fore ", [](const TextBoxStyle& s) { EXPECT_EQ(s.page, 0); }},
        {u"left=1 ", [](const TextBoxStyle& s) { EXPECT_EQ(s.page, 0); }},
        // A quoted name with a blank ends at the blank; the quote goes.
        {u"frame=\"my frame.png\" ",
         [](const TextBoxStyle& s) {
             EXPECT_EQ(s.frame, u"my");
             EXPECT_TRUE(s.fileFrame);
         }},
        {u"frame=\"\" ",
         [](const TextBoxStyle& s) {
             EXPECT_EQ(s.frame, u"");
             EXPECT_FALSE(s.fileFrame);
         }},
        // A line break ends a value and the tag: the next line is the
        // file's, not the style's. A tab ends neither; a number ends at it.
        {u"left=\t7\t9 frame=win\r\n.png top=-12 ",
         [](const TextBoxStyle& s) {
             // The leading tab is skipped, and the digits stop at the second tab, so "\t7\t9"
             // gives 7.
             EXPECT_EQ(s.left, 7);
             EXPECT_EQ(s.frame, u"win");
             // "top=-12" sits on the line after the CR LF, outside the tag, so top keeps its
             // default 0.
             EXPECT_EQ(s.top, 0);
         }},
        {u"top=-12x ", [](const TextBoxStyle& s) { EXPECT_EQ(s.top, -12); }},
        {u"width=99999999999 height=-99999999999 ",
         [](const TextBoxStyle& s) {
             // Values beyond int32_t clamp to INT32_MAX and INT32_MIN rather than wrapping.
             EXPECT_EQ(s.width, 2147483647);
             EXPECT_EQ(s.height, -2147483647 - 1);
         }},
        {u"opacity= marginl=+5 margint=x marginr=-0 marginb=3",
         [](const TextBoxStyle& s) {
             EXPECT_EQ(s.opacity, 0); // an empty value reads 0
             EXPECT_EQ(s.marginl, 5);
             EXPECT_EQ(s.margint, 0);
             EXPECT_EQ(s.marginr, 0);
             EXPECT_EQ(s.marginb, 3); // closed by the tag's "]"
         }},
        {u"vertical=true draggable=TRUE visible=false ",
         [](const TextBoxStyle& s) {
             EXPECT_TRUE(s.vertical);
             // Only lowercase "true" sets a flag, so "TRUE" leaves draggable false.
             EXPECT_FALSE(s.draggable);
             EXPECT_FALSE(s.visible);
         }},
        {u"layer=message12 visible=maybe ",
         [](const TextBoxStyle& s) {
             EXPECT_EQ(s.layer, 12);
             // The digits after "message" give the layer number. "maybe" leaves visible at true.
             EXPECT_TRUE(s.visible);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag.begin(), c.tag.end()));
        TextBoxDocument document = startedDocument();
        ASSERT_TRUE(readText(textsetHeader(u"640x480") + section(u"s", c.tag), document));
        c.check(styleOf(document, u"s"));
    }
}

// A bare "[position" closed by the line break sets no attribute.
TEST(TextsetReader, MissingAttributesKeepTheDefaults) {
    TextBoxDocument document = startedDocument(800, 600);
    // "left=5" follows the final "@return": it is the file's, not the style's.
    ASSERT_TRUE(readText(textsetHeader(u"800x600") + u";plain\r\n@macro name=m\r\n[position"
                                                     u"\r\n@endmacro\r\n\r\n@return\r\nleft=5",
                         document));
    // The expected style is the canvas default. Its styleName comes from the ";plain" line, while
    // the key "m" comes from "@macro name=".
    TextBoxStyle expected;
    expected.setDefaults(800, 600);
    expected.styleName = u"plain";
    EXPECT_EQ(styleOf(document, u"m"), expected);
}

// The name line is one of the style's own lines, so an attribute written in it counts.
TEST(TextsetReader, TokensAreFoundInNamesToo) {
    TextBoxDocument document = startedDocument();
    ASSERT_TRUE(readText(textsetHeader(u"640x480") +
                             u";left=3 wide\r\n@macro name=m\r\n[position left=9 ]\r\n",
                         document));
    // "left=3" in the name line comes before the tag's "left=9", and it is the value read. The
    // name line itself stays whole as the styleName.
    EXPECT_EQ(styleOf(document, u"m").left, 3);
    EXPECT_EQ(styleOf(document, u"m").styleName, u"left=3 wide");
}

// The label line and the second position tag are kept text. Only the first position tag's
// attributes reach the style.
TEST(TextsetReader, OnlyTheStylesOwnLinesMakeTheStyle) {
    // Attributes in the lines kept around the style (a second position tag,
    // a label) are the file's: written back as they are, not into the style.
    TextBoxDocument document = startedDocument();
    const std::u16string text = textsetHeader(u"640x480") +
                                u";s\r\n*x left=5 \r\n@macro name=m\r\n[position page=foo ]\r\n" +
                                u"[position page=fore frame=\"f.png\" ]\r\n@endmacro\r\n";
    ASSERT_TRUE(readText(text, document));
    const TextBoxStyle& s = styleOf(document, u"m");
    // "left=5" stands in the label line, so left stays 0. "page=foo" is no known page, so page
    // stays 0.
    EXPECT_EQ(s.left, 0);
    EXPECT_EQ(s.page, 0);
    // The frame exists only in the second tag, which is kept text, so the style writes colour
    // instead of a frame.
    EXPECT_FALSE(s.writesFrame());
    const std::u16string written = buildTextset(document);
    EXPECT_NE(written.find(u"[position page=fore frame=\"f.png\" ]\r\n@endmacro"),
              std::u16string::npos);
    // Reading the written text and writing it again gives the same text, so kept lines neither
    // drift nor double.
    TextBoxDocument again = startedDocument();
    ASSERT_TRUE(readText(written, again));
    EXPECT_EQ(buildTextset(again), written);
}

// Redefining a name replaces the style but not its place in the table. Sections without "@macro
// name=" or without a CR after it still yield a style.
TEST(TextsetReader, MacroNames) {
    TextBoxDocument document = startedDocument();
    const std::u16string text =
        textsetHeader(u"640x480") + section(u"twice", u"left=1 ") + section(u"twice", u"left=2 ") +
        // No "@macro name=": the name runs from the twelfth character to CR.
        u";0123456789AB\r\n[position left=3 ]\r\n" +
        // No CR after the name: the name is empty.
        u";empty\r\n@macro name=x[position left=4 ]";
    ASSERT_TRUE(readText(text, document));
    // Buckets 0, 2 and 15.
    EXPECT_EQ(names(document), (std::vector<std::u16string>{u"", u"twice", u"B"}));
    // The second "twice" section, with left=2, replaces the first.
    EXPECT_EQ(styleOf(document, u"twice").left, 2);
    // The name read is the single "B", while styleName keeps the whole line. "B" hashes to 66, and
    // 66 mod 17 = 15. "twice" hashes to 141961052, which is 17 * 8350650 + 2, giving bucket 2.
    EXPECT_EQ(styleOf(document, u"B").styleName, u"0123456789AB");
    // The name after "@macro name=x" has no CR to end it, so it is empty, yet the tag's left=4 is
    // still read.
    EXPECT_EQ(styleOf(document, u"").left, 4);
    EXPECT_EQ(styleOf(document, u"").styleName, u"empty");
}

// "msgr" is defined first, then "msga", then "msgr" again.
TEST(TextsetReader, FileOrderIsKeptWithinABucket) {
    // "msgr" and "msga" share bucket 0: 4045864 and 4045881 are multiples
    // of 17 (h = ((109 * 33 + 115) * 33 + 103) * 33 + 97 for "msga").
    TextBoxDocument document = startedDocument();
    ASSERT_TRUE(readText(textsetHeader(u"640x480") + section(u"msgr", u"") + section(u"msga", u"") +
                             section(u"msgr", u"left=1 "),
                         document));
    // The redefinition of "msgr" keeps its first place in the file, ahead of "msga". The writer
    // orders newest first instead (see HashOrderNewestFirstInABucket).
    EXPECT_EQ(names(document), (std::vector<std::u16string>{u"msgr", u"msga"}));
}

// resolutionEntry 1 is 800x600 and 2 is 1024x768. Entry 0 goes with the 640x480 header read on the
// 800x600 canvas.
TEST(TextsetReader, Resolution) {
    struct Case {
        std::u16string text;
        int32_t canvasWidth, canvasHeight;
        int32_t entry;
        Resolution resolution;
    };
    // In the first two cases the larger size is chosen, whether it comes before or after the
    // smaller one in the text.
    const std::vector<Case> cases = {
        // "1024x768" in a style name wins over "640x480" in the header.
        {textsetHeader(u"640x480") + section(u"big 1024x768", u""), 640, 480, 2, {1024, 768}},
        {u";800x600 640x480", 640, 480, 1, {800, 600}},
        // Narrower than the canvas: the box shows it, the canvas size stays.
        {textsetHeader(u"640x480"), 800, 600, 0, {800, 600}},
        {textsetHeader(u"1024x768"), 800, 600, 2, {1024, 768}},
    };
    for (const Case& c : cases) {
        TextBoxDocument document = startedDocument(c.canvasWidth, c.canvasHeight);
        ASSERT_TRUE(readText(c.text, document));
        EXPECT_EQ(document.resolutionEntry, c.entry);
        EXPECT_EQ(document.resolution, c.resolution);
        // The working style's width follows the resolution in effect.
        EXPECT_EQ(document.working.width, c.resolution.width);
    }
}

// A text without a recognised "WxH" fails the read and leaves the document as it was.
TEST(TextsetReader, NoResolutionChangesNothing) {
    TextBoxDocument document = startedDocument();
    ASSERT_TRUE(readText(textsetHeader(u"640x480") + section(u"keep", u"left=5 ") + u";tail",
                         document, "/old/textset.ks"));
    document.working.left = 77;
    ASSERT_TRUE(document.storeWorking(u"added"));
    // "640X480" uses an uppercase X and "800x 600" has a blank, so neither is a resolution, even
    // with four ";" and a "position".
    for (const std::u16string& text :
         {std::u16string(u";640X480\r\n;;;position"), std::u16string(u"800x 600")}) {
        EXPECT_FALSE(readText(text, document, "/new/textset.ks"));
        EXPECT_EQ(document.textsetPath, "/old/textset.ks");
        EXPECT_EQ(names(document), (std::vector<std::u16string>{u"keep", u"added"}));
        EXPECT_EQ(document.working.left, 77);
        EXPECT_EQ(document.tailText, u";tail");
        EXPECT_TRUE(document.hasUnsavedChanges());
    }
    // A missing file fails the same way, and textsetPath is kept.
    EXPECT_FALSE(readTextsetFile("/nonexistent/textset.ks", document));
    EXPECT_EQ(document.textsetPath, "/old/textset.ks");
}

// The reader accepts UTF-16LE with or without the byte-order mark, and it drops an odd final byte.
TEST(TextsetReader, ByteOrderMarkAndOddBytes) {
    const std::u16string text = textsetHeader(u"640x480") + section(u"m", u"left=6 ");
    std::vector<uint8_t> bytes = utf16leWithBom(text);
    // Without the mark, and with a stray last byte, the same style is read.
    for (std::vector<uint8_t> variant :
         {bytes, std::vector<uint8_t>(bytes.begin() + 2, bytes.end())}) {
        // The lone 0x3B is half a UTF-16 unit. If it were read as text, it would show up in
        // tailText.
        variant.push_back(0x3B); // half a ";"
        TextBoxDocument document = startedDocument();
        ASSERT_TRUE(readTextset(variant.data(), variant.size(), "p", document));
        EXPECT_EQ(styleOf(document, u"m").left, 6);
        EXPECT_EQ(document.tailText, u"");
    }
    // Three bytes decode to U+FEFF alone: the odd byte goes, the mark stays. It is the reading,
    // not this decoding, that keeps the mark out of the document (see
    // LinesBeforeTheHeaderAreKept).
    EXPECT_EQ(decodeTextset(bytes.data(), 3), std::u16string(1, u'\uFEFF'));
}

// tailText holds whatever follows the last style section.
TEST(TextsetReader, TextAfterTheStylesIsKept) {
    struct Case {
        std::u16string text;
        std::vector<std::u16string> names;
        std::u16string tail;
    };
    const std::u16string header = textsetHeader(u"640x480");
    const std::u16string comment = u";comment block\r\n;more\r\n";
    const std::vector<Case> cases = {
        // The last style's section runs to the end: nothing after it.
        {header + section(u"a", u"") + u"@return\r\n", {u"a"}, u""},
        // A section without "position" ends the styles and is kept whole.
        {header + section(u"a", u"") + u"@return\r\n" + comment, {u"a"}, comment},
        // An extra ";" line before the first style: no style is read.
        {u";1\r\n;640x480\r\n;3\r\n;extra\r\n" + section(u"a", u""),
         {},
         u";extra\r\n" + section(u"a", u"")},
        // A ";" in a style name cuts its section; from that style on all is kept.
        {header + section(u"a", u"") + u";my;name\r\n@macro name=b\r\n[position ]\r\n",
         {u"a"},
         u";my;name\r\n@macro name=b\r\n[position ]\r\n"},
        // Fewer than four ";": no styles, nothing kept.
        {u";640x480\r\n;\r\n[position ]", {}, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        TextBoxDocument document = startedDocument();
        // A tail from an earlier file never reaches this one.
        ASSERT_TRUE(readText(header + section(u"old", u"") + u";old tail", document));
        ASSERT_TRUE(readText(c.text, document));
        EXPECT_EQ(names(document), c.names);
        EXPECT_EQ(document.tailText, c.tail);
    }
}

// Every line of a file survives one read and write, either as lead text, as one of a style's four
// kept parts, or as tail text. A StyleText holds four parts, in order: before "@macro", between it
// and the position tag, between the tag and "@endmacro", and after "@endmacro". One blank line
// directly after "@endmacro" is taken as the writer's own.
TEST(TextsetReader, EveryLineThatIsNotAStylesOwnIsKeptInItsPlace) {
    struct Case {
        const char* what;
        std::u16string text; ///< after the header
        std::u16string lead;
        std::vector<std::pair<std::u16string, StyleText>> styles;
        std::u16string tail;
    };
    const std::u16string position = u"[position left=1 ]\r\n";
    // Own lines are recognised with blanks or tabs around them, and as "@position" or
    // "[endmacro]". Lines end only at CR LF. A later definition keeps its own parts, and the
    // earlier one's outer text joins its fourth part.
    const std::vector<Case> cases = {
        {"a macro of the game's own and a label after the final @return",
         u";a\r\n@macro name=a\r\n" + position +
             u"@endmacro\r\n\r\n@return\r\n@macro name=clearmsg\r\n[cm]\r\n@endmacro\r\n"
             u"*label\r\n",
         u"",
         {{u"a", {}}},
         u"@macro name=clearmsg\r\n[cm]\r\n@endmacro\r\n*label\r\n"},
        {"lines between two styles, after the first one's @endmacro",
         u";a\r\n@macro name=a\r\n" + position + u"@endmacro\r\n*a1\r\n\r\n[cm]\r\n" +
             u";b\r\n@macro name=b\r\n" + position + u"@endmacro\r\n\r\n@return\r\n",
         u"",
         {{u"a", {u"", u"", u"", u"*a1\r\n\r\n[cm]\r\n"}}, {u"b", {}}},
         u""},
        {"lines around and inside the macro, own lines with blanks and tabs",
         u";a\r\n*before\r\n @macro name=a\r\n[current layer=message1]\r\n\t@position "
         u"left=1 \r\n[font size=20]\r\n [endmacro]\t\r\n\r\n\r\n*after\r\n",
         u"",
         {{u"a",
           {u"*before\r\n", u"[current layer=message1]\r\n", u"[font size=20]\r\n",
            u"\r\n*after\r\n"}}},
         u""},
        {"own lines missing: no @macro, no @endmacro",
         u";0123456789AB\r\n[cm]\r\n" + position + u"[er]\r\n@return",
         u"",
         {{u"B", {u"[cm]\r\n", u"", u"[er]\r\n@return", u""}}},
         u""},
        {"a tag that only begins like position, and a second position tag",
         u";a\r\n@macro name=a\r\n[positions]\r\n" + position + position + u"@endmacro\r\n",
         u"",
         {{u"a", {u"", u"[positions]\r\n", position, u""}}},
         u""},
        {"text before the first style",
         u"*start\r\n\r\n;a\r\n@macro name=a\r\n" + position + u"@endmacro\r\n",
         u"*start\r\n\r\n",
         {{u"a", {}}},
         u""},
        {"no styles: the text before the final @return, and after it",
         u"*start\r\n@return\r\n*after\r\n@return\r\n",
         u"*start\r\n",
         {},
         u"*after\r\n@return\r\n"},
        {"only an exact @return line is the final one",
         u";a\r\n@macro name=a\r\n" + position +
             u"@endmacro\r\n\r\n@return \r\n@Return\r\n@return\r*x\r\n@return",
         u"",
         {{u"a", {u"", u"", u"", u"@return \r\n@Return\r\n@return\r*x\r\n"}}},
         u""},
        {"after the final @return, before a section without position",
         u";a\r\n@macro name=a\r\n" + position +
             u"@endmacro\r\n\r\n@return\r\n*t\r\n;comment\r\n*u\r\n",
         u"",
         {{u"a", {}}},
         u"*t\r\n;comment\r\n*u\r\n"},
        {"a section cut by a \";\" in the middle of a line",
         u";a\r\n@macro name=a\r\n" + position + u"@endmacro\r\n[eval exp=\"f()\"];b\r\n" +
             u"@macro name=b\r\n" + position + u"@endmacro\r\n",
         u"",
         {{u"a", {u"", u"", u"", u"[eval exp=\"f()\"]"}}, {u"b", {}}},
         u""},
        {"a value that runs to the end of the text before the position tag",
         u";position\r\n*x top=3",
         u"",
         {{u"", {u"*x top=3", u"", u"", u""}}},
         u""},
        {"\"@macro name=\" within a kept line names nothing",
         u";s\r\n*x @macro name=q left=5 \r\n@macro name=m\r\n" + position,
         u"",
         {{u"m", {u"*x @macro name=q left=5 \r\n", u"", u"", u""}}},
         u""},
        {"lines that end in LF alone stay whole",
         u";a\r\n@macro name=a\r\n" + position + u"[cm]\n[er]\n@endmacro\r\n\n*x\n",
         u"",
         {{u"a", {u"", u"", u"[cm]\n[er]\n@endmacro\r\n\n*x\n", u""}}},
         u""},
        {"a name defined twice: the later macro, and the text around both",
         u";a\r\n*one\r\n@macro name=a\r\n[cm]\r\n" + position +
             u"@endmacro\r\n[position left=2 ]\r\n*two\r\n;a again\r\n*three\r\n@macro "
             u"name=a\r\n[er]\r\n" +
             position + u"@endmacro\r\n*four\r\n",
         u"",
         {{u"a",
           {u"*three\r\n", u"[er]\r\n", u"", u"*one\r\n[position left=2 ]\r\n*two\r\n*four\r\n"}}},
         u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextBoxDocument document = startedDocument();
        ASSERT_TRUE(readText(textsetHeader(u"640x480") + c.text, document));
        // leadText is the text between the header and the first style.
        EXPECT_EQ(document.styles.leadText, c.lead);
        std::vector<std::u16string> expectedNames;
        for (const auto& [name, text] : c.styles) {
            expectedNames.push_back(name);
            ASSERT_NE(document.styles.textOf(name), nullptr);
            EXPECT_EQ(*document.styles.textOf(name), text) << std::string(name.begin(), name.end());
        }
        EXPECT_EQ(names(document), expectedNames);
        EXPECT_EQ(document.tailText, c.tail);
        // Written and read again: the same file, byte for byte.
        const std::vector<uint8_t> written = writeTextset(document);
        TextBoxDocument again = startedDocument();
        ASSERT_TRUE(readTextset(written.data(), written.size(), "again", again));
        EXPECT_EQ(writeTextset(again), written);
    }
}

// ";" lines before the style sections are the header. Other lines among them, and the empty line
// after them, are handled separately.
TEST(TextsetReader, LinesBeforeTheHeaderAreKept) {
    TextBoxDocument document = startedDocument();
    // A line without ";" before and between the header lines; a byte-order
    // mark is not text.
    ASSERT_TRUE(
        readText(u"@wait time=1\r\n;1\r\n*x\r\n;640x480\r\n;3\r\n\r\n*y\r\n" + section(u"a", u""),
                 document));
    EXPECT_EQ(document.styles.leadText, u"@wait time=1\r\n*x\r\n*y\r\n");
    // No header at all: the empty line after the mark is taken for the one
    // the editor writes after its header.
    ASSERT_TRUE(readText(u"\r\n640x480 *z\r\n", document));
    EXPECT_EQ(document.styles.leadText, u"640x480 *z\r\n");
    // The byte-order mark that readText adds never enters the lead text, so it is not written
    // twice.
    EXPECT_EQ(buildTextset(document).find(u'\uFEFF'), std::u16string::npos);
}

} // namespace
} // namespace quorvale
