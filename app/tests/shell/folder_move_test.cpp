/*
 * Exercises the move from a folder named Quillmere to one named Tavelin, and the copy-then-remove
 * helpers, on real files in temporary folders. Each test builds a small tree with put, runs the
 * function under test and reads the outcome back with get. The rule they share is that a target
 * already present is kept, and a source that was not carried over stays where it was.
 */
#include "shell/folder_move.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tavelin_test/support.h"

using namespace tavelin::app;
namespace fs = std::filesystem;

namespace {

void put(const fs::path& p, const std::string& text) {
    // ofstream creates no folders, so the parents come first. The temporary stream closes at the
    // end of its statement, so the text is on disk before the test goes on.
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A missing file reads as an empty string, so a match with non-empty text also proves that the
// file exists.
std::string get(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(FolderMove, RenamesWhenTheNewFolderIsMissing) {
    tavelin::test::TempDir base;
    put(base / "Quillmere" / "Projects" / "p1.json", "{}");
    std::ostringstream err;
    move_old_data_folder(base.path(), err);
    EXPECT_FALSE(fs::exists(base / "Quillmere"));
    EXPECT_EQ(get(base / "Tavelin" / "Projects" / "p1.json"), "{}");
    EXPECT_EQ(err.str(), "");
}

TEST(FolderMove, MergesWithoutReplacingAndKeepsWhatCouldNotMove) {
    tavelin::test::TempDir base;
    fs::path old_dir = base / "Quillmere", new_dir = base / "Tavelin";
    put(old_dir / "app.log", "old log");
    put(old_dir / "ui.json", "old ui");
    put(old_dir / "Projects" / "a.json", "old a");
    put(old_dir / "Projects" / "b.json", "old b");
    put(old_dir / "Models" / "tiny.bin", "model");
    put(new_dir / "app.log", "new log");
    put(new_dir / "Projects" / "a.json", "new a");
    // fs::exists follows links and says false for this one, although the name ui.json is taken.
    fs::create_symlink(new_dir / "nowhere", new_dir / "ui.json");

    EXPECT_FALSE(move_folder_tree(old_dir, new_dir));
    EXPECT_EQ(get(new_dir / "app.log"), "new log");
    EXPECT_EQ(get(new_dir / "Projects" / "a.json"), "new a");
    EXPECT_EQ(get(new_dir / "Projects" / "b.json"), "old b");
    EXPECT_EQ(get(new_dir / "Models" / "tiny.bin"), "model");
    // Names already taken (even by a broken link) stay behind, and so does their folder.
    EXPECT_EQ(get(old_dir / "app.log"), "old log");
    EXPECT_EQ(get(old_dir / "ui.json"), "old ui");
    EXPECT_EQ(get(old_dir / "Projects" / "a.json"), "old a");
    EXPECT_FALSE(fs::exists(old_dir / "Projects" / "b.json"));
    // Everything in Models moved, so the folder goes too, while Projects stays because a.json is
    // still in it.
    EXPECT_FALSE(fs::exists(old_dir / "Models"));
    EXPECT_TRUE(fs::is_directory(old_dir));
}

TEST(FolderMove, NothingToDoWithoutAnOldFolder) {
    tavelin::test::TempDir base;
    put(base / "Quillmere", "a file, not a folder");
    // False comes back here as well as after a partial merge, so it does not tell by itself
    // whether anything moved.
    EXPECT_FALSE(move_folder_tree(base / "Quillmere", base / "Tavelin"));
    EXPECT_FALSE(fs::exists(base / "Tavelin"));
}

TEST(FolderMove, AFailureIsOneLineAndTheNextBaseIsStillMoved) {
    tavelin::test::TempDir dir;
    put(dir / "data" / "Quillmere" / "x", "x");
    fs::path data_base = dir / "data";
    std::ostringstream err;
    fs::create_directories(dir / "cache" / "Quillmere");
    put(dir / "cache" / "Quillmere" / "thumbs" / "t1", "t");
    // A new folder that is a file makes the merge fail for the data base.
    put(data_base / "Tavelin", "not a folder");
    migrate_old_data_folders(data_base, dir / "cache", err);
    std::string text = err.str();
    EXPECT_TRUE(text.starts_with("Tavelin: could not move the old Quillmere folder: ")) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    EXPECT_EQ(get(dir / "cache" / "Tavelin" / "thumbs" / "t1"), "t");
    EXPECT_EQ(get(data_base / "Quillmere" / "x"), "x");
}

TEST(FolderCopy, CopiesWithoutReplacingThenRemovesWholeCopies) {
    tavelin::test::TempDir dir;
    fs::path src = dir / "src", dst = dir / "dst";
    put(src / "a.txt", "aaa");
    put(src / "sub" / "b.txt", "bb");
    put(src / "same.txt", "source");
    // 28 bytes against the source's 6: the difference in length is what marks same.txt as not
    // copied.
    put(dst / "same.txt", "kept, longer than the source");
    EXPECT_FALSE(copy_dir_recursive(src, dst));
    EXPECT_EQ(get(dst / "a.txt"), "aaa");
    EXPECT_EQ(get(dst / "sub" / "b.txt"), "bb");
    EXPECT_EQ(get(dst / "same.txt"), "kept, longer than the source");
    EXPECT_FALSE(fs::exists(src / "a.txt"));
    EXPECT_FALSE(fs::exists(src / "sub"));
    // A target of another length means the source was not copied: it stays.
    EXPECT_EQ(get(src / "same.txt"), "source");
}

TEST(FolderCopy, RemovingSourcesNeverWalksIntoLinks) {
    tavelin::test::TempDir dir;
    put(dir / "elsewhere" / "keep.txt", "keep");
    // The target holds a real file with the same path and bytes, so a walk that followed the link
    // would take keep.txt for a finished copy and delete it from elsewhere.
    put(dir / "dst" / "link" / "keep.txt", "keep");
    fs::create_directories(dir / "src");
    fs::create_directory_symlink(dir / "elsewhere", dir / "src" / "link");
    remove_copied_sources(dir / "src", dir / "dst");
    EXPECT_EQ(get(dir / "elsewhere" / "keep.txt"), "keep");
}
