/*
 * Runs copy_file_whole on real files in temporary directories and judges it by what is left on
 * disk. The inode of the target tells whether an existing file was kept or another one took its
 * place, its bytes tell whether the copy is whole, and the directory listing shows whether a
 * working file was left behind. The cases cover targets that are missing, partial, complete or
 * wrong, sources that are missing or don't match the stated size or checksum, the permissions of
 * the copy, and two threads copying to one name.
 */
#include "tavelin/media/file_copy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "tavelin/core/sha256.h"
#include "tavelin_test/support.h"

namespace tavelin::media {
namespace {

namespace fs = std::filesystem;

// A set, because directory_iterator gives names in no fixed order. A leftover temporary file shows
// up as an extra name.
std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

// A failed stat is reported but doesn't stop the test; the zeroed struct then makes the result 0.
ino_t inode_of(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_ino;
}

const std::string kBytes(300'000, 'a');

TEST(CopyFileWhole, WhatIsAtTheFinalNameIsKeptOnlyWhenWhole) {
    const std::string wrong(kBytes.size(), 'b');
    struct Case {
        const char* name;
        std::optional<std::string> there;
        WholeFile whole;
        AtTarget at;
        // True when the file already at the target must survive, which shows as an unchanged
        // inode.
        bool kept;
    };
    const Case cases[] = {
        {"nothing there", std::nullopt, {}, AtTarget::KeepWhole, false},
        {"half a copy", kBytes.substr(0, kBytes.size() / 2), {}, AtTarget::KeepWhole, false},
        {"a whole copy", kBytes, {}, AtTarget::KeepWhole, true},
        {"the size but other bytes, no checksum", wrong, {}, AtTarget::KeepWhole, true},
        {"the size but other bytes, checksum given", wrong,
         WholeFile{std::nullopt, core::sha256_hex(kBytes)}, AtTarget::KeepWhole, false},
        {"a whole copy by its checksum", kBytes, WholeFile{std::nullopt, core::sha256_hex(kBytes)},
         AtTarget::KeepWhole, true},
        {"a whole copy picked again", kBytes, {}, AtTarget::Replace, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        test::write_file(dir / "from.wav", kBytes);
        const fs::path to = dir / "to.wav";
        if (c.there) test::write_file(to, *c.there);
        // 0 stands for no file before, so the comparison below comes out false, as the "nothing
        // there" case wants.
        const ino_t before = c.there ? inode_of(to) : 0;
        ASSERT_TRUE(copy_file_whole(dir / "from.wav", to, c.whole, c.at));
        EXPECT_EQ(inode_of(to) == before, c.kept);
        // Only a replaced file must equal the source: the same-size case without a checksum
        // rightly keeps its 'b' bytes.
        if (!c.kept) {
            EXPECT_EQ(test::read_file(to), kBytes);
        }
        EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"from.wav", "to.wav"}));
    }
}

// A source that doesn't match what the catalogue says leaves the target as it was and no
// temporary file behind.
TEST(CopyFileWhole, ACopyThatIsNotWholeLeavesTheTargetAsItWas) {
    // The first case asks for 300,001 bytes of a 300,000-byte source.
    const std::pair<const char*, WholeFile> cases[] = {
        {"shorter than the catalogue says", WholeFile{kBytes.size() + 1, std::nullopt}},
        {"another checksum", WholeFile{std::nullopt, core::sha256_hex("other")}},
    };
    for (const auto& [name, whole] : cases) {
        SCOPED_TRACE(name);
        test::TempDir dir;
        test::write_file(dir / "from.wav", kBytes);
        test::write_file(dir / "to.wav", "half");
        const auto copied = copy_file_whole(dir / "from.wav", dir / "to.wav", whole);
        ASSERT_FALSE(copied);
        EXPECT_NE(copied.error().message.find("isn't whole"), std::string::npos)
            << copied.error().message;
        EXPECT_EQ(test::read_file(dir / "to.wav"), "half");
        EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"from.wav", "to.wav"}));
    }
    test::TempDir dir;
    EXPECT_FALSE(copy_file_whole(dir / "gone.wav", dir / "to.wav"));
    EXPECT_TRUE(names_in(dir.path()).empty());
    fs::create_directory(dir / "folder");
    EXPECT_FALSE(copy_file_whole(dir / "folder", dir / "to.wav"));
    EXPECT_FALSE(fs::exists(dir / "to.wav"));
}

TEST(CopyFileWhole, TheCopyIsTheUsersAlone) {
    test::TempDir dir;
    test::write_file(dir / "from.wav", kBytes);
    // Wide-open source permissions make it visible if the mode were carried over; the copy must be
    // 0600.
    fs::permissions(dir / "from.wav", fs::perms::all);
    ASSERT_TRUE(copy_file_whole(dir / "from.wav", dir / "to.wav"));
    EXPECT_EQ(fs::status(dir / "to.wav").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST(CopyFileWhole, ACopyMadeBeforeServesOnceTheSourceIsGone) {
    test::TempDir dir;
    test::write_file(dir / "to.wav", kBytes);
    EXPECT_TRUE(copy_file_whole(dir / "gone.wav", dir / "to.wav"));
    // With a size to check by, an unchecked copy is no copy.
    EXPECT_FALSE(copy_file_whole(dir / "gone.wav", dir / "to.wav", WholeFile{1, std::nullopt}));
}

TEST(CopyFileWhole, TwoCopiesOfOneFileAtOnceEndWithOneWholeFile) {
    test::TempDir dir;
    // 8 MiB makes each copy last long enough that the two threads are likely to overlap.
    const std::string big(8 << 20, 'z');
    test::write_file(dir / "from.wav", big);
    for (int round = 0; round < 4; ++round) {
        fs::remove(dir / "to.wav");
        core::Result<void> a, b;
        std::thread other([&] { a = copy_file_whole(dir / "from.wav", dir / "to.wav"); });
        b = copy_file_whole(dir / "from.wav", dir / "to.wav");
        // Joining comes before reading a, which the other thread writes.
        other.join();
        EXPECT_TRUE(a);
        EXPECT_TRUE(b);
        EXPECT_EQ(test::read_file(dir / "to.wav"), big);
        EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"from.wav", "to.wav"}));
    }
}

}  // namespace
}  // namespace tavelin::media
