/*
 * Checks tempo and beat finding on sounds whose beats are known: click tracks written by sox and
 * read as files, and clicks computed in memory at 11025 Hz. Beats are compared with the nearest
 * click to within 25 ms. Sound with no beat to find must give no times and a tempo of exactly 0.
 */
#include "tavelin/media/audio/beats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "audio/sound_fixtures.h"

extern "C" {
#include <libavutil/error.h>
}

using namespace tavelin::media;
using namespace tavelin::media::testing;

namespace {

// A 10 ms 1 kHz click every `gap` + 0.01 seconds, 40 of them, made as a song would be.
std::string click_track(const tavelin::test::TempDir& dir, const std::string& gap,
                        const std::string& repeats = "39") {
    // The gap is part of the name, so tracks of different tempo can share a folder. A gap of 0.49
    // plus the 0.01 click makes a period of 0.5 s, or 120 beats a minute.
    const std::string path = (dir / ("clicks-" + gap + ".wav")).string();
    EXPECT_EQ(
        tavelin::test::run_quiet({"sox", "-n", "-r", "44100", "-c", "1", path, "synth", "0.01",
                                  "sine", "1000", "pad", "0", gap, "repeat", repeats}),
        0);
    return path;
}

Beats beats_of(const std::string& path, double seconds) {
    auto r = find_beats_in_file(path, seconds);
    EXPECT_TRUE(r.has_value()) << av_error_text(r.error());
    // The expectation above doesn't stop the test, so a failure gives empty Beats instead of
    // reading a missing value.
    return r ? *r : Beats{};
}

double nearest_click(double t, double period) {
    // With a period of 0.5, 1.02 is 2.04 periods, which rounds to 2 and gives 1.0.
    return std::round(t / period) * period;
}

// Mono clicks at 11025 Hz: `on` decides which click times sound.
std::vector<float> clicks_at(double seconds, double period, auto on) {
    std::vector<float> v(static_cast<std::size_t>(seconds * 11025));
    for (double t = 0; t < seconds; t += period) {
        if (!on(t)) continue;
        const auto at = static_cast<std::size_t>(t * 11025);
        // 110 samples are about 10 ms; a click that meets the end of the buffer is cut short.
        for (std::size_t k = 0; k < 110 && at + k < v.size(); ++k) {
            v[at + k] = static_cast<float>(0.8 * std::sin(2 * M_PI * 1000 * k / 11025.0));
        }
    }
    return v;
}

}  // namespace

TEST(Beats, AClickTrackGivesItsTempoAndBeatsOnTheClicks) {
    tavelin::test::TempDir dir;
    const Beats b = beats_of(click_track(dir, "0.49"), 60.0);
    EXPECT_NEAR(b.tempo, 120.0, 1.0);
    ASSERT_GE(b.times.size(), 38u);
    for (std::size_t i = 0; i < b.times.size(); ++i) {
        EXPECT_NEAR(b.times[i], nearest_click(b.times[i], 0.5), 0.025) << "beat " << i;
        // Beats that sit on clicks could still skip or double one; the spacing rules that out.
        if (i > 0) {
            EXPECT_NEAR(b.times[i] - b.times[i - 1], 0.5, 0.025) << "beat " << i;
        }
    }
}

TEST(Beats, TheTempoPreferenceDoesNotPullASlowerTrackTo120) {
    tavelin::test::TempDir dir;
    const Beats b = beats_of(click_track(dir, "0.59"), 60.0);
    // A period of 0.6 s is 60 / 0.6 = 100 beats a minute.
    EXPECT_NEAR(b.tempo, 100.0, 1.0);
    ASSERT_GE(b.times.size(), 30u);
    // The click at 0 s has no rise before it; from the second on, beats sit on the clicks.
    for (std::size_t i = 1; i < b.times.size(); ++i) {
        EXPECT_NEAR(b.times[i], nearest_click(b.times[i], 0.6), 0.025) << "beat " << i;
    }
}

