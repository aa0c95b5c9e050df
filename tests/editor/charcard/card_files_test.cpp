// The ".acd" project file and the ".kad" dictionary.
#include "../common/act_as_nobody.h"
#include "../common/file_size_limit.h"
#include "charcard/card_files.h"
#include "common/little_endian.h"
#include "common/safe_write.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace quorvale {
namespace {

namespace fs = std::filesystem;

// Each test gets its own folder from mkdtemp, and card_ starts on an image path in it. The project
// and dictionary files the tests check are named beside that image, and TearDown removes the whole
// folder.
class CardFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "card-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, so it needs the writable buffer of pattern. If it
        // fails, the ASSERT returns from SetUp before dir_ is set.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        card_.startImage(dir_ + "/card.png", true);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string dir_;
    CharCard card_;
};

// The saved size, 1520 bytes, is 95 rectangles of 16 bytes each: four 32-bit values per rectangle,
// as ShortAndLongFiles reads them. Loading into a second card must give back every value exactly.
TEST_F(CardFilesTest, SaveAndLoadRestoreEveryRectangle) {
    // The values run from negative to near the lowest 32-bit integer, so sign and full width must
    // both survive the round trip.
    for (int i = 0; i < CharCard::kCharacters; ++i)
        card_.rects[i] = CharRect{i - 50, -i, i * 1000, -2147483647 + i};
    ASSERT_TRUE(saveCardProject(card_));
    EXPECT_EQ(fs::file_size(dir_ + "/card.acd"), 1520u);
    CharCard again;
    again.startImage(dir_ + "/card.png", true);
    ASSERT_TRUE(loadCardProject(again));
    EXPECT_EQ(again.rects, card_.rects);
}

TEST_F(CardFilesTest, ShortAndLongFiles) {
    ByteWriter w;
    for (int32_t v : {1, 2, 3, 4})
        w.writeInt32(v);
    w.writeByte(0x7F); // one byte of the next rectangle's left edge
    std::vector<uint8_t> bytes = w.take();
    // With a length of 16, only rectangle 0 is read, in the order left, top, right, bottom.
    // Rectangle 1 stays default.
    readCardProject(bytes.data(), 16, card_);
    EXPECT_EQ(card_.rects[0], (CharRect{1, 2, 3, 4}));
    EXPECT_EQ(card_.rects[1], CharRect{});
    // The seventeenth byte alone still lands in rects[1].left as its low byte, so a cut-off value
    // is read from the bytes there are.
    readCardProject(bytes.data(), 17, card_);
    EXPECT_EQ(card_.rects[1].left, 0x7F);
    std::vector<uint8_t> longer(2000, 0);
    // 1516 is 94 * 16 + 12, the fourth value of the last rectangle. The 480 bytes past 1520 must
    // be ignored, and the zero bytes before it overwrite the rectangles read earlier, rects[0]
    // among them.
    longer[1516] = 9; // the tilde's bottom
    readCardProject(longer.data(), longer.size(), card_);
    EXPECT_EQ(card_.rects[94].bottom, 9);
    EXPECT_EQ(card_.rects[0], CharRect{});
}

TEST_F(CardFilesTest, MissingProjectFileLeavesNoRectangles) {
    // A missing file converts to false and reports Unread, each time it is asked.
    EXPECT_FALSE(loadCardProject(card_));
    EXPECT_EQ(loadCardProject(card_).condition, FileCondition::Unread);
    for (const CharRect& r : card_.rects)
        EXPECT_EQ(r, CharRect{});
}

