// The view's timers on a clock the test turns: status messages, the playback clock with its
// loop, and the help panel's reveal.
#include <gtest/gtest.h>

#include "brevel_fixture.h"
#include "fake_clock.h"
#include "help/commands.h"
#include "help/state.h"
#include "recording/state.h"

namespace tavelin::app {
namespace {

using namespace std::chrono_literals;
using test::FakeClock;

struct Timed {
    test::ViewFixture f;
    std::shared_ptr<FakeClock> clock = test::fake_clock(f.app, f.view);
    Brevel& b() { return f.b(); }
    template <class F>
    void with(F fn) {
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
            fn(v, cx);
            return 0;
        });
    }
};

TEST(StatusTimer, EachMessageStaysItsOwnSevenSeconds) {
    Timed t;
    t.with([](Brevel& b, auto&) { b.show_status_str("First"); });
    t.clock->advance(3s);
    t.with([](Brevel& b, auto&) {
        b.show_status_str("Second");
        b.status_offers_format_change = true;
    });
    // The first message's timer would have fired at 7 s.
    t.clock->advance(6900ms);
    EXPECT_EQ(t.b().status_message, "Second");
    EXPECT_TRUE(t.b().status_offers_format_change);
    t.clock->advance(200ms);
    EXPECT_FALSE(t.b().status_message);
    EXPECT_FALSE(t.b().status_offers_format_change);
    EXPECT_EQ(t.clock->pending(), 0u);
}

TEST(StatusTimer, KeyGlyphsAreWrittenAsWords) {
    Timed t;
    t.with([](Brevel& b, auto&) {
        b.show_status_str("Look copied. Select clips and press ⌥⌘V to paste it.");
    });
    ASSERT_TRUE(t.b().status_message);
    EXPECT_EQ(t.b().status_message->find("⌘"), std::string::npos) << *t.b().status_message;
}

// A 10-second project of five 2-second clips.
void play(Timed& t, double from, double speed) {
    t.b().project = test::project_with_clips(5);
    t.with([&](Brevel& b, ui::Ctx<Brevel>& cx) {
        b.playhead = from;
        b.start_playback(cx, speed);
    });
}

TEST(PlaybackClock, RunsAtItsSpeedAndStopsAtEitherEnd) {
    struct Case {
        const char* what;
        double from, speed;
        std::chrono::milliseconds after;
        double at;
        bool playing;
    };
    const Case cases[] = {
        {"twice as fast, a second on", 1.0, 2.0, 1000ms, 3.0, true},
        {"twice as fast, past the end", 1.0, 2.0, 6000ms, 10.0, false},
        {"backwards, a second on", 3.0, -1.0, 1000ms, 2.0, true},
        {"backwards, past the start", 3.0, -1.0, 4000ms, 0.0, false},
    };
    for (const Case& c : cases) {
        Timed t;
        play(t, c.from, c.speed);
        t.clock->advance(c.after);
        // The last tick lies within a sixtieth of a second before the time asked.
        EXPECT_NEAR(t.b().playhead, c.at, std::abs(c.speed) / 60.0 + 1e-9) << c.what;
        EXPECT_EQ(t.b().playing, c.playing) << c.what;
        if (!c.playing) {
            EXPECT_EQ(t.b().playhead, c.at) << c.what;
            EXPECT_EQ(t.clock->pending(), 0u) << c.what;
        }
    }
}

TEST(PlaybackClock, LoopsBackToTheMarkedStartOrToZero) {
    struct Case {
        const char* what;
        std::optional<std::pair<double, double>> marks;
        double from;
        std::chrono::milliseconds after;
        double back_to;
        bool looped;
    };
    const Case cases[] = {
        {"marked 2 to 5, from 1", std::pair{2.0, 5.0}, 1.0, 4100ms, 2.0, true},
        {"marked 2 to 5, from 6: runs out", std::pair{2.0, 5.0}, 6.0, 4100ms, 10.0, false},
        {"nothing marked, from 0", std::nullopt, 0.0, 10100ms, 0.0, true},
    };
    for (const Case& c : cases) {
        Timed t;
        t.b().loop_playback = true;
        play(t, c.from, 1.0);
        if (c.marks) {
            t.b().project.extra.put("markIn", c.marks->first);
            t.b().project.extra.put("markOut", c.marks->second);
        }
        t.clock->advance(c.after);
        EXPECT_EQ(t.b().playing, c.looped) << c.what;
        // A loop starts a new run from its start at the same speed; within a tick of it.
        EXPECT_NEAR(t.b().playhead, c.back_to, c.looped ? 0.2 : 0.0) << c.what;
        if (c.looped) {
            EXPECT_EQ(t.b().play_speed, 1.0) << c.what;
            EXPECT_EQ(t.clock->pending(), 1u) << c.what;
        }
    }
}

