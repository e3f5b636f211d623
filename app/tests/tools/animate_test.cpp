/*
 * Drives the keyframe toggles, the jumps between keyframes, their labels and the motion presets.
 * The clip starts at 10 s on the timeline and keyframes are kept in the clip's own time, so a
 * playhead of 11 means 1.0 in its lists. Tests put keyframes in directly, act through the tool
 * functions on the selection, and read back the clip, the undo stack and the status.
 */
#include <gtest/gtest.h>

#include "brevel/timeline_tools.h"
#include "tavelin/core/motion/motion_presets.h"
#include "tools/tool_panel.h"
#include "tools_fixture.h"

namespace tavelin::app {
namespace {

using test::add_media;
using test::kLocked;
using test::kMain;
using test::select;

struct Animate : ::testing::Test {
    test::ViewFixture f;
    Brevel& b = f.b();
    void SetUp() override {
        b.project = test::tool_project();
        add_media(b.project, "v", kMain, "vid", 10, 4);
        select(b, {"v"});
    }
    // Looks the clip up afresh on each call, so no reference is held across an edit.
    core::Clip& c() { return b.project.clips.at("v"); }
};

// The properties one toggle handles together. Volume is not among them and has its own toggle.
constexpr const char* kTransform[] = {"x", "y", "scale", "rotation", "opacity"};

TEST_F(Animate, TheToggleAddsAndRemovesOnAllFiveLists) {
    // From 0.2 at 0 s to 0.8 at 2 s the value at 1 s is 0.5, and the new keyframe has to hold just
    // that, or the picture would jump.
    c().set_keyframe("x", 0.0, 0.2);
    c().set_keyframe("x", 2.0, 0.8);
    ASSERT_TRUE(c().set_extra("motionPreset", core::Json("zoom-in")));
    b.playhead = 11;
    toggle_transform_keyframe(b);
    for (const char* p : kTransform) EXPECT_TRUE(c().has_keyframe_at(p, 1.0)) << p;
    EXPECT_NEAR(c().value_at("x", 1.0), 0.5, 1e-9) << "the current value is kept";
    EXPECT_FALSE(c().extra().contains("motionPreset"));
    // Five lists and the preset changed, yet one undo takes it all back.
    EXPECT_EQ(b.undo_stack.size(), 1u);
    toggle_transform_keyframe(b);
    for (const char* p : kTransform) EXPECT_FALSE(c().has_keyframe_at(p, 1.0)) << p;

    b.playhead = 12.01;  // 0.01 s from the keyframe at 2
    // Only x has a keyframe at 2.0, so one list with a keyframe near the playhead is enough for
    // the toggle to remove instead of add.
    toggle_transform_keyframe(b);
    EXPECT_FALSE(c().has_keyframe_at("x", 2.0));
}

TEST_F(Animate, JumpsSkipTimesThatAreHereAlready) {
    // Half a millisecond past the playhead's 1.0 counts as already here. Without that margin the
    // jump would hardly move instead of going on to 2.0.
    c().set_keyframe("x", 1.0005, 0.2);
    c().set_keyframe("x", 2.0, 0.8);
    b.playhead = 11;
    jump_to_keyframe(b, 1);
    EXPECT_DOUBLE_EQ(b.playhead, 12.0);
    jump_to_keyframe(b, 1);
    EXPECT_DOUBLE_EQ(b.playhead, 12.0) << "nothing after the last";
    b.clear_selection();
    jump_to_keyframe(b, 0);
    EXPECT_DOUBLE_EQ(b.playhead, 12.0);
}

TEST_F(Animate, TheCountAndTheVolumeKeyframe) {
    EXPECT_EQ(keyframe_count_text(c()), "Not moving");
    c().set_keyframe("volume", 1.0, 0.5);
    EXPECT_EQ(keyframe_count_text(c()), "1 keyframe");
    c().set_keyframe("x", 1.0, 0.5);
    EXPECT_EQ(keyframe_count_text(c()), "1 keyframe") << "one time, two lists";
    c().set_keyframe("x", 3.0, 0.5);
    EXPECT_EQ(keyframe_count_text(c()), "2 keyframes");

    c().set_keyframe("volume", 3.5, 0.7);
    c().set_keyframe("volume", 0.2, 0.7);
    // 0.6 s into the clip has no volume keyframe, so the label gives the count of 1.0, 3.5 and
    // 0.2. At 11.0 the playhead is on the first of them and the label offers removal.
    EXPECT_EQ(volume_key_text(c(), 10.6), "Volume keyframe (3)");
    EXPECT_EQ(volume_key_text(c(), 11.0), "Remove volume keyframe");

    ASSERT_TRUE(c().set_extra("motionPreset", core::Json("pop-in")));
    b.playhead = 12;
    toggle_volume_keyframe(b);
    EXPECT_TRUE(c().has_keyframe_at("volume", 2.0));
    EXPECT_TRUE(c().extra().contains("motionPreset")) << "the volume leaves the presets alone";
    // Moving x by hand conflicts with a preset that moves the clip, so this toggle drops the
    // preset where the volume one kept it.
    toggle_property_keyframe(b, "x");
    EXPECT_FALSE(c().extra().contains("motionPreset"));
}

TEST_F(Animate, PresetsOnEverySelectedClipOffLockedTracks) {
    add_media(b.project, "w", kMain, "vid", 20, 4);
    add_media(b.project, "lk", kLocked, "vid", 0, 4);
    select(b, {"v", "w", "lk"});
    set_motion_in_preset(b, 5);
    EXPECT_EQ(*c().extra().find("motionPreset"), core::Json("pop-in"));
    EXPECT_EQ(*b.project.clips.at("w").extra().find("motionPreset"), core::Json("pop-in"));
    EXPECT_FALSE(b.project.clips.at("lk").extra().contains("motionPreset"));
    // Two clips changed in one step; the locked one is skipped and reported, and doesn't stop the
    // others.
    EXPECT_EQ(b.undo_stack.size(), 1u);
    EXPECT_EQ(b.pending_status,
              "Some of those clips are on a locked track, so they weren't "
              "changed. Unlock the track to edit them.");
    set_motion_out_preset(b, 1);
    EXPECT_EQ(*c().extra().find("motionOutPreset"), core::Json("fade-out"));
    // Choice 0 means no preset: the entry is removed, not stored as an empty value.
    set_motion_in_preset(b, 0);
    EXPECT_FALSE(c().extra().contains("motionPreset"));
}

}  // namespace
}  // namespace tavelin::app
