/*
 * Checks how projects are written to disk and opened again, mostly by writing a file into a
 * temporary folder, opening it with open_path, and waiting with settle before looking at the
 * project. Saves go through save_before_quit, which writes to the project's own file when its
 * "projectFile" entry names one, and otherwise to the store under its id. The id therefore decides
 * which file may be overwritten, and many tests here give a file a bad, foreign or duplicate id.
 * The others cover values that must be corrected on opening, files that must be refused, and odd
 * data that must survive a round trip.
 */
#include <gtest/gtest.h>

#include "brevel/project_file.h"
#include "brevel/project_store.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "brevel_fixture.h"
#include "library/state.h"
#include "shown_window.h"
#include "tavelin/core/edit/compound.h"
#include "tavelin/core/json/text_reader.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;
using test::names_in;
using test::ViewFixture;

// An empty project is skipped only while it has never been stored. Skipping every empty project
// would lose the edit that emptied a stored one, and its file would keep the old contents.
TEST(BrevelSave, AnEmptiedStoredProjectIsSavedAndANewEmptyOneIsNot) {
    ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = f.b();
    b.project = test::project_with_clips(1);
    // Removes the single clip but leaves the asset, so the first save still has something to
    // store.
    b.edit([](core::Project& p) { p.clips.erase("c100"); });
    f.with([](Brevel& v, auto&) { v.save_before_quit(); });
    const fs::path file = f.projects() / (b.project.id + ".json");
    ASSERT_TRUE(fs::exists(file));
    // Emptied now, after it was stored: that edit is written.
    b.edit([](core::Project& p) { p.assets.clear(); });
    f.with([](Brevel& v, auto&) { v.save_before_quit(); });
    auto saved = core::parse_project_json(tavelin::test::read_file(file));
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->assets.empty());
    EXPECT_FALSE(b.has_unsaved_edits());

    // From here the project is new, empty and without a file. Edits to it must not count as
    // unsaved or start the autosave task, and quitting must not leave a file behind.
    b.project = core::new_project("Blank");
    b.edit([](core::Project& p) { p.name = "Still blank"; });
    f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { v.maybe_start_autosave(cx); });
    EXPECT_FALSE(b.has_unsaved_edits());
    EXPECT_FALSE(b.autosave_task.active());
    b.edit([](core::Project& p) { p.name = "Blank again"; });
    f.with([](Brevel& v, auto&) { v.save_before_quit(); });
    EXPECT_FALSE(fs::exists(f.projects() / (b.project.id + ".json")));
}

// write_project_file trusts neither the path nor what already lies there: the name must end in
// .tavelin, and an existing file must hold this project's id.
TEST(ProjectSave, TheProjectFileIsOnlyATavelinFileOfThisProject) {
    tavelin::test::TempDir dir;
    auto p = test::project_with_clips(1);
    for (const char* name : {"a.json", "a.txt", "a"}) {
        p.extra.put("projectFile", (dir / name).string());
        EXPECT_FALSE(write_project_file(p)) << name;
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    }
    auto other = test::project_with_clips(1);
    // Without different ids the refusal below would prove nothing, because a file with the same id
    // may be replaced.
    ASSERT_NE(other.id, p.id);
    tavelin::test::write_file(dir / "theirs.tavelin", core::project_to_json(other));
    p.extra.put("projectFile", (dir / "theirs.tavelin").string());
    EXPECT_FALSE(write_project_file(p));
    // Compares the whole text, so a write that failed halfway through would also be caught.
    EXPECT_EQ(tavelin::test::read_file(dir / "theirs.tavelin"), core::project_to_json(other));

    p.extra.put("projectFile", (dir / "mine.tavelin").string());
    ASSERT_TRUE(write_project_file(p));
    ASSERT_TRUE(write_project_file(p));  // its own file is replaced
    // The listing must hold nothing else, so a temporary file left by either write would fail
    // here.
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"mine.tavelin", "theirs.tavelin"}));
}

// The id becomes part of a path in the project folder, so an id with a separator or a dot name
// could lead out of it.
TEST(ProjectSave, AnIdThatIsNoFileNameNamesNoFile) {
    // The explicit length of 3 keeps the zero byte in the last string. Built from the literal
    // alone, it would end at "a" and be a valid name.
    for (const std::string& bad : {std::string(""), std::string("."), std::string(".."),
                                   std::string("../x"), std::string("a/b"), std::string("a\0b", 3)})
        EXPECT_FALSE(is_plain_file_name(bad)) << bad;
    EXPECT_TRUE(is_plain_file_name("p-123"));
    tavelin::test::TempDir dir;
    auto p = test::project_with_clips(1);
    p.id = "../escape";
    // With this id the path would be Projects/../escape.json, which is the file in dir checked
    // next.
    EXPECT_FALSE(ProjectStore{dir / "Projects"}.save(p));
    EXPECT_FALSE(fs::exists(dir / "escape.json"));
}

