// Steadying: which strength a clip shows, the job's end and its words, the result written as
// keyframes, taking it off again, and the clips it refuses.
#include <gtest/gtest.h>

#include "brevel/stage.h"
#include "tavelin/core/edit/keyframe_samples.h"
#include "tavelin/media/stabilize.h"
#include "tools/background_jobs.h"
#include "tools/state.h"
#include "tools/tracking.h"
#include "tools/tracking_fixture.h"

namespace tavelin::app {
namespace {

using test::add_media;
using test::kMain;
using test::select;

// Compared word for word with the status line, both for a result that is too short and for a job
// that gave none.
constexpr const char* kCouldNot =
    "Couldn't steady this clip: it's too short, or there's nothing in the picture to hold on "
    "to.";

// The clip starts at 0 on the timeline but at second 2 of its source, so source time and clip time
// differ by 2 and mixing them up shows in the keyframes.
struct Steady : test::TrackingFixture {
    void SetUp() override {
        b.project = test::tool_project();
        add_media(b.project, "v", kMain, "vid", 0, 10).source_in = 2;
        select(b, {"v"});
    }
    core::MediaClip& clip() { return *b.project.clips.at("v").as<core::MediaClip>(); }
    // Makes one correction per second from source second 2. Only the second value changes, by 0.01
    // a step, so each sample can be told apart: path(3, zoom) gives 0, 0.01 and 0.02 at 2, 3 and
    // 4.
    media::SteadyPath path(int steps, double zoom) {
        media::SteadyPath p;
        p.zoom = zoom;
        for (int i = 0; i < steps; ++i) p.corrections.push_back({2.0 + i, 0.01 * i, -0.01, 0.5});
        return p;
    }
};

TEST_F(Steady, TheStrengthAClipShows) {
    struct Case {
        const char* stored;
        std::optional<double> want;
    };
    // The strength counts only as a number inside an object. A string, a bare number or an object
    // without it gives nullopt, while a missing zoom does no harm.
    const Case cases[] = {
        {R"({"zoom": 1.1, "strength": 0.45})", 0.45}, {R"({"strength": 0.3})", 0.3},
        {R"({"strength": "0.45"})", std::nullopt},    {R"(0.45)", std::nullopt},
        {R"({"zoom": 1.1})", std::nullopt},
    };
    for (const Case& c : cases) {
        clip().extra.put("steady", core::Json::parse(c.stored));
        EXPECT_EQ(steady_strength_of(b.project.clips.at("v")), c.want) << c.stored;
    }
}

TEST_F(Steady, TheZoomInWholePercents) {
    EXPECT_EQ(steadied_message(1.12), "Steadied. The picture is zoomed in 12% to hide the edges.");
    // 1.125 is exact in binary, so this is a true half, 12.5, and shows that halves round up to
    // 13.
    EXPECT_EQ(steadied_message(1.125), "Steadied. The picture is zoomed in 13% to hide the edges.");
    EXPECT_EQ(steadied_message(1.0), "Steadied. The picture is zoomed in 0% to hide the edges.");
}

TEST_F(Steady, AResultOfThreeStepsIsWrittenFewerAreRefused) {
    // No job runs here: the slot is marked as running by hand so that the end of a job can be
    // tested alone, including that it frees the slot.
    b.tools->background_slots.object_follow.state = SlotState::Running;
    const auto two = path(2, 1.1);
    finish_steady_job(b, &two, "v", 0.45);
    EXPECT_EQ(b.status_message, kCouldNot);
    EXPECT_TRUE(b.undo_stack.empty());
    EXPECT_EQ(b.tools->background_slots.object_follow.state, SlotState::Empty);
    // A null path stands for a job that ended without a result and gets the same words as one with
    // too few steps.
    finish_steady_job(b, nullptr, "v", 0.45);
    EXPECT_EQ(b.status_message, kCouldNot);

    // Three corrections are the least that is accepted; the two-step path above was turned down.
    const auto three = path(3, 1.125);
    finish_steady_job(b, &three, "v", 0.45);
    EXPECT_EQ(b.status_message, "Steadied. The picture is zoomed in 13% to hide the edges.");
    // The strength is kept beside the zoom because steady_strength_of reads it back from this
    // record.
    EXPECT_EQ(*clip().extra.find("steady"),
              core::Json::parse(R"({"zoom": 1.125, "strength": 0.45})"));
    const core::Clip& c = b.project.clips.at("v");
    // Source times 2, 3, 4 of a clip from source second 2: clip times 0, 1, 2.
    EXPECT_EQ(core::keyframe_samples(c, "steadyX"),
              (std::vector<core::KeyframeSample>{{0, 0, true}, {1, 0.01, true}, {2, 0.02, true}}));
    // Values that stay the same from step to step still get a keyframe each.
    EXPECT_EQ(core::keyframe_samples(c, "steadyTurn").size(), 3u);
    // The two refusals before added no undo step, so the single entry belongs to the written
    // result.
    EXPECT_EQ(b.undo_stack.size(), 1u);

    // Off takes it all away in one step.
    f.with([](Brevel& v, auto& cx) { toggle_steady(v, false, 0, cx); });
    EXPECT_FALSE(clip().extra.find("steady"));
    // The clip had no keyframes of its own, so after the steady ones go the whole field must be
    // unset.
    EXPECT_FALSE(b.project.clips.at("v").base().keyframes);
    EXPECT_EQ(b.undo_stack.size(), 2u);

    // A result for a clip deleted meanwhile touches nothing.
    b.project.clips.erase("v");
    // A full copy, so that the comparisons below catch a change anywhere in the project, not just
    // in its clips.
    const core::Project before = b.project;
    apply_steady_track(b, "v", three, 0.45);
    EXPECT_EQ(b.project, before);
    // The earlier success message is cleared, or it would hide whether a new one was set. The slot
    // is marked running again because it must be freed even when the result is dropped.
    b.status_message.reset();
    b.tools->background_slots.object_follow.state = SlotState::Running;
    finish_steady_job(b, &three, "v", 0.45);
    EXPECT_EQ(b.project, before);
    EXPECT_FALSE(b.status_message) << "dropped without a word";
    EXPECT_EQ(b.tools->background_slots.object_follow.state, SlotState::Empty);
}

TEST_F(Steady, WhatItRefusesToStart) {
    b.tools->background_slots.object_follow.state = SlotState::Running;  // a follow runs
    f.with([](Brevel& v, auto& cx) { toggle_steady(v, true, 0.45, cx); });
    EXPECT_FALSE(b.status_message);
    // Steadying shares its slot with object follow. Left running, it would stop the attempts below
    // before they reached the checks on the clip.
    b.tools->background_slots.object_follow = {};

    clip().reversed = true;
    f.with([](Brevel& v, auto& cx) { toggle_steady(v, true, 0.45, cx); });
    EXPECT_EQ(b.status_message, "Steadying works on video clips that play forwards.");
    EXPECT_EQ(b.tools->background_slots.object_follow.state, SlotState::Empty);
    // Undone before the next case, so that each refusal has a single cause.
    clip().reversed.reset();
    clip().extra.put("freeze", core::Json(true));  // a frozen picture has no motion to steady
    // The next refusal uses the same words, so without the reset a leftover message would pass the
    // check.
    b.status_message.reset();
    f.with([](Brevel& v, auto& cx) { toggle_steady(v, true, 0.45, cx); });
    EXPECT_EQ(b.status_message, "Steadying works on video clips that play forwards.");
    EXPECT_EQ(b.tools->background_slots.object_follow.state, SlotState::Empty);
    clip().extra.erase("freeze");
    // Placed at 20, clear of the video that ends at 10, and selected in its place, so the refusal
    // is about the photo.
    add_media(b.project, "p", kMain, "photo", 20, 5);
    select(b, {"p"});
    b.status_message.reset();
    f.with([](Brevel& v, auto& cx) { toggle_steady(v, true, 0.45, cx); });
    EXPECT_EQ(b.status_message, "Steadying works on video clips that play forwards.");
}

// Cancelling from the busy line raises the flag the running job reads, so the sampling on the
// pool stops too; the slot is free at once.
TEST_F(Steady, CancelRaisesTheFlagTheJobReads) {
    f.with([](Brevel& v, auto& cx) { toggle_steady(v, true, 0.45, cx); });
    ASSERT_EQ(b.tools->background_slots.object_follow.state, SlotState::Running);
    // Copied before cancelling, because cancelling empties the slot's own handle. The copy shares
    // the flag, as the job's would, and can still be read afterwards.
    const auto flag = b.tools->background_slots.object_follow.cancel;
    ASSERT_TRUE(flag);
    EXPECT_FALSE(flag->load());
    cancel_background_job(b, BackgroundJob::ObjectFollow);
    EXPECT_TRUE(flag->load());
    EXPECT_EQ(b.tools->background_slots.object_follow.state, SlotState::Empty);
    EXPECT_FALSE(b.tools->background_slots.object_follow.cancel);
}

// The real job on a file that can't be read: refused, nothing changed.
TEST_F(Steady, AJobOnAMissingFileIsRefused) {
    // The asset's path lies under /nowhere/, so the clip passes the checks at the start and the
    // job fails only when it tries to read the file.
    const core::Project before = b.project;
    run_tracking_job([](Brevel& v, auto& cx) { toggle_steady(v, true, 0.45, cx); });
    EXPECT_EQ(b.status_message, kCouldNot);
    EXPECT_EQ(b.project, before);
}

}  // namespace
}  // namespace tavelin::app
