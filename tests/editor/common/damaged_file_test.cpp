// A damaged project file's bytes are kept beside it before the first save
// over it, and never over an existing file.
#include "act_as_nobody.h"
#include "common/damaged_file.h"
#include "common/safe_write.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace quorvale {
namespace {

namespace fs = std::filesystem;

class DamagedFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "damaged-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        ::chmod(dir_.c_str(), 0700);
        fs::remove_all(dir_);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    std::vector<uint8_t> bytesOf(const std::string& name) const {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(readWholeFile(path(name), bytes)) << name;
        return bytes;
    }
    size_t files() const {
        return static_cast<size_t>(
            std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }
    std::string dir_;
};

TEST_F(DamagedFileTest, BackupsTakeTheFirstFreeName) {
    const std::string walk = path("walk.kasd");
    std::string kept;
    // Each backup goes to the next free name; what holds a name (a file, a
    // folder, a dangling link) is left as it was.
    ASSERT_TRUE(writeFileSafely(walk, {1, 2, 3}));
    ASSERT_TRUE(keepBackup(walk, kept));
    EXPECT_EQ(kept, walk + ".bak");
    ASSERT_TRUE(writeFileSafely(walk, {4, 5}));
    fs::create_directory(path("walk.kasd.2.bak"));
    ASSERT_EQ(::symlink("nowhere", path("walk.kasd.3.bak").c_str()), 0);
    ASSERT_TRUE(keepBackup(walk, kept));
    EXPECT_EQ(kept, walk + ".1.bak");
    ASSERT_TRUE(writeFileSafely(walk, {6}));
    ASSERT_TRUE(keepBackup(walk, kept));
    EXPECT_EQ(kept, walk + ".4.bak");
    EXPECT_EQ(bytesOf("walk.kasd.bak"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(bytesOf("walk.kasd.1.bak"), (std::vector<uint8_t>{4, 5}));
    EXPECT_EQ(bytesOf("walk.kasd.4.bak"), (std::vector<uint8_t>{6}));
    EXPECT_EQ(bytesOf("walk.kasd"), (std::vector<uint8_t>{6}));
    EXPECT_TRUE(fs::is_directory(path("walk.kasd.2.bak")));
    EXPECT_TRUE(fs::is_symlink(path("walk.kasd.3.bak")));
    EXPECT_FALSE(fs::exists(path("nowhere"))) << "a dangling link is not followed";
    EXPECT_EQ(files(), 6u) << "no temporary file left behind";
    // An empty file is kept as it is.
    ASSERT_TRUE(writeFileSafely(path("card.acd"), {}));
    ASSERT_TRUE(keepBackup(path("card.acd"), kept));
    EXPECT_EQ(kept, path("card.acd.bak"));
    EXPECT_TRUE(bytesOf("card.acd.bak").empty());
    // Nothing there: nothing to keep, and that is no failure.
    ASSERT_TRUE(keepBackup(path("none.kasd"), kept));
    EXPECT_EQ(kept, "");
    EXPECT_FALSE(fs::exists(path("none.kasd.bak")));
}

TEST_F(DamagedFileTest, ABackupThatCannotBeWrittenFails) {
    const std::string walk = path("walk.kasd");
    ASSERT_TRUE(writeFileSafely(walk, {1, 2, 3}));
    std::string kept = "old";
    // Every name taken.
    for (int n = 0; n < 1000; ++n)
        fs::create_directory(n == 0 ? walk + ".bak" : walk + "." + std::to_string(n) + ".bak");
    EXPECT_FALSE(keepBackup(walk, kept));
    EXPECT_EQ(kept, "");
    fs::remove(walk + ".bak");
    // A folder the user may not write.
    ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
    {
        quorvale_test::ActAsNobody nobody;
        if (!nobody.unprivileged())
            GTEST_SKIP() << nobody.why();
        EXPECT_FALSE(keepBackup(walk, kept));
        DamagedFile damaged;
        damaged.loaded({FileCondition::Damaged});
        EXPECT_FALSE(damaged.beforeSave(walk));
        EXPECT_TRUE(damaged.pending()) << "the next save tries again";
    }
    EXPECT_FALSE(fs::exists(walk + ".bak"));
}

TEST_F(DamagedFileTest, KeptOnceBeforeTheFirstSaveAfterADamagedRead) {
    const std::string walk = path("walk.kasd");
    ASSERT_TRUE(writeFileSafely(walk, {9, 9}));
    DamagedFile file;
    // Whole or missing files are never kept.
    for (FileCondition condition : {FileCondition::Unread, FileCondition::Whole}) {
        file.loaded({condition});
        EXPECT_FALSE(file.pending());
        EXPECT_TRUE(file.beforeSave(walk));
    }
    EXPECT_EQ(files(), 1u);
    file.loaded({FileCondition::Damaged});
    EXPECT_TRUE(file.pending());
    ASSERT_TRUE(file.beforeSave(walk));
    EXPECT_FALSE(file.pending());
    EXPECT_EQ(file.backupPath(), walk + ".bak");
    ASSERT_TRUE(writeFileSafely(walk, {1}));
    ASSERT_TRUE(file.beforeSave(walk));
    EXPECT_EQ(files(), 2u) << "later saves keep nothing more";
    EXPECT_EQ(bytesOf("walk.kasd.bak"), (std::vector<uint8_t>{9, 9}));
    // A damaged file read again is kept again, beside the first backup.
    file.loaded({FileCondition::Damaged});
    ASSERT_TRUE(file.beforeSave(walk));
    EXPECT_EQ(file.backupPath(), walk + ".1.bak");
    EXPECT_EQ(bytesOf("walk.kasd.1.bak"), (std::vector<uint8_t>{1}));
    // A new load forgets a damaged file not yet kept.
    file.loaded({FileCondition::Damaged});
    file.loaded({FileCondition::Whole});
    ASSERT_TRUE(file.beforeSave(walk));
    EXPECT_EQ(files(), 3u);
}

} // namespace
} // namespace quorvale
