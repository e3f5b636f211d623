// Finding and reading the free library's index.
#include <gtest/gtest.h>

#include <fstream>

#include "library/free_library.h"
#include "tavelin_test/support.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;

// Creates missing parent folders too. The stream is a temporary, so the file is flushed and closed
// before the path is returned and a reader can open it.
fs::path with_index(const fs::path& dir, const std::string& text) {
    fs::create_directories(dir);
    std::ofstream(dir / "index.json") << text;
    return dir;
}

// One table row is one index. An unknown key such as "other" and trailing white space are
// accepted; an item without a title, a list that is an object, text after the JSON and plain text
// are refused.
TEST(FreeLibrary, ReadsAnIndexAndRefusesAnyFaultInIt) {
    tavelin::test::TempDir tmp;
    const struct {
        const char* text;
        bool reads;
    } cases[] = {
        {R"({"music": [{"title": "Calm", "file": "calm.mp3", "mood": "chill", "seconds": 61}],
             "other": 1})",
         true},
        {"{}  \n", true},
        {R"({"music": [{"file": "calm.mp3"}]})", false},
        {R"({"stickers": {}})", false},
        {"{} x", false},
        {"not json", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A folder for each row keeps the indexes apart and lets row 0 be read again after the
        // loop.
        const fs::path dir = with_index(tmp.path() / std::to_string(n++), c.text);
        const auto library = read_free_library_index(dir);
        EXPECT_EQ(library.has_value(), c.reads) << c.text;
        if (library) {
            EXPECT_EQ(library->folder, dir.string());
        }
    }
    const auto first = read_free_library_index(tmp.path() / "0");
    ASSERT_TRUE(first);
    ASSERT_EQ(first->music.size(), 1u);
    EXPECT_EQ(first->music[0].mood, "chill");
    EXPECT_EQ(first->music[0].seconds, 61);
    EXPECT_FALSE(read_free_library_index(tmp.path() / "none"));
}

// Unlike the reader, this call returns a plain library, so failure shows as empty lists and an
// empty folder.
TEST(FreeLibrary, TheGivenFolderComesFirstAndNothingReadableIsEmpty) {
    tavelin::test::TempDir tmp;
    const fs::path dir =
        with_index(tmp.path() / "lib", R"({"sounds": [{"title": "Pop", "file": "pop.wav"}]})");
    EXPECT_EQ(free_library_location(dir.string()).sounds.size(), 1u);
    EXPECT_EQ(free_library_location(dir.string()).folder, dir.string());
    const core::FreeLibrary none = free_library_location((tmp.path() / "missing").string());
    EXPECT_TRUE(none.music.empty() && none.sounds.empty() && none.stickers.empty());
    EXPECT_TRUE(none.folder.empty());
}

TEST(FreeLibrary, APacksItemsPointIntoThePackFromTheFolderThatHoldsThePacks) {
    std::vector<core::LibraryItem> items(2);
    items[0].title = "Cat", items[0].file = "cat.png", items[0].mood = "fun";
    items[0].group = "Pets";
    // A path with its own subfolder and an old folder already set: the pack name goes in front,
    // giving "Animals/dogs/dog.png", and "/old" is overwritten.
    items[1].title = "Dog", items[1].file = "dogs/dog.png", items[1].folder = "/old";
    const auto out = pack_item_paths(items, "Animals", "/data/stickers");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].file, "Animals/cat.png");
    EXPECT_EQ(out[0].folder, "/data/stickers");
    EXPECT_EQ(out[0].title, "Cat");
    EXPECT_EQ(out[0].mood, "fun");
    EXPECT_EQ(out[0].group, "Pets");
    EXPECT_EQ(out[1].file, "Animals/dogs/dog.png");
    EXPECT_EQ(out[1].folder, "/data/stickers");
    EXPECT_TRUE(pack_item_paths({}, "Animals", "/data").empty());
}

}  // namespace
}  // namespace tavelin::app
