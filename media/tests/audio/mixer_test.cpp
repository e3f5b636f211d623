/*
 * Runs hand-made plans through a Mixer and compares its samples with values worked out from the
 * gain and timing rules. Files of constant level make the gain visible, and ramp files make the
 * file position visible, since a sample's value there is its file time divided by 20. A Mixer
 * carries state from chunk to chunk: its time, its open readers and the limiter's gain. Chunks
 * must therefore be taken in order, and several tests check what changed between two calls.
 */
#include "tavelin/media/audio/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio/sound_fixtures.h"
#include "tavelin/media/audio/bleep.h"

using namespace tavelin::media;
using namespace tavelin::media::testing;

namespace {

// A constant stereo level, so the mix's gain shows directly in its values.
std::string make_level(const tavelin::test::TempDir& dir, double level, double seconds) {
    // std::to_string writes six decimals, so level 0.25 gives "level0.250000.wav"; the test for
    // missing files relies on that name. Two files of the same level in one directory overwrite
    // each other.
    const std::string path = (dir / ("level" + std::to_string(level) + ".wav")).string();
    make_sound("aevalsrc=" + std::to_string(level) + "|" + std::to_string(level) +
                   ":s=48000:d=" + std::to_string(seconds),
               path, {"-c:a", "pcm_f32le"});
    return path;
}

MixSource clip(const std::string& path, double start, double duration) {
    MixSource s;
    s.path = path;
    s.start = start;
    s.duration = duration;
    return s;
}

// The left values of the mix over [from, from + seconds).
std::vector<float> render(MixPlan plan, double from, double seconds, Mixer** keep = nullptr) {
    Mixer mixer(std::move(plan), 48000, from);
    const std::size_t frames = static_cast<std::size_t>(std::llround(seconds * 48000));
    std::vector<float> out;
    std::vector<float> chunk(1024);
    while (out.size() < frames) {
        mix_audio_chunk(mixer, chunk.data(), chunk.size());
        for (std::size_t f = 0; f < 512 && out.size() < frames; ++f) out.push_back(chunk[2 * f]);
    }
    (void)keep;
    return out;
}

float at(const std::vector<float>& mix, double from, double t) {
    // Rounded to the nearest frame, because a difference such as 2.996 - 2.9 is not exact and
    // cutting it off could pick the frame before.
    return mix[static_cast<std::size_t>(std::llround((t - from) * 48000))];
}

}  // namespace

TEST(Mixer, ClipLandsOnItsExactFrame) {
    tavelin::test::TempDir dir;
    MixPlan plan{{clip(make_level(dir, 0.5, 3.0), 10.0, 2.0)}};
    Mixer mixer(plan, 48000, 9.995);
    std::vector<float> chunk(1024);
    mix_audio_chunk(mixer, chunk.data(), chunk.size());
    // The clip starts 0.005 s after the mix does, which is 240 frames at 48 kHz: frames 0 to 239
    // are silent and frame 240 is the clip's first.
    for (std::size_t f = 0; f < 240; ++f) ASSERT_EQ(chunk[2 * f], 0.0f) << f;
    EXPECT_FLOAT_EQ(chunk[2 * 240], 0.5f);
    EXPECT_FLOAT_EQ(chunk[2 * 240 + 1], 0.5f);
    EXPECT_FLOAT_EQ(chunk[2 * 511], 0.5f);
    EXPECT_DOUBLE_EQ(mixer.time(), 9.995 + 512.0 / 48000);
}

TEST(Mixer, OpensSoundsAtMostOneSecondAhead) {
    tavelin::test::TempDir dir;
    const std::string path = make_level(dir, 0.5, 1.0);
    const double chunk_end = 512.0 / 48000;
    // The look-ahead counts from the end of the chunk, not its start: 1.5 s beyond it is too far,
    // 0.9 s is near enough. The opened clip stays silent until its own start.
    MixPlan plan{{clip(path, chunk_end + 1.5, 1.0), clip(path, chunk_end + 0.9, 1.0)}};
    Mixer mixer(plan, 48000, 0.0);
    std::vector<float> chunk(1024);
    mix_audio_chunk(mixer, chunk.data(), chunk.size());
    EXPECT_FALSE(mixer.reader_open(0));
    EXPECT_TRUE(mixer.reader_open(1));
    for (float v : chunk) ASSERT_EQ(v, 0.0f);
}

