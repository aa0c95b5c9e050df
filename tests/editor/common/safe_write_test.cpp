// Files are replaced whole or not at all.
#include "common/file_names.h"
#include "common/safe_write.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace quorvale {
namespace {

namespace fs = std::filesystem;

class SafeWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quorvale-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const char* name) const { return (fs::path(dir_) / name).string(); }
    std::string dir_;
};

TEST_F(SafeWriteTest, WritesAndReplacesKeepingPermissions) {
    const std::string file = path("a.kasd");
    ASSERT_TRUE(writeFileSafely(file, {1, 2, 3}));
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(writeFileSafely(file, {4, 5}));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readWholeFile(file, bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{4, 5}));
    struct stat info;
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
        << "no temporary file left behind";
}

TEST_F(SafeWriteTest, FailureMidwayLeavesTheOldFileIntact) {
    const std::string file = path("a.asd");
    const std::vector<uint8_t> old(100, 7);
    ASSERT_TRUE(writeFileSafely(file, old));
    // Files may grow to 1000 bytes only: the write of 5000 fails partway.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = 1000;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = writeFileSafely(file, std::vector<uint8_t>(5000, 9));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readWholeFile(file, bytes));
    EXPECT_EQ(bytes, old);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(SafeWriteTest, UnwritablePlacesFail) {
    EXPECT_FALSE(writeFileSafely(path("missing/a.kasd"), {1}));
    EXPECT_FALSE(writeFileSafely(dir_, {1})) << "a folder is not replaced";
    // A file in a folder where nothing can be created stays as it is.
    std::vector<uint8_t> before, after;
    ASSERT_TRUE(readWholeFile("/proc/version", before));
    EXPECT_FALSE(writeFileSafely("/proc/version", {1}));
    ASSERT_TRUE(readWholeFile("/proc/version", after));
    EXPECT_EQ(before, after);
}

TEST_F(SafeWriteTest, ReadingMissingOrFolderFails) {
    std::vector<uint8_t> bytes{1};
    EXPECT_FALSE(readWholeFile(path("none"), bytes));
    EXPECT_FALSE(readWholeFile(dir_, bytes));
    EXPECT_EQ(bytes, std::vector<uint8_t>{1});
}

TEST(FileNames, DropTheLastFourCharacters) {
    struct Case {
        const char* image;
        const char* extension;
        const char* expected;
    };
    for (const Case& c :
         {Case{"/p/walk.png", ".kasd", "/p/walk.kasd"}, Case{"/p/a.jpg", ".kasd", "/p/a.kasd"},
          Case{"/p/card.jpeg", ".acd", "/p/card..acd"}, Case{"/p/图片.png", ".asd", "/p/图片.asd"},
          Case{"/p/x图片画", ".asd", "/p/.asd"}, Case{"ab", ".asd", ".asd"}})
        EXPECT_EQ(besideImage(c.image, c.extension), c.expected) << c.image;
}

} // namespace
} // namespace quorvale