// The "projectFile" entry is set from the path that was opened and not from what the file says.
// Otherwise a copied file could send later saves to a place the user never opened.
TEST(BrevelOpen, AnOpenedFileNamesOnlyItselfAndABadIdIsReplaced) {
    ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = f.b();
    auto p = test::project_with_clips(1);
    p.extra.put("projectFile", "/somewhere/else.tavelin");
    tavelin::test::write_file(f.dir / "copy.json", core::project_to_json(p));
    b.open_path(f.dir / "copy.json");
    ASSERT_TRUE(f.settle());
    // A .json file is not a project file to save back to, so the entry is removed and not replaced
    // by the opened path.
    EXPECT_FALSE(b.project.extra.find("projectFile"));

    p.id = "..";
    tavelin::test::write_file(f.dir / "talk.tavelin", core::project_to_json(p));
    // The next open uses a relative path, so the working folder is changed for it. It is put back
    // only after settle, since the opening may still need the path until then.
    const auto here = fs::current_path();
    fs::current_path(f.dir.path());
    b.open_path("talk.tavelin");
    ASSERT_TRUE(f.settle());
    fs::current_path(here);
    const auto* file = b.project.extra.find("projectFile");
    ASSERT_TRUE(file && file->is_string());
    // The stored path must be absolute and normalized, or a later save would depend on the working
    // folder of that moment.
    EXPECT_EQ(fs::path(file->get<std::string>()),
              fs::path(f.dir / "talk.tavelin").lexically_normal());
    EXPECT_TRUE(is_plain_file_name(b.project.id));
}

// Only the frame rate and size are corrected. Other settings and keys the program doesn't know
// must come through unchanged.
TEST(BrevelOpen, AFrameNoEncoderTakesOpensFittedWithANoticeAndTheRestAsWritten) {
    ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = f.b();
    auto p = test::project_with_clips(1);
    // Without clips and assets, no missing media can add a message of its own to the status
    // checked below.
    p.assets.clear();
    p.clips.clear();
    p.settings.fps = 100000;
    p.settings.aspect = core::Aspect::custom(65535, 2);
    p.settings.background = "#102030";
    p.extra.put("unknownKey", "kept");
    tavelin::test::write_file(f.dir / "wild.tavelin", core::project_to_json(p));
    b.open_path(f.dir / "wild.tavelin");
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(b.project.settings.fps, 60u);
    // Each side is brought into range by itself: 65535 comes down to 8192 and 2 goes up to 16.
    // Keeping the shape is not possible here, since 8192 wide would need a height of about 0.25.
    EXPECT_EQ(b.project.settings.aspect.to_stored_text(), "8192x16");
    EXPECT_EQ(b.project.settings.background, "#102030");
    EXPECT_EQ(b.project.extra.find("unknownKey")->get<std::string>(), "kept");
    EXPECT_EQ(b.project.name, p.name);
    EXPECT_EQ(b.pending_status,
              "This project's frame rate or size is more than a video can hold, so it now uses 60 "
              "frames a second and a 8192 \u00D7 16 frame.");
}

// Tests both sides of the limit. One byte over is refused by size, while exactly at the limit the
// file is read and then fails as a project, with a different message.
TEST(BrevelOpen, AProjectFileTooLargeToReadIsRefusedWithWhyAndTheOpenProjectStays) {
    ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = f.b();
    b.project = test::project_with_clips(1);
    const std::string before = b.project.id;
    // Over the limit, most of it a hole: nothing of it is read into memory.
    auto p = test::project_with_clips(1);
    tavelin::test::write_file(f.dir / "huge.tavelin", core::project_to_json(p));
    // Growing the file keeps the valid project text at its start and fills the rest with zeros, so
    // the size alone is the reason for this refusal.
    fs::resize_file(f.dir / "huge.tavelin", kProjectFileLimit + 1);
    b.open_path(f.dir / "huge.tavelin");
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(b.project.id, before);
    EXPECT_EQ(b.pending_status, "huge.tavelin is larger than 512 MB, more than Tavelin can open.");
    EXPECT_FALSE(read_project_text(f.dir / "huge.tavelin"));
    // At the limit it is read (and here found damaged by its padding).
    fs::resize_file(f.dir / "huge.tavelin", kProjectFileLimit);
    EXPECT_TRUE(read_project_text(f.dir / "huge.tavelin"));
    // Cleared so that the message checked below must come from the second opening.
    b.pending_status.reset();
    b.open_path(f.dir / "huge.tavelin");
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(b.project.id, before);
    EXPECT_EQ(b.pending_status, "huge.tavelin isn't a Tavelin project, or it's damaged.");
}

