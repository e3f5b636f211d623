/*
 * Checks the timeline's tool codes 0 to 6 from three sides: the text they show, the reason a tool
 * refuses to run, and the change it makes to a project. The tests start from one small project
 * whose clip times are chosen so that a playhead position alone decides whether a clip is inside,
 * on an edge or out of reach. A test sets the selection and playhead, then either asks for the
 * problem or runs the tool, and reads the project, the undo stack and the status text afterwards.
 * The last tests build the buttons, first as plain values and then drawn to pixels.
 */
#include "brevel/timeline_tools.h"

#include <gtest/gtest.h>

#include "brevel/timeline.h"
#include "brevel/timeline_tool_buttons.h"
#include "brevel_fixture.h"
#include "shell/icon_assets.h"
#include "shell/tooltips.h"
#include "tavelin/core/project/clip_fit.h"
#include "tools/clip_commands.h"
#include "ui/harness.h"

#include <cmath>

namespace tavelin::app {
namespace {

using core::AssetKind;

// A video track with a video, a photo and a video on a locked track, a sound track with the
// video's linked sound and a song.
struct Tools : test::ViewFixture {
    // Track ids come from the project as the tracks are made, so they are kept here for placing
    // the clips.
    std::string video_track, locked_track, sound_track;

    // Builds the whole project in a local value and moves it into the view at the end. The clips
    // span 0 to 22 seconds, so a playhead at 30 is past all of them.
    Tools() {
        core::Project p = core::new_project("Tools");
        // If a new project brings more than one video track, the last one is kept.
        for (const auto& t : p.tracks)
            if (t.kind == core::TrackKind::Video) video_track = t.id;
        locked_track = p.add_track(core::TrackKind::Video, 0);
        sound_track = p.add_track(core::TrackKind::Audio, p.tracks.size());
        // Locked by looking the track up by id after both tracks are added, so no pointer is held
        // while the track list grows.
        p.find_track(locked_track)->locked = true;
        asset(p, "v", AssetKind::Video);
        asset(p, "i", AssetKind::Image);
        asset(p, "s", AssetKind::Audio);
        clip(p, "video", video_track, "v", 0, 4, "g1");
        clip(p, "photo", video_track, "i", 4, 2);
        clip(p, "linked-sound", sound_track, "v", 0, 4, "g1");
        clip(p, "song", sound_track, "s", 4, 4);
        clip(p, "locked-video", locked_track, "v", 10, 4);
        // The asset "gone" is never added. This clip covers the case of a clip whose source can't
        // be found, which the tools must refuse rather than trip over.
        clip(p, "missing", video_track, "gone", 20, 2);
        b().project = std::move(p);
    }
    // Each asset gets the same length and size whatever its kind. 100 seconds is longer than any
    // clip, and 1920 by 1080 is what the expected scales further down are worked out from.
    static void asset(core::Project& p, const std::string& id, AssetKind kind) {
        core::Asset a;
        a.id = id;
        a.kind = kind;
        a.src = "/nowhere/" + id;
        a.duration = 100;
        a.width = 1920;
        a.height = 1080;
        p.assets.emplace(id, a);
    }
    // Puts the clip straight into the map, without the editing commands, so no undo step exists
    // when a test begins. Clips given the same link text belong together, as "video" and
    // "linked-sound" do through "g1".
    static void clip(core::Project& p, const std::string& id, const std::string& track,
                     const std::string& asset_id, double start, double duration,
                     std::optional<std::string> link = std::nullopt) {
        core::MediaClip c;
        c.id = id;
        c.track_id = track;
        c.asset_id = asset_id;
        c.start = start;
        c.duration = duration;
        c.link_id = std::move(link);
        p.clips.emplace(id, core::Clip(c));
    }
    // Replaces the selection instead of adding to it, so one case can't leak into the next. The
    // first id becomes the main selected clip and all ids go into the set, so the order of the
    // list matters for the main one.
    void select(std::vector<std::string> ids, double at) {
        b().clear_selection();
        if (!ids.empty()) b().selected_clip = ids.front();
        for (auto& id : ids) b().selected_clips.insert(id);
        b().playhead = at;
    }
    std::optional<std::string> problem(TimelineTool code) {
        return timeline_tool_problem(b(), code);
    }
    // Looks for the key, not its value: mirroring back has to remove "flipH", since a stored false
    // would still count as flipped.
    bool flipped(const std::string& id) {
        return b().project.clips.at(id).extra().contains("flipH");
    }
};

TEST(TimelineTool, LabelsCutAtTheColonAndTheBracket) {
    const std::pair<TimelineTool, const char*> cases[] = {
        {0, "Split at the playhead"},
        {1, "Delete the selected clips"},
        {2, "Freeze frame"},
        {3, "Reverse"},
        {4, "Mirror"},
        {5, "Rotate the selected picture a quarter turn"},
        {6, "Crop"}};
    for (auto [code, label] : cases) EXPECT_EQ(timeline_tool_label(code), label);
    // The codes end at 6, so 7 is the first one past the table.
    EXPECT_EQ(timeline_tool_description(7), "");
}

// Each row is a tool, a selection, a playhead and the reason expected, where no reason means that
// the tool may run. The rows hold the rules at their edges: delete ignores the playhead, while
// freeze takes a video from its start up to but not including its end, so for the clip from 0 to 4
// a playhead at 0 passes and one at 4 is refused. In a mixed selection one suitable clip is
// enough.
TEST(TimelineTool, ProblemsTable) {
    Tools f;
    struct Case {
        TimelineTool code;
        std::vector<std::string> selection;
        double playhead;
        std::optional<std::string> reason;
    };
    const std::optional<std::string> none;
    const Case cases[] = {
        // Split: strictly inside an unlocked clip, selected or not.
        {0, {}, 1.0, none},
        {0, {}, 30.0, "put the playhead over a clip"},
        // Exactly where the video ends and the photo and song start: no clip is strictly there.
        {0, {}, 4.0, "put the playhead over a clip"},
        {0, {}, 12.0, "put the playhead over a clip"},
        {1, {}, 1.0, "select a clip first"},
        {1, {"song"}, 30.0, none},
        {2, {}, 1.0, "select a video clip first"},
        {2, {"photo", "song"}, 1.0, "freezing works on videos, not photos or sound"},
        {2, {"photo", "video"}, 1.0, none},
        {2, {"video", "photo"}, 5.0, "put the playhead on the clip first"},
        {2, {"video"}, 0.0, none},
        {2, {"video"}, 4.0, "put the playhead on the clip first"},
        {2, {"missing"}, 20.5, "freezing works on videos, not photos or sound"},
        {3, {}, 1.0, "select a video or sound clip first"},
        {3, {"photo"}, 1.0, "a photo can't be played backwards"},
        {3, {"photo", "song"}, 1.0, none},
        {4, {}, 1.0, "select a video or photo first"},
        {4, {"song"}, 1.0, "sound has no picture to change"},
        {5, {"song", "photo"}, 1.0, none},
        {6, {"missing"}, 1.0, "sound has no picture to change"},
        // Not a tool.
        {7, {}, 1.0, none},
        {255, {"video"}, 1.0, none},
    };
    for (const auto& c : cases) {
        // The project stays the same for the whole table, as asking for a problem changes nothing.
        // Only the selection and playhead move between rows.
        f.select(c.selection, c.playhead);
        EXPECT_EQ(f.problem(c.code), c.reason)
            << int(c.code) << " at " << c.playhead << " with " << c.selection.size();
    }
    // A clip that contains the playhead on a locked track does not count for split.
    f.select({}, 11.0);
    EXPECT_EQ(f.problem(0), "put the playhead over a clip");
    // The playhead exactly on a start, with another clip strictly around it.
    f.select({}, 10.0);
    // The song moves from 4–8 to 9–13, so 10 is strictly inside it while also being the exact
    // start of the locked clip. An edge on one clip must not hide a usable clip on another track.
    f.b().project.clips.at("song").base().start = 9;
    EXPECT_EQ(f.problem(0), std::nullopt);
}

// A refused tool reports its label, a colon, the reason and a full stop, and leaves both the
// project and the undo stack as they were.
TEST(TimelineTool, RefusalsSayWhyAndChangeNothing) {
    Tools f;
    const struct {
        TimelineTool code;
        std::vector<std::string> selection;
        const char* message;
    } cases[] = {
        {2, {}, "Freeze frame: select a video clip first."},
        {3, {"photo"}, "Reverse: a photo can't be played backwards."},
        {4, {"song"}, "Mirror: sound has no picture to change."},
        {0, {}, "Split at the playhead: put the playhead over a clip."},
    };
    for (const auto& c : cases) {
        f.select(c.selection, 30.0);
        // A full copy, so that the comparison after the run catches a change to any compared part
        // of the project, not just to the selected clips.
        const core::Project before = f.b().project;
        run_timeline_tool(f.b(), c.code);
        EXPECT_EQ(f.b().status_message, c.message);
        EXPECT_EQ(f.b().project, before);
        EXPECT_TRUE(f.b().undo_stack.empty());
    }
    // A code past the table does nothing at all.
    f.b().status_message.reset();
    // The message left by the last refusal was cleared just before, so one found after these calls
    // could only come from them.
    run_timeline_tool(f.b(), 7);
    run_timeline_tool(f.b(), 200);
    EXPECT_FALSE(f.b().status_message.has_value());
}

TEST(TimelineTool, MirrorTogglesTheVideoAndItsLinkedSound) {
    Tools f;
    // Only the picture is selected; its sound is reached through the shared link "g1". The photo
    // on the same track has no link and has to stay as it is.
    f.select({"video"}, 1.0);
    run_timeline_tool(f.b(), 4);
    EXPECT_TRUE(f.flipped("video"));
    EXPECT_TRUE(f.flipped("linked-sound"));
    EXPECT_FALSE(f.flipped("photo"));
    EXPECT_EQ(f.b().undo_stack.size(), 1u);
    // Called directly this time instead of through code 4, to show that both ways toggle the same
    // state. Undoing the mirror this way is a new edit, so the stack grows to 2 instead of
    // shrinking.
    mirror_selected_clips(f.b());
    EXPECT_FALSE(f.flipped("video"));
    EXPECT_FALSE(f.flipped("linked-sound"));
    EXPECT_EQ(f.b().undo_stack.size(), 2u);
}

TEST(TimelineTool, AllLockedMirrorKeepsNoUndoStepAndSaysSo) {
    Tools f;
    // The one selected clip sits on the locked track, so nothing is left to change once locked
    // clips are passed over.
    f.select({"locked-video"}, 11.0);
    mirror_selected_clips(f.b());
    EXPECT_FALSE(f.flipped("locked-video"));
    EXPECT_TRUE(f.b().undo_stack.empty());
    // The notice is left in the pending status, not in the status message that refusals use.
    EXPECT_EQ(f.b().pending_status, std::string(kLockedTrackNotice));
    // A partly locked selection changes the rest and still says so.
    f.b().pending_status.reset();
    f.select({"photo", "locked-video"}, 11.0);
    mirror_selected_clips(f.b());
    EXPECT_TRUE(f.flipped("photo"));
    EXPECT_EQ(f.b().pending_status, std::string(kLockedTrackNotice));
}

TEST(TimelineTool, CropResetOfAnUncroppedClipKeepsNoUndoStep) {
    Tools f;
    // The photo has no crop yet, so the reset has nothing to do: it leaves no step and no notice
    // behind.
    f.select({"photo"}, 1.0);
    reset_crop(f.b());
    EXPECT_TRUE(f.b().undo_stack.empty());
    EXPECT_FALSE(f.b().pending_status.has_value());
    // A cropped clip that filled the frame fills it again uncropped.
    auto& photo = test::media(f.b().project, "photo");
    // The crop goes in before the scale is worked out, because the fill scale is asked for the
    // clip as it stands at that moment.
    photo.crop.left = 0.25;
    photo.transform.scale = core::clip_fill_scale(f.b().project, photo);
    photo.extra.put("fillsFrame", true);
    reset_crop(f.b());
    // Fetched again instead of reusing the earlier reference, so the check doesn't depend on the
    // edit keeping the same clip object.
    const auto& after = test::media(f.b().project, "photo");
    EXPECT_EQ(after.crop, core::Crop{});
    // A 16:9 picture fitted to the width of a 9:16 frame is 9/16 of that width high, while the
    // frame is 16/9 of it high. Filling the frame therefore takes 16/9 times 16/9, about 3.16.
    EXPECT_NEAR(after.transform.scale, std::pow(1920.0 / 1080, 2), 1e-9);
    EXPECT_EQ(f.b().undo_stack.size(), 1u);
}

// Runs the remaining tools one after another on the same project, so each step works on what the
// earlier ones left. Moving a step can change which clips lie under its playhead.
TEST(TimelineTool, RunsTheOtherTools) {
    Tools f;
    // Freeze: a held picture of 2 seconds goes in at the playhead.
    f.select({"photo", "video"}, 1.0);
    const size_t clips = f.b().project.clips.size();
    run_timeline_tool(f.b(), 2);
    // Only growth is checked, since freezing in the middle of a clip can add more than the held
    // picture.
    EXPECT_GT(f.b().project.clips.size(), clips);
    EXPECT_EQ(f.b().undo_stack.size(), 1u);
    // Reverse: one step.
    f.select({"song"}, 5.0);
    run_timeline_tool(f.b(), 3);
    // The flag is optional, and unset counts as not reversed.
    EXPECT_TRUE(test::media(f.b().project, "song").reversed.value_or(false));
    // Rotate: a quarter turn, the fitted picture refitted to the turned fit.
    f.select({"photo"}, 5.0);
    const std::string photo = "photo";
    ASSERT_TRUE(f.b().project.clips.contains(photo));
    run_timeline_tool(f.b(), 5);
    EXPECT_EQ(test::media(f.b().project, photo).transform.rotation, 90);
    // Fitted upright, the picture is as wide as the 9:16 frame and 9/16 of that high. After the
    // turn that height becomes its width, so it has to grow by 16/9, about 1.78, to reach the
    // sides again.
    EXPECT_NEAR(test::media(f.b().project, photo).transform.scale, 1920.0 / 1080, 1e-9);
    // Crop opens its tool, and a second click closes it.
    run_timeline_tool(f.b(), 6);
    EXPECT_EQ(f.b().context_tool, ContextTool::Crop);
    run_timeline_tool(f.b(), 6);
    EXPECT_EQ(f.b().context_tool, ContextTool::None);
    // Delete and split.
    f.select({"song"}, 5.0);
    run_timeline_tool(f.b(), 1);
    EXPECT_FALSE(f.b().project.clips.contains("song"));
    const size_t before = f.b().project.clips.size();
    // With nothing selected, split goes by the playhead alone. 0.5 is before the freeze point at
    // 1.0, so the start of the video still covers it.
    f.select({}, 0.5);
    run_timeline_tool(f.b(), 0);
    EXPECT_GT(f.b().project.clips.size(), before);
}

// The key comes first in its own brackets, then the reason if there is one. Without a reason the
// second pair of brackets is left out.
TEST(TimelineTool, TooltipsNameTheKeyAndTheReason) {
    EXPECT_EQ(*timeline_tool_tooltip(1, "select a clip first"),
              "Delete the selected clips (Backspace) (not now: select a clip first)");
    EXPECT_EQ(*timeline_tool_tooltip(0, std::nullopt), "Split at the playhead (S)");
}

TEST(TimelineTool, ButtonsCarryTheReasonAndTheCropTint) {
    Tools f;
    f.select({}, 30.0);
    const std::vector<TimelineTool> codes = {0, 1, 2, 3, 4, 5, 6};
    for (bool crop_active : {false, true}) {
        auto buttons = timeline_tool_buttons(f.b(), f.view.weak(), codes, crop_active);
        // Must hold before going on, since the checks below index buttons 5 and 6.
        ASSERT_EQ(buttons.size(), 7u);
        for (auto& b : buttons) {
            // Disabled (nothing selected, nothing under the playhead): no pointing hand, but
            // the click is there.
            EXPECT_FALSE(b.style.cursor.has_value());
            ASSERT_NE(b.interactivity(), nullptr);
            EXPECT_TRUE(b.interactivity()->click);
            EXPECT_TRUE(b.interactivity()->tooltip);
        }
        // The background can hold other kinds of value or none, so its kind is tested before the
        // colour is read. The last byte, 0x24, is the opacity: 36 of 255.
        const bool tinted = std::holds_alternative<ui::Color>(buttons[6].style.bg) &&
                            std::get<ui::Color>(buttons[6].style.bg) == ui::Color::rgba(0x7C5CFF24);
        EXPECT_EQ(tinted, crop_active);
        EXPECT_TRUE(std::holds_alternative<std::monostate>(buttons[5].style.bg));
    }
    // A click runs the tool as an update and says why it could not.
    ui::WindowOptions o;
    o.show = false;
    // A copy of the handle for the window's builder to keep.
    auto view = f.view;
    auto w = f.app.open_window(o, [view](ui::Window&, ui::App& a) { return ui::view_of(a, view); });
    ASSERT_TRUE(w);
    auto buttons = timeline_tool_buttons(f.b(), f.view.weak(), codes, false);
    // The click handler is called by hand with the real window it needs. Nothing is selected, so
    // freeze has to refuse, which shows that a disabled button still reaches the tool.
    buttons[2].interactivity()->click(ui::ClickEvent{}, *w->get());
    EXPECT_EQ(f.b().status_message, "Freeze frame: select a video clip first.");
}

// Drawn: the crop button carries the tint while crop is active, whether enabled or not; the
// disabled icons are dim.
TEST(TimelineTool, CropTintAndDimIconsOnScreen) {
    Tools f;
    f.select({}, 30.0);
    const std::vector<TimelineTool> codes = {5, 6};
    ui::test::Harness h(
        [&](ui::Window&, ui::Ctx<ui::test::TestView>&) {
            ui::Box row = ui::div();
            row.row().gap(ui::px(10)).p(ui::px(10));
            for (auto& b : timeline_tool_buttons(f.b(), f.view.weak(), codes, true))
                row.child(std::move(b));
            return ui::AnyElement(ui::div().size(ui::full()).child(std::move(row)));
        },
        {200, 80});
    // Set before the frame is drawn, as the icon strokes are measured from that frame.
    h.app.set_asset_source(icon_assets());
    const QImage img = h.frame();
    const ui::Rect crop = h.bounds("tl-crop"), rotate = h.bounds("tl-rotate");
    // The sample points below are offsets within a 34 pixel button, so another width would make
    // them meaningless.
    ASSERT_EQ(crop.w, 34);
    // The tint laid over black: each channel times 36/255, which gives about 18, 13 and 36.
    const QColor tint =
        QColor::fromRgbF(0x7C / 255.0 * 36 / 255, 0x5C / 255.0 * 36 / 255, 1.0 * 36 / 255);
    // One point near the middle of each side, 4 pixels in, clear of both the rounded corners and
    // the icon. The rotate button is read at the same offsets and must stay black.
    for (auto [dx, dy] : {std::pair{4.0f, 17.0f}, {17.0f, 4.0f}, {29.0f, 17.0f}, {17.0f, 29.0f}}) {
        EXPECT_TRUE(ui::test::near_color(ui::test::pixel(img, crop.x + dx, crop.y + dy), tint, 3));
        EXPECT_TRUE(
            ui::test::near_color(ui::test::pixel(img, rotate.x + dx, rotate.y + dy), Qt::black, 3));
    }
    // The rounded corner is cut.
    EXPECT_TRUE(
        ui::test::near_color(ui::test::pixel(img, crop.x + 0.5f, crop.y + 0.5f), Qt::black, 8));
    // The crop icon's strokes, where they cover a pixel, are the disabled colour.
    int brightest = 0;
    for (float y = crop.y + 8; y < crop.y + 26; ++y)
        for (float x = crop.x + 8; x < crop.x + 26; ++x)
            brightest = std::max(brightest, ui::test::pixel(img, x, y).red());
    // The brightest red value is used because stroke edges are blended and darker. The tint adds
    // only about 18 of red, so a value near 100 has to come from the icon itself.
    EXPECT_NEAR(brightest, 0x64, 12);
}

}  // namespace
}  // namespace tavelin::app
