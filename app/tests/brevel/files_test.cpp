/*
 * Checks how project files, the interface layout file, the projects list and preview copies are
 * named, written and read back. The tests that touch the disk each make a temporary folder, put
 * real files in it, call one function and then look at its result or at the bytes left behind.
 * Table-driven tests print the input with a failure, so a broken row can be told from its
 * neighbours. Odd input is a large part of it: bytes that aren't UTF-8, cut-off JSON, a pipe, a
 * dangling link and a locked file have to give a defined answer, not an error or a wait.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "brevel/file_filters.h"
#include "brevel/layout.h"
#include "brevel/project_file.h"
#include "brevel/project_store.h"
#include "brevel/timeline_state.h"
#include "brevel_fixture.h"
#include "engine/preview_copy_name.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;

// Replaces what the file held. The stream is a temporary that closes at the end of the statement,
// so the text is on disk before the caller's next line reads it. A failed open isn't reported
// here; it shows up in the checks that follow.
void write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}
TEST(FileNames, SafeFileNames) {
    // Characters that can't stand in a name turn into one dash each, and dots and spaces are
    // trimmed from both ends: "Q3: plan / notes." loses its colon, slash and last dot and gives
    // "Q3- plan - notes". If the trim leaves nothing, as with " . . ", the name is "Untitled". The
    // bytes C2 85 are one control character in UTF-8, so they give one dash, not two, while the
    // two bytes of an accented letter are kept.
    const std::pair<const char*, const char*> cases[] = {
        {"Q3: plan / notes.", "Q3- plan - notes"},
        {" . . ", "Untitled"},
        {"", "Untitled"},
        {"a\tb", "a-b"},
        {"..hidden..", "hidden"},
        {"a*b?c\"d<e>f|g\\h", "a-b-c-d-e-f-g-h"},
        {"\xC2\x85name\xC2\x9F", "-name-"},
        {"  caf\xC3\xA9  ", "caf\xC3\xA9"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(safe_file_name(in), out) << in;
}

// A stem loses just its last extension, a path ending in ".." comes back whole, and the byte FF,
// which is not valid UTF-8, becomes the replacement character EF BF BD. The spellings come in a
// fixed order: as given, with forward slashes, with backslashes. Panel names are matched with
// their case, and 255 is the answer for a name that doesn't match.
TEST(FileNames, StemsAndSpellings) {
    EXPECT_EQ(file_stem_string("/videos/clip.final.mp4"), "clip.final");
    EXPECT_EQ(file_stem_string("/videos/.."), "/videos/..");
    EXPECT_EQ(file_stem_string("/videos/a\xFF.mp4"), "a\xEF\xBF\xBD");
    auto s = path_spellings("C:\\u/x");
    EXPECT_EQ(s[0], "C:\\u/x");
    EXPECT_EQ(s[1], "C:/u/x");
    EXPECT_EQ(s[2], "C:\\u\\x");
    EXPECT_EQ(panel_from_name("words"), 3);
    EXPECT_EQ(panel_from_name("Words"), 255);
    EXPECT_EQ(panel_from_name("infographic"), 6);
}

TEST(ProjectFile, WritesThroughATemporaryFileAndLeavesOnlyTheTarget) {
    tavelin::test::TempDir dir;
    auto p = test::project_with_clips(1);
    // The path to save to travels inside the project, under this key in its extra values.
    p.extra.put("projectFile", (dir / "a.tavelin").string());
    write(dir / "a.tavelin", "old");
    ASSERT_TRUE(write_project_file(p));
    EXPECT_EQ(tavelin::test::read_file(dir / "a.tavelin"), core::project_to_json(p));
    // Counts the folder's entries: one means that the target is there and no temporary file is
    // left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(ProjectFile, SavesThroughTheFileNameWithSavingAddedAndReplacesALeftover) {
    tavelin::test::TempDir dir;
    auto p = test::project_with_clips(1);
    p.extra.put("projectFile", (dir / "My talk.tavelin").string());
    // What a save cut short left behind is replaced, not left beside the file for good.
    write(dir / "My talk.tavelin.saving", "half a project");
    ASSERT_TRUE(write_project_file(p));
    // The result must equal the whole new project; text left over from the half-written file would
    // make it differ.
    EXPECT_EQ(tavelin::test::read_file(dir / "My talk.tavelin"), core::project_to_json(p));
    EXPECT_FALSE(fs::exists(dir / "My talk.tavelin.saving"));
    // Something that can't be replaced in that place: the save fails naming it, the file stays.
    fs::create_directory(dir / "My talk.tavelin.saving");
    // The folder needs something in it: a plain remove takes an empty folder away, and then the
    // save could go through.
    write(dir / "My talk.tavelin.saving" / "inside", "x");
    // The file on disk equals the project as saved a moment ago. With the new name the two differ,
    // so the last check can tell an untouched file from one that was written again.
    p.name = "Changed";
    const auto failed = write_project_file(p);
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.error().message.find("My talk.tavelin.saving"), std::string::npos)
        << failed.error().message;
    EXPECT_NE(tavelin::test::read_file(dir / "My talk.tavelin"), core::project_to_json(p));
}

TEST(UiLayout, TimelineHeightIsReadOnlyFromANumber) {
    tavelin::test::TempDir dir;
    // A number counts when it is the value of that key in a whole JSON object. The same number as
    // a string, in an array or in text that lacks its closing brace gives no height. The largest
    // float is about 3.4e38, so 1e39 would turn into infinity if it were simply converted.
    const std::pair<const char*, std::optional<float>> cases[] = {
        {R"({"timelineHeight": 240})", 240.0f},
        {R"({"timelineHeight": 180.5, "other": 1})", 180.5f},
        {R"({"timelineHeight": "240"})", std::nullopt},
        {R"({"timelineHeight": null})", std::nullopt},
        {R"([240])", std::nullopt},
        {R"({"timelineHeight": 240)", std::nullopt},
        // Beyond the float range: no height rather than an endless one.
        {R"({"timelineHeight": 1e39})", std::nullopt},
    };
    for (auto [text, want] : cases) {
        write(dir / "ui.json", text);
        EXPECT_EQ(read_timeline_height(dir.path()), want) << text;
    }
    // With no file at all the answer is the same as for an unreadable one: no height.
    fs::remove(dir / "ui.json");
    EXPECT_EQ(read_timeline_height(dir.path()), std::nullopt);
}

TEST(UiLayout, WritesOnlyTheHeightOrNull) {
    tavelin::test::TempDir dir;
    // The file starts with a second key to show that a write replaces the whole text instead of
    // merging into it: "other" is gone afterwards.
    write(dir / "ui.json", R"({"timelineHeight": 1, "other": 2})");
    write_ui_layout(dir.path(), std::nullopt);
    EXPECT_EQ(tavelin::test::read_file(dir / "ui.json"), "{\n  \"timelineHeight\": null\n}");
    // 240.1 has no exact float, and widened to double it would print as 240.10000610 and so on.
    // The expected text holds the short form that reads back as the same float.
    write_ui_layout(dir.path(), 240.1f);
    EXPECT_EQ(tavelin::test::read_file(dir / "ui.json"), "{\n  \"timelineHeight\": 240.1\n}");
    // JSON has no way to write infinity, so such a height is stored as null, just like no height.
    write_ui_layout(dir.path(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(tavelin::test::read_file(dir / "ui.json"), "{\n  \"timelineHeight\": null\n}");
    // The folder is made when missing.
    write_ui_layout(dir / "new", 12.0f);
    EXPECT_EQ(read_timeline_height(dir / "new"), 12.0f);
}

TEST(UiLayout, TheViewReadsItBesideTheProjectsFolder) {
    tavelin::test::TempDir dir;
    // The layout file lies in the parent of the folder the variable names, not inside it. It has
    // to be there before the fixture is built, because nothing later in the test asks the view to
    // read it.
    write(dir / "ui.json", R"({"timelineHeight": 240})");
    test::ViewFixture f(
        std::map<std::string, std::string>{{"BREVEL_DATA_DIR", (dir / "Projects").string()}});
    EXPECT_EQ(f.b().timeline->timeline_height, 240.0f);
}

TEST(FileFilters, TheProjectsListKeepsOnlyReadableProjectFiles) {
    tavelin::test::TempDir dir;
    auto older = test::project_with_clips(1);
    older.updated_at = "2024-01-01T00:00:00.000Z";
    older.name = "b";
    auto newer = test::project_with_clips(0);
    newer.updated_at = "2024-06-01T00:00:00.000Z";
    // Shares its time with the older project, so the name has to settle the order between them:
    // "A" comes before "b". It gets an id of its own to be a separate project.
    auto same_time = older;
    same_time.id = "zzzzzzzzzz";
    same_time.name = "A";
    write(dir / "one.json", core::project_to_json(older));
    write(dir / "two.json", core::project_to_json(newer));
    write(dir / "three.json", core::project_to_json(same_time));
    // This file and the next hold a complete project, so nothing but their names can keep them out
    // of the list.
    write(dir / "caps.JSON", core::project_to_json(newer));
    write(dir / ".x.json.abc.tmp", core::project_to_json(newer));
    write(dir / "broken.json", "{");
    fs::create_directory(dir / "Recently deleted");
    fs::create_directory(dir / "folder.json");
    // A pipe has no writer: opening it for reading the usual way waits forever.
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    // Entries that can't be read are passed over, and the ones after them still listed.
    fs::create_symlink(dir / "nowhere.json", dir / "gone.json");
    write(dir / "locked.json", "{");
    // The text in this file is broken as well, so it stays out of the list even when the tests run
    // as a user whom permissions don't stop.
    fs::permissions(dir / "locked.json", fs::perms::none);
    auto list = ProjectStore::list(dir.path());
    ASSERT_EQ(list.size(), 3u);
    // The latest update comes first, then the two that share a time, by name.
    EXPECT_EQ(list[0].id, newer.id);
    EXPECT_EQ(list[1].name, "A");
    EXPECT_EQ(list[2].name, "b");
    EXPECT_EQ(list[2].duration, 2.0);
    EXPECT_EQ(list[2].cover_source, "/nowhere/a.mp4");
    // A folder that doesn't exist gives an empty list, not an exception.
    EXPECT_TRUE(ProjectStore::list(dir / "missing").empty());
}

TEST(FileFilters, OnlyFinishedPreviewCopiesAreListed) {
    tavelin::test::TempDir dir;
    write(dir / "0123456789abcdef.mp4", "12345");
    write(dir / "0123456789abcdef.77-1.part.mp4", "1");
    write(dir / "holiday.mp4", "a user's own video");
    write(dir / "notes.txt", "1");
    // A directory iterator gives its entries in no set order, so the test is built to leave a
    // single one to look at.
    std::vector<PreviewCopyEntry> kept;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (auto c = preview_copy_entry(e)) kept.push_back(*c);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].path.filename(), "0123456789abcdef.mp4");
    EXPECT_EQ(kept[0].size, 5u);
}

TEST(PreviewCopyName, OnlyTheCopiesOwnNamesCount) {
    // Two shapes count. A finished copy is 16 lower-case hex digits and ".mp4"; an unfinished one
    // has a dot, digits, a dash, more digits and ".part.mp4" after the 16. Each None row breaks
    // one of these in a single place where it can, such as "3-" without its second number or "g"
    // as a digit.
    const std::pair<const char*, PreviewCopyKind> cases[] = {
        {"0123456789abcdef.mp4", PreviewCopyKind::Finished},
        // The program writes its names in lower case: capitals make someone else's file.
        {"0123456789ABCDEF.mp4", PreviewCopyKind::None},
        {"0123456789ABCDEF.4242-0.part.mp4", PreviewCopyKind::None},
        {"0123456789abcdef.4242-0.part.mp4", PreviewCopyKind::Unfinished},
        {"ffffffffffffffff.1-17.part.mp4", PreviewCopyKind::Unfinished},
        {"holiday.mp4", PreviewCopyKind::None},
        {"holiday.part.mp4", PreviewCopyKind::None},
        {"0123456789abcde.mp4", PreviewCopyKind::None},    // 15 digits
        {"0123456789abcdef0.mp4", PreviewCopyKind::None},  // 17 digits
        {"0123456789abcdeg.mp4", PreviewCopyKind::None},
        {"0123456789abcdef.MP4", PreviewCopyKind::None},
        {"0123456789abcdef.mp4.mp4", PreviewCopyKind::None},
        {"0123456789abcdef.part.mp4", PreviewCopyKind::None},
        {"0123456789abcdef.12.part.mp4", PreviewCopyKind::None},
        {"0123456789abcdef.-3.part.mp4", PreviewCopyKind::None},
        {"0123456789abcdef.3-.part.mp4", PreviewCopyKind::None},
        {"0123456789abcdef.1x-3.part.mp4", PreviewCopyKind::None},
        {"0123456789abcdef 1-3.part.mp4", PreviewCopyKind::None},
        {".mp4", PreviewCopyKind::None},
        {"", PreviewCopyKind::None},
    };
    for (const auto& [name, kind] : cases) {
        EXPECT_EQ(preview_copy_file_kind(name), kind) << name;
        // The yes-or-no form has to agree with the kind: finished and unfinished copies are both
        // the program's own.
        EXPECT_EQ(is_preview_copy_name(name), kind != PreviewCopyKind::None) << name;
    }
}

TEST(FileFilters, MissingBrandFilesAreNamedInOrder) {
    tavelin::test::TempDir dir;
    write(dir / "intro.mp4", "x");
    // A brand file that isn't set is passed over and one that exists isn't named. The last is
    // missing along with its folder, yet just its file name is given, with the invalid byte
    // replaced so that it can be shown as text.
    auto names = missing_brand_file_names(
        {dir / "logo.png", std::nullopt, dir / "intro.mp4", dir / "gone" / "outro\xFF.mp4"});
    EXPECT_EQ(names, (std::vector<std::string>{"logo.png", "outro\xEF\xBF\xBD.mp4"}));
}

}  // namespace
}  // namespace tavelin::app
