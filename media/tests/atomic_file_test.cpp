#include "tavelin/media/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tavelin_test/support.h"

namespace tavelin::media {
namespace {

namespace fs = std::filesystem;

mode_t mode_of(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

// The umask can only take bits away: with none, every bit the writer asks for shows.
struct NoUmask {
    mode_t old = ::umask(0);
    ~NoUmask() { ::umask(old); }
};

TEST(ReplaceFile, ANewFileIsTheUsersAloneUnlessItIsMeantToBeShared) {
    NoUmask open_umask;
    test::TempDir dir;
    ASSERT_TRUE(replace_file(dir / "ai.json", dir / ".ai.tmp", "{}"));
    EXPECT_EQ(mode_of(dir / "ai.json"), 0600u);
    // An older file others could read is replaced by a private one.
    test::write_file(dir / "old.json", "old");
    fs::permissions(dir / "old.json", fs::perms::all);
    ASSERT_TRUE(replace_file(dir / "old.json", dir / ".old.tmp", "new"));
    EXPECT_EQ(mode_of(dir / "old.json"), 0600u);
    EXPECT_EQ(test::read_file(dir / "old.json"), "new");
    ASSERT_TRUE(replace_file(dir / "talk.srt", dir / ".srt.tmp", "1", FileAccess::Shared));
    EXPECT_EQ(mode_of(dir / "talk.srt"), 0666u);
}

TEST(PrivateFolders, OnlyTheMissingFoldersAreMadeEach0700) {
    NoUmask open_umask;
    test::TempDir dir;
    fs::create_directory(dir / "there");
    fs::permissions(dir / "there", fs::perms::all);
    std::error_code ec;
    make_private_folders(dir / "there" / "a" / "b", ec);
    EXPECT_FALSE(ec);
    EXPECT_EQ(mode_of(dir / "there"), 0777u);
    EXPECT_EQ(mode_of(dir / "there" / "a"), 0700u);
    EXPECT_EQ(mode_of(dir / "there" / "a" / "b"), 0700u);
    make_private_folders(dir / "there" / "a", ec);  // already there: no error
    EXPECT_FALSE(ec);
    // A file where a folder should be fails as create_directories does.
    test::write_file(dir / "file", "x");
    make_private_folders(dir / "file", ec);
    EXPECT_TRUE(ec);
    make_private_folders(dir / "file" / "below", ec);
    EXPECT_TRUE(ec);
    EXPECT_FALSE(fs::exists(dir / "file" / "below"));
}

}  // namespace
}  // namespace tavelin::media
