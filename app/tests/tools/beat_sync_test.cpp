// Beat sync in the view: starting a run and its refusals, what a run's result marks, the
// thread that ends without a result, a cancelled run, and cutting to the beat.
#include <gtest/gtest.h>

#include "tavelin/core/edit/beat_sync.h"

#include "inspector/sound_view.h"

#include <QCoreApplication>
#include <thread>

#include "brevel/brevel_fixture.h"
#include "brevel/stage.h"
#include "export_dialog/commands.h"
#include "export_dialog/export_workers.h"
#include "tools/background_jobs.h"
#include "tools/state.h"
#include "tools_fixture.h"

namespace tavelin::app::test {
namespace {

// A song clip "s" on the audio track playing 30 s from 60 s into a 3-minute file.
struct Beats : ::testing::Test {
    ViewFixture f;
    Brevel& b = f.b();
    // The work of each started run, held back here so that a test decides when it runs, or that it
    // never does.
    std::vector<std::function<void()>> bodies;
    void SetUp() override {
        b.project = tool_project();
        b.project.assets.at("song").duration = 180;
        b.project.assets.at("song").src = (f.dir.path() / "song.wav").string();
        // The file exists but holds no audio, so a run gets past the check for a missing file and
        // fails only when the sound is read.
        tavelin::test::write_file(f.dir.path() / "song.wav", "not a sound");
        core::MediaClip& s = add_media(b.project, "s", kAudio, "song", 10, 30);
        s.source_in = 60;
        b.select_clip("s");
        // Stands in for starting a thread: it keeps the body and answers true, as if the thread
        // were running.
        beat_thread_starter() = [this](std::string name, std::function<void()> body) {
            EXPECT_EQ(name, "beats");
            bodies.push_back(std::move(body));
            return true;
        };
    }
    // The starter is global and captured this fixture, so leaving it in place would let a later
    // start call into a destroyed object.
    void TearDown() override { beat_thread_starter() = nullptr; }
    core::MediaClip& m(const char* id) { return *b.project.clips.at(id).as<core::MediaClip>(); }
    // The clip's timing as it is now, in the form finish_beat_job takes. A clip with no reversed
    // value counts as playing forwards.
    BeatClipTiming timing() {
        const core::MediaClip& s = m("s");
        return {s.start, s.duration, s.source_in, s.speed, s.reversed.value_or(false)};
    }
    std::string status() const { return b.status_message.value_or(""); }
    bool running() const { return b.tools->background_slots.beat.state == SlotState::Running; }
    void start() {
        f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { find_beats_in_selected_song(v, cx); });
    }
    // Every 0.5 s of the file, 120 beats a minute.
    static BeatResult steady() {
        BeatResult r;
        // 360 beats run from 0 to 179.5 s, the whole 180 s file, so the clip's own part has to be
        // picked out of them.
        for (int i = 0; i < 360; ++i) r.times.push_back(i * 0.5);
        r.tempo = 120;
        return r;
    }
};

TEST_F(Beats, OnlyTheBeatsTheClipPlaysBecomeMarkersWhereItPlaysThem) {
    // The clip plays 60 to 90 s of the file at 10 to 40 s of the timeline. The beat at 60 s lands
    // on 10 and the one at 89.5 s on 39.5; the beat at 90 s falls on the clip's end and is left
    // out, which makes 60.
    finish_beat_job(b, steady(), timing());
    const std::vector<double> times = core::beat_times(b.project);
    ASSERT_EQ(times.size(), 60u);
    EXPECT_DOUBLE_EQ(times.front(), 10.0);
    EXPECT_DOUBLE_EQ(times.back(), 39.5);
    EXPECT_EQ(status(), "Marked 60 beats (120 BPM). Clips now snap to them.");
    EXPECT_EQ(b.undo_stack.size(), 1u);
    for (const core::Marker& mk : b.project.markers) {
        EXPECT_EQ(mk.label, "Beat");
        EXPECT_EQ(mk.color, "#ffb020");
    }
}

TEST_F(Beats, AtTwiceTheSpeedBeatsComeTwiceAsCloseAndTheTempoDoubles) {
    // At double speed 30 s of timeline plays 60 s of the file, so 120 beats fit, 0.25 s apart, and
    // 120 BPM is heard as 240. The spacing may be off by a thirtieth of a second.
    m("s").speed = 2;
    finish_beat_job(b, steady(), timing());
    const std::vector<double> times = core::beat_times(b.project);
    ASSERT_GE(times.size(), 2u);
    EXPECT_NEAR(times[1] - times[0], 0.25, 1.0 / 30);
    EXPECT_EQ(status(), "Marked 120 beats (240 BPM). Clips now snap to them.");
}

TEST_F(Beats, EachResultSaysWhatItMarked) {
    struct Case {
        const char* name;
        BeatResult result;
        bool reversed;
        const char* want;
        std::size_t markers;
    };
    // These beats all lie before the 60 s where the clip starts in its file, so a tempo is known
    // but nothing can be marked.
    BeatResult early;
    early.times = {1, 2, 3};
    early.tempo = 60;
    BeatResult failed;
    failed.error = "Invalid data found when processing input";
    // The last column tells whether the marker set before each row survived: a result with beats
    // replaces it even when none fall inside the clip, while a refusal or failure leaves it alone.
    // Reversal is reported before the lack of beats.
    const Case cases[] = {
        {"none inside the clip", early, false, "Marked 0 beats (60 BPM). Clips now snap to them.",
         0},
        {"no beat", BeatResult{}, false, "Couldn't find a steady beat in this sound.", 1},
        {"reversed with beats", steady(), true,
         "Beats can't be found in a reversed clip. Use the song the right way round.", 1},
        {"reversed without", BeatResult{}, true,
         "Beats can't be found in a reversed clip. Use the song the right way round.", 1},
        {"a failure", failed, false,
         "Couldn't read the sound: Invalid data found when processing input", 1},
    };
    for (const Case& c : cases) {
        core::set_beat_markers(b.project, {5});
        m("s").reversed = c.reversed;
        finish_beat_job(b, c.result, timing());
        EXPECT_EQ(status(), c.want) << c.name;
        EXPECT_EQ(core::beat_times(b.project).size(), c.markers) << c.name;
    }
}

TEST_F(Beats, FindAgainReplacesTheMarkersOfAnotherSong) {
    core::set_beat_markers(b.project, {0.5, 1.5, 2.5});
    finish_beat_job(b, steady(), timing());
    // The first marker is now the song's own at 10 s, so the three earlier ones are gone and not
    // merged in.
    EXPECT_DOUBLE_EQ(core::beat_times(b.project).front(), 10.0);
    EXPECT_EQ(core::beat_times(b.project).size(), 60u);
}

TEST_F(Beats, AStartIsRefusedWithoutASongWithSound) {
    b.clear_selection();
    start();
    EXPECT_EQ(status(),
              "Click the song (or the clip with the music) on the timeline first, then find the "
              "beats.");
    add_text(b.project, "t", 0, 2);
    b.select_clip("t");
    // Cleared so that the message checked next can't be the one left by the start before; both
    // give the same words.
    b.status_message.reset();
    start();
    EXPECT_TRUE(status().starts_with("Click the song")) << status();
    // A file that is gone.
    b.project.assets.at("song").src = "/nowhere/song.wav";
    b.select_clip("s");
    start();
    EXPECT_EQ(status(), "That file can't be found, so its beat can't be heard.");
    // A clip without sound.
    add_media(b.project, "q", kMain, "mute", 0, 4);
    // Both files are made to exist, so the refusal can only come from the missing sound and not
    // from a missing file.
    b.project.assets.at("mute").src = b.project.assets.at("vid").src =
        (f.dir.path() / "song.wav").string();
    b.select_clip("q");
    start();
    EXPECT_EQ(status(), "That clip has no sound to find a beat in.");
    // None of the refusals got as far as asking for a thread or taking the slot.
    EXPECT_TRUE(bodies.empty());
    EXPECT_FALSE(running());
}

TEST_F(Beats, AThreadThatEndsWithoutAResultGivesTheSlotBack) {
    start();
    ASSERT_EQ(bodies.size(), 1u);
    // The slot is taken as soon as the run starts, before its thread has done anything, which is
    // what turns a second start away.
    EXPECT_TRUE(running());
    // A second start while it runs is ignored.
    start();
    EXPECT_EQ(bodies.size(), 1u);
    // The thread ends without sending: its sender goes with it.
    bodies.clear();
    // The loss of the sender is noticed through the view's events, so they have to be pumped
    // before the slot is seen to be free.
    ASSERT_TRUE(f.pump_until([&] { return !running(); }));
    EXPECT_EQ(status(), "Couldn't read the sound.");
    EXPECT_TRUE(core::beat_times(b.project).empty());
}

// A run whose thread, or the watch on its answer, can't be started ends at once and says so.
TEST_F(Beats, ARunThatCantStartSaysSoAndLeavesNothingRunning) {
    // A copy, because the assignment that follows overwrites the starter the fixture put in.
    const auto starter = beat_thread_starter();
    beat_thread_starter() = [](std::string, std::function<void()>) { return false; };
    start();
    EXPECT_FALSE(running());
    EXPECT_EQ(status(), "Couldn't start finding the beats (start beat thread). Please try again.");

    beat_thread_starter() = starter;
    const auto spawn = export_workers(b).spawn;
    // An empty optional means that no thread was started. The beat thread itself does start this
    // time, so the failure is that of the watch alone.
    export_workers(b).spawn = [](std::function<void()>) { return std::optional<std::thread>(); };
    start();
    EXPECT_FALSE(running()) << "no wait without a watch";
    EXPECT_EQ(status(),
              "Couldn't start finding the beats (start export-reply thread). Please try again.");
    // A start after it is not refused as already running.
    export_workers(b).spawn = spawn;
    start();
    EXPECT_TRUE(running());
}

TEST_F(Beats, ARunReadsTheFileOnItsThreadAndTellsWhyItFailed) {
    start();
    ASSERT_EQ(bodies.size(), 1u);
    // The body is run on a real thread and joined, so its answer has been sent before the events
    // are pumped. Clearing the list then drops the moved-from entry.
    std::thread([body = std::move(bodies.front())] { body(); }).join();
    bodies.clear();
    ASSERT_TRUE(f.pump_until([&] { return !running(); }));
    EXPECT_TRUE(status().starts_with("Couldn't read the sound: ")) << status();
}

TEST_F(Beats, ACancelledRunLeavesTheMarkersAsTheyWere) {
    core::set_beat_markers(b.project, {1, 2});
    start();
    ASSERT_TRUE(running());
    cancel_background_job(b, BackgroundJob::Beat);
    EXPECT_FALSE(running());
    // The work still runs to its end after the cancel, to show that an answer arriving late finds
    // no run to finish.
    std::thread([body = std::move(bodies.front())] { body(); }).join();
    bodies.clear();
    // Whatever the thread sent is dropped: nothing posted changes the project.
    QCoreApplication::processEvents();
    EXPECT_EQ(core::beat_times(b.project), (std::vector<double>{1, 2}));
    // Cancelling is the user's own doing and puts up no message.
    EXPECT_FALSE(b.status_message);
}

TEST_F(Beats, CuttingWhenNothingMovesLeavesNoStep) {
    add_media(b.project, "v", kMain, "vid", 0, 2);
    // The clip already ends at 2 s, on the beat, so the cut changes nothing and must not leave an
    // empty undo step. With the beat at 1.5 s one clip changes, in one step. Setting the markers
    // this way adds no step of its own, so the stack counts the cuts alone.
    core::set_beat_markers(b.project, {2});
    EXPECT_EQ(apply_beat_sync(b, 1), 0u);
    EXPECT_TRUE(b.undo_stack.empty());
    core::set_beat_markers(b.project, {1.5});
    EXPECT_EQ(apply_beat_sync(b, 1), 1u);
    EXPECT_EQ(b.undo_stack.size(), 1u);
}

}  // namespace
}  // namespace tavelin::app::test
