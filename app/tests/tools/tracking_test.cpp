// Following and pinning: the picture a title sits over, the box followed there, the path
// written back as the title's keyframes, unpinning, the job's slot and the follow button.
#include <gtest/gtest.h>

#include <cmath>

#include "brevel/shown_window.h"
#include "brevel/stage.h"
#include "brevel/stage_cards.h"
#include "qa/view_texts.h"
#include "tavelin/core/edit/framing.h"
#include "tavelin/core/edit/keyframe_samples.h"
#include "text/state.h"
#include "tools/background_jobs.h"
#include "tools/state.h"
#include "tools/tracking.h"
#include "tools/tracking_fixture.h"

namespace tavelin::app {
namespace {

using test::add_asset;
using test::add_media;
using test::kMain;
using test::select;

constexpr const char* kPinned =
    "Pinned: it now moves with what's behind it. Drag it to nudge where it sits.";
constexpr const char* kCouldNot =
    "Couldn't follow that. Put it over something with a clear shape and try again.";
constexpr const char* kNothingUnder =
    "Put it over the thing to follow in the video first, with the playhead where you can see it.";

// A 9:16 project with a 1920 × 1080 video "v" (0-10 s) whose file exists, and a title "t"
// (2-6 s) at (0.5, 0.4) over it.
struct Tracking : test::TrackingFixture {
    void SetUp() override {
        land_clip(0, 10);
        b.project.settings.aspect = core::Aspect{};
        test::add_text(b.project, "t", 2, 4);
        text().transform.x = 0.5;
        text().transform.y = 0.4;
        select(b, {"t"});
        b.playhead = 3;
    }
    core::TextClip& text() { return *b.project.clips.at("t").as<core::TextClip>(); }
    core::MediaClip& video() { return *b.project.clips.at("v").as<core::MediaClip>(); }
};

TEST_F(Tracking, TheWorkedExample) {
    const auto g = media_layer_geometry(b.project, video(), 0);
    ASSERT_TRUE(g);
    EXPECT_DOUBLE_EQ(g->dw, 1080);
    EXPECT_DOUBLE_EQ(g->dh, 607.5);
    EXPECT_DOUBLE_EQ(g->cx, 540);
    EXPECT_DOUBLE_EQ(g->cy, 960);

    bool none = false;
    const auto job = follow_job_for(b, none);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->video_id, "v");
    EXPECT_EQ(job->item_id, "t");
    EXPECT_NEAR(job->box.x, 0.5, 1e-12);
    EXPECT_NEAR(job->box.y, 0.5 - 192.0 / 607.5, 1e-12);
    EXPECT_DOUBLE_EQ(job->box.w, 0.1);
    EXPECT_NEAR(job->box.h, 0.1 * 1920 / 1080, 1e-12);
    // Only where the title and the video overlap, the anchor at the playhead.
    EXPECT_DOUBLE_EQ(job->start, 2);
    EXPECT_DOUBLE_EQ(job->end, 6);
    EXPECT_DOUBLE_EQ(job->anchor, 3);