// A compound whose content refers to the compound would never end if it were followed. The file
// must still open, with the clip kept and a message that names the compound.
TEST(BrevelOpen, ACompoundThatHoldsItselfIsNamedOnOpening) {
    ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = f.b();
    auto p = test::project_with_clips(1);
    p.assets.clear();
    p.clips.clear();
    const std::string main = p.tracks.back().id;
    core::MediaClip self;
    self.id = "self";
    self.track_id = main;
    // The clip inside compound K shows the asset "compound:K", which is K again. This closes the
    // loop.
    self.asset_id = "compound:K";
    self.duration = 2;
    core::put_compound_entry(p, "K", "Mirror", {p.tracks.back()}, {core::Clip(self)});
    core::Asset a;
    a.id = "compound:K";
    a.kind = core::AssetKind::Video;
    a.duration = 2;
    a.src = "local:compound";
    p.assets[a.id] = a;
    // The entry above already holds its own copy of the clip, so the same variable can serve for
    // the clip on the main timeline, which is what brings the loop into use.
    self.id = "outer";
    p.clips.emplace("outer", core::Clip(self));
    tavelin::test::write_file(f.dir / "loop.tavelin", core::project_to_json(p));
    b.open_path(f.dir / "loop.tavelin");
    ASSERT_TRUE(f.settle());
    EXPECT_TRUE(b.project.clips.contains("outer"));
    EXPECT_EQ(b.pending_status,
              "\"Mirror\" holds a copy of itself, so it can't be played. It's left out of the "
              "preview and the export.");
}

// A file whose "id" is no plain file name gets a new id on opening; saving still goes back to
// that file, and it then holds the new id.
TEST(BrevelOpen, AFileOpenedUnderANewIdIsSavedBackToItself) {
    ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = f.b();
    auto p = test::project_with_clips(1);
    p.id = "a/b";
    const fs::path file = f.dir / "talk.tavelin";
    tavelin::test::write_file(file, core::project_to_json(p));
    b.open_path(file);
    ASSERT_TRUE(f.settle());
    ASSERT_TRUE(is_plain_file_name(b.project.id));
    // Makes an edit first, so that there is something to save, then returns what the file holds
    // afterwards. It returns the file's project even when the save was refused.
    auto saved_as = [&](const char* name) {
        b.edit([&](core::Project& q) { q.name = name; });
        f.with([](Brevel& v, auto&) { v.save_before_quit(); });
        return core::parse_project_json(tavelin::test::read_file(file));
    };
    // Two rounds, because they meet different files. The first finds the old id "a/b" and must
    // accept it, while the second finds the new id that the first one wrote.
    for (const char* name : {"Renamed", "Renamed again"}) {
        auto saved = saved_as(name);
        ASSERT_TRUE(saved) << name;
        EXPECT_EQ(saved->name, name);
        EXPECT_EQ(saved->id, b.project.id);
        EXPECT_FALSE(b.save_failed) << name;
    }

    // Another project put in its place is still never overwritten.
    auto other = test::project_with_clips(1);
    // This id is no plain file name either, so the permission to replace the file can't rest on
    // the id being bad. It holds for the ids this project is known by.
    other.id = "x/y";
    tavelin::test::write_file(file, core::project_to_json(other));
    auto kept = saved_as("Third");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->id, "x/y");
    EXPECT_TRUE(b.save_failed);
}

