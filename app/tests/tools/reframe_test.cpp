// Face following: the jobs a run is given, how wide a picture shows, the paths turned into
// keyframes in one edit, the end of a run with its messages, and a run on the real thread
// with its cancel.
#include <gtest/gtest.h>

#include <cmath>

#include "brevel/shown_window.h"
#include "brevel/stage.h"
#include "brevel/stage_cards.h"
#include "qa/view_texts.h"
#include "tavelin/core/edit/framing.h"
#include "tavelin/core/project/clip_fit.h"
#include "tools/background_jobs.h"
#include "tools/reframe.h"
#include "tools/reframe_job.h"
#include "tools/state.h"
#include "tools_fixture.h"

namespace tavelin::app {
namespace {

using test::add_asset;
using test::add_media;
using test::kMain;
using test::select;

// Takes face following through its stages: choosing jobs from clip ids, turning face paths into a
// fill scale and sideways keyframes, and ending a run with the right message. A run lives in one
// slot with a shared cancel flag, and its progress is held beside it. The end of a run acts only
// while that slot is running and the flag is not set, so tests that skip the thread set the slot
// up by hand first. The window tests at the end press the busy bar's cancel button on a drawn
// screen.
constexpr const char* kFollowed =
    "The frame now follows the face. Drag on the preview to adjust it.";
constexpr const char* kNarrowText =
    "Nothing to follow: this picture is no wider than the frame, so it can't slide sideways. "
    "Follow face works on wide videos in a tall or square frame.";
constexpr const char* kNoFace =
    "No face found in this clip. Pick another fit, or drag the picture to place it.";

// Only the time and the sideways place vary, since these tests look at nothing but the slide along
// x.
media::FaceBox at(double t, double x) {
    return {t, x, 0.3, 0.2};
}

// A 9:16 project: "wide" a 1920 × 1080 video, "tall" a 1080 × 1920 one, both 10 s.
struct Reframe : ::testing::Test {
    test::ViewFixture f;
    Brevel& b = f.b();
    void SetUp() override {
        b.project = test::tool_project();
        b.project.settings.aspect = core::Aspect{};
        add_asset(b.project, "land", core::AssetKind::Video, true, 1920, 1080, 30);
        add_asset(b.project, "port", core::AssetKind::Video, true, 1080, 1920, 30);
        add_media(b.project, "wide", kMain, "land", 0, 10);
        add_media(b.project, "tall", kMain, "port", 10, 10);
        select(b, {"wide"});
    }
    core::MediaClip& clip(const char* id) { return *b.project.clips.at(id).as<core::MediaClip>(); }
    // A run as start_reframe leaves it, without its thread.
    std::shared_ptr<std::atomic<bool>> running(bool quiet = false) {
        // The flag is shared with the slot, so a test can set it as a cancel would while the slot
        // still says running.
        auto flag = std::make_shared<std::atomic<bool>>(false);
        b.tools->background_slots.face = FaceFollowSlot{SlotState::Running, flag, quiet, {}};
        b.tools->face_follow_progress = 0.0;
        return flag;
    }
};

TEST_F(Reframe, WidthOverFrameBySideAndCrop) {
    struct Case {
        const char* clip;
        double scale, crop_side, want;
    };
    const Case cases[] = {
        {"wide", 1.0, 0.0, 1.0},   // fits by width
        {"wide", 3.0, 0.0, 3.0},   //
        {"tall", 1.0, 0.0, 1.0},   // the frame's own shape
        {"wide", 1.0, 0.25, 1.0},  // still wider than 9:16
        {"tall", 2.0, 0.25, 1.0},  // half as wide, fitted by height
    };
    // Cropping a quarter from each side leaves the wide video 960 by 1080, still wider than 9:16,
    // so it fits by width as before. The tall one becomes 540 by 1920 and fits by height at half
    // the frame's width, which scale 2 brings back to 1.
    for (const Case& c : cases) {
        core::MediaClip& m = clip(c.clip);
        m.transform.scale = c.scale;
        m.crop.left = m.crop.right = c.crop_side;
        const auto r = core::clip_width_over_frame(b.project, b.project.clips.at(c.clip));
        ASSERT_TRUE(r) << c.clip;
        EXPECT_NEAR(*r, c.want, 1e-9) << c.clip << " " << c.scale << " " << c.crop_side;
    }
    b.project.settings.aspect = core::Aspect::preset(core::Aspect::Kind::Landscape);
    clip("tall").crop = {};
    clip("tall").transform.scale = 1.0;
    // A 9:16 picture fitted by height in a 16:9 frame takes (9/16) / (16/9) of its width.
    EXPECT_NEAR(*core::clip_width_over_frame(b.project, b.project.clips.at("tall")), 0.31640625,
                1e-6);
    b.project.assets.at("port").width.reset();
    // Without the file's width there is no shape to work from, so the answer is empty and not a
    // guess.
    EXPECT_FALSE(core::clip_width_over_frame(b.project, b.project.clips.at("tall")));
}

TEST_F(Reframe, JobsSkipOtherClipsAndEndAtTheFilesEnd) {
    clip("wide").source_in = 2.0;
    clip("wide").speed = 2.0;     // 10 s of clip is 20 s of file: 2 … 22
    clip("tall").duration = 1e9;  // edited by hand: the file still ends at 30
    add_media(b.project, "gone", kMain, "no-such-asset", 30, 2);
    test::add_text(b.project, "title", 0, 2);
    // The jobs keep the order of the ids given, not that of the timeline. An unknown id, a title
    // and a clip whose asset is missing are passed over and don't stop the rest.
    const auto jobs = reframe_jobs_for(b.project, {"tall", "missing", "title", "gone", "wide"});
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].clip_id, "tall");
    // The edited length would run far past the file, so the job stops where the file does.
    EXPECT_EQ(jobs[0].end, 30.0);
    EXPECT_EQ(jobs[0].path, "/nowhere/port");
    EXPECT_EQ(jobs[1].clip_id, "wide");
    EXPECT_EQ(jobs[1].start, 2.0);
    EXPECT_EQ(jobs[1].end, 22.0);
}

