// Mask follow: the box the tracker follows under a clip's mask, the path written back as the
// mask's keyframes, how much was lost, the refusals and the one tracking job at a time.
#include <gtest/gtest.h>

#include "brevel/clip_records.h"
#include "brevel/stage_cards.h"
#include "inspector/masks.h"
#include "qa/view_texts.h"
#include "tavelin/core/edit/keyframe_samples.h"
#include "tools/panel_ids.h"
#include "tools/state.h"
#include "tools/tracking.h"
#include "tools/tracking_fixture.h"

namespace tavelin::app {
namespace {

using test::add_asset;
using test::add_media;
using test::kMain;
using test::select;

// Follows one mask from start to finish in two halves. The first half turns the selected clip, its
// mask and the playhead into a job in the file's own time and the uncropped picture's coordinates,
// or gives a refusal in words. The second takes a tracked path and maps it back to clip time and
// mask coordinates as keyframes, in one undo step. Most tests call the halves directly with
// made-up paths, and the last one runs the real job. The tracking slot says whether a job is going
// and must be empty again after any end.
constexpr const char* kFollows = "The mask now follows it through the clip.";
constexpr const char* kOutOfSight =
    "The mask follows it, but it was out of sight for a good part of the clip. Check it through.";
constexpr const char* kCouldNot =
    "Couldn't follow that. Put the mask on something with a clear shape and try again.";
constexpr const char* kNoMask =
    "Add a circle or rectangle mask and put it on the thing to follow first.";

// A 1920 × 1080 video "v" (2-12 s of the timeline, from 1 s of a 30 s file whose file exists),
// cropped 0.1 on the left and right, with a rectangle mask of 0.2 × 0.3 at the centre.
struct MaskFollow : test::TrackingFixture {
    void SetUp() override {
        core::MediaClip& v = land_clip(2, 10);
        v.source_in = 1;
        // The crop leaves 0.8 of the width, so x and width differ between mask and picture while y
        // and height stay the same. A mix-up of the two spaces therefore shows in the numbers.
        v.crop.left = v.crop.right = 0.1;
        core::Mask m;
        m.shape = core::MaskShape::Rect;
        m.w = 0.2f;
        m.h = 0.3f;
        set_clip_mask_key(b.project.clips.at("v"), m);
        select(b, {"v"});
        // 3 s into the clip, which is 4 s into the file.
        b.playhead = 5;
    }
    core::Clip& clip() { return b.project.clips.at("v"); }
    std::optional<MaskFollowJob> job(std::string* said = nullptr) {
        std::string refusal;
        auto j = mask_follow_job_for(b, refusal);
        // Copied even when empty, so text from an earlier refusal can't pass for a new one.
        if (said) *said = refusal;
        return j;
    }
};

TEST_F(MaskFollow, TheWorkedExample) {
    const auto j = job();
    ASSERT_TRUE(j);
    EXPECT_EQ(j->clip_id, "v");
    EXPECT_NEAR(j->box.x, 0.5, 1e-9);
    EXPECT_NEAR(j->box.y, 0.5, 1e-9);
    // A width of 0.2 of the visible 0.8 is 0.16 of the whole picture. The tolerance is looser than
    // for the centre because the mask keeps its size as floats.
    EXPECT_NEAR(j->box.w, 0.16, 1e-6);
    EXPECT_NEAR(j->box.h, 0.3, 1e-6);
    // The whole clip, whatever the playhead; the playhead picks the anchor.
    EXPECT_DOUBLE_EQ(j->start, 1);
    // The clip starts 1 s into the file and lasts 10 s, so it ends at 11.
    EXPECT_DOUBLE_EQ(j->end, 11);
    EXPECT_DOUBLE_EQ(j->anchor, 4);

    // Times and x are mapped back: file second 1 is clip second 0, and 0.58 becomes (0.58 - 0.1) /
    // 0.8 = 0.6. The 1 % growth is too small to be written.
    apply_mask_follow_track(b, "v", {{1.0, 0.58, 0.5, 1.0, true}, {3.0, 0.5, 0.45, 1.01, true}});
    const auto xs = core::keyframe_samples(clip(), "maskX");
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_DOUBLE_EQ(xs[0].t, 0);
    EXPECT_NEAR(xs[0].v, 0.6, 1e-12);
    EXPECT_DOUBLE_EQ(xs[1].t, 2);
    EXPECT_NEAR(core::keyframe_samples(clip(), "maskY")[1].v, 0.45, 1e-12);
    EXPECT_TRUE(core::keyframe_samples(clip(), "maskScale").empty()) << "within 3 %: no scale";
    EXPECT_EQ(b.undo_stack.size(), 1u);
}

TEST_F(MaskFollow, TheBoxIsHeldWithinATwentyFifthAndTwoFifths) {
    struct Case {
        float w, h;
        double bw, bh;
    };
    // After the crop the small mask is 0.008 by 0.02 of the picture and both sides rise to 0.04.
    // The full one is 0.8 by 1.0 and both sides come down to 0.4.
    for (const Case& c : {Case{0.01f, 0.02f, 0.04, 0.04}, Case{1.0f, 1.0f, 0.4, 0.4}}) {
        core::Mask m = *read_clip_mask(clip());
        m.w = c.w;
        m.h = c.h;
        set_clip_mask_key(clip(), m);
        const auto j = job();
        ASSERT_TRUE(j);
        EXPECT_NEAR(j->box.w, c.bw, 1e-9) << c.w;
        EXPECT_NEAR(j->box.h, c.bh, 1e-9) << c.h;
    }
}

TEST_F(MaskFollow, AMaskThatAlreadyFollowsStartsFromItsKeyframedPlace) {
    core::write_property_keyframes(clip(), "maskX", {{0, 0.25, true}, {6, 0.55, true}});
    b.playhead = 5;  // 3 s into the clip: halfway
    const auto j = job();
    ASSERT_TRUE(j);
    // Halfway between 0.25 and 0.55 is 0.4 in the visible part, which is 0.1 + 0.4 * 0.8 = 0.42 of
    // the whole picture.
    EXPECT_NEAR(j->box.x, 0.1 + 0.4 * 0.8, 1e-9);
    EXPECT_NEAR(j->box.y, 0.5, 1e-9) << "no maskY keyframes: the mask's own y";
    b.playhead = 40;  // past the clip's end: its last moment
    // The clip ends at 12 s on the timeline, so the anchor stops at 11 s in the file and does not
    // run on with the playhead.
    EXPECT_NEAR(job()->anchor, 11, 1e-9);
}

TEST_F(MaskFollow, RefusesWhatItCantFollow) {
    std::string said;
    set_clip_mask_key(clip(), std::nullopt);
    EXPECT_FALSE(job(&said));
    EXPECT_EQ(said, kNoMask);
    // A person blur mask has no shape placed on a thing, so it is refused in the same words as no
    // mask at all.
    set_clip_mask_key(clip(), person_blur_mask());
    EXPECT_FALSE(job(&said));
    EXPECT_EQ(said, kNoMask);

    core::Mask m;
    // A usable mask comes back first, otherwise the missing mask would be the reason given and the
    // reversed clip would go untested.
    set_clip_mask_key(clip(), m);
    clip().as<core::MediaClip>()->reversed = true;
    EXPECT_FALSE(job(&said));
    EXPECT_EQ(said, "Following works on video clips that play forwards.");
    // Put right again so that the freeze alone has to cause the next refusal.
    clip().as<core::MediaClip>()->reversed.reset();
    said.clear();
    (void)clip().set_extra("freeze", core::Json(true));
    EXPECT_FALSE(job(&said));
    EXPECT_EQ(said, "Following works on video clips that play forwards.") << "a frozen clip";

    // A title, or nothing selected: nothing to say.
    test::add_text(b.project, "t", 0, 2);
    select(b, {"t"});
    EXPECT_FALSE(job(&said));
    EXPECT_TRUE(said.empty());
    select(b, {});
    EXPECT_FALSE(job(&said));
    EXPECT_TRUE(said.empty());
}

TEST_F(MaskFollow, AHugeEditedLengthIsFollowedToTheFilesEndOnly) {
    clip().as<core::MediaClip>()->duration = 1e9;
    // The file is 30 s long, and that limit wins over 1 + 1e9.
    EXPECT_DOUBLE_EQ(job()->end, 30);
}

TEST_F(MaskFollow, ASizeChangeIsKeptAndThePresetsGo) {
    (void)clip().set_extra("motionPreset", core::Json("zoom-in"));
    (void)clip().set_extra("motionZoom", core::Json(1.2));
    // An earlier size keyframe that the new path must replace, not add to or multiply.
    core::write_property_keyframes(clip(), "maskScale", {{0, 2, true}});
    apply_mask_follow_track(b, "v", {{1.0, 0.5, 0.5, 1.0, true}, {2.0, 0.5, 0.5, 1.2, true}});
    const auto scales = core::keyframe_samples(clip(), "maskScale");
    ASSERT_EQ(scales.size(), 2u);
    // A growth of 20 % is well past the 3 % limit, so sizes are written for each point.
    EXPECT_DOUBLE_EQ(scales[1].v, 1.2);
    EXPECT_FALSE(clip().extra().find("motionPreset"));
    EXPECT_FALSE(clip().extra().find("motionZoom"));

    // A later run whose size stays within 3 % takes the earlier scale keyframes away.
    apply_mask_follow_track(b, "v", {{1.0, 0.5, 0.5, 1.0, true}, {2.0, 0.5, 0.5, 0.98, true}});
    EXPECT_TRUE(core::keyframe_samples(clip(), "maskScale").empty());
    EXPECT_EQ(b.undo_stack.size(), 2u);
}

TEST_F(MaskFollow, TheEndSaysHowMuchWasLost) {
    auto path = [](int lost) {
        std::vector<media::TrackedPoint> p;
        // Eight points a second apart, of which the first few are marked as not seen.
        for (int i = 0; i < 8; ++i) p.push_back({1.0 + i, 0.5, 0.5, 1.0, i >= lost});
        return p;
    };
    struct Case {
        int lost;
        const char* said;
    };
    // Two lost of eight is 25 % and still counts as followed, three is 37.5 % and brings the
    // warning.
    for (const Case& c : {Case{2, kFollows}, Case{3, kOutOfSight}}) {
        b.tools->background_slots.object_follow.state = SlotState::Running;
        finish_mask_follow_job(b, path(c.lost), "v");
        EXPECT_EQ(b.status_message, c.said) << c.lost;
        EXPECT_EQ(b.tools->background_slots.object_follow.state, SlotState::Empty);
        EXPECT_EQ(core::keyframe_samples(clip(), "maskX").size(), 8u) << "lost points written";
    }
    const std::size_t steps = b.undo_stack.size();
    // A single point makes no path, so nothing is written and no undo step is added.
    finish_mask_follow_job(b, {{1.0, 0.5, 0.5, 1.0, true}}, "v");
    EXPECT_EQ(b.status_message, kCouldNot);
    EXPECT_EQ(b.undo_stack.size(), steps);
}

TEST_F(MaskFollow, AResultForADeletedClipIsDroppedWithoutAWord) {
    // Another clip stays on the main track, so a result written to the wrong clip would show when
    // the projects are compared.
    add_media(b.project, "w", kMain, "land", 20, 4);
    b.project.clips.erase("v");
    const core::Project before = b.project;
    b.tools->background_slots.object_follow.state = SlotState::Running;
    finish_mask_follow_job(b, {{1.0, 0.5, 0.5, 1.0, true}, {2.0, 0.5, 0.5, 1.0, true}}, "v");
    EXPECT_FALSE(b.status_message);
    EXPECT_EQ(b.project, before);
    // The slot is freed even though the result is thrown away, otherwise no later job could start.
    EXPECT_EQ(b.tools->background_slots.object_follow.state, SlotState::Empty);
}

TEST_F(MaskFollow, NotANumberPointsAreDropped) {
    apply_mask_follow_track(b, "v",
                            {{1.0, 0.5, 0.5, 1.0, true},
                             {1.5, NAN, 0.5, 1.0, true},
                             {2.0, 0.5, INFINITY, 1.0, true},
                             {3.0, 0.5, 0.5, 1.0, false}});
    // The two points with a value that is no number are left out, while the unseen but finite one
    // stays: two of four.
    EXPECT_EQ(core::keyframe_samples(clip(), "maskX").size(), 2u);
}

TEST_F(MaskFollow, OneTrackingJobAtATime) {
    b.tools->background_slots.object_follow.state = SlotState::Running;
    set_clip_mask_key(clip(), std::nullopt);  // a start would say there's no mask
    f.with([](Brevel& v, auto& cx) { start_mask_tracking(v, cx); });
    EXPECT_FALSE(b.status_message) << "a start while a job runs does nothing";
    // The slot was only marked as running by the test, so an active task here would mean that a
    // second job had been started.
    EXPECT_FALSE(b.tools->background_slots.object_follow.task.active());
    const auto busy = busy_activity_text(busy_jobs_of(b));
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->text, "Following what's in the picture\u2026");
}

// The real job on a file that is no video: an empty path, so nothing changes.
TEST_F(MaskFollow, AJobOnAnUnreadableFileChangesNothing) {
    const core::Project before = b.project;
    run_tracking_job([](Brevel& v, auto& cx) { start_mask_tracking(v, cx); });
    EXPECT_EQ(b.status_message, kCouldNot);
    EXPECT_EQ(b.project, before);
}

}  // namespace
}  // namespace tavelin::app
