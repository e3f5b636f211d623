// Saved looks: "Save this look" writes the clip's colour keys as a file of the add-ons
// folder, the lists of looks and LUTs found there, and a saved look put on clips.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "inspector/saved_looks.h"
#include "library/addons.h"
#include "tools/tools_fixture.h"

namespace tavelin::app::test {
namespace {

namespace fs = std::filesystem;
using tavelin::test::read_file;
// The file with its folders made first.
void write_file(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    tavelin::test::write_file(p, text);
}

const std::map<std::string, std::string> kEditor{{"BREVEL_SCREEN", "editor"}};

struct Looks {
    ViewFixture f{kEditor};
    Brevel& b = f.b();
    fs::path addons = *addons_dir(f.dir.path());
    fs::path looks = addons / "looks";
    Looks() {
        core::Project p = tool_project();
        add_media(p, "v1", kMain, "vid", 0, 4);
        add_media(p, "v2", kMain, "vid", 4, 4);
        add_text(p, "t1", 0, 2);
        b.open_project(std::move(p));
        b.select_clip("v1");
    }
    core::MediaClip& clip(const std::string& id) {
        return *b.project.clips.at(id).as<core::MediaClip>();
    }
};

TEST(SaveClipLook, WritesTheColourKeysCompactWithTheNextFreeName) {
    Looks t;
    t.clip("v1").extra.put("lut", core::Json("/luts/Night Blue.cube"));
    save_clip_look(t.b);
    EXPECT_EQ(read_file(t.looks / "My look 1.json"),
              R"({"lut":"/luts/Night Blue.cube","name":"My look 1"})");
    EXPECT_EQ(t.b.status_message,
              "Saved as \u201CMy look 1\u201D. It's in Look for every project (rename the file "
              "in the add-ons folder to rename it).");

    // With 1 and 3 taken the gap is used; the keys keep their fixed order.
    write_file(t.looks / "My look 3.json", "{}");
    t.clip("v1").extra.put("grade", core::Json::object({{"lift", 0.1}}));
    t.clip("v1").extra.put("look", core::Json::object({{"filter", "warm"}}));
    save_clip_look(t.b);
    EXPECT_EQ(read_file(t.looks / "My look 2.json"),
              R"({"look":{"filter":"warm"},"grade":{"lift":0.1},"lut":"/luts/Night Blue.cube",)"
              R"("name":"My look 2"})");
}

TEST(SaveClipLook, AClipWithoutColourSaysSoAndWritesNothing) {
    Looks t;
    const std::size_t undo = t.b.undo_stack.size();
    save_clip_look(t.b);
    EXPECT_EQ(t.b.status_message, kNothingToSaveText);
    EXPECT_FALSE(fs::exists(t.looks));
    // A text clip, or nothing selected: silently nothing.
    t.b.status_message.reset();
    t.b.select_clip("t1");
    save_clip_look(t.b);
    t.b.selected_clip.reset();
    save_clip_look(t.b);
    EXPECT_FALSE(t.b.status_message);
    EXPECT_FALSE(fs::exists(t.looks));
    EXPECT_EQ(t.b.undo_stack.size(), undo);
}

TEST(AddonLooks, NamesComeFromTheFileOrItsNameAndBrokenFilesAreLeftOut) {
    tavelin::test::TempDir dir;
    const fs::path looks = dir / "looks";
    write_file(looks / "b.JSON", R"({"name":"Teal night","look":{}})");
    write_file(looks / "a.json", "{}");
    write_file(looks / "c.json", "{ broken");
    write_file(looks / "d.json", R"({"name": 5})");
    write_file(looks / "e.txt", R"({"name":"not a look file"})");
    write_file(looks / "f.json", "[1, 2]");
    write_file(looks / "g.json", std::string(kLookFileLimit + 1, ' ') + "{}");
    const auto list = list_addon_looks(dir.path());
    std::vector<std::string> names;
    for (const auto& l : list) names.push_back(l.name);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "Teal night", "d", "f"}));
    EXPECT_TRUE(list_addon_looks(std::nullopt).empty());
}

