/*
 * Checks how library items and the index that holds them are read from JSON. An item needs a title
 * and a file and takes defaults for the rest, while the index may lack any of its three lists. One
 * bad item in a known list makes the whole index fail.
 */
#include "tavelin/core/records/library.h"

#include <gtest/gtest.h>

#include "record_cases.h"

using namespace tavelin::core;
using namespace records_test;

namespace {

LibraryItem item(std::string title, std::string file, std::string mood = "", std::string group = "",
                 double seconds = 0.0) {
    // The last member is the folder, left absent. It has no place in the JSON form, which is why
    // an array of six elements is refused.
    return {std::move(title), std::move(file), std::move(mood), std::move(group), seconds, {}};
}

TEST(Library, ItemsTakeDefaultsAfterTitleAndFile) {
    // The numeric "Title" is skipped as an unknown key, so its wrong type does no harm. Negative
    // seconds are kept as they are.
    expect_reads<LibraryItem>({
        {R"({"title":"A","file":"a.mp3"})", item("A", "a.mp3")},
        {R"({"file":"a.mp3","seconds":95,"Title":1,"title":"A","mood":"calm","group":""})",
         item("A", "a.mp3", "calm", "", 95.0)},
        {R"(["A","a.mp3"])", item("A", "a.mp3")},
        {R"(["A","a.mp3","m","g",30])", item("A", "a.mp3", "m", "g", 30.0)},
        {R"({"title":"","file":"","seconds":-2.5})", item("", "", "", "", -2.5)},
    });
}

TEST(Library, ItemValueErrors) {
    // Defaults stand in for missing keys only, so an explicit null mood fails. ["A"] is reported
    // against all 5 elements, although two are enough.
    expect_value_errors<LibraryItem>({
        {R"({"title":"A"})", "missing field `file`"},
        {R"({"mood":"x"})", "missing field `title`"},
        {R"({"title":"A","file":"a","mood":null})", "invalid type: null, expected a string"},
        {R"({"title":"A","file":"a","seconds":"9"})", "invalid type: string \"9\", expected f64"},
        {R"(["A"])", "invalid length 1, expected struct LibraryItem with 5 elements"},
        {R"(["A","a",null,"g",30])", "invalid type: null, expected a string"},
        {R"(["A","a","m","g",30,1])", "invalid length 6, expected fewer elements in array"},
        {R"("a.mp3")", "invalid type: string \"a.mp3\", expected struct LibraryItem"},
    });
}

TEST(Library, IndexReadsItsThreeListsFromText) {
    // "Sounds" differs in case and is skipped with its content, so the {} inside never fails for
    // lacking a title. Whitespace after the closing brace is allowed.
    auto lib = json::from_text<FreeLibrary>(
        "{\"music\":[{\"title\":\"A\",\"file\":\"a.mp3\"}],\"Sounds\":[{}]}\n \r\n");
    ASSERT_TRUE(lib) << lib.error().message;
    ASSERT_EQ(lib->music.size(), 1u);
    EXPECT_TRUE(lib->music[0] == item("A", "a.mp3"));
    EXPECT_FALSE(lib->music[0].folder);
    EXPECT_TRUE(lib->sounds.empty());
    EXPECT_TRUE(lib->stickers.empty());
    EXPECT_TRUE(lib->folder.empty());

    for (const char* empty : {"{}", "[]", R"({"Music":[{"title":"A","file":"a"}]})"}) {
        auto e = json::from_text<FreeLibrary>(empty);
        ASSERT_TRUE(e) << empty << ": " << e.error().message;
        EXPECT_TRUE(*e == FreeLibrary{}) << empty;
    }
    // By position the lists are music, then sounds, and the items inside may be arrays as well.
    auto arrays = json::from_text<FreeLibrary>(R"([[],[["S","s.wav"]]])");
    ASSERT_TRUE(arrays) << arrays.error().message;
    ASSERT_EQ(arrays->sounds.size(), 1u);
    EXPECT_TRUE(arrays->sounds[0] == item("S", "s.wav"));
}

TEST(Library, IndexFailsAsAWhole) {
    // A fourth list is reported as trailing characters when reading from text, at column 11 where
    // it starts, and not as an invalid length.
    expect_text_results<FreeLibrary>({
        {R"({"music":null})", "invalid type: null, expected a sequence at line 1 column 13"},
        {R"({"music":[],"music":[]})", "duplicate field `music` at line 1 column 19"},
        {R"({"stickers":[{"title":"A","file":"a","mood":null}]})",
         "invalid type: null, expected a string at line 1 column 48"},
        {R"({"music":[{"title":"A","file":"a","title":"B"}]})",
         "duplicate field `title` at line 1 column 41"},
        {"{} {}", "trailing characters at line 1 column 4"},
        {"[[],[],[],[]]", "trailing characters at line 1 column 11"},
        {"true", "invalid type: boolean `true`, expected struct FreeLibrary at line 1 column 4"},
    });
}

}  // namespace
