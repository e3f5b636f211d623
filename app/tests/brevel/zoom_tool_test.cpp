// The zoom tool's automatic zooms on a screen recording's clicks, and the rows it shows.
#include <gtest/gtest.h>

#include "brevel/stage.h"
#include "brevel/timeline_state.h"
#include "shell/tooltips.h"
#include "shown_window.h"
#include "tavelin/media/cursor_track_file.h"
#include "tools/cursor_reads.h"
#include "tools/state.h"

namespace tavelin::app {
namespace {

// A 12 s clip whose asset's pointer track has clicks at 2 s (0.5, 0.5) and 8 s (0.2, 0.8).
void with_clicks(test::ViewFixture& f, const std::filesystem::path& folder) {
    Brevel& b = f.b();
    core::Project p = test::project_with_clips(1);
    auto& clip = test::media(p, "c100");
    // With start and source_in at 0 and speed 1, a time in the file is the same time in the clip,
    // so the click at 2 s falls 2 s into it.
    clip.start = 0;
    clip.duration = 12;
    clip.source_in = 0;
    clip.speed = 1;
    core::CursorTrack track;
    // The pointer rests until 2 s, moves until 8 s and rests again; the outer samples cover the
    // clip's whole 12 seconds.
    track.samples = {{0, 0.5, 0.5}, {2, 0.5, 0.5}, {8, 0.2, 0.8}, {12, 0.2, 0.8}};
    track.clicks = {core::Click{2.0, 0.5, 0.5}, core::Click{8.0, 0.2, 0.8}};
    track.clicks_captured = true;
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(media::write_cursor_track_file(folder, track));
    // The asset holds just the path of the track file. Tests take the recording away by changing
    // or erasing this entry.
    p.assets.at("asset-1").extra.put("cursorTrack", media::cursor_track_path(folder).string());
    // clip refers into p, so every edit to it comes before this move; later code looks the clip up
    // again in b.project.
    b.project = std::move(p);
    b.select_clip("c100");
    // Comes after the project is in place, because the path to read is stored in its assets.
    EXPECT_TRUE(test::read_cursor_tracks(f));
}

std::vector<core::FocusZoom> zooms_of(Brevel& b) {
    // Returns a copy, empty for a clip without zooms, so a list taken before a second run can
    // still be compared with the new one.
    return test::media(b.project, "c100").focus_zooms.value_or(std::vector<core::FocusZoom>{});
}

// Checks an automatic zoom, which runs from 0.2 s before its click to 1.2 s after it: a click at 2
// s gives 1.8 to 3.2. The box is 5/9 of the picture each way, centred on the click but kept inside
// the frame. A click at x 0.5 gives 0.5 - 0.2778 = 0.2222. For the click at (0.2, 0.8), x would be
// -0.0778 and becomes 0, while y would be 0.5222 and becomes 1 - 0.5556 = 0.4444.
void expect_zoom(const core::FocusZoom& z, double start, double end, double x, double y) {
    EXPECT_NEAR(z.start, start, 1e-6);
    EXPECT_NEAR(z.end, end, 1e-6);
    EXPECT_NEAR(z.x, x, 1e-6);
    EXPECT_NEAR(z.y, y, 1e-6);
    EXPECT_NEAR(z.w, 0.5555556, 1e-6);
    EXPECT_NEAR(z.h, 0.5555556, 1e-6);
    EXPECT_NEAR(z.zoom_in, 0.6, 1e-9);
    EXPECT_NEAR(z.zoom_out, 0.6, 1e-9);
    EXPECT_TRUE(z.automatic);
}

const std::string kTwo =
    "Made 2 zooms. Click one on the clip to change it, or press Delete to remove it.";
const std::string kOne =
    "Made 1 zoom. Click it on the clip to change it, or press Delete to remove it.";

TEST(AutoZoom, OneZoomPerClickAsOneStepAndARunAgainReplacesThem) {
    test::ViewFixture f;
    Brevel& b = f.b();
    with_clicks(f, f.dir / "rec");
    // Selects a zoom the clip doesn't have, to show that a run clears the selection.
    b.timeline->selected_focus_zoom = std::pair<std::string, std::string>{"c100", "old"};
    auto_zoom_on_clicks(b);
    auto zooms = zooms_of(b);
    ASSERT_EQ(zooms.size(), 2u);
    expect_zoom(zooms[0], 1.8, 3.2, 0.2222222, 0.2222222);
    expect_zoom(zooms[1], 7.8, 9.2, 0.0, 0.4444444);
    EXPECT_EQ(b.status_message, kTwo);
    // Both zooms share one undo step.
    EXPECT_EQ(b.undo_stack.size(), 1u);
    EXPECT_FALSE(b.timeline->selected_focus_zoom);

    b.tools->auto_zoom_follow = true;
    auto_zoom_on_clicks(b);
    auto again = zooms_of(b);
    ASSERT_EQ(again.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // New ids at the same times, with the count still 2, show that the earlier automatic zooms
        // were replaced and not kept or added to.
        EXPECT_NE(again[i].id, zooms[i].id);
        EXPECT_NEAR(again[i].start, zooms[i].start, 1e-9);
        EXPECT_TRUE(again[i].follow);
        EXPECT_FALSE(again[i].path.empty());
    }
    EXPECT_EQ(b.status_message, kTwo);
    EXPECT_EQ(b.undo_stack.size(), 2u);
}

TEST(AutoZoom, AHandZoomStaysAndItsClickGetsNone) {
    test::ViewFixture f;
    Brevel& b = f.b();
    with_clicks(f, f.dir / "rec");
    core::FocusZoom hand;
    hand.id = "hand";
    // Covers the click at 2 s, whose automatic zoom would run from 1.8 to 3.2 and overlap this
    // one. Only the click at 8 s is left to get a zoom.
    hand.start = 1.0;
    hand.end = 2.5;
    hand.w = hand.h = 0.5;
    test::media(b.project, "c100").focus_zooms = std::vector<core::FocusZoom>{hand};
    auto_zoom_on_clicks(b);
    auto zooms = zooms_of(b);
    ASSERT_EQ(zooms.size(), 2u);
    EXPECT_EQ(zooms[0], hand);
    expect_zoom(zooms[1], 7.8, 9.2, 0.0, 0.4444444);
    // The message counts the zooms just made, so it says one although the clip now has two.
    EXPECT_EQ(b.status_message, kOne);
    EXPECT_EQ(b.undo_stack.size(), 1u);
}

TEST(AutoZoom, OnlyTheClicksOfThePartOfTheFileTheClipShows) {
    test::ViewFixture f;
    Brevel& b = f.b();
    with_clicks(f, f.dir / "rec");
    // The clip now shows 5 to 12 s of the file. The click at 2 s is cut off, and the one at 8 s
    // falls at 8 - 5 = 3 s into the clip, so its zoom runs from 2.8 to 4.2 in clip time.
    test::media(b.project, "c100").source_in = 5;
    test::media(b.project, "c100").duration = 7;
    auto_zoom_on_clicks(b);
    auto zooms = zooms_of(b);
    ASSERT_EQ(zooms.size(), 1u);
    expect_zoom(zooms[0], 2.8, 4.2, 0.0, 0.4444444);
    EXPECT_EQ(b.status_message, kOne);
}

TEST(AutoZoom, ALockedTrackGetsNoneAndSaysSo) {
    test::ViewFixture f;
    Brevel& b = f.b();
    with_clicks(f, f.dir / "rec");
    const std::string track = test::media(b.project, "c100").track_id;
    b.project.find_track(track)->locked = true;
    auto_zoom_on_clicks(b);
    EXPECT_TRUE(zooms_of(b).empty());
    // The clicks are still loaded and in range; the lock alone leads to this message, and no undo
    // step is added.
    EXPECT_EQ(b.status_message, "No clicks to zoom on in this part of the clip.");
    EXPECT_TRUE(b.undo_stack.empty());
}

TEST(AutoZoom, WithoutARecordingOfClicksNothingHappens) {
    test::Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = s.f.b();
    const auto folder = s.f.dir / "rec";
    with_clicks(s.f, folder);
    core::Asset& asset = b.project.assets.at("asset-1");
    // A copy, not a reference, because the entry is erased and overwritten below and put back at
    // the end.
    const core::Json file = *asset.extra.find("cursorTrack");
    // Three ways to have no recording: null stands for no entry at all, 12 is not a path, and the
    // last names a file that isn't there.
    for (core::Json value : {core::Json(), core::Json(12), core::Json("/nowhere/cursor.json")}) {
        if (value.is_null())
            asset.extra.erase("cursorTrack");
        else
            asset.extra.put("cursorTrack", value);
        // Cleared so that the check below sees only what this round's call wrote.
        b.status_message.reset();
        auto_zoom_on_clicks(b);
        EXPECT_TRUE(zooms_of(b).empty());
        EXPECT_FALSE(b.status_message);
        EXPECT_TRUE(b.undo_stack.empty());
        b.context_tool = ContextTool::Zoom;
        s.redraw();
        // Drawing a zoom by hand needs no recording, so its chip stays while the two automatic
        // ones go.
        EXPECT_TRUE(s.has("zoom-here"));
        EXPECT_FALSE(s.has("auto-zoom-clicks"));
        EXPECT_FALSE(s.has("auto-zoom-follow"));
    }
    // The file shows up later: the next call reads it.
    asset.extra.put("cursorTrack", file);
    ASSERT_TRUE(test::read_cursor_tracks(s.f));
    s.redraw();
    EXPECT_TRUE(s.has("auto-zoom-clicks"));
    EXPECT_TRUE(s.has("auto-zoom-follow"));
    s.click("auto-zoom-follow");
    EXPECT_TRUE(b.tools->auto_zoom_follow);
    // Follow is a setting of the tool, not of the project, so switching it leaves nothing to undo.
    EXPECT_TRUE(b.undo_stack.empty());
    s.click("auto-zoom-clicks");
    EXPECT_EQ(zooms_of(b).size(), 2u);
    EXPECT_EQ(b.undo_stack.size(), 1u);
}

TEST(AutoZoom, TheFollowChipOfASelectedZoomNeedsClicksToFollow) {
    test::Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = s.f.b();
    with_clicks(s.f, s.f.dir / "rec");
    core::FocusZoom hand;
    hand.id = "hand";
    hand.start = 1.0;
    hand.end = 2.5;
    hand.w = hand.h = 0.5;
    test::media(b.project, "c100").focus_zooms = std::vector<core::FocusZoom>{hand};
    b.timeline->selected_focus_zoom = std::pair<std::string, std::string>{"c100", "hand"};
    // Inside the hand zoom's 1.0 to 2.5 s.
    b.playhead = 1.5;
    b.context_tool = ContextTool::Zoom;
    s.redraw();
    for (const char* id :
         {"zoom-here", "auto-zoom-clicks", "auto-zoom-follow", "zoom-less", "zoom-more",
          "zoom-redraw", "zoom-gentle", "zoom-normal", "zoom-snappy", "zoom-follow", "zoom-delete"})
        EXPECT_TRUE(s.has(id)) << id;
    // The row's order from left to right: the chip for a new zoom, the automatic pair, then the
    // chips for the selected zoom.
    EXPECT_LT(s.at("zoom-here").x, s.at("auto-zoom-clicks").x);
    EXPECT_LT(s.at("auto-zoom-follow").x, s.at("zoom-less").x);

    // Takes away only the recording. The zoom stays selected, so its Delete chip remains while the
    // chips that depend on the pointer track go.
    b.project.assets.at("asset-1").extra.erase("cursorTrack");
    s.redraw();
    EXPECT_TRUE(s.has("zoom-delete"));
    EXPECT_FALSE(s.has("zoom-follow"));
    EXPECT_FALSE(s.has("auto-zoom-clicks"));
}

// The id of every box among the elements, with the text its tooltip shows (none without one).
void collect_tips(const ui::Box& box, ui::Window& w, ui::App& app,
                  std::map<std::string, std::optional<std::string>>& out) {
    // A box without an id gets no entry of its own, but its children are still visited.
    if (box.element_id()) {
        std::optional<std::string> text;
        if (const auto* i = box.interactivity(); i && i->tooltip) {
            const ui::AnyView view = i->tooltip(w, app);
            // This cast doesn't check the type, so each tooltip reached here has to be built as a
            // Tip.
            const auto cell = std::static_pointer_cast<ui::EntityCell<Tip>>(view.keep);
            if (cell && cell->value.text) text = *cell->value.text;
        }
        // Boxes are keyed by id, so a later box with the same id replaces the earlier entry.
        out[box.element_id()->text()] = text;
    }
    // Children that aren't boxes are skipped together with anything inside them.
    for (const ui::AnyElement& kid : box.kids())
        if (const auto* child = dynamic_cast<const ui::Box*>(kid.get()))
            collect_tips(*child, w, app, out);
}

TEST(AutoZoom, EveryChipSaysWhatItDoes) {
    test::Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = s.f.b();
    with_clicks(s.f, s.f.dir / "rec");
    core::FocusZoom hand;
    hand.id = "hand";
    hand.start = 1.0;
    hand.end = 2.5;
    hand.w = hand.h = 0.5;
    test::media(b.project, "c100").focus_zooms = std::vector<core::FocusZoom>{hand};
    // The selection is needed for the chips from zoom-less to zoom-delete to be among the
    // elements.
    b.timeline->selected_focus_zoom = std::pair<std::string, std::string>{"c100", "hand"};
    b.playhead = 1.5;
    std::map<std::string, std::optional<std::string>> tips;
    // Builds the tool's elements directly, since the tooltip text can be read from them without
    // hovering over a drawn window.
    s.f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
        for (ui::Box& element : render_zoom_tool_elements(v, cx))
            collect_tips(element, *s.w, s.f.app, tips);
    });
    const std::map<std::string, std::optional<std::string>> want = {
        {"zoom-here",
         "Drag a box over what to zoom into: the picture eases in there at the playhead, holds "
         "for 2 seconds, and eases back out."},
        {"auto-zoom-clicks",
         "Zoom in on each click of your screen recording. Running it again replaces the zooms it "
         "made before; ones you made by hand stay."},
        {"auto-zoom-follow",
         "For Auto zoom: keep the zoom centred on the mouse while zoomed in, smoothly."},
        {"zoom-less", "Zoom in less"},
        {"zoom-more", "Zoom in more"},
        {"zoom-redraw", "Drag a new box on the preview to aim this zoom somewhere else."},
        {"zoom-gentle", "A slow, soft move"},
        {"zoom-normal", "The usual in and out"},
        {"zoom-snappy", "Quick and decisive"},
        {"zoom-follow",
         "While zoomed in, the view follows the mouse from your recording, smoothly."},
        {"zoom-delete", std::nullopt},
    };
    // Goes through the wanted ids only, so other boxes with ids may appear in tips. zoom-delete
    // must be present and have no tooltip text; a missing chip fails at the assert instead of
    // passing as one without text.
    for (const auto& [id, text] : want) {
        ASSERT_TRUE(tips.contains(id)) << id;
        EXPECT_EQ(tips.at(id), text) << id;
    }
}

}  // namespace
}  // namespace tavelin::app