TEST(Mixer, ClosesPastSoundsAndRetriesMissingFiles) {
    tavelin::test::TempDir dir;
    // The first clip lasts 480 frames, so it ends inside the first chunk of 512 and is closed by
    // the second. The missing file neither stops the mix nor silences the other clip.
    MixPlan plan{{clip(make_level(dir, 0.5, 1.0), 0.0, 0.01),
                  clip((dir / "missing.wav").string(), 0.0, 5.0)}};
    Mixer mixer(plan, 48000, 0.0);
    std::vector<float> chunk(1024);
    mix_audio_chunk(mixer, chunk.data(), chunk.size());
    EXPECT_TRUE(mixer.reader_open(0));
    EXPECT_FALSE(mixer.reader_open(1));
    EXPECT_FLOAT_EQ(chunk[0], 0.5f);
    mix_audio_chunk(mixer, chunk.data(), chunk.size());
    EXPECT_FALSE(mixer.reader_open(0));
    make_level(dir, 0.25, 1.0);
    // The file appears under the missing name while the mixer is running, and the next chunk opens
    // it: a failed open is not remembered for good.
    std::rename((dir / "level0.250000.wav").c_str(), (dir / "missing.wav").c_str());
    mix_audio_chunk(mixer, chunk.data(), chunk.size());
    EXPECT_TRUE(mixer.reader_open(1));
}

TEST(Mixer, SpeedIsStretchedOrResampled) {
    struct Case {
        double speed;
        bool keep_pitch;
        bool stretch;
        std::uint32_t rate;
    };
    // Stretching needs keep_pitch and a speed from 0.5 to 2 that is not almost 1; otherwise the
    // file is decoded at 48000 / speed and played at 48000, so 3.0 gives 16000. The rate is kept
    // in range: speed 0.01 would need 4800000 and gets 960000, and 53.3333 would need 900 and gets
    // 1000.
    for (Case c :
         {Case{1.0005, true, false, 47976}, Case{1.5, true, true, 48000},
          Case{0.5, true, true, 48000}, Case{2.0, true, true, 48000}, Case{3.0, true, false, 16000},
          Case{1.5, false, false, 32000}, Case{0.01, true, false, 960000},
          Case{53.3333, false, false, 1000}, Case{1.0, true, false, 48000}}) {
        SpeedHandling h = speed_handling(c.speed, c.keep_pitch, 48000);
        EXPECT_EQ(h.stretch, c.stretch) << c.speed;
        EXPECT_EQ(h.decode_rate, c.rate) << c.speed;
    }
}

