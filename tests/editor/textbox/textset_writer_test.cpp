// Writing textset.ks: header, attribute order, frame or colour, the file
// name, and exporting safely.
#include "../common/file_size_limit.h"
#include "textset_text.h"

#include "common/safe_write.h"
#include "textbox/textset_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>

namespace quorvale {
namespace {

namespace fs = std::filesystem;
using quorvale_test::readText;
using quorvale_test::startedDocument;
using quorvale_test::textsetHeader;

// The tag's end that every expected style shares: margins 8, the three flags, the closing "]",
// "@endmacro" and the blank line.
const std::u16string kFlags = u"marginl=8 margint=8 marginr=8 marginb=8 vertical=false "
                              u"draggable=false visible=true]\r\n@endmacro\r\n\r\n";

// A document with no styles writes the byte-order mark FF FE, then UTF-16LE text with each ASCII
// character followed by a zero high byte. The header uses 60 dashes and the canvas resolution, and
// the file ends with "@return".
TEST(TextsetWriter, EmptyTable) {
    const TextBoxDocument document = startedDocument(640, 480);
    std::vector<uint8_t> expected = {0xFF, 0xFE, ';', 0};
    for (int i = 0; i < 60; ++i)
        expected.insert(expected.end(), {'-', 0});
    expected.insert(expected.end(), {'\r', 0, '\n', 0, ';', 0, '6', 0, '4', 0,
                                     '0',  0, 'x',  0, '4', 0, '8', 0, '0', 0});
    // 文字框设定文件: U+6587 U+5B57 U+6846 U+8BBE U+5B9A U+6587 U+4EF6.
    expected.insert(expected.end(), {0x87, 0x65, 0x57, 0x5B, 0x46, 0x68, 0xBE, 0x8B, 0x9A, 0x5B,
                                     0x87, 0x65, 0xF6, 0x4E, '\r', 0,    '\n', 0,    ';',  0});
    for (int i = 0; i < 60; ++i)
        expected.insert(expected.end(), {'-', 0});
    expected.insert(expected.end(), {'\r', 0, '\n', 0, '\r', 0, '\n', 0});
    // Iterating a std::string leaves out its terminating NUL, so exactly the nine characters of
    // "@return\r\n" are appended.
    for (char c : std::string("@return\r\n"))
        expected.insert(expected.end(), {static_cast<uint8_t>(c), 0});
    EXPECT_EQ(writeTextset(document), expected);
}

// page 1 writes "page=fore". top and height are the only other changes from the 800x600 defaults.
TEST(TextsetWriter, TheSample) {
    TextBoxDocument document = startedDocument(800, 600);
    document.working.styleName = u"normal";
    document.working.page = 1;
    document.working.top = 400;
    document.working.height = 200;
    ASSERT_TRUE(document.storeWorking(u"msgnormal"));
    EXPECT_EQ(buildTextset(document),
              textsetHeader(u"800x600") +
                  u";normal\r\n@macro name=msgnormal\r\n[position layer=message0 page=fore left=0 "
                  u"top=400 width=800 height=200 color=0x000000 opacity=128 " +
                  kFlags + u"@return\r\n");
}

// Each case edits the working style. Its expected tag runs from the attributes after the layer up
// to the margins, and the ";" line is empty because styleName is.
TEST(TextsetWriter, Attributes) {
    struct Case {
        const char* what;
        void (*edit)(TextBoxStyle&);
        std::u16string tag; ///< from "page=" or "left=" up to the margins
    };
    const std::vector<Case> cases = {
        {"page 0", [](TextBoxStyle&) {},
         u"left=0 top=0 width=640 height=480 color=0x000000 opacity=128 "},
        {"back page, negative position",
         [](TextBoxStyle& s) {
             // page -1 writes "page=back". INT32_MIN is printed in full, with no clamping.
             s.page = -1;
             s.left = -8;
             s.top = -2147483647 - 1;
         },
         u"page=back left=-8 top=-2147483648 width=640 height=480 color=0x000000 opacity=128 "},
        {"colour of more than six digits",
         [](TextBoxStyle& s) {
             // color -1 is written as all eight hex digits, and opacity above 255 as it stands.
             s.color = -1;
             s.opacity = 300;
         },
         u"left=0 top=0 width=640 height=480 color=0xFFFFFFFF opacity=300 "},
        {"frame with a green key",
         [](TextBoxStyle& s) {
             // A loaded frame (slot 0) replaces color and opacity. Only the low 24 bits of the key
             // are written, so 0xFF00FF00 becomes 0x00FF00.
             s.frame = u"win.png";
             s.frameSlot = 0;
             s.framekey = 0xFF00FF00u;
             s.color = 0x123456;
         },
         u"left=0 top=0 width=640 height=480 frame=\"win.png\" framekey=0x00FF00 "},
        {"frame without a key",
         [](TextBoxStyle& s) {
             s.frame = u"win.png";
             // With the default key, no framekey attribute is written.
             s.frameSlot = 3;
         },
         u"left=0 top=0 width=640 height=480 frame=\"win.png\" "},
        {"frame name not loaded and not from a file",
         [](TextBoxStyle& s) {
             // The slot stays unloaded and fileFrame is false, so the name alone does not make a
             // frame: colour is written.
             s.frame = u"win.png";
             s.framekey = 0xFF0000FFu;
         },
         u"left=0 top=0 width=640 height=480 color=0x000000 opacity=128 "},
        {"frame from a file, not loaded",
         [](TextBoxStyle& s) {
             // fileFrame makes the frame write without a loaded slot, along with its key.
             s.frame = u"win.png";
             s.fileFrame = true;
             s.framekey = 0xFF0000FFu;
         },
         u"left=0 top=0 width=640 height=480 frame=\"win.png\" framekey=0x0000FF "},
    };
    for (const Case& c : cases) {
        TextBoxDocument document = startedDocument(640, 480);
        c.edit(document.working);
        ASSERT_TRUE(document.storeWorking(u"m"));
        EXPECT_EQ(buildTextset(document), textsetHeader(u"640x480") +
                                              u";\r\n@macro name=m\r\n[position layer=message0 " +
                                              c.tag + kFlags + u"@return\r\n")
            << c.what;
    }
}

// layer 7 writes "layer=message7", and page 0 writes no page. tailText follows "@return"
// unchanged.
TEST(TextsetWriter, FlagsAndLayer) {
    TextBoxDocument document = startedDocument(1024, 768);
    document.working = TextBoxStyle{7, 0,  1,  2,  3,  4,    u"",  -1,    0,     0xABCDEF,
                                    9, -1, -2, -3, -4, true, true, false, u"名", false};
    ASSERT_TRUE(document.storeWorking(u"msg"));
    document.tailText = u";kept\r\n";
    EXPECT_EQ(buildTextset(document),
              textsetHeader(u"1024x768") +
                  u";名\r\n@macro name=msg\r\n[position layer=message7 left=1 top=2 width=3 "
                  u"height=4 color=0xABCDEF opacity=9 marginl=-1 margint=-2 marginr=-3 "
                  u"marginb=-4 vertical=true draggable=true visible=false]\r\n@endmacro\r\n\r\n"
                  u"@return\r\n;kept\r\n");
}

// "msgb" hashes to 4045865, which is 17 * 237992 + 1, giving bucket 1. Buckets are written in
// ascending order.
TEST(TextsetWriter, HashOrderNewestFirstInABucket) {
    // "msga" and "msgr" share bucket 0, "msgb" is in bucket 1.
    TextBoxDocument document = startedDocument();
    for (const char16_t* name : {u"msgb", u"msga", u"msgr"})
        ASSERT_TRUE(document.storeWorking(name));
    const std::u16string text = buildTextset(document);
    const size_t r = text.find(u"name=msgr"), a = text.find(u"name=msga"),
                 b = text.find(u"name=msgb");
    // "msgr" was stored last yet comes first: within a bucket the newest entry leads.
    EXPECT_LT(r, a);
    EXPECT_LT(a, b);
    EXPECT_NE(b, std::u16string::npos);
}

// The header names the chosen entry, not the canvas size.
TEST(TextsetWriter, HeaderNamesTheChosenResolution) {
    // A 640 x 480 file read on an 800-wide canvas keeps its header.
    TextBoxDocument document = startedDocument(800, 600);
    ASSERT_TRUE(readText(textsetHeader(u"640x480"), document));
    EXPECT_EQ(document.resolution, (Resolution{800, 600}));
    EXPECT_EQ(buildTextset(document), textsetHeader(u"640x480") + u"@return\r\n");
    // Entry 2 makes the header 1024x768.
    document.chooseResolution(2);
    EXPECT_EQ(buildTextset(document), textsetHeader(u"1024x768") + u"@return\r\n");
    // No entry: the resolution in effect names it.
    document.chooseResolution(-1);
    EXPECT_EQ(document.resolution, (Resolution{1024, 768}));
    EXPECT_EQ(buildTextset(document), textsetHeader(u"1024x768") + u"@return\r\n");
}

class TextsetExportTest : public ::testing::Test {
protected:
    // mkdtemp replaces the six X characters and creates a fresh directory, so tests never share
    // files.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "textset-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern + "/";
    }
    // Removes the directory and everything a test left in it.
    void TearDown() override { fs::remove_all(dir_); }
    std::vector<uint8_t> fileBytes(const std::string& path) {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(readWholeFile(path, bytes));
        return bytes;
    }
    std::string dir_;
};

// With no textsetPath, export writes "textset.ks" into the given directory and then records that
// path.
TEST_F(TextsetExportTest, BeforeAnyReadItWritesToTheStartDirectory) {
    TextBoxDocument document = startedDocument();
    ASSERT_TRUE(document.storeWorking(u"m"));
    EXPECT_TRUE(document.hasUnsavedChanges());
    ASSERT_TRUE(exportTextset(document, dir_));
    EXPECT_FALSE(document.hasUnsavedChanges());
    EXPECT_EQ(document.textsetPath, dir_ + "textset.ks");
    const std::vector<uint8_t> first = fileBytes(dir_ + "textset.ks");
    EXPECT_EQ(first, writeTextset(document));
    // The name is kept, and exporting again writes the same bytes.
    ASSERT_TRUE(exportTextset(document, dir_ + "elsewhere/"));
    EXPECT_EQ(fileBytes(dir_ + "textset.ks"), first);
}

// A document read from a file exports back to that file.
TEST_F(TextsetExportTest, ExportOverwritesTheFileRead) {
    const std::string path = dir_ + "game/textset.ks";
    fs::create_directories(dir_ + "game");
    TextBoxDocument document = startedDocument();
    document.storeWorking(u"m");
    document.textsetPath = path;
    ASSERT_TRUE(exportTextset(document, dir_));
    TextBoxDocument read = startedDocument();
    ASSERT_TRUE(readTextsetFile(path, read));
    EXPECT_EQ(read.textsetPath, path);
    read.working.left = 5;
    ASSERT_TRUE(read.storeWorking(u"n"));
    ASSERT_TRUE(exportTextset(read, dir_));
    // The start directory gets no file of its own.
    EXPECT_FALSE(fs::exists(dir_ + "textset.ks"));
    EXPECT_EQ(fileBytes(path), writeTextset(read));
}

// A failed export must leave the existing file untouched, and leave no temporary file behind.
TEST_F(TextsetExportTest, AFailedExportKeepsTheOldFile) {
    // The disk fills up after 16 bytes: the file exists, but its
    // replacement cannot be written.
    const std::string path = dir_ + "textset.ks";
    TextBoxDocument document = startedDocument();
    document.storeWorking(u"m");
    document.textsetPath = path;
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("old", file);
        std::fclose(file);
    }
    {
        // The braces bound the limit's lifetime, so the checks after the block run without it.
        quorvale_test::FileSizeLimit full(16);
        ASSERT_TRUE(full.active());
        EXPECT_FALSE(exportTextset(document, dir_));
    }
    // The failure keeps the unsaved flag set.
    EXPECT_TRUE(document.hasUnsavedChanges());
    EXPECT_EQ(fileBytes(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
    // Only the original file remains in the directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
        << "a stray temporary file";
    // A target that is a folder is not replaced by a file.
    document.textsetPath = dir_;
    // Export fails, and the directory at the target path is left standing.
    EXPECT_FALSE(exportTextset(document, dir_));
    EXPECT_TRUE(fs::is_directory(dir_));
}

} // namespace
} // namespace quorvale
