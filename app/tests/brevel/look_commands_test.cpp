// The film-finish, curves, mask and blurred-background commands on the selected clips.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "brevel/look_commands.h"
#include "brevel/timeline_tools.h"
#include "brevel_fixture.h"
#include "tavelin/core/json/writer.h"
#include "held_jobs.h"
#include "timeline_fixture.h"
#include "tools/state.h"

namespace tavelin::app {
namespace {

// A project with two clips, of which c100 is selected. The reference b is bound from f, so f has
// to stay declared before it.
struct Looked {
    test::ViewFixture f;
    Brevel& b = f.b();
    Looked() {
        b.project = test::project_with_clips(2);
        b.select_clip("c100");
    }
    core::Clip& clip(const char* id = "c100") { return b.project.clips.at(id); }
    // Gives null when the clip has no such extra key, so the tests use the pointer itself to ask
    // whether a key was written; it must be checked before it is dereferenced where the key may be
    // absent.
    const core::Json* key(const char* name, const char* id = "c100") {
        return clip(id).extra().find(name);
    }
};

// Each case gets a fresh project. Its before step edits the clip directly, which records nothing
// to undo, so the single undo step counted at the end comes from the command alone.
TEST(LookCommands, WhatEachFinishControlWritesOnTheSelectedClip) {
    struct Case {
        const char* what;
        std::function<void(core::Clip&)> before;
        std::function<void(Brevel&)> command;
        std::function<void(Looked&)> check;
    };
    auto nothing = [](core::Clip&) {};
    // The look is read, changed and written back whole, so its other settings stay as they were.
    auto with_film_look = [](core::Clip& c) {
        core::ClipLook look = clip_look(c);
        look.adjust.film_look = core::FilmLookPreset::SoftFilm;
        set_clip_look(c, look);
    };
    const Case cases[] = {
        {"8 mm on a clip without a grade", nothing,
         [](Brevel& b) { set_grain_gauge(b, core::GrainGauge::Gauge8mm); },
         [](Looked& l) {
             // With no grain to start from, the gauge brings its own amount as well as its size,
             // and the clip is flagged cinematic. Glow stays at 0: choosing a gauge turns on
             // nothing else.
             const auto g = read_clip_grade(l.clip());
             ASSERT_TRUE(g);
             EXPECT_FLOAT_EQ(g->grain, 0.28f);
             EXPECT_FLOAT_EQ(g->grain_size, 2.4f);
             EXPECT_EQ(g->grain_gauge, core::GrainGauge::Gauge8mm);
             EXPECT_EQ(g->glow, 0.0f);
             ASSERT_TRUE(l.key("cinematic"));
             EXPECT_EQ(*l.key("cinematic"), core::Json(true));
         }},
        {"a gauge keeps grain that is there",
         [](core::Clip& c) {
             core::Grade g;
             g.grain = 0.5f;
             set_clip_grade(c, g);
         },
         [](Brevel& b) { set_grain_gauge(b, core::GrainGauge::Gauge16mm); },
         [](Looked& l) {
             // The amount chosen earlier wins over the gauge's own; only the grain size follows
             // the gauge.
             EXPECT_FLOAT_EQ(read_clip_grade(l.clip())->grain, 0.5f);
             EXPECT_FLOAT_EQ(read_clip_grade(l.clip())->grain_size, 1.6f);
         }},
        // A film strength alone changes nothing, so these clips have a film look.
        {"film strength above 1", with_film_look, [](Brevel& b) { set_film_strength(b, 1.7f); },
         [](Looked& l) {
             // The strength is limited to 0 to 1, so 1.7 becomes 1. A film look at full strength
             // doesn't by itself set the cinematic flag.
             EXPECT_EQ(clip_look(l.clip()).adjust.film_strength, 1.0f);
             EXPECT_FALSE(l.key("cinematic"));
         }},
        {"film strength below 0", with_film_look, [](Brevel& b) { set_film_strength(b, -0.2f); },
         [](Looked& l) { EXPECT_EQ(clip_look(l.clip()).adjust.film_strength, 0.0f); }},
        {"bars offset below -1", nothing, [](Brevel& b) { set_bars_offset(b, -3.0f); },
         [](Looked& l) { EXPECT_EQ(clip_look(l.clip()).adjust.bars_y_offset, -1.0f); }},
        {"a ratio shows bars that were off", nothing,
         [](Brevel& b) { set_bars_ratio(b, core::FilmBarRatio::Scope239); },
         [](Looked& l) {
             // Choosing a ratio while the bars are off would show nothing, so they are turned
             // fully on; the next case has them at 0.4 and keeps that.
             EXPECT_EQ(clip_look(l.clip()).adjust.bars, 1.0f);
             EXPECT_EQ(clip_look(l.clip()).adjust.bars_ratio, core::FilmBarRatio::Scope239);
             EXPECT_TRUE(l.key("cinematic"));
         }},
        {"a ratio keeps bars that are on",
         [](core::Clip& c) {
             core::ClipLook look = clip_look(c);
             look.adjust.bars = 0.4f;
             set_clip_look(c, look);
         },
         [](Brevel& b) { set_bars_ratio(b, core::FilmBarRatio::Academy43); },
         [](Looked& l) { EXPECT_FLOAT_EQ(clip_look(l.clip()).adjust.bars, 0.4f); }},
        {"a shutter past a full turn", nothing, [](Brevel& b) { set_shutter_angle(b, 400); },
         [](Looked& l) { EXPECT_EQ(*l.key("shutterAngle"), core::Json(360.0)); }},
        {"a shutter below 0", nothing, [](Brevel& b) { set_shutter_angle(b, -10); },
         [](Looked& l) { EXPECT_EQ(*l.key("shutterAngle"), core::Json(0.0)); }},
        {"a log profile", nothing,
         [](Brevel& b) { set_log_profile(b, core::LogProfile::SonySLog3); },
         [](Looked& l) {
             EXPECT_EQ(clip_look(l.clip()).adjust.log_profile, core::LogProfile::SonySLog3);
         }},
        {"no log profile takes the clip's off",
         [](core::Clip& c) {
             core::ClipLook look = clip_look(c);
             look.adjust.log_profile = core::LogProfile::AppleLog;
             set_clip_look(c, look);
         },
         [](Brevel& b) { set_log_profile(b, std::nullopt); },
         [](Looked& l) { EXPECT_FALSE(clip_look(l.clip()).adjust.log_profile); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Looked l;
        c.before(l.clip());
        c.command(l.b);
        c.check(l);
        // A failed ASSERT in a check leaves only that lambda, so these two expectations still run
        // for the case.
        EXPECT_EQ(l.b.undo_stack.size(), 1u);
        // The other clip is never touched.
        EXPECT_TRUE(l.clip("c101").extra().empty());
    }
}

TEST(LookCommands, HalationAndFilmFinishTurnOffAgainAndTheFlagFollows) {
    Looked l;
    toggle_halation(l.b);
    EXPECT_FLOAT_EQ(read_clip_grade(l.clip())->halation, 0.35f);
    toggle_halation(l.b);
    // A grade that changes nothing is no grade.
    EXPECT_FALSE(read_clip_grade(l.clip()));
    core::Grade moved;
    // With the mids moved, turning halation on and off again must give back exactly this grade,
    // not clear it.
    moved.mids = {0.1f, -0.2f, 0.3f};
    set_clip_grade(l.clip("c101"), moved);
    l.b.select_clip("c101");
    toggle_halation(l.b);
    toggle_halation(l.b);
    EXPECT_EQ(read_clip_grade(l.clip("c101")), moved);
    set_clip_grade(l.clip("c101"), core::Grade{});
    l.b.select_clip("c100");
    // Each element is turned off before the next one is tried, so the flag seen after each toggle
    // depends on that element alone.
    for (auto e : {CinematicElement::FilmGrade, CinematicElement::Glow, CinematicElement::Grain,
                   CinematicElement::Bars}) {
        SCOPED_TRACE(static_cast<int>(e));
        toggle_film_finish(l.b, e);
        EXPECT_TRUE(clip_cinematic_element_on(l.clip(), e));
        EXPECT_TRUE(l.key("cinematic"));
        toggle_film_finish(l.b, e);
        EXPECT_FALSE(clip_cinematic_element_on(l.clip(), e));
        EXPECT_FALSE(l.key("cinematic"));
    }
    EXPECT_FALSE(read_clip_grade(l.clip()));
    // Four halation toggles and two for each of the four finish elements make 4 + 8 = 12 steps.
    // The direct grade writes on c101 add none.
    EXPECT_EQ(l.b.undo_stack.size(), 12u);
}

TEST(LookCommands, NoSelectionALockedTrackOrNothingToResetMakeNoStep) {
    Looked l;
    // With nothing selected the command does nothing and leaves no message either, unlike the
    // locked track further down.
    l.b.clear_selection();
    set_grain_gauge(l.b, core::GrainGauge::Gauge8mm);
    EXPECT_TRUE(l.b.undo_stack.empty());
    EXPECT_FALSE(l.b.pending_status);

    l.b.select_clip("c100");
    // The clip has no curves yet, so the reset must not leave an undo step that would undo
    // nothing.
    reset_curves(l.b);
    EXPECT_TRUE(l.b.undo_stack.empty());
    core::Curves bent;
    bent.master = {{0.0f, 0.1f}, {1.0f, 0.9f}};
    // Written straight into the project, so the one step counted below belongs to the reset.
    set_clip_curves(l.b.project, "c100", bent);
    ASSERT_TRUE(l.key("curves"));
    reset_curves(l.b);
    EXPECT_FALSE(l.key("curves"));
    EXPECT_EQ(l.b.undo_stack.size(), 1u);

    // The lock refuses the change before a step is recorded: the count stays at 1 from the reset,
    // and the user gets a notice instead.
    l.b.project.find_track(l.clip().track_id())->locked = true;
    set_shutter_angle(l.b, 90);
    EXPECT_FALSE(l.key("shutterAngle"));
    EXPECT_EQ(l.b.undo_stack.size(), 1u);
    EXPECT_EQ(l.b.pending_status, std::string(kLockedTrackNotice));
}

TEST(LookCommands, MasksAndTheBlurredBackgroundGoOnlyWhereAllowed) {
    Looked l;
    const std::string overlay = l.b.project.add_track(core::TrackKind::Video, 0);
    l.b.project.clips.emplace("V", core::Clip(test::media_clip("V", overlay, 0, 2)));
    core::Mask mask;
    mask.x = 0.3f;
    for (const char* id : {"c100", "V"}) {
        // Both keys are planted because clearing the mask has to take the further masks with it.
        set_clip_mask_key(l.b.project.clips.at(id), mask);
        (void)l.b.project.clips.at(id).set_extra("moreMasks", core::Json::array());
    }
    // The track is locked only after its clip has been set up. With V added to the selection, one
    // command meets an open and a locked track: c100 loses its masks and V keeps both keys.
    l.b.project.find_track(overlay)->locked = true;
    l.b.selected_clips.insert("V");
    set_mask_on_selected(l.b, std::nullopt);
    EXPECT_FALSE(l.key("mask"));
    EXPECT_FALSE(l.key("moreMasks"));
    EXPECT_TRUE(l.key("mask", "V"));
    EXPECT_TRUE(l.key("moreMasks", "V"));

    // This command works on the ids it is given, not on the selection: c101 isn't selected and
    // still changes, and the unknown id is skipped. The second step is this one, the first was the
    // mask.
    set_blur_fill_amount(l.b, {"c101", "nowhere"}, 0.5);
    EXPECT_EQ(*l.key("blurFillAmount", "c101"), core::Json(0.5));
    EXPECT_EQ(l.b.undo_stack.size(), 2u);

    // The amount as chosen, not its nearest float; a clip on a locked track keeps its own.
    l.b.pending_status.reset();
    // A trip through float would turn 0.3 into about 0.3000000119, which would fail the exact
    // comparison and also show up in the written JSON. The notice appears even though c101 was
    // changed, because V was refused.
    set_blur_fill_amount(l.b, {"c101", "V"}, 0.3);
    EXPECT_EQ(l.key("blurFillAmount", "c101")->get<double>(), 0.3);
    EXPECT_FALSE(l.key("blurFillAmount", "V"));
    EXPECT_EQ(l.b.pending_status, std::string(kLockedTrackNotice));
    EXPECT_EQ(core::json::write(*l.key("blurFillAmount", "c101"), core::json::Layout::Compact),
              "0.3");
}

// "Auto detect" reads the clip's file off the window's thread; the profile lands on the clip
// that asked, as one step, and only while it is still selected. A pipe is never opened.
TEST(LookCommands, AutoDetectReadsTheFileOffTheWindowsThread) {
    tavelin::test::TempDir dir;
    const std::string tagged = (dir / "slog.mkv").string();
    // Makes a one-frame video whose only hint of the profile is its comment tag. The test needs a
    // working ffmpeg and stops here without one.
    ASSERT_EQ(tavelin::test::run_quiet({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-f",
                                        "lavfi", "-i", "testsrc2=size=64x48:rate=5", "-frames:v",
                                        "1", "-metadata", "comment=Shot in S-LOG3", tagged}),
              0);
    const std::string pipe = (dir / "pipe.mov").string();
    // Opening a pipe for reading normally blocks until something opens it for writing, and here
    // nothing does, so a detection that opened it would hang.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::string src;
        bool reselect;
        std::optional<core::LogProfile> expected;
    };
    const Case cases[] = {
        {"tagged", tagged, false, core::LogProfile::SonySLog3},
        {"another clip selected meanwhile", tagged, true, std::nullopt},
        {"a pipe nobody writes", pipe, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Looked l;
        l.b.project.assets.at("asset-1").src = c.src;
        // Holds the background job back until run(), which leaves room to check that nothing has
        // changed yet and to move the selection before the answer arrives.
        test::HeldJobs held(l.b);
        const std::size_t steps = l.b.undo_stack.size();
        // Detection starts in all three cases, the pipe included; that there is no profile to set
        // only turns out when the job runs.
        ASSERT_TRUE(auto_detect_log_profile(l.b));
        ASSERT_EQ(held.purposes(), std::vector<std::string>{"log profile detection"});
        EXPECT_FALSE(clip_look(l.clip()).adjust.log_profile) << "nothing before the answer";
        if (c.reselect) l.b.select_clip("c101");
        held.run();
        // Running the job isn't enough: its result is taken up as the window's events are pumped,
        // so the clip is looked at only once the task has ended.
        ASSERT_TRUE(l.f.pump_until([&] { return !l.b.tools->log_detect_task.active(); }));
        EXPECT_EQ(clip_look(l.clip()).adjust.log_profile, c.expected);
        // When the selection moved to c101 in between, the answer must not land there either; it
        // is dropped, and no undo step is added.
        EXPECT_FALSE(clip_look(l.clip("c101")).adjust.log_profile);
        EXPECT_EQ(l.b.undo_stack.size(), steps + (c.expected ? 1 : 0));
    }
}

}  // namespace
}  // namespace tavelin::app