TEST(Mixer, FadesMuteSpansAndRampsShapeTheGain) {
    tavelin::test::TempDir dir;
    const std::string path = make_level(dir, 0.5, 12.0);
    MixSource faded = clip(path, 0.0, 2.0);
    faded.fade_in = 0.5;
    auto mix = render({{faded}}, 0.0, 2.0);
    EXPECT_FLOAT_EQ(at(mix, 0, 0.0), 0.0f);
    EXPECT_NEAR(at(mix, 0, 0.25), 0.25, 1e-4);
    EXPECT_FLOAT_EQ(at(mix, 0, 0.5), 0.5f);
    EXPECT_FLOAT_EQ(at(mix, 0, 1.9), 0.5f);
    // The two fade factors are not multiplied. At 0.25 s the fade in gives 0.5 and the fade out
    // 1.75 / 4 = 0.4375, which wins; at 0.1 s the fade in's 0.2 is below the fade out's 0.475.
    faded.fade_out = 4.0;  // longer than the clip: the smaller of the two wins
    mix = render({{faded}}, 0.0, 2.0);
    EXPECT_NEAR(at(mix, 0, 0.25), 0.5 * 1.75 / 4.0, 1e-4);
    EXPECT_NEAR(at(mix, 0, 0.1), 0.5 * 0.1 / 0.5, 1e-4);
    EXPECT_NEAR(at(mix, 0, 1.0), 0.5 * 1.0 / 4.0, 1e-4);

    MixSource muted = clip(path, 0.0, 6.0);
    // The span is fully silent with both ends included, and the ramps lie outside it, 8 ms on
    // either side. At 2.996 s the distance is 4 ms, half of the cosine ramp, so 0.5 falls to 0.25.
    muted.mute_spans = std::make_shared<std::vector<MuteSpan>>(std::vector<MuteSpan>{{3.0, 3.4}});
    mix = render({{muted}}, 2.9, 0.6);
    EXPECT_FLOAT_EQ(at(mix, 2.9, 2.99), 0.5f);
    EXPECT_FLOAT_EQ(at(mix, 2.9, 2.992), 0.5f);
    EXPECT_NEAR(at(mix, 2.9, 2.996), 0.25, 1e-3);
    for (double t : {3.0, 3.2, 3.4}) EXPECT_EQ(at(mix, 2.9, t), 0.0f) << t;
    EXPECT_NEAR(at(mix, 2.9, 3.404), 0.25, 1e-3);
    EXPECT_FLOAT_EQ(at(mix, 2.9, 3.408), 0.5f);

    MixSource falling = clip(path, 0.0, 10.0);
    // The two ramps are of equal power: half way both stand at √0.5, and their squares add up to
    // the full 0.5² = 0.25 all along the edge, so a crossfade does not dip in power.
    falling.ramp_a = {5.0, 5.012, RampKind::Falling};
    MixSource rising = falling;
    rising.ramp_a.kind = RampKind::Rising;
    auto down = render({{falling}}, 4.99, 0.03);
    auto up = render({{rising}}, 4.99, 0.03);
    EXPECT_FLOAT_EQ(at(down, 4.99, 5.0), 0.5f);
    EXPECT_NEAR(at(down, 4.99, 5.006), 0.5 * std::sqrt(0.5), 1e-4);
    EXPECT_NEAR(at(down, 4.99, 5.012), 0.0, 1e-6);
    for (double t = 5.0; t <= 5.012; t += 0.001) {
        const double d = at(down, 4.99, t), u = at(up, 4.99, t);
        EXPECT_NEAR(d * d + u * u, 0.25, 1e-4) << t;
    }
}

// The mute rule over the whole list, span by span, as the mix must apply it.
float muted_level(const std::vector<MuteSpan>& spans, double t, float level) {
    float factor = 1.0f;
    for (const MuteSpan& s : spans) {
        // Written as a negated test so that a span with a NaN start is skipped; NaN makes the
        // comparison false.
        if (!(s.start - 0.008 <= t && t <= s.end + 0.008)) continue;
        const double d = t < s.start ? s.start - t : (t > s.end ? t - s.end : 0.0);
        factor *= static_cast<float>(0.5 - 0.5 * std::cos(M_PI * std::clamp(d / 0.008, 0.0, 1.0)));
    }
    return level * factor;
}

TEST(Mixer, ManyMuteSpansInAnyOrderMuteAsTheirRuleSays) {
    tavelin::test::TempDir dir;
    const std::string path = make_level(dir, 0.5, 4.0);
    // Out of order, one long span holding short ones, two that touch, one that starts where
    // the chunk ends, and one that is no number.
    const std::vector<MuteSpan> spans{{2.5, 2.6},  {0.2, 0.3},  {1.0, 2.0},   {1.2, 1.21},
                                      {0.31, 0.4}, {0.4, 0.45}, {3.0, 3.001}, {NAN, 3.5},
                                      {0.6, 0.6},  {2.59, 2.7}, {0.0, 0.01}};
    MixSource muted = clip(path, 0.0, 4.0);
    muted.mute_spans = std::make_shared<std::vector<MuteSpan>>(spans);
    const auto mix = render({{muted}}, 0.0, 3.9);
    // A step of 7 shares no factor with the 512 frames of a chunk, so the checks fall on changing
    // places within the chunks.
    for (std::size_t f = 0; f < mix.size(); f += 7) {
        const double t = static_cast<double>(f) / 48000;
        ASSERT_NEAR(mix[f], muted_level(spans, t, 0.5f), 1e-6) << t;
    }
    EXPECT_EQ(at(mix, 0, 1.5), 0.0f);
    EXPECT_FLOAT_EQ(at(mix, 0, 2.3), 0.5f);
}

