/*
 * Checks the clip toolbar at three depths: which tools fit which clip, how select_tool() and
 * folding change the state, and what the bar shows in a drawn window. Most tests set the project
 * and selection directly on the view, call one command and read context_tool, the tools state or
 * the status message. The window tests click elements by id instead, and redraw after changing
 * state directly so that lookups see the new layout. Cursor tracks come from files read in
 * background jobs, so tests that need one have to wait for the read.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "brevel/home_builders.h"
#include "brevel_fixture.h"
#include "held_jobs.h"
#include "shown_window.h"
#include "tavelin/media/cursor_track_file.h"
#include "tools/clip_commands.h"
#include "tools/cursor_reads.h"
#include "tools/state.h"
#include "tools/tools_fixture.h"

namespace tavelin::app {
namespace {

using test::Shown;

// A video with sound, a song and a photo on the project's tracks.
core::Project three_kinds() {
    // The video clip comes with this project under the id "c100", which the tests below select by
    // name.
    core::Project p = test::project_with_clips(1);
    std::string audio;
    // Takes the last audio track; with none, the id stays empty and the song would sit on no
    // track.
    for (const auto& t : p.tracks)
        if (t.kind == core::TrackKind::Audio) audio = t.id;
    core::Asset song;
    song.id = "song-a";
    song.kind = core::AssetKind::Audio;
    song.has_audio = true;
    p.assets.emplace(song.id, song);
    core::Asset photo;
    photo.id = "photo-a";
    photo.kind = core::AssetKind::Image;
    p.assets.emplace(photo.id, photo);
    core::MediaClip s;
    s.id = "song";
    s.track_id = audio;
    s.asset_id = song.id;
    s.duration = 3;
    p.clips.emplace(s.id, core::Clip(s));
    // Copied from the song's clip, so the photo keeps its 3 s length and covers 5..8 once the id,
    // track, asset and start are replaced.
    core::MediaClip ph = s;
    ph.id = "photo";
    ph.track_id = *p.main_track_id();
    ph.asset_id = photo.id;
    ph.start = 5;
    p.clips.emplace(ph.id, core::Clip(ph));
    return p;
}

TEST(ContextToolbar, WhichToolsApplyToWhichClip) {
    tavelin::test::TempDir dir;
    core::CursorTrack track;
    track.samples = {{0.0, 0.1, 0.1}, {1.0, 0.5, 0.5}};
    // Must exist before the read below, since the "rec" asset only points to the track file that
    // belongs to Screen.mp4.
    ASSERT_TRUE(media::write_cursor_track_file(dir.path() / "Screen.mp4", track));
    test::ViewFixture f;
    Brevel& b = f.b();
    core::Project p = test::tool_project();
    test::add_media(p, "vs", test::kMain, "vid", 0, 2);
    test::add_media(p, "vn", test::kMain, "mute", 2, 2);
    test::add_media(p, "snd", test::kAudio, "song", 0, 2);
    test::add_media(p, "ph", test::kMain, "photo", 4, 2);
    test::add_media(p, "cmp", test::kMain, "compound:x", 6, 2);
    test::add_media(p, "adj", test::kLocked, "adjustment-layer", 0, 2);
    // The bubble mark is the one thing that should set this clip apart from "vs": same asset, with
    // tool 10 switched on.
    test::add_media(p, "bub", test::kLocked, "vid", 2, 2).extra.put("bubble", core::Json::object());
    test::add_asset(p, "rec", core::AssetKind::Video, false);
    p.assets.at("rec").extra.put(
        "cursorTrack", core::Json(media::cursor_track_path(dir.path() / "Screen.mp4").string()));
    test::add_media(p, "cur", test::kMain, "rec", 8, 2);
    test::add_caption(p, "cap", 0, 2);
    test::add_text(p, "txt", 2, 2);
    // This test adds no asset called "nothing"; the clip's row expects all tools to be refused.
    test::add_media(p, "lost", test::kMain, "nothing", 10, 2);
    b.project = p;
    // The Cursor tool can be offered only once the track has been read, so the reads have to
    // finish before the table is checked.
    ASSERT_TRUE(test::read_cursor_tracks(f));
    // Tools 0 to 13: Speed Volume Framing Look Transition Beats Animate Zoom Mask Cinematic
    // Bubble Cursor Crop Effect.
    struct Case {
        const char* clip;  // none: nothing selected
        // One digit per tool, indexed by the tool's number. "vn" has 0 at 1 and 5, so a video
        // without sound loses Volume and Beats but keeps Speed. "snd" has 1 at 0, 1 and 5: Speed,
        // Volume and Beats are all a song gets.
        const char* applies;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"vs", "11111111110011"},
             {"vn", "10111011110011"},
             {"snd", "11000100000000"},
             {"ph", "00111011110011"},
             {"cmp", "01111111110011"},
             {"adj", "10111011110010"},
             {"bub", "11111111111011"},
             {"cur", "10111011110111"},
             {"cap", "00000000000000"},
             {"txt", "00000000000000"},
             {"lost", "00000000000000"},
             {nullptr, "00000000000000"},
         }) {
        if (c.clip)
            b.select_clip(c.clip);
        else
            b.clear_selection();
        // The cast relies on the enumerators being numbered from 0 in the order listed above;
        // inserting one in the middle shifts the columns of the table.
        for (std::uint8_t tool = 0; tool < 14; ++tool)
            EXPECT_EQ(tool_applies(b, ContextTool{tool}), c.applies[tool] == '1')
                << (c.clip ? c.clip : "none") << " tool " << int(tool);
    }
}

TEST(ContextToolbar, OpeningSwitchingClosingAndRefusing) {
    test::ViewFixture f;
    Brevel& b = f.b();
    b.project = three_kinds();
    b.select_clip("c100");
    // Set to true before each click so that the check afterwards proves the click reset it, rather
    // than finding a value that was false all along.
    b.tools->tool_panel_more = true;
    b.select_tool(ContextTool::Transition);
    EXPECT_EQ(b.context_tool, ContextTool::Transition);
    EXPECT_FALSE(b.tools->tool_panel_more);
    b.tools->tool_panel_more = true;
    b.select_tool(ContextTool::Speed);
    EXPECT_EQ(b.context_tool, ContextTool::Speed) << "switched";
    EXPECT_FALSE(b.tools->tool_panel_more);
    b.tools->tool_panel_more = true;
    b.select_tool(ContextTool::Speed);
    EXPECT_EQ(b.context_tool, ContextTool::None) << "a second click closes";
    EXPECT_FALSE(b.tools->tool_panel_more);

    b.select_clip("song");
    b.select_tool(ContextTool::Volume);
    b.tools->tool_panel_more = true;
    // Zoom does not fit an audio clip, so this click is refused: the open tool and its "more"
    // state stay, and just the status message changes.
    b.select_tool(ContextTool::Zoom);
    EXPECT_EQ(b.context_tool, ContextTool::Volume) << "a refusal keeps the open tool";
    EXPECT_TRUE(b.tools->tool_panel_more);
    EXPECT_EQ(b.status_message, "Select a video or photo on the timeline first.");

    // The render rule: a tool that no longer fits closes without a word.
    b.status_message.reset();
    // Volume is still open from the song and does not fit a photo. Selecting alone does not close
    // it here; the call below does.
    b.select_clip("photo");
    close_tool_that_no_longer_applies(b);
    EXPECT_EQ(b.context_tool, ContextTool::None);
    EXPECT_FALSE(b.status_message);
    // Framing fits a photo, so the same check has to leave it open until the selection goes away.
    b.select_tool(ContextTool::Framing);
    close_tool_that_no_longer_applies(b);
    EXPECT_EQ(b.context_tool, ContextTool::Framing);
    b.clear_selection();
    close_tool_that_no_longer_applies(b);
    EXPECT_EQ(b.context_tool, ContextTool::None);
}

// Only a click on Fit & Fill keeps the framing offer, whether it opens or closes a tool.
TEST(ContextToolbar, TheFramingOfferStaysOnlyWithTheFramingTool) {
    // Each row gives the tool already open, the one clicked and whether the offer survives.
    // Framing on Framing closes the tool and still keeps the offer; Framing then Zoom opens
    // another tool and drops it.
    struct Case {
        ContextTool open;
        ContextTool clicked;
        bool kept;
    };
    const Case cases[] = {
        {ContextTool::None, ContextTool::Framing, true},
        {ContextTool::Framing, ContextTool::Framing, true},
        {ContextTool::Speed, ContextTool::Framing, true},
        {ContextTool::None, ContextTool::Speed, false},
        {ContextTool::Speed, ContextTool::Speed, false},
        {ContextTool::Framing, ContextTool::Zoom, false},
    };
    for (const Case& c : cases) {
        test::ViewFixture f;
        Brevel& b = f.b();
        b.project = three_kinds();
        b.select_clip("c100");
        // Set directly, as going through select_tool() would already run the rule being tested.
        b.context_tool = c.open;
        // The offer must be in place before the click; it carries the clip it was made for and the
        // undo depth at that moment.
        b.tools->framing_offer = FramingOffer{{"c100"}, true, b.undo_stack.size()};
        b.select_tool(c.clicked);
        EXPECT_EQ(b.tools->framing_offer.has_value(), c.kept)
            << int(c.open) << " then " << int(c.clicked);
        // Clicking the open tool closes it, so equal values end in None and unequal ones in the
        // clicked tool.
        EXPECT_EQ(b.context_tool, c.open == c.clicked ? ContextTool::None : c.clicked);
    }
}

TEST(ContextToolbar, ACursorTrackIsReadOnceOffTheWindowsThreadAndNoTrackIsNotAskedAgain) {
    tavelin::test::TempDir dir;
    const auto good_file = dir.path() / "cursor.json";
    const auto bad_file = dir.path() / "other.cursor.json";
    core::CursorTrack track;
    track.samples = {{0.0, 0.1, 0.1}};
    std::ofstream(good_file, std::ios::binary) << core::write_cursor_track_json(track);
    // The file exists and can be opened but does not parse, so this read ends with an answer of
    // "no track" and not with a missing file.
    std::ofstream(bad_file, std::ios::binary) << "{ this is no cursor track }";
    test::ViewFixture f;
    Brevel& b = f.b();
    b.project = test::tool_project();
    test::add_asset(b.project, "rec", core::AssetKind::Video, false);
    b.project.assets.at("rec").extra.put("cursorTrack", core::Json(good_file.string()));
    test::add_asset(b.project, "bad", core::AssetKind::Video, false);
    b.project.assets.at("bad").extra.put("cursorTrack", core::Json(bad_file.string()));
    test::add_media(b.project, "cur", test::kMain, "rec", 0, 2);
    test::add_media(b.project, "nocur", test::kMain, "bad", 2, 2);
    const core::Clip& clip = b.project.clips.at("cur");
    const core::Clip& other = b.project.clips.at("nocur");

    // Holds the jobs back until run(), which makes the time before the answer visible to the test.
    test::HeldJobs held(b);
    // The toolbar asks on every render: none until the read answers, and one read only.
    EXPECT_FALSE(cursor_track_for_clip(b, clip));
    EXPECT_FALSE(cursor_track_for_clip(b, clip));
    EXPECT_FALSE(cursor_track_for_clip(b, other));
    // Three asks gave two jobs, one per file: the second ask for "cur" found its read already
    // under way.
    EXPECT_EQ(held.purposes(),
              (std::vector<std::string>{"cursor track read", "cursor track read"}));
    held.run();
    // Waits for the answers to reach the view. Both files need a cache entry, the bad one
    // included, because at() throws for a missing key.
    ASSERT_TRUE(f.pump_until([&] {
        return !b.tools->cursor_track_cache.at(good_file.string()).reading &&
               !b.tools->cursor_track_cache.at(bad_file.string()).reading;
    }));
    const auto got = cursor_track_for_clip(b, clip);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->samples.size(), 1u);
    // The failed read is remembered as well. Without that, a toolbar asking on every render would
    // queue a new job each time.
    EXPECT_FALSE(cursor_track_for_clip(b, other));
    EXPECT_TRUE(held.jobs.empty()) << "a file that was no track is read again";

    // A file far larger than any track is refused without being read.
    std::filesystem::resize_file(good_file, media::kMaxCursorTrackBytes + 1);
    EXPECT_FALSE(media::read_cursor_track_file(good_file));
}

TEST(ContextToolbar, TitlesByTheSelectedClip) {
    test::ViewFixture f;
    Brevel& b = f.b();
    b.project = three_kinds();
    struct Case {
        // Set on the view as it stands, so the table can hold both no selection and "gone", an id
        // that has no clip in the project. Both get the same title. A photo shares its title with
        // a video; only the song reads differently.
        std::optional<std::string> clip;
        const char* title;
    };
    for (const Case& c :
         std::initializer_list<Case>{{std::nullopt, "Nothing selected \u2014 click a clip"},
                                     {"gone", "Nothing selected \u2014 click a clip"},
                                     {"song", "Music"},
                                     {"photo", "Video clip"},
                                     {"c100", "Video clip"}}) {
        b.selected_clip = c.clip;
        EXPECT_EQ(context_toolbar_title(b), c.title);
    }
}

TEST(ContextToolbar, FoldingClosesOnlyAFurtherTool) {
    struct Case {
        // State before the click, then state after it. {true, Speed} folds to {false, Speed}
        // because Speed is on the short bar; {true, Effects} folds to {false, None} because its
        // button disappears. An unfolded bar is not needed for closing: {false, Look} already
        // counts as unfolded and ends at None.
        bool expanded;
        ContextTool open_tool;
        bool expanded_after;
        ContextTool tool_after;
    };
    using enum ContextTool;
    for (const Case& c : std::initializer_list<Case>{
             // Filters open, never unfolded: it reads "Less" and folding closes Filters.
             {false, Look, false, None},
             {true, Speed, false, Speed},
             {true, Effects, false, None},
             {false, None, true, None},
             {false, Speed, true, Speed},
         }) {
        test::ViewFixture f;
        f.b().tools_expanded = c.expanded;
        f.b().context_tool = c.open_tool;
        fold_context_toolbar(f.b());
        EXPECT_EQ(f.b().tools_expanded, c.expanded_after) << int(c.open_tool);
        EXPECT_EQ(f.b().context_tool, c.tool_after) << int(c.open_tool);
    }
    // Goes past the 14 toolbar tools to number 19, to show that the higher numbers don't count as
    // further tools. The listed ones are those that appear after "More" is clicked.
    for (std::uint8_t t = 0; t < 20; ++t)
        EXPECT_EQ(is_further_tool(ContextTool{t}),
                  t == 3 || t == 4 || t == 5 || t == 6 || t == 8 || t == 9 || t == 13)
            << int(t);
}

TEST(ContextToolbar, TheBarInTheEditor) {
    // A tall window: in a compact one an open tool's panel takes the bar's place.
    Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}, {1440, 1200});
    Brevel& b = s.f.b();
    b.project = three_kinds();
    // Makes sure nothing is selected, which the refused click on Speed below depends on.
    b.clear_selection();
    s.redraw();
    for (const char* id : {"context-bar", "ctx-split", "ctx-framing", "ctx-zoom", "ctx-speed",
                           "ctx-volume", "ctx-more", "ctx-delete"})
        EXPECT_TRUE(s.has(id)) << id;
    // Look and Bleep wait behind "More"; Bubble and Cursor have no clip here that they fit.
    for (const char* id : {"ctx-look", "ctx-bleep", "ctx-bubble", "ctx-cursor"})
        EXPECT_FALSE(s.has(id)) << id;
    EXPECT_LT(s.at("ctx-split").x, s.at("ctx-framing").x);
    EXPECT_LT(s.at("ctx-volume").x, s.at("ctx-more").x);

    // The button is shown although nothing is selected. Clicking it explains what is missing and
    // opens nothing.
    s.click("ctx-speed");
    EXPECT_EQ(b.status_message, "Select a video clip on the timeline first.");
    EXPECT_EQ(b.context_tool, ContextTool::None);

    s.click("ctx-more");
    for (const char* id : {"ctx-look", "ctx-effect", "ctx-cinematic", "ctx-transition",
                           "ctx-animate", "ctx-mask", "ctx-beats", "ctx-bleep"})
        EXPECT_TRUE(s.has(id)) << id;
    // The further tools unfold between Volume and "More", so the button that folds them again
    // stays to their right.
    EXPECT_LT(s.at("ctx-volume").x, s.at("ctx-look").x);
    EXPECT_LT(s.at("ctx-bleep").x, s.at("ctx-more").x);

    b.select_clip("c100");
    s.redraw();
    s.click("ctx-speed");
    EXPECT_EQ(b.context_tool, ContextTool::Speed);
    // The second click on "More" folds the bar. Speed is open at this point and has to survive,
    // while the Look button goes.
    s.click("ctx-more");
    EXPECT_EQ(b.context_tool, ContextTool::Speed) << "Speed stays open when the bar folds";
    EXPECT_FALSE(s.has("ctx-look"));
    s.click("ctx-speed");
    EXPECT_EQ(b.context_tool, ContextTool::None);
    s.click("ctx-delete");
    // Delete acts on the selected clip, and the selection outlasted opening and closing Speed.
    EXPECT_FALSE(b.project.clips.contains("c100"));
}

// The row of a selected video ends with the divider and "ctx-delete": "Done" belongs to the
// text tool of a compact window only.
TEST(ContextToolbar, TheRowEndsWithDeleteAndHasNoDone) {
    Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}, {1440, 1200});
    Brevel& b = s.f.b();
    b.project = three_kinds();
    b.select_clip("c100");
    s.redraw();
    ASSERT_TRUE(s.has("ctx-delete"));
    EXPECT_FALSE(s.has("tools-done"));
    const ui::Rect del = s.at("ctx-delete");
    // Compares left edges, which proves the order of the row without fixing widths or gaps.
    for (const char* id : {"ctx-split", "ctx-framing", "ctx-volume", "ctx-more"})
        EXPECT_LT(s.at(id).x, del.x) << id;
    s.click("ctx-speed");
    EXPECT_EQ(b.context_tool, ContextTool::Speed);
    EXPECT_FALSE(s.has("tools-done")) << "a tall window has no Done even with a tool open";
}

// In a compact window the bar is the text tool with "tools-done" beside it while the text
// tool has something to show: with a tool open "Done" closes the tool and the clip tools come
// back; with none it clears the selection.
TEST(ContextToolbar, TheCompactTextToolsDoneClosesThenDeselects) {
    // 900 px high instead of 1200 at the same width: the height alone makes this window compact.
    Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}, {1440, 900});
    Brevel& b = s.f.b();
    b.project = three_kinds();
    b.select_clip("c100");
    s.redraw();
    EXPECT_FALSE(s.has("tools-done")) << "a plain video keeps the clip tools";
    ASSERT_TRUE(s.has("context-bar"));
    s.click("ctx-volume");
    ASSERT_EQ(b.context_tool, ContextTool::Volume);
    ASSERT_TRUE(s.has("tools-done"));
    EXPECT_FALSE(s.has("context-bar")) << "the open tool's panel takes the bar's place";
    const ui::Rect panel = s.at("tool-panel"), done = s.at("tools-done");
    // The subtracted pixel here and in the next check leaves room for rounding where the two edges
    // meet.
    EXPECT_GE(done.x, panel.x + panel.w - 1) << "beside the panel";
    EXPECT_GE(panel.y, s.at("stage").y + s.at("stage").h - 1) << "under the stage";
    s.click("tools-done");
    EXPECT_EQ(b.context_tool, ContextTool::None);
    // The first Done closes the tool and must leave the clip selected; deselecting is for a Done
    // with no tool open.
    EXPECT_EQ(b.selected_clip, "c100");
    EXPECT_FALSE(s.has("tools-done"));
    EXPECT_TRUE(s.has("context-bar"));

    // A text clip shows the text tool without any context tool being open, so Done is there at
    // once and goes straight to clearing the selection.
    const std::string title = b.project.add_text_clip("Hello", 0.0, 3.0);
    b.select_clip(title);
    s.redraw();
    ASSERT_TRUE(s.has("text-tool"));
    ASSERT_TRUE(s.has("tools-done"));
    s.click("tools-done");
    EXPECT_FALSE(b.selected_clip);
    EXPECT_FALSE(s.has("tools-done"));
}

}  // namespace
}  // namespace tavelin::app
