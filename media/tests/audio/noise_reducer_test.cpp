/*
 * Checks in-place noise reduction and the 48-value noise profile that steers it. The fullest path
 * makes a noise file, measures its profile, decodes the same file to mono, runs a copy of the
 * samples through a reducer and compares the result with the untouched samples. Output lags input
 * by 1023 samples, so checks against a known signal shift by that amount. Several tests run
 * ffmpeg, sox or espeak-ng as programs and fail when these do.
 */
#include "tavelin/media/audio/noise_reducer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "audio/sound_fixtures.h"

using namespace tavelin::media;
using namespace tavelin::media::testing;

namespace {

// The fixed default seed repeats the same samples on each run. The level is a standard deviation,
// so single samples can go well beyond it.
std::vector<float> white_noise(std::size_t n, float level, unsigned seed = 7) {
    std::mt19937 gen(seed);
    std::normal_distribution<float> dist(0.0f, level);
    std::vector<float> v(n);
    for (float& x : v) x = dist(gen);
    return v;
}

// Mean square, not decibels: the caller divides two results and takes 10 * log10 of the ratio. The
// divisor is at least 1, so n = 0 gives 0 instead of dividing by zero.
double power(const float* v, std::size_t n) {
    double e = 0;
    for (std::size_t i = 0; i < n; ++i) e += double(v[i]) * v[i];
    return e / std::max<std::size_t>(n, 1);
}

std::vector<float> decode_mono(const std::string& path) {
    auto decoder = open_audio_decoder(path, 48000);
    // ASSERT macros need a function returning void, so a failed open is recorded with EXPECT and
    // the caller gets an empty vector.
    EXPECT_TRUE(decoder.has_value());
    if (!decoder) return {};
    return left_of(decode_all(*decoder));
}

}  // namespace

TEST(NoiseBand, LogarithmicFrom40HzTo22kHz) {
    struct Case {
        float f;
        std::size_t band;
    };
    // Frequencies outside the range clamp to the end bands: 0 Hz to band 0, 30000 Hz to band 47.
    // The range spans a factor of 22000 / 40 = 550, so 40 * sqrt(550), about 938 Hz, is its
    // logarithmic middle and falls in band 24 of 48.
    for (Case c : {Case{0, 0}, Case{40, 0}, Case{22000, 47}, Case{30000, 47},
                   Case{40.0f * std::sqrt(550.0f), 24}, Case{1000, 24}}) {
        EXPECT_EQ(noise_band(c.f), c.band) << c.f;
    }
}

TEST(NoiseReducer, ZeroProfilePassesTheSoundDelayed) {
    // With a noise level of zero in each band there is nothing to take away, even at the high
    // amount of 0.85, so what remains visible is the delay.
    NoiseReducer reducer(DenoiseSettings{0.85f, std::vector<float>(48, 0.0f)}, 48000);
    std::vector<float> in = white_noise(20000, 0.3f);
    std::vector<float> out = in;
    reducer.process(out.data(), out.size());
    for (std::size_t i = 0; i < 1023; ++i) ASSERT_NEAR(out[i], 0.0f, 1e-3) << i;
    // The first 768 samples only reach full weight once three windows have overlapped.
    for (std::size_t i = 1024; i + 1023 < out.size(); ++i) {
        // The last 1023 inputs have not come out when the call returns, so with 20000 samples the
        // comparison ends at i = 18976.
        ASSERT_NEAR(out[i + 1023], in[i], 1e-4) << i;
    }
}

TEST(NoiseReducer, SilenceStaysSilentAndShortBandListsAreHarmless) {
    // The profile holds two values instead of 48, so the bands above them have no entry to read.
    NoiseReducer reducer(DenoiseSettings{0.5f, {1.0f, 2.0f}}, 44100);
    std::vector<float> v(10000, 0.0f);
    reducer.process(v.data(), v.size());
    for (float x : v) ASSERT_EQ(x, 0.0f);
}

TEST(NoiseReducer, OneCallOrManySmallCallsGiveTheSameOutput) {
    DenoiseSettings settings{0.5f, std::vector<float>(48, 3.0f)};
    std::vector<float> in = white_noise(9000, 0.2f);
    std::vector<float> whole = in, pieces = in;
    NoiseReducer a(settings, 48000), b(settings, 48000);
    a.process(whole.data(), whole.size());
    std::size_t at = 0;
    // The steps fall below, on and above 256 samples, so calls end at many different points within
    // a window. Three rounds of each consume 3 * 1519 = 4557 samples.
    for (std::size_t step : {1u, 7u, 255u, 256u, 1000u}) {
        for (int r = 0; r < 3 && at < pieces.size(); ++r) {
            const std::size_t n = std::min(step, pieces.size() - at);
            b.process(pieces.data() + at, n);
            at += n;
        }
    }
    // The remaining 9000 - 4557 = 4443 samples go in one call, so both reducers have seen the same
    // input.
    b.process(pieces.data() + at, pieces.size() - at);
    // Compared bit for bit: how the input is split may not even change the rounding.
    EXPECT_EQ(whole, pieces);
}

