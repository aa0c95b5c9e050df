// Files are replaced whole or not at all.
#include "act_as_nobody.h"
#include "common/file_names.h"
#include "common/safe_write.h"
#include "file_size_limit.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

/// Calls of umask in this test program. The process-wide mask is never
/// changed by a save (another thread creating a file at that moment would
/// get the wrong permissions).
int umaskCalls = 0;

extern "C" mode_t umask(mode_t mask) {
    ++umaskCalls;
    using Umask = mode_t (*)(mode_t);
    static const Umask real = reinterpret_cast<Umask>(dlsym(RTLD_NEXT, "umask"));
    return real(mask);
}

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

TEST_F(SafeWriteTest, NamesAsLongAsAFolderEntryMayBe) {
    // 255 bytes: 82 Chinese characters of three bytes each, five digits
    // and ".acd" (a temporary file beside it cannot add a suffix to this).
    std::string name;
    for (int i = 0; i < 82; ++i)
        name += "图";
    name += "12345.acd";
    ASSERT_EQ(name.size(), 255u);
    const std::string file = path(name.c_str());
    ASSERT_TRUE(writeFileSafely(file, {1, 2}));
    ASSERT_TRUE(writeFileSafely(file, {3}));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readWholeFile(file, bytes));
    EXPECT_EQ(bytes, std::vector<uint8_t>{3});
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(SafeWriteTest, NewFilesGetTheUmasksPermissionsWithoutChangingIt) {
    const mode_t saved = ::umask(027);
    umaskCalls = 0;
    const std::string file = path("new.kad");
    const bool written = writeFileSafely(file, {1});
    const int calls = umaskCalls;
    ::umask(saved);
    ASSERT_TRUE(written);
    EXPECT_EQ(calls, 0) << "the umask was changed to be read";
    struct stat info;
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

/// What a save does to files its user may or may not write, run as an
/// unprivileged user. Each case lays out `dir`, saves to `save` and checks
/// where the bytes went.
TEST_F(SafeWriteTest, PermissionsAndLinks) {
    const std::vector<uint8_t> old{1, 1, 1}, fresh{2, 2};
    struct Case {
        const char* what;
        const char* save; ///< path in the case's folder
        bool written;
        const char* holder; ///< the file that then holds `fresh`, or keeps `old`
    };
    const Case cases[] = {
        {"a read-only file", "ro.acd", false, "ro.acd"},
        {"a link to a file", "link.acd", true, "data/real.acd"},
        {"a chain of relative links", "chain.acd", true, "data/real.acd"},
        {"a link to a read-only file", "rolink.acd", false, "ro.acd"},
        {"a link to a file yet to be made", "dangling.acd", true, "data/new.acd"},
        {"a file in a read-only folder", "locked/in.acd", false, "locked/in.acd"},
        {"a file in a missing folder", "missing/in.acd", false, nullptr},
        {"a link into a missing folder", "lost.acd", false, nullptr},
        {"a loop of links", "loop1.acd", false, nullptr},
    };
    // The folder belongs to the unprivileged user, who lays it out.
    ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
    quorvale_test::ActAsNobody nobody;
    if (!nobody.unprivileged())
        GTEST_SKIP() << nobody.why();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path d = fs::path(dir_) / std::to_string(&c - cases);
        fs::create_directories(d / "data");
        fs::create_directories(d / "locked");
        ASSERT_TRUE(writeFileSafely((d / "ro.acd").string(), old));
        ASSERT_TRUE(writeFileSafely((d / "data/real.acd").string(), old));
        ASSERT_TRUE(writeFileSafely((d / "locked/in.acd").string(), old));
        ASSERT_EQ(::chmod((d / "ro.acd").c_str(), 0444), 0);
        ASSERT_EQ(::chmod((d / "data/real.acd").c_str(), 0604), 0);
        ASSERT_EQ(::chmod((d / "locked").c_str(), 0555), 0);
        fs::create_symlink(d / "data/real.acd", d / "link.acd");
        fs::create_symlink("link.acd", d / "chain1.acd");
        fs::create_symlink("chain1.acd", d / "chain.acd");
        fs::create_symlink("ro.acd", d / "rolink.acd");
        fs::create_symlink("data/new.acd", d / "dangling.acd");
        fs::create_symlink("missing/new.acd", d / "lost.acd");
        fs::create_symlink("loop2.acd", d / "loop1.acd");
        fs::create_symlink("loop1.acd", d / "loop2.acd");
        struct stat before;
        if (c.holder)
            ::stat((d / c.holder).c_str(), &before);

        EXPECT_EQ(writeFileSafely((d / c.save).string(), fresh), c.written);

        if (c.holder) {
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(readWholeFile((d / c.holder).string(), bytes));
            EXPECT_EQ(bytes, c.written ? fresh : old);
            struct stat after;
            ASSERT_EQ(::stat((d / c.holder).c_str(), &after), 0);
            if (!c.written) {
                EXPECT_EQ(after.st_ino, before.st_ino) << "the old file itself is kept";
            } else if (std::string(c.holder) == "data/real.acd") {
                EXPECT_EQ(after.st_mode & 07777, 0604u) << "its permissions too";
            }
        }
        // Links stay links, and no temporary file is left anywhere.
        for (const char* link :
             {"link.acd", "chain.acd", "rolink.acd", "dangling.acd", "loop1.acd", "loop2.acd"})
            EXPECT_TRUE(fs::is_symlink(d / link)) << link;
        size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(d))
            files += entry.is_symlink() || entry.is_regular_file() ? 1 : 0;
        EXPECT_EQ(files, 11u + (std::string(c.save) == "dangling.acd" ? 1 : 0));
        ::chmod((d / "locked").c_str(), 0755);
    }
}

