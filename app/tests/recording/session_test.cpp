/*
 * Follows a screen recording from the start button to its end without real time passing. The
 * button closes the setup and begins a countdown; when that ends, the screen recorder is started
 * first, then the other sources, and a bar opens with a periodic tick that watches for reasons to
 * stop. The tests move the fake clock to exact moments and read the call counts and the view's
 * state. Stored options and scripted errors are set before the setup opens, as later steps depend
 * on them.
 */
#include <gtest/gtest.h>

#include "recording/commands.h"
#include "recording/popup_window.h"
#include "recording/recording_files.h"
#include "recording/state.h"
#include "recording/voiceover_take.h"
#include "recording_fixture.h"

namespace tavelin::app {
namespace {

using namespace std::chrono_literals;
using test::RecordingFixture;

// Returns with the countdown just begun and no recorder started, so the times in the tests are
// measured from here.
void start_from_setup(RecordingFixture& t) {
    t.open_setup();
    t.click("screen-start");
}

TEST(Countdown, ThreeTwoOneThenTheRecordingStartsAtThreePointThreeFive) {
    RecordingFixture t;
    start_from_setup(t);
    EXPECT_FALSE(t.b().recording->screen_setup);
    ASSERT_TRUE(t.b().recording->countdown);
    EXPECT_EQ(t.b().recording->countdown->seconds_left, 3);
    // One millisecond short of a full second must change nothing; the next one brings the step.
    t.clock->advance(999ms);
    EXPECT_EQ(t.b().recording->countdown->seconds_left, 3);
    t.clock->advance(1ms);
    EXPECT_EQ(t.b().recording->countdown->seconds_left, 2);
    t.clock->advance(1s);
    EXPECT_EQ(t.b().recording->countdown->seconds_left, 1);
    t.clock->advance(1s);
    // After three seconds the countdown is marked finished but still exists. The recorder starts
    // 350 ms later, so 3000 + 349 ms gives no call and 3000 + 350 ms gives one.
    ASSERT_TRUE(t.b().recording->countdown);
    EXPECT_TRUE(t.b().recording->countdown->finished);
    EXPECT_EQ(t.script->calls["screen"], 0);
    t.clock->advance(349ms);
    EXPECT_EQ(t.script->calls["screen"], 0);
    t.clock->advance(1ms);
    EXPECT_EQ(t.script->calls["screen"], 1);
    EXPECT_FALSE(t.b().recording->countdown);
    EXPECT_TRUE(t.b().recording->screen_recording);
    // The options reach the disk when a recording goes ahead; changing them in the sheet doesn't
    // write them.
    EXPECT_EQ(load_recording_options(t.data_root()), (core::RecordWith{true, false, true, true}));
}

TEST(Countdown, AClickStartsThreeHundredFiftyMillisecondsLaterAndTwoClicksStartOnce) {
    RecordingFixture t;
    start_from_setup(t);
    // Ending the count at 200 ms puts the start at 200 + 350 = 550 ms. The second call falls
    // inside that wait and must not queue another start.
    t.clock->advance(200ms);
    t.with([](Brevel& b, ui::Ctx<Brevel>& cx) { finish_countdown(b, cx); });
    t.with([](Brevel& b, ui::Ctx<Brevel>& cx) { finish_countdown(b, cx); });
    t.clock->advance(350ms);
    EXPECT_EQ(t.script->calls["screen"], 1);
    // The count's own next step finds it ended.
    t.clock->advance(5s);
    EXPECT_EQ(t.script->calls["screen"], 1);
}

TEST(Countdown, ItsWindowIsCentredOnThePrimaryDisplay) {
    // The window is 230 by 250, so on 1600 by 1000 it goes to (1600 - 230) / 2 = 685 and (1000 -
    // 250) / 2 = 375. A display that begins at 1920 adds that to the horizontal result.
    EXPECT_EQ(countdown_origin(DisplayBounds{0, 0, 1600, 1000}), (ui::Point{685, 375}));
    EXPECT_EQ(countdown_origin(DisplayBounds{1920, 0, 1280, 720}), (ui::Point{1920 + 525, 235}));
    // Without a known display there is nothing to centre on, so a fixed place is used.
    EXPECT_EQ(countdown_origin(std::nullopt), (ui::Point{400, 300}));
    RecordingFixture t;
    start_from_setup(t);
    ASSERT_EQ(t.popups.size(), 1u);
    EXPECT_EQ(t.popups[0].title, "Tavelin countdown");
    EXPECT_EQ(t.popups[0].size, (ui::Size{230, 250}));
    EXPECT_FALSE(t.popups[0].focus);
    EXPECT_EQ(t.popups[0].decorations, ui::WindowOptions::Decorations::None);
}

TEST(Countdown, AWindowThatCannotOpenStillStartsAfterThreeSeconds) {
    RecordingFixture t;
    // The count runs on the clock and not on its window, so a refused pop-up must not change the
    // total of 3000 + 350 ms.
    t.popups_fail = true;
    start_from_setup(t);
    t.clock->advance(3350ms);
    EXPECT_EQ(t.script->calls["screen"], 1);
}

TEST(ScreenRecording, AScreenThatFailsToStartSaysWhyAndStartsNothingElse) {
    RecordingFixture t;
    t.script->screen_error = "The screen can't be recorded: no display.";
    t.script->cameras = {{"/dev/video0", "Front"}};
    start_from_setup(t);
    t.click("record-camera-0");
    t.clock->advance(3350ms);
    EXPECT_EQ(t.b().status_message, "The screen can't be recorded: no display.");
    EXPECT_FALSE(t.b().recording->screen_recording);
    EXPECT_FALSE(t.b().recording->recording_bar);
    // These counts can be 0 only if the screen is started before the other sources and its failure
    // ends the whole start.
    for (const char* other : {"voice", "sound", "camera", "cursor", "stop key"})
        EXPECT_EQ(t.script->calls[other], 0) << other;
}

TEST(ScreenRecording, AMissingSourceIsAWarningAndTheScreenStillRecords) {
    struct Case {
        const char* name;
        std::string expected;
    };
    // One source fails per round while the others work, so exactly one warning is expected. The
    // same reason is used for all three to show that it is passed on unchanged after a text that
    // depends on the source.
    for (const Case& c : {Case{"voice", "Recording without your microphone: no microphone"},
                          Case{"sound", "Recording without the computer's sound: no microphone"},
                          Case{"camera", "Recording without the camera: no microphone"}}) {
        SCOPED_TRACE(c.name);
        RecordingFixture t;
        // As a string_view the comparisons below look at the text; comparing const char* values
        // would compare addresses.
        const std::string_view n = c.name;
        if (n == "voice") t.script->voice_error = "no microphone";
        if (n == "sound") t.script->sound_error = "no microphone";
        if (n == "camera") t.script->camera_error = "no microphone";
        t.script->cameras = {{"/dev/video0", "Front"}};
        // Both files are written before the setup opens, which is when they are read. Together
        // they turn on the microphone, the computer's sound and the camera.
        save_recording_camera(t.data_root(), std::string("Front"));
        save_recording_options(t.data_root(), core::RecordWith{true, true, true, false});
        start_from_setup(t);
        t.clock->advance(3350ms);
        ASSERT_TRUE(t.b().recording->screen_recording);
        EXPECT_EQ(t.b().status_message, c.expected);
        EXPECT_EQ(t.b().recording->screen_recording->warnings,
                  std::vector<std::string>{c.expected});
    }
}

TEST(ScreenRecording, ThePointerIsLeftOutOnlyWhenCursorEffectsAreOnAndCanBeCaptured) {
    struct Case {
        bool cursor_fx, x11, draws;
    };
    // Effects on with capture available leave the pointer out of the picture. If capture isn't
    // available, or effects are off, the recorder draws the pointer itself, since otherwise it
    // would be missing from the recording.
    for (const Case& c :
         {Case{true, true, false}, Case{true, false, true}, Case{false, true, true}}) {
        RecordingFixture t;
        t.script->x11 = c.x11;
        save_recording_options(t.data_root(), core::RecordWith{false, false, c.cursor_fx, false});
        start_from_setup(t);
        t.clock->advance(3350ms);
        EXPECT_EQ(t.script->drew_pointer, c.draws);
        EXPECT_EQ(t.b().recording->screen_recording->cursor_effects, !c.draws);
    }
}

TEST(ScreenRecording, TheBarOpensWhereTheLastOneWasOrCentredBelowTheTop) {
    RecordingFixture t;
    start_from_setup(t);
    t.clock->advance(3350ms);
    // The first pop-up is the countdown and the second is the bar, so the bar is found at index 1.
    ASSERT_EQ(t.popups.size(), 2u);
    EXPECT_EQ(t.popups[1].title, "Tavelin recording bar");
    EXPECT_EQ(t.popups[1].size, (ui::Size{330, 98}));
    ASSERT_TRUE(t.popups[1].origin);
    // The primary display depends on the machine running the test, so the expected place is
    // calculated instead of written out.
    const auto d = default_bar_position(primary_display());
    EXPECT_EQ(*t.popups[1].origin, (ui::Point{d.first, d.second}));

    RecordingFixture again;
    save_bar_position(again.data_root(), {635, 48});
    // When the recorder leaves the program's own windows out of the picture, the bar is lower: 76
    // high instead of 98.
    again.script->screen->hides_own_windows = true;
    start_from_setup(again);
    again.clock->advance(3350ms);
    ASSERT_EQ(again.popups.size(), 2u);
    EXPECT_EQ(*again.popups[1].origin, (ui::Point{635, 48}));
    EXPECT_EQ(again.popups[1].size, (ui::Size{330, 76}));
}

TEST(ScreenRecording, TheTickStopsOnceForAStopKeyTheScreenEndingOrAFullDisk) {
    for (const char* why : {"key", "screen", "disk"}) {
        SCOPED_TRACE(why);
        RecordingFixture t;
        start_from_setup(t);
        t.clock->advance(3350ms);
        ASSERT_TRUE(t.b().recording->screen_recording);
        // The bar counts whole seconds and cuts off the rest, so 4.7 shows as 4 at the next tick,
        // 250 ms later.
        t.script->screen->elapsed = 4.7;
        t.clock->advance(250ms);
        EXPECT_EQ(t.b().recording->recording_bar->elapsed, 4u);
        const std::string_view w = why;
        if (w == "key") t.script->stop_request = true;
        if (w == "screen") t.script->screen->finished = true;
        // A write error in a sound source ends the whole recording, not just that source.
        if (w == "disk") t.script->voice->sink_error = "The disk is full.";
        t.clock->advance(250ms);
        EXPECT_FALSE(t.b().recording->screen_recording);
        EXPECT_FALSE(t.b().recording->recording_bar);
        // The tick is gone with the session.
        t.script->stop_request = true;
        t.clock->advance(1s);
        // A running tick would have taken the press and cleared it, so the flag still being true
        // proves that nobody reads it any more.
        EXPECT_TRUE(t.script->stop_request);
    }
}

TEST(ScreenRecording, TheStopKeyIsNotSetUpWhereItCannotWork) {
    RecordingFixture t;
    // A reason given here means the key can't work: the listener is never started, the reason
    // becomes the status message and the bar is told not to offer the key.
    t.script->stop_key_reason = "Wayland doesn't let a program listen for keys.";
    save_recording_options(t.data_root(), core::RecordWith{false, false, false, false});
    start_from_setup(t);
    t.clock->advance(3350ms);
    EXPECT_EQ(t.script->calls["stop key"], 0);
    EXPECT_EQ(t.b().status_message, "Wayland doesn't let a program listen for keys.");
    EXPECT_FALSE(t.b().recording->recording_bar->stop_key_works);
}

TEST(ScreenRecording, NoVoiceOverWhileACountdownOrARecordingRuns) {
    RecordingFixture t;
    start_from_setup(t);
    // Tried once during the countdown and once during the recording, because each has its own
    // state that must refuse the voice-over. The last check shows that the refusal leaves the
    // recording running.
    t.with([](Brevel& b, ui::Ctx<Brevel>& cx) { toggle_voiceover(b, cx); });
    EXPECT_FALSE(t.b().recording->voiceover_recorder);
    t.clock->advance(3350ms);
    t.with([](Brevel& b, ui::Ctx<Brevel>& cx) { toggle_voiceover(b, cx); });
    EXPECT_FALSE(t.b().recording->voiceover_recorder);
    EXPECT_TRUE(t.b().recording->screen_recording);
}

TEST(ScreenRecording, NothingStartsDuringAVoiceOver) {
    RecordingFixture t;
    t.b().recording->voiceover_recorder = std::make_unique<VoiceoverSession>();
    t.click("screen-start");
    EXPECT_FALSE(t.b().recording->countdown);
    t.b().recording->voiceover_recorder.reset();
}

}  // namespace
}  // namespace tavelin::app