TEST(PlaybackClock, ThePlayheadWaitsHalfASecondForTheSound) {
    Timed t;
    t.b().project = test::project_with_clips(5);
    t.b().playhead = 4.0;
    t.b().playing = true;
    const auto start = t.clock->now();
    const PlaybackRun run{start, 4.0, 1.0, true};
    auto tick = [&](std::chrono::milliseconds at, std::optional<double> heard) {
        return playback_tick(t.b(), run, start + at, HeardSound{true, heard});
    };
    // The player starts 0.3 s late: until then the playhead holds.
    EXPECT_EQ(tick(100ms, std::nullopt), PlaybackTick::Continue);
    EXPECT_EQ(t.b().playhead, 4.0);
    tick(290ms, std::nullopt);
    EXPECT_EQ(t.b().playhead, 4.0);
    tick(350ms, 4.05);
    EXPECT_EQ(t.b().playhead, 4.05);
    // A player that never speaks: after half a second the wall clock leads.
    tick(600ms, std::nullopt);
    EXPECT_DOUBLE_EQ(t.b().playhead, 4.6);
    // Without sound playing along the player is not asked.
    playback_tick(t.b(), run, start + 200ms, HeardSound{});
    EXPECT_DOUBLE_EQ(t.b().playhead, 4.2);
}

TEST(PlaybackClock, DuringAVoiceOverTheClockLeadsEvenWithTheSoundOn) {
    // The sound player: silent here or too young to have been heard, so at speed 1 it holds
    // the playhead for its first half second; a recording voice-over must not wait for it.
    struct Row {
        const char* what;
        bool voiceover;
        bool heard_while_recording;
        bool follows_clock;
    };
    const Row rows[] = {
        {"plain playback", false, false, false},
        {"voice-over, heard", true, true, true},
        {"voice-over, muted", true, false, true},
    };
    for (const Row& r : rows) {
        Timed t;
        t.b().playback = media::Playback::start();
        if (r.voiceover) t.b().recording->voiceover_recorder = std::make_unique<VoiceoverSession>();
        t.b().playback_muted = r.voiceover && !r.heard_while_recording;
        play(t, 4.0, 1.0);
        t.clock->advance(300ms);
        if (r.follows_clock)
            EXPECT_NEAR(t.b().playhead, 4.3, 1.0 / 60.0 + 1e-9) << r.what;
        else
            EXPECT_LT(t.b().playhead, 4.3 - 1.0 / 60.0) << r.what;
        t.with([](Brevel& b, auto&) { b.stop_playback(); });
        t.b().recording->voiceover_recorder.reset();
    }
}

TEST(HelpReveal, RowsComeInStepsWhileThePanelStaysOpen) {
    Timed t;
    Brevel& b = t.b();
    b.help->help_open = true;
    EXPECT_EQ(reveal_help_rows(b, 61), 12u);
    t.clock->advance(16ms);
    EXPECT_EQ(reveal_help_rows(b, 61), 30u);
    t.clock->advance(16ms);
    EXPECT_EQ(reveal_help_rows(b, 61), 48u);
    // Closed during a step: the step does nothing and the panel starts over.
    b.help->help_open = false;
    t.clock->advance(16ms);
    EXPECT_EQ(b.help->help_rows_shown, 48u);
    EXPECT_EQ(reveal_help_rows(b, 61), 0u);
    b.help->help_open = true;
    EXPECT_EQ(reveal_help_rows(b, 61), 12u);
    // All rows shown: no further step.
    EXPECT_EQ(reveal_help_rows(b, 5), 5u);
}

}  // namespace
}  // namespace tavelin::app