// A file whose id names a stored project opens as a copy under a new id, and the stored one
// stays as it was; only that project's own file (or its stored copy) takes its place.
TEST(BrevelOpen, AnIdOfAnotherStoredProjectOpensAsACopy) {
    ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = f.b();
    auto mine = test::project_with_clips(1);
    mine.name = "Mine";
    // Normalized because opened paths are stored in that form, and the file is recognized as the
    // project's own by its path.
    const fs::path own = (f.dir / "mine.tavelin").lexically_normal();
    mine.extra.put("projectFile", own.string());
    ASSERT_TRUE(ProjectStore{f.projects()}.save(mine));
    tavelin::test::write_file(own, core::project_to_json(mine));
    // Kept as text so that any rewrite of the stored project shows, even one that leaves its
    // meaning the same.
    const std::string stored_text = tavelin::test::read_file(f.projects() / (mine.id + ".json"));

    // A copy of the same project, so it has the same id. Only the name differs, and no project
    // file is claimed.
    auto theirs = mine;
    theirs.name = "Theirs";
    theirs.extra.erase("projectFile");
    for (const char* name : {"sent.tavelin", "sent.json", "sent.quillmere"}) {
        tavelin::test::write_file(f.dir / name, core::project_to_json(theirs));
        b.open_path(f.dir / name);
        ASSERT_TRUE(f.settle());
        EXPECT_EQ(b.project.name, "Theirs") << name;
        EXPECT_NE(b.project.id, mine.id) << name;
        // The copy is stored under its new id as part of opening, before any edit.
        EXPECT_TRUE(fs::exists(f.projects() / (b.project.id + ".json"))) << name;
        EXPECT_EQ(tavelin::test::read_file(f.projects() / (mine.id + ".json")), stored_text)
            << name;
    }
    // The copy's own file still holds the old id, and saving back to it is still allowed.
    b.edit([](core::Project& q) { q.name = "Theirs, edited"; });
    f.with([](Brevel& v, auto&) { v.save_before_quit(); });
    EXPECT_FALSE(b.save_failed);
    // The loop's last opening is the current project, so the edit must land in sent.quillmere.
    auto sent = core::parse_project_json(tavelin::test::read_file(f.dir / "sent.quillmere"));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->name, "Theirs, edited");

    // Its own project file and its own stored copy keep the id.
    for (const fs::path& path : {own, f.projects() / (mine.id + ".json")}) {
        b.open_path(path);
        ASSERT_TRUE(f.settle());
        EXPECT_EQ(b.project.id, mine.id) << path;
        EXPECT_EQ(b.project.name, "Mine") << path;
    }
}

// Each part of the stored view is checked separately, so one bad value does not discard the
// others. Zoom and scroll are the exception and are taken together or not at all.
TEST(BrevelOpen, TheStoredViewIsRestoredFieldByField) {
    struct Case {
        const char* view;
        double playhead;
        float zoom, scroll;
        int tool;
    };
    // Before opening: zoom 28, scroll 5, drawer 2; the project is 30 s long.
    for (const Case& c : {
             // A zoom of 0 is unusable, so its scroll is dropped too and 28 and 5 stay. The next
             // row lacks a scroll and also changes neither. In the third both are present, so the
             // zoom becomes 80 and the scroll of -40 is raised to 0. A playhead of 9999 is held at
             // the project's end, 30.
             Case{R"({"zoom":0,"scrollX":10})", 0, 28, 5, 2},
             Case{R"({"zoom":80})", 0, 28, 5, 2},
             Case{R"({"zoom":80,"scrollX":-40})", 0, 80, 0, 2},
             Case{R"({"playhead":9999})", 30, 28, 5, 2},
             Case{R"({"playhead":-3,"panel":"Media"})", 0, 28, 5, 2},
             Case{R"({"panel":"audio","mode":7})", 0, 28, 5, 4},
             Case{R"("not an object")", 0, 28, 5, 2},
         }) {
        ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
        Brevel& b = f.b();
        // Fifteen clips of 2 s each give the 30 s that limit the playhead.
        auto p = test::project_with_clips(15);
        auto view = core::json::parse(c.view);
        ASSERT_TRUE(view) << c.view;
        p.extra.put("view", *view);
        tavelin::test::write_file(f.dir / "v.json", core::project_to_json(p));
        // Set to values that the stored views don't use, so a field left alone can be told from
        // one that was restored. They must be set before opening.
        b.timeline->pixels_per_second = 28;
        b.timeline->scroll_x = 5;
        b.open_tool = 2;
        b.open_path(f.dir / "v.json");
        ASSERT_TRUE(f.settle());
        EXPECT_DOUBLE_EQ(b.playhead, c.playhead) << c.view;
        EXPECT_EQ(b.timeline->pixels_per_second, c.zoom) << c.view;
        EXPECT_EQ(b.timeline->scroll_x, c.scroll) << c.view;
        EXPECT_EQ(b.open_tool, c.tool) << c.view;
    }
}