TEST(Mixer, VolumeKeyframesReplaceTheVolume) {
    tavelin::test::TempDir dir;
    MixSource s = clip(make_level(dir, 0.5, 3.0), 1.0, 2.0);
    // Must have no effect: if it multiplied the keyframes, the first check would find 0.025.
    // Keyframe times count from the clip's start, so 1.5 s is 0.5 into the clip and gives 0.5 ×
    // 0.5 = 0.25, and 2.5 s holds the last keyframe.
    s.volume = 0.1f;
    s.volume_keyframes = std::make_shared<std::vector<tavelin::core::KeyPoint>>(
        std::vector<tavelin::core::KeyPoint>{{0.0, 0.0, true}, {1.0, 1.0, true}});
    auto mix = render({{s}}, 1.0, 2.0);
    EXPECT_NEAR(at(mix, 1.0, 1.5), 0.25, 1e-4);
    EXPECT_NEAR(at(mix, 1.0, 2.5), 0.5, 1e-4);
}

TEST(Mixer, LimiterHoldsInPhasePeaksAndRecovers) {
    tavelin::test::TempDir dir;
    const std::string path = (dir / "sine.wav").string();
    make_sound("aevalsrc=sin(2*PI*441*t)|sin(2*PI*441*t):s=48000:d=1", path, {"-c:a", "pcm_f32le"});
    // Two equal sines in phase add up to a peak of 2.0, so holding 0.89 takes a gain of 0.445.
    MixPlan plan{{clip(path, 0.0, 1.0), clip(path, 0.0, 1.0)}};
    Mixer mixer(plan, 48000, 0.0);
    std::vector<float> chunk(1024);
    float peak = 0.0f;
    while (mixer.time() < 1.0 - 1e-9) {
        mix_audio_chunk(mixer, chunk.data(), chunk.size());
        for (float v : chunk) peak = std::max(peak, std::abs(v));
    }
    // The gain may recover by one release step on the frame it is applied to.
    EXPECT_NEAR(peak, 0.89f, 2 * 2.0f / 7200);
    // The gain sits a little above 0.445 because it has been recovering since the last peak. The
    // loop's 94th chunk ends 128 frames after the clips do, which alone adds 128 / 7200 = 0.018.
    EXPECT_GT(mixer.limiter_gain(), 0.44f);
    EXPECT_LT(mixer.limiter_gain(), 0.5f);
    // Silence: the gain climbs by 1 / (0.15 × rate) a frame.
    const float before = mixer.limiter_gain();
    mix_audio_chunk(mixer, chunk.data(), chunk.size());
    EXPECT_NEAR(mixer.limiter_gain() - before, 512.0f / 7200.0f, 1e-3);
    for (int i = 0; i < 8; ++i) mix_audio_chunk(mixer, chunk.data(), chunk.size());
    // Compared exactly, because the gain stops at 1. Eight more chunks could add 0.57 to a gain
    // already above 0.5.
    EXPECT_EQ(mixer.limiter_gain(), 1.0f);  // 0.083 s later
}

TEST(Mixer, ReversedClipPlaysBackwardsFromWhereTheMixStarts) {
    tavelin::test::TempDir dir;
    const std::string path = (dir / "ramp.wav").string();
    make_ramp(path, 5.0);
    MixSource s = clip(path, 0.0, 2.0);
    s.in_point = 1.0;
    s.reversed = true;
    auto mix = render({{s}}, 0.5, 1.0);
    // File time in-point + (duration − offset) × speed = 2.5 s, going back.
    EXPECT_NEAR(mix[0], (2.5 - 1.0 / 48000) / 20, 1e-5);
    EXPECT_NEAR(at(mix, 0.5, 1.0), 2.0 / 20, 1e-4);
    EXPECT_NEAR(mix.back(), (1.5 + 1.0 / 48000) / 20, 1e-4);
}

