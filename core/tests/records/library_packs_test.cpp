/*
 * Checks which library files are accepted and how sticker and music packs are read from folders on
 * disk. The path and title tests work on names alone, while the pack tests build a temporary
 * folder and rewrite its pack.json between reads. Stickers can fall back to the pictures in the
 * folder.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "tavelin/core/records/library_packs.h"
#include "tavelin_test/support.h"

using namespace tavelin::core;
namespace fs = std::filesystem;

namespace {

// An absent pack and a pack without items both give an empty list, so tests that care about the
// difference check the optional itself.
std::vector<std::string> files_of(const std::optional<PackItems>& pack) {
    std::vector<std::string> out;
    if (pack)
        for (const auto& i : pack->second) out.push_back(i.file);
    return out;
}

TEST(LibraryFiles, OnlyFilesInsideTheirFolderAreKept) {
    struct Row {
        const char* file;
        bool inside;
    };
    // Only a path component that is exactly ".." climbs, so "..a.wav" is an ordinary name.
    // "pack/../../x.wav" goes down one folder and up two, which ends outside.
    for (const Row& r : std::initializer_list<Row>{{"a.wav", true},
                                                   {"pack/a.wav", true},
                                                   {"..a.wav", true},
                                                   {"", false},
                                                   {"/tmp/x.wav", false},
                                                   {"../../x.wav", false},
                                                   {"pack/../../x.wav", false}})
        EXPECT_EQ(is_library_file_inside(r.file), r.inside) << r.file;
}

TEST(LibraryFiles, TitlesFromFileNames) {
    EXPECT_EQ(library_item_from_file_name("big-red_heart.png", "Love")->title, "big red heart");
    EXPECT_EQ(library_item_from_file_name("big-red_heart.png", "Love")->group, "Love");
    // The whole name is the extension here, so the title is empty but there is still an item. A
    // name without an extension gives none.
    EXPECT_EQ(library_item_from_file_name(".png", "g")->title, "");
    EXPECT_FALSE(library_item_from_file_name("heart", "g"));
}

TEST(Packs, AStickerFolderWithoutPackJsonListsItsPicturesByName) {
    tavelin::test::TempDir dir;
    fs::create_directories(dir / "hearts");
    // The picture extension matches in either case, and notes.txt is left out. Each temporary
    // stream closes at the end of its statement, so the content is on disk before the read.
    for (const char* name : {"b.PNG", "a.png", "notes.txt"})
        std::ofstream(dir / "hearts" / name) << "x";
    EXPECT_EQ(files_of(read_sticker_pack(dir / "hearts")),
              (std::vector<std::string>{"a.png", "b.PNG"}));
    // A pack.json that is not JSON falls back to the pictures too.
    std::ofstream(dir / "hearts" / "pack.json") << "{nope";
    EXPECT_EQ(files_of(read_sticker_pack(dir / "hearts")).size(), 2u);

    fs::create_directories(dir / "empty");
    std::ofstream(dir / "empty" / "pack.json") << R"({"name":"E","stickers":[]})";
    EXPECT_FALSE(read_sticker_pack(dir / "empty")) << "no stickers and no pictures is no pack";
    EXPECT_FALSE(read_sticker_pack(dir / "missing"));
}

TEST(Packs, PackListsLeaveOutItemsThatPointOutside) {
    tavelin::test::TempDir dir;
    fs::create_directories(dir / "beats");
    std::ofstream(dir / "beats" / "pack.json")
        << R"({"name":"B","music":[{"title":"x","file":"../../x.wav"},{"title":"ok","file":"ok.wav"},)"
           R"({"title":"abs","file":"/tmp/x.wav"},{"title":"none","file":""}]})";
    // Items that point outside or have an empty file are dropped one by one, and the rest of the
    // pack stays.
    EXPECT_EQ(files_of(read_music_pack(dir / "beats")), std::vector<std::string>{"ok.wav"});
    std::ofstream(dir / "beats" / "pack.json") << R"({"name":"B","music":[]})";
    ASSERT_TRUE(read_music_pack(dir / "beats")) << "an empty list is a pack";
    std::ofstream(dir / "beats" / "pack.json") << R"({"music":[{"title":"no file"}]})";
    EXPECT_FALSE(read_music_pack(dir / "beats"));
    std::ofstream(dir / "beats" / "pack.json") << R"({"music":{}})";
    EXPECT_FALSE(read_music_pack(dir / "beats"));
}

}  // namespace
