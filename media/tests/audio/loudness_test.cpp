/*
 * Measures the integrated loudness of generated sounds and checks it against known levels and
 * against ffmpeg's own meter. A measurement has two layers: an error when the file cannot be
 * decoded, and otherwise an optional that is empty when the span holds nothing to measure. Sounds
 * are written to a temporary directory first, and the speech test also needs espeak-ng, sox and
 * ffmpeg to be runnable.
 */
#include "tavelin/media/audio/loudness.h"

#include <gtest/gtest.h>

#include "audio/sound_fixtures.h"

extern "C" {
#include <libavutil/error.h>
}

using namespace tavelin::media;
using namespace tavelin::media::testing;

namespace {

// The amplitude is 1/√2, so a channel's mean square is 0.25 and the two channels sum to 0.5, which
// is -3.01 dB. The -0.691 offset of the loudness formula cancels the weighting filter's gain near
// 1 kHz, so the LUFS value equals the peak in dBFS.
const std::string kSine = "0.70710678*sin(2*PI*1000*t)";

// A 1 kHz stereo sine at -3 dBFS peak, `seconds` long.
std::string sine_file(const tavelin::test::TempDir& dir, double seconds = 3.0) {
    const std::string path = (dir / "sine.wav").string();
    make_sound("aevalsrc=" + kSine + "|" + kSine + ":s=48000:d=" + std::to_string(seconds), path,
               {"-c:a", "pcm_f32le"});
    return path;
}

// Unwraps both layers. An error fails the test here, and an empty measurement becomes NaN, which
// no EXPECT_NEAR accepts, so the caller fails without reading an empty optional.
double loudness_or_nan(const std::string& path, double start, double end) {
    auto r = measure_loudness(path, start, end);
    EXPECT_TRUE(r.has_value()) << av_error_text(r.error());
    return r && *r ? **r : NAN;
}

// Integrated loudness of the whole file by ffmpeg's ebur128 filter.
double ebur128_of(const std::string& path) {
    const auto run =
        tavelin::test::run_capture({"ffmpeg", "-nostdin", "-nostats", "-i", path, "-af",
                                    "ebur128=framelog=verbose", "-f", "null", "-"});
    EXPECT_EQ(run.code, 0) << run.err;
    // The search starts at the last "Summary:" so that an "I:" logged earlier is not taken for the
    // final value. The + 2 skips "I:", and stod skips the blanks and stops before the unit.
    const auto summary = run.err.rfind("Summary:");
    const auto at = run.err.find("I:", summary == std::string::npos ? 0 : summary);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no integrated loudness in: " << run.err;
        return NAN;
    }
    return std::stod(run.err.substr(at + 2));
}

}  // namespace

TEST(Loudness, ASineAtMinusThreeDecibelsPeakMeasuresMinusThreeLufs) {
    tavelin::test::TempDir dir;
    const auto path = sine_file(dir);
    struct Case {
        double start, end;
        const char* why;
    };
    for (const Case c :
         {Case{0, 3, "whole file"}, Case{1, 2.5, "a stretch"},
          Case{-1, 2, "negative start counts from 0"}, Case{0, 100, "end past the file"}}) {
        EXPECT_NEAR(loudness_or_nan(path, c.start, c.end), -3.0, 0.05) << c.why;
    }
}

TEST(Loudness, SpansTooShortOrSilentOrBackwardsMeasureNothing) {
    tavelin::test::TempDir dir;
    const auto sine = sine_file(dir, 1.0);
    const std::string silence = (dir / "silence.wav").string();
    make_sound("anullsrc=r=48000:cl=stereo", silence, {"-t", "2"});
    struct Case {
        std::string path;
        double start, end;
        bool measured;
        const char* why;
    };
    // A gating block is 0.4 s, made of four 0.1 s sub-blocks: 0.39 s holds three whole ones and
    // gives no value, 0.4 s holds just enough.
    for (const Case& c :
         {Case{sine, 0, 0.39, false, "under four sub-blocks"},
          Case{sine, 0, 0.4, true, "exactly one gating block"},
          Case{sine, 0.5, 0.2, false, "end before start"},
          Case{sine, NAN, 0.5, true, "NaN start counts as 0"}, Case{sine, 0, NAN, false, "NaN end"},
          Case{sine, 0, INFINITY, true, "endless span reads to the end"},
          Case{silence, 0, 2, false, "digital silence"}}) {
        auto r = measure_loudness(c.path, c.start, c.end);
        // Having nothing to measure is a success with an empty optional, so the outer result must
        // hold in all these cases.
        ASSERT_TRUE(r.has_value()) << c.why;
        EXPECT_EQ(r->has_value(), c.measured) << c.why;
    }
}

TEST(Loudness, SpeechAgreesWithTheReferenceMeterPausesIncluded) {
    tavelin::test::TempDir dir;
    const std::string raw = (dir / "speech-raw.wav").string();
    ASSERT_EQ(tavelin::test::run_quiet(
                  {"espeak-ng", "-w", raw,
                   "The quick brown fox jumps over the lazy dog. A second sentence follows, "
                   "and then a third one, spoken a little faster than the others."}),
              0);
    const std::string speech = (dir / "speech.wav").string();
    ASSERT_EQ(tavelin::test::run_quiet({"sox", raw, "-r", "48000", "-c", "2", speech}), 0);
    // Long quiet stretches between the words: the gates keep them out of the value.
    const std::string paused = (dir / "paused.wav").string();
    // The speech gets 3 s of quiet in front, that whole is played twice, and 4 s follow at the
    // end: 10 s of pauses around two copies of the speech.
    ASSERT_EQ(tavelin::test::run_quiet(
                  {"sox", speech, paused, "pad", "3", "0", "repeat", "1", "pad", "0", "4"}),
              0);
    for (const auto& path : {speech, paused}) {
        EXPECT_NEAR(loudness_or_nan(path, 0, 60), ebur128_of(path), 0.1) << path;
    }
    // The tolerance is wider than against ffmpeg because blocks that straddle a pause differ
    // between the two files.
    EXPECT_NEAR(loudness_or_nan(paused, 0, 60), loudness_or_nan(speech, 0, 60), 0.3);
}

TEST(Loudness, AFileWithoutSoundGivesTheDecodersError) {
    tavelin::test::TempDir dir;
    const std::string clip = (dir / "picture.mp4").string();
    // The clip has a picture stream only, so opening it succeeds but no audio stream is found; a
    // path that does not exist gives the system's error in libav's form instead.
    make_sound("testsrc2=size=64x48:rate=10:duration=1", clip, {"-c:v", "libx264"});
    auto r = measure_loudness(clip, 0, 1);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), AVERROR_STREAM_NOT_FOUND);
    auto missing = measure_loudness((dir / "missing.wav").string(), 0, 1);
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), AVERROR(ENOENT));
}
