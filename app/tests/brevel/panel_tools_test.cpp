/*
 * Checks two inspector tools on a selected clip: the value ranges of the key graph, and the
 * commands that change the "cursorFx" entry. The ranges are worked out from the current selection
 * and the picture's size against the frame. The cursor commands need a cursor track that has
 * already been read, so their fixture writes one to disk and loads it first. Undo steps are
 * counted throughout, since a command that changes nothing must not add one.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "brevel_fixture.h"
#include "inspector/keygraph.h"
#include "tavelin/core/motion/cursor_overlay.h"
#include "tavelin/media/cursor_track_file.h"
#include "tools/clip_commands.h"
#include "tools/cursor_reads.h"

namespace tavelin::app {
namespace {

// A 1080x1920 frame and a media clip whose picture has the given size.
core::Project with_picture(std::uint32_t w, std::uint32_t h) {
    core::Project p = test::project_with_clips(1);
    p.assets.at("asset-1").width = w;
    p.assets.at("asset-1").height = h;
    return p;
}

// A picture that must be enlarged to fill the frame needs room for larger scales and for moving
// further sideways.
TEST(KeyGraphRange, WidensForClipsEnlargedToFill) {
    test::ViewFixture f;
    Brevel& b = f.b();
    auto range = [&](std::size_t i) { return key_graph_range(b, i); };
    // Nothing selected: the table.
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(range(i),
                  std::make_pair(key_graph_rows()[i].minimum, key_graph_rows()[i].maximum));
    EXPECT_STREQ(key_graph_rows()[1].label, "Left\u2013right");

    struct Case {
        std::uint32_t w, h;
        double scale_max, x_min, x_max;
    };
    // In the 9:16 frame 1920x1080 fills at 3.16 and 1080x1920 at 1.
    for (const Case& c : {Case{1920, 1080, 4.0, -1.1, 2.1}, Case{1080, 1920, 3.0, -0.6, 1.6}}) {
        // The picture is first fitted, then scaled to fill: 1920x1080 becomes 1080x607.5, and 1920
        // / 607.5 is about 3.16. With d as the largest scale, the expected position limits are 0.9
        // - d/2 and 0.1 + d/2, so 4.0 gives -1.1 and 2.1.
        b.project = with_picture(c.w, c.h);
        b.select_clip("c100");
        EXPECT_DOUBLE_EQ(range(0).second, c.scale_max) << c.w;
        EXPECT_NEAR(range(1).first, c.x_min, 1e-12) << c.w;
        EXPECT_NEAR(range(1).second, c.x_max, 1e-12) << c.w;
        EXPECT_EQ(range(2), range(1));
        EXPECT_EQ(range(3), std::make_pair(-180.0, 180.0));
        EXPECT_EQ(range(4), std::make_pair(0.0, 1.0));
    }
    // A fill scale of 2.5 (d = 3.5): 1080 x 768 in the 1080x1920 frame.
    b.project = with_picture(1080, 768);
    b.select_clip("c100");
    EXPECT_DOUBLE_EQ(range(0).second, 3.5);
    EXPECT_NEAR(range(1).first, -0.85, 1e-12);
    EXPECT_NEAR(range(1).second, 1.85, 1e-12);

    const std::string text = b.project.add_text_clip("Hi", 0, 1);
    b.select_clip(text);
    // A text clip has no picture to fill the frame with, so it keeps the narrower position range
    // of -0.5 to 1.5.
    EXPECT_EQ(range(0), std::make_pair(0.0, 3.0));
    EXPECT_EQ(range(1), std::make_pair(-0.5, 1.5));
}

// A project whose asset has a real cursor track on disk, already read, with c100 selected.
struct CursorFixture : test::ViewFixture {
    CursorFixture() {
        core::Project p = test::project_with_clips(2);
        core::CursorTrack track;
        track.samples = {{0, 0.1, 0.1}, {1, 0.5, 0.5}};
        std::filesystem::create_directories(dir.path() / "rec");
        const auto video = dir.path() / "rec" / "Screen 2025-03-01T09-15-02-000Z.mp4";
        // EXPECT is used because ASSERT returns from the function, which a constructor doesn't
        // allow.
        EXPECT_TRUE(media::write_cursor_track_file(video, track));
        p.assets.at("asset-1").extra.put("cursorTrack", media::cursor_track_path(video).string());
        b().project = std::move(p);
        b().select_clip("c100");
        // Must come after the project is in place, since the tracks to read are found through its
        // assets.
        EXPECT_TRUE(test::read_cursor_tracks(*this));
    }
    std::optional<core::CursorFx> fx(const char* id = "c100") {
        return core::read_cursor_fx(b().project.clips.at(id));
    }
    bool stored(const char* id = "c100") {
        return b().project.clips.at(id).extra().contains("cursorFx");
    }
};

// Switching on stores the defaults. Switching off removes the whole entry, so the four commands
// give four steps although nothing is left at the end.
TEST(CursorTool, EffectsSwitchOnAndOffAsOneStepEach) {
    CursorFixture f;
    toggle_cursor_effects(f.b());
    ASSERT_TRUE(f.fx());
    EXPECT_EQ(*f.fx(), (core::CursorFx{true, core::CursorSize::Normal, core::ClickFx::Ripple, false,
                                       false}));
    set_cursor_size(f.b(), core::CursorSize::Huge);
    toggle_cursor_hide_still(f.b());
    toggle_cursor_effects(f.b());
    EXPECT_FALSE(f.stored()) << "off removes the key, size and hiding with it";
    EXPECT_EQ(f.b().undo_stack.size(), 4u);
}

// Choosing a click effect switches the effects on, and None ends them here. The Large size chosen
// in between must not return when Ripple switches them on again.
TEST(CursorTool, SettingsChosenWhileOffAreNotKept) {
    CursorFixture f;
    set_cursor_click(f.b(), core::ClickFx::Spotlight);
    set_cursor_size(f.b(), core::CursorSize::Large);
    set_cursor_click(f.b(), core::ClickFx::None);
    EXPECT_FALSE(f.stored());
    const std::size_t steps = f.b().undo_stack.size();
    toggle_cursor_hide_still(f.b());
    EXPECT_FALSE(f.stored());
    EXPECT_EQ(f.b().undo_stack.size(), steps) << "nothing stored changed";
    set_cursor_click(f.b(), core::ClickFx::Ripple);
    EXPECT_EQ(f.fx()->size, core::CursorSize::Normal);
    EXPECT_FALSE(f.fx()->hide_still);
}

// c101 is selected as well, but these commands act on the primary clip c100. Two toggles cancel
// out in the data and still count as two steps.
TEST(CursorTool, SmoothTwiceReturnsAndOnlyThePrimaryClipChanges) {
    CursorFixture f;
    f.b().selected_clips.insert("c101");
    toggle_smooth_cursor(f.b());
    toggle_smooth_cursor(f.b());
    EXPECT_FALSE(f.stored());
    EXPECT_FALSE(f.stored("c101"));
    EXPECT_EQ(f.b().undo_stack.size(), 2u);
}

// Covers a track path that can't be read and a clip without a track. Neither may gain an entry or
// an undo step.
TEST(CursorTool, ClipsWithoutAReadableTrackAreLeftAlone) {
    CursorFixture f;
    f.b().project.assets.at("asset-1").extra.put("cursorTrack", "/nowhere/cursor.json");
    toggle_cursor_effects(f.b());
    EXPECT_FALSE(f.stored());
    // Added to the project directly and not through edit, so the undo stack can still be expected
    // to be empty.
    const std::string text = f.b().project.add_text_clip("Hi", 0, 1);
    f.b().select_clip(text);
    toggle_cursor_highlight(f.b());
    EXPECT_FALSE(f.b().project.clips.at(text).extra().contains("cursorFx"));
    EXPECT_TRUE(f.b().undo_stack.empty());
}

}  // namespace
}  // namespace tavelin::app
