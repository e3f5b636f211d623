/*
 * Drives the pointer sampling loop with scripted readings and a fake clock, so no real mouse or
 * delay is involved. The clock and the wait are passed in as callables: the loop asks the first
 * for the time and calls the second between passes, and that second call moves time on and finally
 * raises the stop flag. Two tests at the end use the recorder object instead, one of them with its
 * real thread.
 */
#include <gtest/gtest.h>

#include <deque>

#include "tavelin/media/record/cursor_recorder.h"

namespace tavelin::media {
namespace {

// Readings in turn, then the stop flag; each pass advances the clock by `step` seconds.
struct Script : PointerSource {
    std::deque<std::optional<PointerReading>> readings;
    std::optional<PointerReading> read() override {
        // The deque must not be empty here, since front() on an empty one is undefined. run()
        // keeps to this by allowing as many passes as there are readings.
        auto r = readings.front();
        readings.pop_front();
        return r;
    }
};

core::CursorTrack run(Script& s, double step, double start = 0.0) {
    std::atomic<bool> stop{false};
    double t = start;
    // Taken before sampling starts, because read() shrinks the deque as it goes. A script needs at
    // least one reading: with zero passes, done would never equal it and stop would stay false.
    const std::size_t passes = s.readings.size();
    std::size_t done = 0;
    return sample_pointer(
        &s, stop, [&] { return t; },
        [&] {
            t += step;
            if (++done == passes) stop = true;
        });
}

TEST(CursorRecorder, AtMostThirtySamplesASecondRounded) {
    Script s;
    for (int i = 0; i < 125; ++i) s.readings.push_back(PointerReading{0.123456, 0.5, false});
    const auto track = run(s, 0.008, 1.23456);  // one second of 8 ms passes
    EXPECT_EQ(track.version, 1u);
    EXPECT_TRUE(track.clicks_captured);
    EXPECT_LE(track.samples.size(), 31u);
    EXPECT_GE(track.samples.size(), 24u);
    ASSERT_FALSE(track.samples.empty());
    EXPECT_EQ(track.samples[0], (std::array<double, 3>{1.235, 0.1235, 0.5}));
    // The 1 ms of slack allows for times rounded to milliseconds. Five passes (40 ms) meet the
    // bound of 32.3 ms, while four (32 ms) would fail it.
    for (std::size_t i = 1; i < track.samples.size(); ++i)
        EXPECT_GE(track.samples[i][0] - track.samples[i - 1][0], 1.0 / 30 - 0.001);
}

TEST(CursorRecorder, AHeldButtonIsOneClickAtThePress) {
    Script s;
    s.readings.push_back(PointerReading{0.5, 0.5, false});
    for (int i = 0; i < 100; ++i) s.readings.push_back(PointerReading{0.5, 0.5, true});
    s.readings.push_back(std::nullopt);  // a missed reading changes nothing
    s.readings.push_back(PointerReading{0.5, 0.5, true});
    s.readings.push_back(PointerReading{0.25, 0.75, false});
    s.readings.push_back(PointerReading{0.25, 0.75, true});
    const auto track = run(s, 0.01);
    ASSERT_EQ(track.clicks.size(), 2u);
    // The press is the second reading, at 0.01 s, sooner than a 30 Hz sample would be due after
    // the first. A click is therefore kept whatever the sample spacing.
    EXPECT_EQ(track.clicks[0], (core::Click{0.01, 0.5, 0.5}));
    EXPECT_EQ(track.clicks[1].x, 0.25);
}

TEST(CursorRecorder, APressOffTheScreenIsNoClickButItsSamplesStay) {
    Script s;
    s.readings.push_back(PointerReading{1.2, 0.5, true});
    s.readings.push_back(PointerReading{1.2, 0.5, false});
    s.readings.push_back(PointerReading{1.2, 0.5, false});
    // Steps of 50 ms are longer than 1/30 s, so each of the three readings becomes a sample.
    const auto track = run(s, 0.05);
    EXPECT_TRUE(track.clicks.empty());
    EXPECT_EQ(track.samples.size(), 3u);
    EXPECT_EQ(track.samples[0][1], 1.2);
}

TEST(CursorRecorder, TheEmptySourceGivesAnEmptyTrack) {
    std::atomic<bool> stop{false};
    int passes = 0;
    const auto track = sample_pointer(
        nullptr, stop, [] { return 0.0; }, [&] { stop = ++passes == 5; });
    EXPECT_EQ(track.version, 1u);
    EXPECT_TRUE(track.samples.empty());
    EXPECT_TRUE(track.clicks.empty());
    EXPECT_FALSE(track.clicks_captured);
}

// The program quitting during a recording drops the recorder without stopping it.
TEST(CursorRecorder, ARecorderDroppedWithoutBeingStoppedEndsItsThread) {
    std::shared_ptr<std::atomic<bool>> stop;
    {
        CursorRecorder r = start_cursor_recorder(std::chrono::steady_clock::now());
        ASSERT_TRUE(r.thread.joinable());
        // Sharing the flag keeps it readable after the recorder is destroyed at the end of this
        // block.
        stop = r.stop;
    }
    EXPECT_TRUE(stop->load());
}

TEST(CursorRecorder, StoppingWithoutAThreadGivesTheEmptyTrack) {
    CursorRecorder none;
    const auto track = stop_cursor_recorder(none);
    EXPECT_EQ(track.version, 1u);
    EXPECT_TRUE(track.samples.empty());
    EXPECT_FALSE(track.clicks_captured);
}

}  // namespace
}  // namespace tavelin::media