TEST(Beats, SilenceOrTooLittleSoundHasNoBeat) {
    struct Case {
        std::vector<float> samples;
        const char* why;
    };
    std::vector<float> short_clicks = clicks_at(0.3, 0.1, [](double) { return true; });
    for (const Case& c : {Case{std::vector<float>(11025 * 10, 0.0f), "ten seconds of silence"},
                          Case{short_clicks, "0.3 s of clicks"}, Case{{}, "nothing at all"},
                          Case{std::vector<float>(511, 0.5f), "under one frame"}}) {
        // For the empty case data() may be null, with a count of 0.
        const Beats b = find_beats(c.samples.data(), c.samples.size(), 11025);
        EXPECT_TRUE(b.times.empty()) << c.why;
        EXPECT_EQ(b.tempo, 0.0) << c.why;
    }
}

TEST(Beats, FilesOfSilenceOrTooLittleSoundHaveNoBeat) {
    tavelin::test::TempDir dir;
    struct Case {
        std::vector<std::string> sox;  // after "sox -n -r 44100 -c 1 FILE"
        const char* why;
    };
    // The last case is three clicks 0.1 s apart. The 60 s asked for goes far beyond them, and the
    // silence after the end must not count as sound.
    for (const Case& c : {Case{{"trim", "0", "10"}, "ten seconds of silence"},
                          Case{{"synth", "0.3", "sine", "1000"}, "0.3 s of tone"},
                          Case{{"synth", "0.01", "sine", "1000", "pad", "0", "0.09", "repeat", "2"},
                               "0.3 s of clicks, then the decoder's silence"}}) {
        const std::string path = (dir / "short.wav").string();
        std::vector<std::string> argv = {"sox", "-n", "-r", "44100", "-c", "1", path};
        argv.insert(argv.end(), c.sox.begin(), c.sox.end());
        ASSERT_EQ(tavelin::test::run_quiet(argv), 0) << c.why;
        const Beats b = beats_of(path, 60.0);
        EXPECT_TRUE(b.times.empty()) << c.why;
        EXPECT_EQ(b.tempo, 0.0) << c.why;
    }
}

TEST(Beats, AQuietBridgeKeepsThePredictedGrid) {
    // Clicks every half second, with none from 8 s to 12 s.
    const auto samples = clicks_at(20.0, 0.5, [](double t) { return t < 7.9 || t > 12.1; });
    const Beats b = find_beats(samples.data(), samples.size(), 11025);
    EXPECT_NEAR(b.tempo, 120.0, 1.0);
    std::size_t in_bridge = 0;
    for (std::size_t i = 1; i < b.times.size(); ++i) {
        EXPECT_NEAR(b.times[i] - b.times[i - 1], 0.5, 0.025) << "beat " << i;
        // The clicks from 8.0 to 12.0 are left out, so this range holds seven grid beats, 8.5 to
        // 11.5, of which six must be present.
        if (b.times[i] > 8.2 && b.times[i] < 11.8) ++in_bridge;
    }
    EXPECT_GE(in_bridge, 6u);
}

TEST(Beats, TheLengthBoundsWhatIsReadHugeOnesIncluded) {
    tavelin::test::TempDir dir;
    const std::string song = click_track(dir, "0.49");  // 20 s
    const Beats part = beats_of(song, 5.0);
    ASSERT_FALSE(part.times.empty());
    EXPECT_LE(part.times.back(), 5.0);

    const Beats whole = beats_of(song, 20.0);
    ASSERT_GE(whole.times.size(), 38u);
    // Lengths far beyond the song read it to its end, and never ask for room up front.
    for (double seconds : {1e12, 1e300, std::numeric_limits<double>::infinity()}) {
        const Beats b = beats_of(song, seconds);
        EXPECT_EQ(b.times.size(), whole.times.size()) << seconds;
        EXPECT_DOUBLE_EQ(b.tempo, whole.tempo) << seconds;
    }
    // A length that is zero, negative or not a number gives no beats, and is not an error.
    for (double seconds : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN()}) {
        const Beats b = beats_of(song, seconds);
        EXPECT_TRUE(b.times.empty()) << seconds;
        EXPECT_EQ(b.tempo, 0.0) << seconds;
    }
}

TEST(Beats, AFileWithoutSoundGivesTheDecodersError) {
    tavelin::test::TempDir dir;
    const std::string clip = (dir / "picture.mp4").string();
    make_sound("testsrc2=size=64x48:rate=10:duration=1", clip, {"-c:v", "libx264"});
    // The decoder's code comes through unchanged, so callers can tell a file without a sound
    // stream from a silent one, which succeeds with no beats.
    auto r = find_beats_in_file(clip, 10.0);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), AVERROR_STREAM_NOT_FOUND);
}