    apply_follow_track(b, "v", "t", {{2.0, 0.6, 0.2, 1, true}, {2.5, 0.6, 0.2, 1, false}});
    const core::Clip& t = b.project.clips.at("t");
    EXPECT_EQ(*t.extra().find("pinned"), core::Json(true));
    const auto xs = core::keyframe_samples(t, "x"), ys = core::keyframe_samples(t, "y");
    ASSERT_EQ(xs.size(), 2u);
    ASSERT_EQ(ys.size(), 2u);
    EXPECT_DOUBLE_EQ(xs[0].t, 0.0) << "made local to the title";
    EXPECT_DOUBLE_EQ(xs[1].t, 0.5);
    EXPECT_NEAR(xs[0].v, 0.6, 1e-12);
    EXPECT_NEAR(ys[0].v, 0.405078125, 1e-12);
    for (const auto& k : t.base().keyframes->at("y")) EXPECT_TRUE(k.is_linear());
    EXPECT_EQ(b.undo_stack.size(), 1u);
}

TEST_F(Tracking, WhichPictureIsFollowed) {
    bool none = false;
    // The top picture wins; a still picture on top is passed over.
    add_media(b.project, "top", test::kLocked, "land", 0, 10);
    EXPECT_EQ(follow_job_for(b, none)->video_id, "top");
    add_asset(b.project, "pic", core::AssetKind::Image, false, 1080, 1920);
    b.project.assets.at("pic").src = b.project.assets.at("land").src;
    b.project.clips.erase("top");
    add_media(b.project, "top", test::kLocked, "pic", 0, 10);
    EXPECT_EQ(follow_job_for(b, none)->video_id, "v");

    // A point on the picture's edge is inside; a hair beyond it is not.
    b.project.clips.erase("top");
    text().transform.y = 0.341796875;  // (960 - 303.75) / 1920, exact in binary
    EXPECT_TRUE(follow_job_for(b, none));
    text().transform.y = 0.3417;
    EXPECT_FALSE(follow_job_for(b, none));
    EXPECT_TRUE(none);
    f.with([](Brevel& v, auto& cx) { start_follow(v, cx); });
    EXPECT_EQ(b.status_message, kNothingUnder);
    EXPECT_EQ(b.tools->background_slots.object_follow.state, SlotState::Empty);

    // A picture turned a quarter: the title's place is turned back before the test, so a
    // point above the centre lands on the picture's left half.
    video().transform.rotation = 90;
    text().transform.x = 0.5;
    text().transform.y = (960.0 - 400.0) / 1920.0;
    const auto job = follow_job_for(b, none);
    ASSERT_TRUE(job);
    EXPECT_NEAR(job->box.x, 0.5 - 400.0 / 1080.0, 1e-12);
    EXPECT_NEAR(job->box.y, 0.5, 1e-12);
    apply_follow_track(b, "v", "t", {{2.0, job->box.x, job->box.y, 1, true}});
    EXPECT_NEAR(core::keyframe_samples(b.project.clips.at("t"), "x")[0].v, 0.5, 1e-12);
    EXPECT_NEAR(core::keyframe_samples(b.project.clips.at("t"), "y")[0].v, text().transform.y,
                1e-12);
}

TEST_F(Tracking, NoFollowForCaptionsOrAMissingFile) {
    bool none = false;
    test::add_caption(b.project, "c", 2, 4);
    select(b, {"c"});
    EXPECT_FALSE(follow_job_for(b, none));
    EXPECT_FALSE(none) << "a caption says nothing";
    select(b, {"t"});
    b.project.assets.at("land").src = (dir / "gone.mp4").string();
    EXPECT_FALSE(follow_job_for(b, none));
    EXPECT_TRUE(none);
}

TEST_F(Tracking, TheJobsEndSaysWhatItDid) {
    b.tools->background_slots.object_follow.state = SlotState::Running;
    finish_follow_job(b, {{2.0, 0.6, 0.2, 1, true}}, "v", "t");
    EXPECT_EQ(b.status_message, kCouldNot);
    EXPECT_EQ(b.tools->background_slots.object_follow.state, SlotState::Empty);
    EXPECT_TRUE(b.undo_stack.empty());

    // Not-a-number samples are dropped; a deleted item changes no other clip.
    finish_follow_job(
        b, {{2.0, 0.6, 0.2, 1, true}, {2.1, NAN, 0.2, 1, true}, {2.2, 0.6, 0.2, 1, true}}, "v",
        "t");
    EXPECT_EQ(b.status_message, kPinned);
    EXPECT_EQ(core::keyframe_samples(b.project.clips.at("t"), "x").size(), 2u);
    const core::Project before = [&] {
        core::Project p = b.project;
        p.clips.erase("t");
        return p;
    }();
    b.project = before;
    apply_follow_track(b, "v", "t", {{2.0, 0.6, 0.2, 1, true}, {2.2, 0.6, 0.2, 1, true}});
    EXPECT_EQ(b.project, before);
    b.status_message.reset();
    finish_follow_job(b, {{2.0, 0.6, 0.2, 1, true}, {2.2, 0.6, 0.2, 1, true}}, "v", "t");
    EXPECT_EQ(b.project, before);
    EXPECT_FALSE(b.status_message) << "dropped without a word";
}

TEST_F(Tracking, UnpinKeepsThePlaceAtThePlayhead) {
    apply_follow_track(b, "v", "t", {{2.0, 0.6, 0.2, 1, true}, {4.0, 0.4, 0.3, 1, true}});
    b.playhead = 3;  // halfway along the title's straight path
    unpin_clip(b);
    const core::Clip& t = b.project.clips.at("t");
    EXPECT_FALSE(t.base().keyframes);
    EXPECT_FALSE(t.extra().find("pinned"));
    EXPECT_NEAR(text().transform.x, 0.5, 1e-9);

    // With only a "y" list: both go, the fixed place stays.
    apply_follow_track(b, "v", "t", {{2.0, 0.6, 0.2, 1, true}, {4.0, 0.4, 0.3, 1, true}});
    core::write_property_keyframes(b.project.clips.at("t"), "x", {});
    text().transform.x = 0.25;
    unpin_clip(b);
    EXPECT_FALSE(b.project.clips.at("t").base().keyframes);
    EXPECT_FALSE(b.project.clips.at("t").extra().find("pinned"));
    EXPECT_DOUBLE_EQ(text().transform.x, 0.25);
}

TEST_F(Tracking, OneJobAtATime) {
    b.tools->background_slots.object_follow.state = SlotState::Running;
    text().transform.y = 0.01;  // over nothing: a start would say so
    f.with([](Brevel& v, auto& cx) { start_follow(v, cx); });
    EXPECT_FALSE(b.status_message) << "a start while a job runs does nothing";
    const auto busy = busy_activity_text(busy_jobs_of(b));
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->text, "Following what's in the picture\u2026");
    cancel_background_job(b, BackgroundJob{busy->kind});
    EXPECT_EQ(b.tools->background_slots.object_follow.state, SlotState::Empty);
}