TEST_F(Reframe, AFollowedClipFillsAndSlidesWithTheFace) {
    clip("wide").extra.put("motionPreset", core::Json("zoom-in"));
    // The clip now shows seconds 1 to 11 of the file, which the path below covers with 26 points
    // 0.4 s apart.
    clip("wide").source_in = 1.0;
    // A face moving right; the last point lies after the clip's end in the file.
    std::vector<media::FaceBox> path;
    for (int i = 0; i <= 25; ++i) path.push_back(at(1.0 + 0.4 * i, 0.2 + 0.024 * i));
    // 12 s in the file would be 11 s into a clip of 10, so this point must be stored but must not
    // become a keyframe.
    path.push_back(at(12.0, 0.9));
    const auto [followed, narrow] = apply_reframe_result(b, {{"wide", path}});
    EXPECT_EQ(followed, 1u);
    EXPECT_EQ(narrow, 0u);
    EXPECT_EQ(b.undo_stack.size(), 1u);

    const core::MediaClip& m = clip("wide");
    // The picture's shape over the frame's, about 3.16: how many frame widths the picture spans
    // once it fills the height.
    const double r = 1920.0 / 1080.0 / (1080.0 / 1920.0);
    EXPECT_NEAR(m.transform.scale, r, 1e-6) << "scaled to fill";
    EXPECT_EQ(m.transform.y, 0.5);
    EXPECT_EQ(*m.extra.find("fillsFrame"), core::Json(true));
    EXPECT_FALSE(m.extra.contains("motionPreset"));
    const core::Json& moments = *m.extra.find("faceMoments");
    ASSERT_EQ(moments.size(), path.size()) << "the raw path, the point outside kept";
    EXPECT_EQ(moments.back(), core::Json::array({12.0, 0.9}));
    const auto keys = b.project.clips.at("wide").keyframes_of("x");
    ASSERT_GE(keys.size(), 2u);
    // The clip's own place matches its first keyframe, so the two agree on where the picture
    // begins.
    EXPECT_EQ(m.transform.x, keys.front().value);
    // The value is the picture's centre in frame widths. With r near 3.16 it may run from about
    // -0.58 to 1.58, and beyond either end an edge of the picture would come into view.
    for (const core::KeyPoint& k : keys) {
        EXPECT_TRUE(k.linear);
        // The picture's edges stay outside the frame.
        EXPECT_GE(k.value, 1.0 - r / 2 - 1e-9);
        EXPECT_LE(k.value, r / 2 + 1e-9);
        EXPECT_LE(k.time, m.duration + 1e-6);
    }
    EXPECT_GT(keys.front().value, keys.back().value)
        << "a face moving right slides the picture left";
}