// Any size but kCardProjectSize is reported Damaged, yet the load still converts to true. The save
// that follows must keep the original as card.acd.bak.
TEST_F(CardFilesTest, FilesOfAnotherSizeAreDamagedAndKeptBeforeTheFirstSave) {
    struct Case {
        const char* what;
        size_t size;
        FileCondition condition;
    };
    for (const Case& c : {Case{"empty", 0, FileCondition::Damaged},
                          Case{"cut after the space", 16, FileCondition::Damaged},
                          Case{"one byte short", kCardProjectSize - 1, FileCondition::Damaged},
                          Case{"whole", kCardProjectSize, FileCondition::Whole},
                          Case{"one byte more", kCardProjectSize + 1, FileCondition::Damaged}}) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case, so a backup left by an earlier case cannot satisfy the
        // backup checks.
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        std::vector<uint8_t> file(c.size);
        for (size_t i = 0; i < file.size(); ++i)
            file[i] = static_cast<uint8_t>(i % 16 == 8 ? 1 + i / 16 : 0); // every right edge set
        ASSERT_TRUE(writeFileSafely(dir_ + "/card.acd", file));
        card_.startImage(dir_ + "/card.png", true);
        const LoadResult read = loadCardProject(card_);
        EXPECT_TRUE(read);
        EXPECT_EQ(read.condition, c.condition);
        // What the file holds of whole rectangles is read.
        for (size_t i = 0; i < CharCard::kCharacters; ++i)
            EXPECT_EQ(card_.isSet(static_cast<int32_t>(i)), 16 * i + 8 < c.size) << i;
        card_.rects[5] = CharRect{1, 2, 3, 4};
        ASSERT_TRUE(saveCardProject(card_));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(readWholeFile(dir_ + "/card.acd", bytes));
        EXPECT_EQ(bytes, writeCardProject(card_));
        // The backup exists only for Damaged files, and it holds the original bytes unchanged.
        EXPECT_EQ(fs::exists(dir_ + "/card.acd.bak"), c.condition == FileCondition::Damaged);
        if (c.condition == FileCondition::Damaged) {
            ASSERT_TRUE(readWholeFile(dir_ + "/card.acd.bak", bytes));
            EXPECT_EQ(bytes, file);
        }
        // A second save after the backup must not make another one.
        ASSERT_TRUE(saveCardProject(card_));
        EXPECT_FALSE(fs::exists(dir_ + "/card.acd.1.bak")) << "kept once";
    }
}

TEST_F(CardFilesTest, DictionaryMatchesTheSample) {
    card_.rects[1] = CharRect{0, 0, 8, 16}; // "!"
    // Entries run in character order from the space to the tilde, each a %[ ... ] block with CRLF
    // line ends. Width and height come from right minus left and bottom minus top. Every entry but
    // the last ends in a comma.
    const std::u16string text = buildCardDictionary(card_);
    const std::u16string head =
        u"%[\r\n \" \" => %[\r\n  \"left\" => int 0,\r\n  \"top\" => int 0,\r\n"
        u"  \"width\" => int 0,\r\n  \"height\" => int 0\r\n ],\r\n"
        u" \"!\" => %[\r\n  \"left\" => int 0,\r\n  \"top\" => int 0,\r\n"
        u"  \"width\" => int 8,\r\n  \"height\" => int 16\r\n ],\r\n \"\\\"\" => %[\r\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    const std::u16string tail = u" \"~\" => %[\r\n  \"left\" => int 0,\r\n  \"top\" => int 0,\r\n"
                                u"  \"width\" => int 0,\r\n  \"height\" => int 0\r\n ]\r\n]\r\n";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_NE(text.find(u" \"\\\\\" => %[\r\n"), std::u16string::npos) << "the backslash";
    // Only the double quote and the backslash are escaped.
    EXPECT_NE(text.find(u" \"'\" => %["), std::u16string::npos);
    EXPECT_NE(text.find(u" \"/\" => %["), std::u16string::npos);
    // The pattern closes every entry once, escaped keys too, so it counts one hit per character:
    // 95.
    size_t entries = 0;
    for (size_t at = text.find(u"\" => %["); at != std::u16string::npos;
         at = text.find(u"\" => %[", at + 1))
        ++entries;
    EXPECT_EQ(entries, 95u);
}

TEST_F(CardFilesTest, DictionaryFileByteForByte) {
    card_.rects[1] = CharRect{0, 0, 8, 16};
    // 33 is the index of "A". Its width is 3 - (-5) = 8 and its height is -1 - 7 = -8, and a
    // negative height is written as it is.
    card_.rects[33] = CharRect{-5, 7, 3, -1}; // "A": width 8, height -8
    ASSERT_TRUE(exportCardDictionary(card_));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readWholeFile(dir_ + "/card.kad", bytes));
    EXPECT_EQ(bytes, utf16leWithBom(buildCardDictionary(card_)));
    // The file starts with the UTF-16 little-endian byte order mark, FF FE.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);
    const std::u16string text = buildCardDictionary(card_);
    EXPECT_NE(text.find(u" \"A\" => %[\r\n  \"left\" => int -5,\r\n  \"top\" => int 7,\r\n"
                        u"  \"width\" => int 8,\r\n  \"height\" => int -8\r\n"),
              std::u16string::npos);
}

