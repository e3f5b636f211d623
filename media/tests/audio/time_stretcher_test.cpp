/*
 * Runs generated sound through a TimeStretcher and measures what comes out. A source is pulled to
 * the end in small blocks, then length is read from the last audible frame and pitch from the
 * spectrum peak. Two further tests fix the first hop's exact samples and the hop size per rate.
 */
#include "tavelin/media/audio/time_stretcher.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio/sound_fixtures.h"

using namespace tavelin::media;
using namespace tavelin::media::testing;

namespace {

std::vector<float> stretch_all(std::unique_ptr<SoundSource> source, double speed,
                               std::size_t values) {
    TimeStretcher stretcher(std::move(source), 48000, speed);
    std::vector<float> out(values);
    // 1024 values are 512 stereo frames, less than the 960-frame hop at 48000, so a hop has to
    // carry over between fill calls.
    for (std::size_t at = 0; at < out.size(); at += 1024) {
        stretcher.fill(out.data() + at, std::min<std::size_t>(1024, out.size() - at));
    }
    return out;
}

// Seconds until the last frame louder than a thousandth.
double sounding_length(const std::vector<float>& stereo, double rate) {
    // Looks at the left channel only. Silence still measures one frame, since last stays 0.
    std::size_t last = 0;
    for (std::size_t f = 0; f < stereo.size() / 2; ++f) {
        if (std::abs(stereo[2 * f]) > 1e-3f) last = f;
    }
    return static_cast<double>(last + 1) / rate;
}

}  // namespace

TEST(TimeStretcher, KeepsThePitchAndScalesTheLength) {
    tavelin::test::TempDir dir;
    const std::string path = (dir / "tone.wav").string();
    make_sound("sine=frequency=440:sample_rate=48000:duration=2", path, {"-ac", "2"});
    struct Case {
        double speed;
        double length;
    };
    for (Case c : {Case{0.5, 4.0}, Case{2.0, 1.0}, Case{1.5, 2.0 / 1.5}, Case{0.75, 2.0 / 0.75}}) {
        auto decoder = open_audio_decoder(path, 48000);
        ASSERT_TRUE(decoder.has_value());
        // Five seconds of room, so the longest case, 4.0 s at half speed, ends in silence that
        // sounding_length can detect.
        auto out = stretch_all(std::make_unique<DecoderSource>(std::move(*decoder)), c.speed,
                               2 * 48000 * 5);
        const double length = sounding_length(out, 48000);
        EXPECT_NEAR(length, c.length, 960.0 / 48000) << "speed " << c.speed;
        // Drops 0.1 s (4800 frames) at both ends to keep the tone's start and stop out of the
        // spectrum.
        std::vector<float> body(
            out.begin() + 2 * 4800,
            out.begin() + 2 * static_cast<std::ptrdiff_t>(length * 48000 - 4800));
        EXPECT_NEAR(peak_frequency(left_of(body), 48000), 440.0, 1.0) << "speed " << c.speed;
    }
}

TEST(TimeStretcher, FirstHopIsTheInputUnchanged) {
    std::vector<float> input(2 * 48000);
    for (std::size_t i = 0; i < input.size(); ++i) input[i] = std::sin(0.001f * i * i);
    auto out = stretch_all(std::make_unique<BufferSource>(input, 0), 1.3, 2 * 2000);
    for (std::size_t i = 0; i < 2 * 960; ++i) ASSERT_EQ(out[i], input[i]) << i;
}

TEST(TimeStretcher, HopIsTwentyMillisecondsWithAFloor) {
    struct Case {
        std::uint32_t rate;
        std::size_t hop;
    };
    // 2000 * 0.02 would be 40 frames, so the floor of 64 applies; 44100 * 0.02 gives 882.
    for (Case c : {Case{48000, 960}, Case{44100, 882}, Case{2000, 64}}) {
        TimeStretcher stretcher(std::make_unique<BufferSource>(std::vector<float>{}, 0), c.rate,
                                1.5);
        EXPECT_EQ(stretcher.hop(), c.hop) << c.rate;
    }
}