// The real job on a file that is no video: an empty path, so nothing changes.
TEST_F(Tracking, AJobOnAnUnreadableFileChangesNothing) {
    const core::Project before = b.project;
    run_tracking_job([](Brevel& v, auto& cx) { start_follow(v, cx); });
    EXPECT_EQ(b.status_message, kCouldNot);
    EXPECT_EQ(b.project, before);
}

TEST_F(Tracking, TheFollowButtonsWords) {
    EXPECT_EQ(follow_button_label(b), "Follow the object behind it");
    (void)b.project.clips.at("t").set_extra("pinned", core::Json(true));
    EXPECT_EQ(follow_button_label(b), "Unpin");
    // "pinned" is the boolean true only.
    (void)b.project.clips.at("t").set_extra("pinned", core::Json(1));
    EXPECT_EQ(follow_button_label(b), "Follow the object behind it");
    b.tools->background_slots.object_follow.state = SlotState::Running;
    EXPECT_EQ(follow_button_label(b), "Following\u2026");
}

// In a drawn window: the text panel's button follows, then unpins.
TEST(FollowButton, AClickFollowsOrUnpins) {
    // A tall window: the panel stands in the stage's area under the frame.
    test::Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}, {1280, 1600});
    Brevel& b = s.f.b();
    b.project = test::tool_project();
    test::add_text(b.project, "t", 0, 3);
    b.project.clips.at("t").as<core::TextClip>()->transform.y = 0.4;
    b.select_clip("t");
    b.text->text_tool_more = true;
    s.redraw();
    ASSERT_TRUE(s.has("pin-follow"));
    s.click("pin-follow");
    EXPECT_EQ(b.status_message, kNothingUnder) << "the title is over no video";
    // The notice stands over the stage's bottom, where the text tool is.
    s.click("notice-close");

    core::Clip& t = b.project.clips.at("t");
    (void)t.set_extra("pinned", core::Json(true));
    core::write_property_keyframes(t, "x", {{0, 0.3, true}, {3, 0.7, true}});
    s.redraw();
    s.click("pin-follow");
    EXPECT_FALSE(core::clip_is_pinned(b.project.clips.at("t")));
    EXPECT_FALSE(b.project.clips.at("t").base().keyframes);
}

}  // namespace
}  // namespace tavelin::app