TEST_F(CardFilesTest, FileNamesDropFourCharacters) {
    CharCard jpeg;
    jpeg.startImage(dir_ + "/card.jpeg", true);
    ASSERT_TRUE(saveCardProject(jpeg));
    // The name drops the image name's last four characters and adds "acd". So "card.jpeg" loses
    // "jpeg" and keeps its dot, giving "card..acd".
    EXPECT_TRUE(fs::exists(dir_ + "/card..acd"));
}

TEST_F(CardFilesTest, FailedSavesKeepTheOldFiles) {
    // Saved once; then the card changes and every later save fails on the
    // very files whose bytes are checked.
    card_.rects[33] = CharRect{16, 0, 24, 16};
    ASSERT_TRUE(saveCardProject(card_));
    ASSERT_TRUE(exportCardDictionary(card_));
    std::vector<uint8_t> acd, kad;
    ASSERT_TRUE(readWholeFile(dir_ + "/card.acd", acd));
    ASSERT_TRUE(readWholeFile(dir_ + "/card.kad", kad));
    card_.rects[33] = CharRect{};
    card_.rects[34] = CharRect{1, 2, 3, 4};
    const auto keptAsTheyWere = [&] {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(readWholeFile(dir_ + "/card.acd", bytes));
        EXPECT_EQ(bytes, acd);
        EXPECT_TRUE(readWholeFile(dir_ + "/card.kad", bytes));
        EXPECT_EQ(bytes, kad);
        // Exactly two entries, the old project and dictionary, mean no partial or temporary file
        // remains. No image file was ever written into the folder.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2)
            << "no temporary file left behind";
    };
    {
        SCOPED_TRACE("the disk fills up after 1000 bytes");
        {
            // 1000 bytes is below the 1520-byte project file. The limit ends with the inner block,
            // before the files are read back.
            quorvale_test::FileSizeLimit full(1000); // below both files' sizes
            ASSERT_TRUE(full.active());
            EXPECT_FALSE(saveCardProject(card_));
            EXPECT_FALSE(exportCardDictionary(card_));
        }
        keptAsTheyWere();
    }
    {
        SCOPED_TRACE("the files are read-only, the folder is not");
        // With the folder writable, a new file renamed over a 0444 file would still succeed. So
        // the expected failures require the saves to refuse a read-only target themselves.
        ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
        ASSERT_EQ(::chmod((dir_ + "/card.acd").c_str(), 0444), 0);
        ASSERT_EQ(::chmod((dir_ + "/card.kad").c_str(), 0444), 0);
        quorvale_test::ActAsNobody nobody;
        // A privileged process ignores file modes, so the case is skipped when privileges cannot
        // be dropped.
        if (!nobody.unprivileged())
            GTEST_SKIP() << nobody.why();
        EXPECT_FALSE(saveCardProject(card_));
        EXPECT_FALSE(exportCardDictionary(card_));
        keptAsTheyWere();
    }
}

TEST_F(CardFilesTest, UnwritablePlacesFail) {
    CharCard elsewhere = card_;
    elsewhere.imagePath = dir_ + "/missing/card.png";
    EXPECT_FALSE(saveCardProject(elsewhere));
    EXPECT_FALSE(exportCardDictionary(elsewhere));
    // A project file that is a folder cannot be replaced either.
    fs::create_directory(dir_ + "/other.acd");
    CharCard folder = card_;
    folder.imagePath = dir_ + "/other.png";
    EXPECT_FALSE(saveCardProject(folder));
    EXPECT_TRUE(fs::is_directory(dir_ + "/other.acd"));
}

TEST_F(CardFilesTest, NothingWithoutAnImage) {
    CharCard none;
    none.imagePath = dir_ + "/card.png";
    // A card whose image was never started saves and exports as successes but writes no file.
    EXPECT_TRUE(saveCardProject(none));
    EXPECT_TRUE(exportCardDictionary(none));
    EXPECT_FALSE(fs::exists(dir_ + "/card.acd"));
    EXPECT_FALSE(fs::exists(dir_ + "/card.kad"));
}

} // namespace
} // namespace quorvale