TEST_F(Reframe, NarrowDeletedAndEmptyResultsChangeNothing) {
    const core::Project before = b.project;
    // Three ways to get nothing: a picture of the frame's own shape, a clip that is gone and a
    // path with no points. Only the first is counted as narrow, so only that one can lead to the
    // message about width.
    const auto [followed, narrow] = apply_reframe_result(
        b, {{"tall", {at(10.0, 0.5), at(10.4, 0.6)}}, {"deleted", {at(0, 0.5)}}, {"wide", {}}});
    EXPECT_EQ(followed, 0u);
    EXPECT_EQ(narrow, 1u);
    EXPECT_EQ(b.project, before);
    // A run that changes nothing must not leave an undo step that does nothing.
    EXPECT_TRUE(b.undo_stack.empty());
}

TEST_F(Reframe, TheEndOfARunSaysWhatItDid) {
    struct Case {
        std::vector<ReframeResult> results;
        const char* text;
    };
    const Case cases[] = {
        {{{"wide", {at(0, 0.4), at(0.4, 0.45)}}}, kFollowed},
        {{{"tall", {at(10, 0.4)}}}, kNarrowText},
        {{{"wide", {}}}, kNoFace},
    };
    for (const Case& c : cases) {
        // Each round needs a new running slot, because the round before emptied it.
        running();
        b.status_message.reset();
        finish_reframe_job(b, c.results);
        EXPECT_EQ(b.status_message, c.text);
        EXPECT_EQ(b.tools->background_slots.face.state, SlotState::Empty);
        EXPECT_FALSE(b.tools->face_follow_progress);
    }
    // The no-face case is last in the list, so its note is the one left to look at. It names the
    // selected clip and the present edit revision.
    ASSERT_TRUE(b.tools->no_face_note);
    EXPECT_EQ(*b.tools->no_face_note, std::make_pair(std::string("wide"), b.edit_revision));
    b.clear_selection();
    b.selected_clip.reset();
    running();
    finish_reframe_job(b, {});
    EXPECT_EQ(b.status_message, kNoFace);
    // The note from the loop is gone too, so an old one does not outlive a later run.
    EXPECT_FALSE(b.tools->no_face_note) << "nothing selected: no note";
}

TEST_F(Reframe, ACancelledOrQuietRunShowsNothing) {
    const core::Project before = b.project;
    // The slot still says running here, so it is the flag alone that has the result thrown away.
    running()->store(true);
    finish_reframe_job(b, {{"wide", {at(0, 0.4), at(0.4, 0.45)}}});
    EXPECT_EQ(b.project, before);
    EXPECT_FALSE(b.status_message);
    // Already idle: nothing either.
    b.tools->background_slots.face = FaceFollowSlot{};
    finish_reframe_job(b, {{"wide", {at(0, 0.4), at(0.4, 0.45)}}});
    EXPECT_EQ(b.project, before);

    running(true);
    finish_reframe_job(b, {{"wide", {at(0, 0.4), at(0.4, 0.45)}}});
    // Quiet holds back the message only. The edit is made as in any other run.
    EXPECT_NE(b.project, before) << "a quiet run still follows";
    EXPECT_FALSE(b.status_message);
}

TEST_F(Reframe, ProgressShowsOnTheBusyLineWhileARunGoes) {
    // Progress that arrives with no run going is dropped, or the busy line would count for a job
    // that isn't there.
    note_reframe_progress(b, 0.5);
    EXPECT_FALSE(b.tools->face_follow_progress) << "no run, no progress";
    running();
    note_reframe_progress(b, 0.4);
    const auto busy = busy_activity_text(busy_jobs_of(b));
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->text, "Following the face\u2026 40%");
    EXPECT_EQ(busy->kind, 0);
}

// The real thread on a file that can't be opened: an empty path, so the no-face message.
TEST_F(Reframe, ARunOnItsThreadEndsAndACancelDropsIt) {
    const core::Project before = b.project;
    f.with([](Brevel& v, auto& cx) { start_reframe(v, {"wide"}, false, cx); });
    ASSERT_EQ(b.tools->background_slots.face.state, SlotState::Running);
    // Holding a copy keeps the flag alive after the slot lets go of it, so it can still be read
    // after the cancel.
    const auto flag = b.tools->background_slots.face.cancel;
    f.with([](Brevel& v, auto& cx) { start_reframe(v, {"tall"}, false, cx); });
    // The same flag in the slot means that the first run was neither replaced nor restarted.
    EXPECT_EQ(b.tools->background_slots.face.cancel, flag) << "a start during a run is ignored";

    f.with([](Brevel& v, auto&) { cancel_background_job(v, BackgroundJob::FaceFollow); });
    EXPECT_TRUE(flag->load());
    // The slot is free at once, without waiting for the thread to notice the flag.
    EXPECT_EQ(b.tools->background_slots.face.state, SlotState::Empty);
    EXPECT_FALSE(busy_activity_text(busy_jobs_of(b)));

    // A new start works at once, and only its own end is heard.
    f.with([](Brevel& v, auto& cx) { start_reframe(v, {"wide"}, false, cx); });
    ASSERT_EQ(b.tools->background_slots.face.state, SlotState::Running);
    // Each run has a flag of its own. If the new run shared the old one, it would start out
    // already cancelled.
    EXPECT_NE(b.tools->background_slots.face.cancel, flag);
    // The thread's end reaches the view only as events are pumped, so the test pumps until the
    // slot is empty.
    ASSERT_TRUE(
        f.pump_until([&] { return b.tools->background_slots.face.state == SlotState::Empty; }));
    EXPECT_EQ(b.status_message, kNoFace);
    EXPECT_EQ(b.project, before);
}