TEST(NoiseReducer, SteadyNoiseFallsToTheFloor) {
    tavelin::test::TempDir dir;
    const std::string path = (dir / "noise.wav").string();
    make_sound("anoisesrc=color=white:amplitude=0.3:sample_rate=48000:duration=4:seed=3", path);
    auto profile = measure_noise_profile(path, 0.0, 4.0);
    ASSERT_TRUE(profile.has_value());
    ASSERT_EQ(profile->size(), 48u);
    std::vector<float> noise = decode_mono(path);
    struct Case {
        float amount;
        double floor_db;
    };
    // The expected level is the change in power between seconds 1 and 3 of the sound. At amount
    // 0.5, -16.5 dB leaves about 2 % of the noise power. The 1023-sample lag is ignored here
    // because steady noise has nearly the same power in either stretch.
    for (Case c : {Case{0.5f, -16.5}, Case{0.85f, -22.0}}) {
        NoiseReducer reducer(DenoiseSettings{c.amount, *profile}, 48000);
        std::vector<float> out = noise;
        reducer.process(out.data(), out.size());
        // After the gains settle (half a second in).
        const double db = 10 * std::log10(power(out.data() + 48000, 2 * 48000) /
                                          power(noise.data() + 48000, 2 * 48000));
        EXPECT_NEAR(db, c.floor_db, 2.5) << "amount " << c.amount;
    }
}

TEST(NoiseReducer, RaisesTheSignalToNoiseRatioOfNoisySpeech) {
    tavelin::test::TempDir dir;
    const std::string speech_path = (dir / "speech.wav").string();
    const std::string noise_path = (dir / "pink.wav").string();
    ASSERT_EQ(tavelin::test::run_quiet({"espeak-ng", "-w", speech_path,
                                        "The quick brown fox jumps over the lazy dog, "
                                        "then rests beside the quiet river for a while."}),
              0);
    ASSERT_EQ(tavelin::test::run_quiet({"sox", "-n", "-r", "48000", "-c", "1", noise_path, "synth",
                                        "8", "pinknoise", "vol", "0.3"}),
              0);
    std::vector<float> speech = decode_mono(speech_path);
    std::vector<float> noise = decode_mono(noise_path);
    // Keeps clean[lead + i] below inside the buffer: the speech has to fit in the noise after its
    // one-second lead.
    ASSERT_GT(noise.size(), speech.size() + 48000);

    // The profile comes from the noise alone, so no speech raises the levels it holds.
    auto profile = measure_noise_profile(noise_path, 0.0, 8.0);
    ASSERT_TRUE(profile.has_value());
    // Speech starts a second into the noise.
    const std::size_t lead = 48000;
    std::vector<float> clean(noise.size(), 0.0f);
    for (std::size_t i = 0; i < speech.size(); ++i) clean[lead + i] = speech[i];
    std::vector<float> noisy(noise.size());
    for (std::size_t i = 0; i < noisy.size(); ++i) noisy[i] = clean[i] + noise[i];

    NoiseReducer reducer(DenoiseSettings{0.5f, *profile}, 48000);
    std::vector<float> out = noisy;
    reducer.process(out.data(), out.size());

    // Signal power over error power, summed only where there is speech. The delay lines v up with
    // the clean signal: 0 for the raw mix, 1023 for the reducer's output. Without it the lag
    // itself would count as error.
    auto snr = [&](const std::vector<float>& v, std::size_t delay) {
        double s = 0, e = 0;
        for (std::size_t i = lead; i < lead + speech.size(); ++i) {
            s += double(clean[i]) * clean[i];
            const double d = v[i + delay] - clean[i];
            e += d * d;
        }
        return 10 * std::log10(s / e);
    };
    const double before = snr(noisy, 0);
    const double after = snr(out, 1023);
    RecordProperty("snr_before_db", std::to_string(before));
    RecordProperty("snr_after_db", std::to_string(after));
    std::printf("SNR %.2f dB -> %.2f dB\n", before, after);
    // Measured: about 3.7 dB -> 7.5 dB; the error counts the speech's own distortion too.
    EXPECT_GT(after - before, 2.5);
}

TEST(NoiseProfile, ShortStretchesAndStretchesPastTheEnd) {
    tavelin::test::TempDir dir;
    const std::string path = (dir / "noise.wav").string();
    // One second of noise, then one second of silence.
    make_sound("anoisesrc=amplitude=0.5:sample_rate=48000:duration=1:seed=1,apad=pad_dur=1", path);
    auto past = measure_noise_profile(path, 5.0, 6.0);
    ASSERT_TRUE(past.has_value());
    // A stretch wholly past the end is a success with a zero profile, which leaves sound
    // unchanged, and not an error; only the missing file below gives one.
    EXPECT_EQ(*past, std::vector<float>(48, 0.0f));
    // A tenth of a second is measured over half a second: inside the noise it is loud.
    auto short_span = measure_noise_profile(path, 0.2, 0.3);
    ASSERT_TRUE(short_span.has_value());
    EXPECT_GT((*short_span)[30], 1.0f);
    // The quietest tenth of noise-then-silence is the silence.
    auto both = measure_noise_profile(path, 0.0, 2.0);
    ASSERT_TRUE(both.has_value());
    EXPECT_LT((*both)[30], 1e-6f);
    EXPECT_FALSE(measure_noise_profile((dir / "none.wav").string(), 0, 1).has_value());
}