TEST_F(SafeWriteTest, AReplacementNotTheOwnersLosesItsSetIdBits) {
    // Root's file that anyone may write, with the set-user and set-group
    // bits: another user may replace it, but the replacement is theirs, and
    // must not run as them for whoever starts it.
    const std::string file = path("shared.acd");
    ASSERT_TRUE(writeFileSafely(file, {1}));
    ASSERT_EQ(::chmod(file.c_str(), 06666), 0);
    ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's file needs root to lay out";
    quorvale_test::ActAsNobody nobody;
    if (!nobody.unprivileged())
        GTEST_SKIP() << nobody.why();
    ASSERT_TRUE(writeFileSafely(file, {2}));
    struct stat info;
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, quorvale_test::ActAsNobody::kNobody);
    EXPECT_EQ(info.st_mode & 07777, 0666u);
}

TEST_F(SafeWriteTest, FailureMidwayLeavesTheOldFileIntact) {
    const std::string file = path("a.asd");
    const std::vector<uint8_t> old(100, 7);
    ASSERT_TRUE(writeFileSafely(file, old));
    // Files may grow to 1000 bytes only: the write of 5000 fails partway.
    {
        quorvale_test::FileSizeLimit full(1000);
        ASSERT_TRUE(full.active());
        EXPECT_FALSE(writeFileSafely(file, std::vector<uint8_t>(5000, 9)));
    }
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

TEST_F(SafeWriteTest, ReadingAnythingButAPlainFileFails) {
    // A FIFO without a writer would block the read for ever; a link to an
    // endless device would fill the memory.
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", path("zero"));
    std::vector<uint8_t> bytes{1};
    for (const std::string& name : {path("none"), dir_, path("fifo"), path("zero")})
        EXPECT_FALSE(readWholeFile(name, bytes)) << name;
    EXPECT_EQ(bytes, std::vector<uint8_t>{1});
    // A link to a plain file is read through.
    ASSERT_TRUE(writeFileSafely(path("plain"), {7, 8}));
    fs::create_symlink(path("plain"), path("link"));
    ASSERT_TRUE(readWholeFile(path("link"), bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{7, 8}));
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