// Each list is kept under its files' paths and times: a look saved over in place leaves its
// folder's time as it was, and is read again all the same.
TEST(AddonLists, ReadAgainWhenAnyFileChangedAndOnlyThen) {
    tavelin::test::TempDir dir;
    const fs::path look = dir / "looks" / "a.json";
    write_file(look, R"({"name":"First"})");
    write_file(dir / "luts" / "Night Blue.cube", "LUT_3D_SIZE 2\n");
    ASSERT_EQ(list_addon_looks(dir.path()).at(0).name, "First");
    const auto luts = list_addon_luts(dir.path());
    ASSERT_EQ(luts.size(), 1u);
    EXPECT_EQ(luts[0].name, "Night Blue");
    EXPECT_EQ(luts[0].path, dir / "luts" / "Night Blue.cube");

    const auto folder_time = fs::last_write_time(dir / "looks");
    const auto file_time = fs::last_write_time(look);
    // New content under the same file time: the kept list, so the file was not read again.
    write_file(look, R"({"name":"Unread"})");
    fs::last_write_time(look, file_time);
    fs::last_write_time(dir / "looks", folder_time);
    EXPECT_EQ(list_addon_looks(dir.path()).at(0).name, "First");

    // Edited in place: a new file time, the folder's time as before.
    write_file(look, R"({"name":"Second"})");
    fs::last_write_time(look, file_time + std::chrono::seconds(9));
    fs::last_write_time(dir / "looks", folder_time);
    EXPECT_EQ(list_addon_looks(dir.path()).at(0).name, "Second");
    EXPECT_EQ(list_addon_luts(dir.path()), luts);

    // A LUT touched leaves the looks list as it was kept.
    write_file(look, R"({"name":"Unread"})");
    fs::last_write_time(look, file_time + std::chrono::seconds(9));
    const fs::path lut = dir / "luts" / "Night Blue.cube";
    fs::last_write_time(lut, fs::last_write_time(lut) + std::chrono::seconds(5));
    EXPECT_EQ(list_addon_luts(dir.path()), luts);
    EXPECT_EQ(list_addon_looks(dir.path()).at(0).name, "Second");

    // The last LUT deleted: an empty list replaces the kept one.
    const auto luts_time = fs::last_write_time(dir / "luts");
    fs::remove(lut);
    fs::last_write_time(dir / "luts", luts_time);
    EXPECT_TRUE(list_addon_luts(dir.path()).empty());
    // A folder that goes away reads as empty.
    fs::remove_all(dir / "looks");
    EXPECT_TRUE(list_addon_looks(dir.path()).empty());
}

TEST(ApplySavedLook, PutsTheFirstOfThatNameOnEverySelectedMediaClip) {
    Looks t;
    write_file(t.looks / "a.json", R"({"name":"Warm","look":{"filter":"warm"},"grade":{"g":1}})");
    write_file(t.looks / "b.json", R"({"name":"Warm","look":{"filter":"cool"}})");
    t.clip("v1").extra.put("curves", core::Json::object({{"all", 1}}));
    t.clip("v2").extra.put("lut", core::Json("/x.cube"));
    t.b.selected_clips = {"v1", "v2", "t1"};
    const std::size_t undo = t.b.undo_stack.size();
    apply_saved_look(t.b, "Warm");
    for (const char* id : {"v1", "v2"}) {
        const auto& keys = t.clip(id).extra;
        EXPECT_EQ(*keys.find("look"), core::Json::object({{"filter", "warm"}})) << id;
        EXPECT_EQ(*keys.find("grade"), core::Json::object({{"g", 1}})) << id;
        EXPECT_FALSE(keys.contains("curves")) << id;
        EXPECT_FALSE(keys.contains("lut")) << id;
    }
    EXPECT_EQ(t.b.undo_stack.size(), undo + 1);

    const core::Project before = t.b.project;
    apply_saved_look(t.b, "warm");
    EXPECT_EQ(t.b.project, before) << "names are matched exactly";
    EXPECT_EQ(t.b.undo_stack.size(), undo + 1);
}

TEST(ApplySavedLook, ALookFileThatIsNoObjectTakesTheColourOff) {
    Looks t;
    write_file(t.looks / "Plain.json", "[1]");
    t.clip("v1").extra.put("look", core::Json::object({{"filter", "warm"}}));
    apply_saved_look(t.b, "Plain");
    EXPECT_FALSE(t.clip("v1").extra.contains("look"));
}

TEST(SavedLookChipId, LowerCaseWithDashes) {
    EXPECT_EQ(saved_look_chip_id("My Warm Look"), "saved-look-my-warm-look");
    EXPECT_EQ(saved_look_chip_id("my warm look"), "saved-look-my-warm-look");
}

}  // namespace
}  // namespace tavelin::app::test