// Opening must ask for pictures by itself, without waiting for a panel to draw them. There is no
// settle here, so the requests are recorded before open_project returns.
TEST(BrevelOpen, OpeningAsksForThePictureOfEveryReadableAsset) {
    ViewFixture f;
    Brevel& b = f.b();
    core::Project p = core::new_project("Two pictures");
    for (const char* id : {"asset-b", "asset-a"}) {
        core::Asset a;
        a.id = id;
        a.kind = core::AssetKind::Image;
        a.src = (f.dir.path() / (std::string(id) + ".png")).string();
        // The content is no real picture. Being able to read the file is enough to ask, and
        // whether it decodes is found out later.
        tavelin::test::write_file(a.src, "not decoded here");
        p.assets.emplace(a.id, a);
    }
    core::Asset gone;
    gone.id = "asset-gone";
    gone.kind = core::AssetKind::Image;
    gone.src = (f.dir.path() / "gone.png").string();
    p.assets.emplace(gone.id, gone);
    b.open_project(p);
    EXPECT_TRUE(b.library->previews_asked.contains("thumbnail:asset-a"));
    EXPECT_TRUE(b.library->previews_asked.contains("thumbnail:asset-b"));
    // A file that can't be read is not asked about.
    EXPECT_FALSE(b.library->previews_asked.contains("thumbnail:asset-gone"));
}

// A hand-edited file may keep a clip or an asset under a key that is not its "id", or give two
// clips one "id". The drawn editor selects, cuts, deletes and undoes such a clip, and saving
// writes every key and "id" back as the file had them.
TEST(BrevelOpen, AFileWhoseKeysAreNotItsIdsIsEditedAndSavedAsItWasWritten) {
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        // The key the clip is stored under, which in the first and third rows is not the "id"
        // written inside it. The steps below use this key throughout.
        const char* odd_clip;
    };
    const Case cases[] = {
        {"a clip under another key", R"("id": "c100")", R"("id": "other")", "c100"},
        {"an asset under another key", R"("id": "asset-1")", R"("id": "renamed")", "c100"},
        {"two clips with one id", R"("id": "c101")", R"("id": "c100")", "c101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
        Brevel& b = s.f.b();
        std::string text = core::project_to_json(test::project_with_clips(3));
        const auto at = text.find(c.from);
        // If the text to replace were not found, the row would test an ordinary file, so the test
        // stops here.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string_view(c.from).size(), c.to);
        const fs::path file = s.f.dir / "edited.tavelin";
        tavelin::test::write_file(file, text);
        const auto as_written = core::parse_project_json(text);
        ASSERT_TRUE(as_written);

        b.open_path(file);
        ASSERT_TRUE(s.f.settle());
        // Opening must not tidy the keys or ids, or the saved file would differ from the one that
        // was read.
        ASSERT_EQ(b.project.clips, as_written->clips);
        s.redraw();
        const core::Clip odd = b.project.clips.at(c.odd_clip);
        b.select_clip(c.odd_clip);
        // One second into a 2 s clip, so the split gives two equal parts. The left part keeps the
        // key and the start, which the duration check below relies on.
        b.playhead = odd.start() + 1.0;
        s.redraw();
        split_at_playhead(b);
        s.redraw();
        // Three clips and the new right part. A part stored under a key already in use would leave
        // the count at 3.
        ASSERT_EQ(b.project.clips.size(), 4u);
        EXPECT_EQ(b.project.clips.at(c.odd_clip).duration(), 1.0);
        b.select_clip(c.odd_clip);
        delete_selected_clips(b);
        s.redraw();
        EXPECT_FALSE(b.project.clips.contains(c.odd_clip));
        // Undo runs backwards: this one brings back the deleted left part, and the next one joins
        // the split.
        b.undo();
        s.redraw();
        b.undo();
        s.redraw();
        EXPECT_EQ(b.project.clips, as_written->clips);

        // A change to the name alone, which lies outside the part of the file compared below, so
        // that there is an unsaved edit to write.
        b.edit([](core::Project& q) { q.name = "Edited"; });
        s.f.with([](Brevel& v, auto&) { v.save_before_quit(); });
        ASSERT_FALSE(b.save_failed);
        const std::string saved = tavelin::test::read_file(file);
        // The assets, tracks and clips as the file had them, byte for byte.
        auto records = [](const std::string& t) {
            // Cuts out the text from "assets" up to "markers". A missing mark gives an empty
            // string, and two empty strings would compare equal, which is why the original's part
            // is first checked not to be empty.
            const auto from = t.find("\n  \"assets\": {"), to = t.find("\n  \"markers\": [");
            return from == std::string::npos || to == std::string::npos ? std::string()
                                                                        : t.substr(from, to - from);
        };
        EXPECT_FALSE(records(text).empty());
        EXPECT_EQ(records(saved), records(text));
        auto reread = core::parse_project_json(saved);
        ASSERT_TRUE(reread);
        // Reading the saved file and writing it again must give the same text, so repeated saves
        // don't slowly change such a file.
        EXPECT_EQ(core::project_to_json(*reread), saved);
    }
}

}  // namespace
}  // namespace tavelin::app
