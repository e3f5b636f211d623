/*
 * Checks the caption style presets, the caption languages and the labels of the speech models. The
 * built-in styles always fill the first 30 places, and a brand style or styles read from "caption
 * styles" folders come after them, so the tests pick presets by index. Folder tests write real
 * JSON files into temporary folders. The folder loader keeps its list between calls and goes by
 * the folder's modification time, which one test sets by hand.
 */
#include "tavelin/captions/caption_choices.h"

#include <gtest/gtest.h>

#include "tavelin_test/support.h"

using namespace tavelin::captions;
using namespace tavelin::test;
using tavelin::core::BrandKit;
namespace fs = std::filesystem;

namespace {

// Keeps the order of the presets, so one comparison checks both which styles came back and in what
// sequence.
std::vector<std::string> names(const std::vector<CaptionStylePreset>& presets) {
    std::vector<std::string> out;
    for (const auto& p : presets) out.push_back(p.name);
    return out;
}

TEST(CaptionStyles, BuiltInTable) {
    const auto presets = all_caption_style_presets(nullptr, {});
    // A shorter table has to stop the test here, because the indexes below reach up to 25.
    ASSERT_EQ(presets.size(), 30u);
    EXPECT_EQ(presets.front().name, "Classic");
    EXPECT_EQ(presets.back().name, "Cyber wave");
    const auto& pill = presets[25];
    EXPECT_EQ(pill.name, "Dark pill");
    EXPECT_EQ(pill.style.shape, tavelin::core::BoxShape::Pill);
    EXPECT_EQ(pill.style.background, "#000000");
    EXPECT_EQ(pill.style.highlight, "#ffd400");
    const auto& soft = presets[19];
    EXPECT_EQ(soft.style.highlight_box, "#ff9f1c");
    // The size is a float compared exactly. The literal needs its f: the double 0.052 is a
    // slightly different number and would not match.
    EXPECT_EQ(soft.style.size, 0.052f);
    EXPECT_EQ(presets[17].style.anim_in, tavelin::core::Anim::Bounce);
    // Fields outside the table keep the defaults.
    auto classic = presets[0].style;
    // Starting from the default style and changing two fields makes the comparison cover the rest
    // of the style as well, so a stray value in the table's first row shows up.
    auto expected = tavelin::core::default_text_style();
    expected.size = 0.044f;
    expected.uppercase = true;
    EXPECT_EQ(classic, expected);
}

TEST(CaptionStyles, MyBrandOnlyWhenTheKitSaysSomething) {
    BrandKit blank;
    // A name of spaces only and the font "inter-black" both count as saying nothing, so the list
    // stays at 30.
    blank.name = "   ";
    blank.font = "inter-black";
    EXPECT_EQ(all_caption_style_presets(&blank, {}).size(), 30u);

    BrandKit anton = blank;
    // Differs from the blank kit in the font alone, which is enough to add a 31st preset at the
    // end.
    anton.font = "anton";
    const auto with_font = all_caption_style_presets(&anton, {});
    ASSERT_EQ(with_font.size(), 31u);
    EXPECT_EQ(with_font.back().name, "My brand");
    EXPECT_EQ(with_font.back().style.font, "anton");
    EXPECT_EQ(with_font.back().style.size, 0.044f);
    EXPECT_TRUE(with_font.back().style.uppercase);

    BrandKit third = blank;
    // Only the third colour is filled. The kit now counts as saying something, yet the text stays
    // white and no background is set, because neither of them is taken from the third colour.
    third.colors = {"", "", "#123456"};
    const auto with_colour = all_caption_style_presets(&third, {});
    ASSERT_EQ(with_colour.size(), 31u);
    EXPECT_EQ(with_colour.back().style.color, "#ffffff");
    EXPECT_FALSE(with_colour.back().style.background.has_value());

    BrandKit both = blank;
    // The first colour becomes the text colour and the second the background. The font still comes
    // from the kit, even though "inter-black" alone would not have added a preset.
    both.colors = {"#ff0000", "#00ff00"};
    const auto style = tavelin::core::brand_caption_style(both);
    EXPECT_EQ(style.color, "#ff0000");
    EXPECT_EQ(style.background, "#00ff00");
    EXPECT_EQ(style.font, "inter-black");
}

TEST(CaptionStyles, DownloadedStylesInFolderThenNameOrder) {
    TempDir downloads;
    TempDir addons;
    fs::create_directories(downloads / "caption styles");
    fs::create_directories(addons / "caption styles");
    // Written before a.json, so the order of creation differs from the order by name that is
    // expected below.
    write_file(downloads / "caption styles" / "b.json", R"({"name":"Second","style":{}})");
    write_file(downloads / "caption styles" / "a.json",
               R"({"name":"First","style":{"color":"#00ff00"}})");
    // A file without a name and a file that isn't JSON are both left out without stopping the
    // rest: five files give three presets.
    write_file(downloads / "caption styles" / "c.json", R"({"style":{}})");
    write_file(downloads / "caption styles" / "d.json", "not json");
    // Has the same file name as one in the first folder, and both are kept. "Third" comes after
    // b.json's "Second" because the order of the folders counts before the file names.
    write_file(addons / "caption styles" / "a.json", R"({"name":"Third","style":{"size":"big"}})");
    // The empty entry between the two folders is skipped and doesn't end the search.
    const std::vector<std::optional<fs::path>> parents = {downloads.path(), std::nullopt,
                                                          addons.path()};

    const auto presets = load_caption_style_addons(parents);
    EXPECT_EQ(names(presets), (std::vector<std::string>{"First", "Second", "Third"}));
    EXPECT_EQ(presets[0].style.color, "#00ff00");
    // The file gives only a colour. Upper case and the size 0.044 are filled in for it.
    EXPECT_TRUE(presets[0].style.uppercase);
    EXPECT_EQ(presets[0].style.size, 0.044f);
    // Values that don't fit a style give the default style under the file's name.
    EXPECT_EQ(presets[2].style, tavelin::core::default_text_style());

    const auto all = all_caption_style_presets(nullptr, parents);
    ASSERT_EQ(all.size(), 33u);
    // With no brand kit the downloaded styles follow the table directly: places 0 to 29 are built
    // in, and 30 to 32 hold the three loaded ones.
    EXPECT_EQ(all[30].name, "First");
}

TEST(CaptionStyles, AddonsReadAgainOnlyWhenAFolderChanges) {
    TempDir downloads;
    const fs::path folder = downloads / "caption styles";
    fs::create_directories(folder);
    write_file(folder / "a.json", R"({"name":"Old","style":{}})");
    const std::vector<std::optional<fs::path>> parents = {downloads.path()};
    // Taken after a.json is written, because adding a file changes the folder's time.
    const auto mtime = fs::last_write_time(folder);
    EXPECT_EQ(names(load_caption_style_addons(parents)), std::vector<std::string>{"Old"});

    // Edited in place: the folder's time is put back, so the cached list stays.
    write_file(folder / "a.json", R"({"name":"New","style":{}})");
    fs::last_write_time(folder, mtime);
    EXPECT_EQ(names(load_caption_style_addons(parents)), std::vector<std::string>{"Old"});

    write_file(folder / "b.json", R"({"name":"Added","style":{}})");
    // The time is moved on by a full second by hand, so the change is seen even when the file
    // system's clock is too coarse to tell two quick writes apart. The whole folder is then read
    // again, which is why the earlier edit to a.json appears now too.
    fs::last_write_time(folder, mtime + std::chrono::seconds(1));
    EXPECT_EQ(names(load_caption_style_addons(parents)),
              (std::vector<std::string>{"New", "Added"}));
}

TEST(CaptionLanguages, NamesAndChoices) {
    EXPECT_EQ(caption_languages().size(), 14u);
    // The first entry has no code, so code that walks the list must not assume there is one.
    EXPECT_FALSE(caption_languages()[0].code.has_value());
    EXPECT_EQ(caption_language_name("as"), "Assamese");
    EXPECT_EQ(caption_language_name("ur"), "Urdu");
    EXPECT_EQ(caption_language_name("pt"), "Portuguese");
    // A code outside the table gives a general phrase, not an empty text or an error.
    EXPECT_EQ(caption_language_name("de"), "another language");

    using V = std::vector<std::string>;
    const V south = {"mr", "ta", "te", "bn", "gu", "pa", "kn", "ml"};
    // Builds an expected list: the given head, then the languages of `south` that the head lacks,
    // then "en". For {"hi"} that is 1 + 8 + 1 = 10 entries. The head is taken by value because it
    // is added to.
    auto with = [&](V head) {
        for (auto& c : south)
            if (std::find(head.begin(), head.end(), c) == head.end()) head.push_back(c);
        head.push_back("en");
        return head;
    };
    // "ta" moves to the front, with "hi" second, and isn't repeated at its usual place after "mr".
    EXPECT_EQ(language_choices_for("ta"),
              (V{"ta", "hi", "mr", "te", "bn", "gu", "pa", "kn", "ml", "en"}));
    // "ur" isn't offered itself and gives the same list as an empty code, while "fr" below is put
    // in front of "hi".
    EXPECT_EQ(language_choices_for("ur"), with({"hi"}));
    EXPECT_EQ(language_choices_for(""), with({"hi"}));
    EXPECT_EQ(language_choices_for("fr"), with({"fr", "hi"}));
    EXPECT_EQ(language_choices_for("hi"), with({"hi"}));
    // Written out in full, since `with` would add a second "en" at the end.
    EXPECT_EQ(language_choices_for("en"),
              (V{"en", "hi", "mr", "ta", "te", "bn", "gu", "pa", "kn", "ml"}));
}

TEST(SpeechModelLabel, DownloadNoteUntilTheFileIsThere) {
    const auto& best = standard_speech_models()[2];
    const auto& tiny = standard_speech_models()[1];
    // Sizes are read from the model table, so a changed size there doesn't break the expected
    // labels.
    const auto mb = std::to_string(best.megabytes);
    EXPECT_EQ(speech_model_choice_label(best, false),
              "Most accurate (one-time " + mb + " MB download)");
    EXPECT_EQ(speech_model_choice_label(tiny, false),
              tiny.label + " \u00B7 " + std::to_string(tiny.megabytes) + " MB");
    // Once the file is there, both forms of the size note go and the bare label is left.
    EXPECT_EQ(speech_model_choice_label(best, true), "Most accurate");
    EXPECT_EQ(speech_model_choice_label(tiny, true), tiny.label);
}

}  // namespace