TEST(Mixer, ResampledSpeedReadsTheFileFaster) {
    tavelin::test::TempDir dir;
    const std::string path = (dir / "ramp.wav").string();
    make_ramp(path, 10.0);
    MixSource s = clip(path, 0.0, 2.0);
    s.speed = 3.0;  // 16000 Hz decode, pitch rises
    s.in_point = 1.0;
    // The mix joins the clip 1 s after its start, when 3 s of the file have gone by: 1.0 + 3.0 =
    // 4.0 s. A quarter second later it is at 4.75 s.
    auto mix = render({{s}}, 1.0, 0.5);
    EXPECT_NEAR(mix[0], (1.0 + 3.0) / 20, 1e-3);
    EXPECT_NEAR(at(mix, 1.0, 1.25), (1.0 + 3.75) / 20, 1e-3);
}

TEST(Mixer, NoiseReductionIsPrimedFromBeforeTheInPoint) {
    tavelin::test::TempDir dir;
    const std::string path = (dir / "ramp.wav").string();
    make_ramp(path, 5.0);
    // A profile of zeros passes the sound, so the reducers' delay shows alone.
    auto pass = std::make_shared<DenoiseSettings>(DenoiseSettings{0.5f, std::vector<float>(48, 0)});
    struct Case {
        double in_point;
        double first_heard;  // file frame of the first value heard
    };
    // Near the file's start only 544 frames can be primed: 2048 − 2 × ⌊0.01 × 48000⌋ values.
    for (Case c : {Case{0.01, 544.0 - 1023.0}, Case{2.0, 2.0 * 48000 - 1024 + 1}}) {
        MixSource s = clip(path, 0.0, 1.0);
        s.in_point = c.in_point;
        s.noise = pass;
        auto mix = render({{s}}, 0.0, 0.1);
        // Checked from frame 1100 on, where both cases have reached real file frames: -479 + 1100
        // = 621 in the first. The tolerance of 2e-5 in value is about 19 frames of position.
        for (std::size_t k = 1100; k < 1110; ++k) {
            EXPECT_NEAR(mix[k], (c.first_heard + k) / 48000 / 20, 2e-5) << c.in_point << " " << k;
        }
    }
}

TEST(Mixer, BleepsPlayTheirSoundFromTheMixStart) {
    MixSource bleep;
    bleep.start = 1.0;
    bleep.duration = 0.5;
    bleep.bleep_sound = 0;
    auto mix = render({{bleep}}, 1.1, 0.2);
    auto tone = render_bleep(BleepSound::Tone, 48000, 0.5);
    // The mix joins the bleep 0.1 s late, so its first sample is the tone's frame 4800, not the
    // tone's beginning. The tone holds one value per frame.
    for (std::size_t i = 0; i < 100; ++i) ASSERT_FLOAT_EQ(mix[i], tone[4800 + i]) << i;
}

TEST(Mixer, ABleepAsLongAsTheTimelineIsMadeAsItPlays) {
    // An hour-long bleep and one of 1e9 s, mixed from their start and from deep inside.
    const int code = tavelin::test::run_in_limited_child(std::size_t(128) << 20, [] {
        for (double length : {3600.0, 1e9}) {
            MixSource bleep;
            bleep.start = 2.0;
            bleep.duration = length;
            bleep.bleep_sound = 0;
            const auto from_start = render({{bleep}}, 2.0, 0.1);
            const auto tone = render_bleep(BleepSound::Tone, 48000, 0.5);
            // The start of the tone does not depend on the bleep's length, so the first 6 ms must
            // equal those of a half-second tone exactly.
            for (std::size_t i = 0; i < 288; ++i)
                if (from_start[i] != tone[i]) return false;
            // Half way into the longer bleep the mix starts at 5e8 s; the tone must still be
            // sounding at its normal level there.
            const auto inside = render({{bleep}}, length / 2, 1.0);
            float loudest = 0.0f;
            for (float v : inside) loudest = std::max(loudest, std::abs(v));
            if (loudest < 0.2f || loudest > 0.2513f) return false;
        }
        return true;
    });
    EXPECT_EQ(code, 0);
}