TEST_F(Reframe, NoClipToFollowStartsNothing) {
    f.with([](Brevel& v, auto& cx) { start_reframe(v, {"missing"}, false, cx); });
    // With no job to do the slot is never taken, so the busy line can't get stuck on a run without
    // work.
    EXPECT_EQ(b.tools->background_slots.face.state, SlotState::Empty);
    EXPECT_FALSE(b.status_message);
}

TEST_F(Reframe, TheShortFollowsOnlyClipsWiderThanTheFrame) {
    EXPECT_TRUE(main_track_clips_wider_than_frame(b.project).empty()) << "both fit the frame";
    // Filling makes the wide video about 3.16 frames wide. The tall one has the frame's shape and
    // stays at exactly 1, which does not count as wider.
    clip("wide").transform.scale = core::clip_fill_scale(b.project, clip("wide"));
    clip("tall").transform.scale = core::clip_fill_scale(b.project, clip("tall"));
    EXPECT_EQ(main_track_clips_wider_than_frame(b.project), std::vector<std::string>{"wide"});
}

}  // namespace
}  // namespace tavelin::app

namespace tavelin::app {
namespace {

TEST(BusyBarCancel, StopsTheFaceRunAndSaysSo) {
    test::Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    auto flag = std::make_shared<std::atomic<bool>>(false);
    s.f.b().tools->background_slots.face = FaceFollowSlot{SlotState::Running, flag, false, {}};
    s.f.b().tools->face_follow_progress = 0.4;
    // The run was put in the state by hand, so the screen has to be drawn again before the bar is
    // there to click.
    s.redraw();
    ASSERT_TRUE(s.has("busy-bar"));
    s.click("busy-cancel");
    EXPECT_TRUE(flag->load());
    EXPECT_FALSE(s.has("busy-bar"));
    EXPECT_EQ(s.f.b().tools->background_slots.face.state, SlotState::Empty);
    EXPECT_EQ(s.f.b().status_message, "Cancelled. Nothing was changed.");
}

TEST(BusyBarCancel, ThePressStaysWithTheBarAndNotTheFrameUnderIt) {
    test::Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = s.f.b();
    b.project = test::tool_project();
    add_media(b.project, "v", kMain, "vid", 0, 10);
    test::add_text(b.project, "t", 0, 10);
    // Places the selected title low in the picture, so a press that went through the bar to the
    // video would change the selection.
    b.project.clips.at("t").as<core::TextClip>()->transform.y = 0.9;
    b.select_clip("t");
    b.tools->background_slots.face =
        FaceFollowSlot{SlotState::Running, std::make_shared<std::atomic<bool>>(false), false, {}};
    b.tools->face_follow_progress = 0.4;
    s.redraw();
    // Both places are read before the click, since the bar goes away with the run.
    const ui::Rect cancel = s.at("busy-cancel"), frame = s.at("preview");
    // A button with no width would make the overlap check below mean nothing.
    ASSERT_GT(cancel.w, 0.0f);
    ASSERT_TRUE(frame.contains({cancel.x + cancel.w / 2, cancel.y + cancel.h / 2}))
        << "the bar lies over the picture";
    s.click("busy-cancel");
    EXPECT_EQ(b.tools->background_slots.face.state, SlotState::Empty);
    EXPECT_EQ(b.selected_clip, "t") << "the video under the bar was not pressed";
    // A press that reached the picture could also have begun a drag there, so that is ruled out as
    // well as a new selection.
    EXPECT_FALSE(b.stage->stage_drag);
}

}  // namespace
}  // namespace tavelin::app
