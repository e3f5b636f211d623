/*
 * Tests the sources that fill a caller's buffer with interleaved stereo: from memory, from a
 * decoder, or from a decoder played backwards. Fill sizes count single values, so 1024 values are
 * 512 frames. Past its end a source goes on delivering zeros instead of failing. The ramp files
 * hold each sample's time divided by 20, so a value shows which moment it came from.
 */
#include "tavelin/media/audio/sound_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "audio/sound_fixtures.h"

using namespace tavelin::media;
using namespace tavelin::media::testing;

TEST(ReverseSource, PlaysTheSpanBackwardsAcrossItsChunks) {
    tavelin::test::TempDir dir;
    const std::string path = (dir / "ramp.wav").string();
    make_ramp(path, 4.0);
    auto decoder = open_audio_decoder(path, 48000);
    ASSERT_TRUE(decoder.has_value());
    // The span 0.5 … 3.0 s: chunks of 1.0, 1.0 and 0.5 s.
    ReverseSource source(std::move(*decoder), 3.0, 0.5);
    std::vector<float> all(2 * 1024 * 150);
    // The buffer holds 153600 frames or 3.2 s, more than the 2.5 s span, so the last fills run
    // past its end.
    for (std::size_t at = 0; at < all.size(); at += 1024) source.fill(all.data() + at, 1024);
    const double step = 1.0 / 48000 / 20.0;
    // The end of the span is exclusive: the first frame out is the one just before 3.0 s.
    EXPECT_NEAR(all[0], 3.0 / 20.0 - step, 1e-6);
    EXPECT_EQ(all[0], all[1]);
    const std::size_t frames = 48000 * 5 / 2;
    for (std::size_t f = 1; f < frames; ++f) {
        // Neighbouring frames differ by about 1.04e-6. A repeated frame would give 0 and a skipped
        // one twice the step, and both miss by more than 1e-6, so a faulty seam between chunks
        // shows up.
        ASSERT_NEAR(all[2 * f - 2] - all[2 * f], step, 1e-6) << "frame " << f;
    }
    EXPECT_NEAR(all[2 * frames - 2], 0.5 / 20.0, 1e-6);
    for (std::size_t i = 2 * frames; i < all.size(); ++i) ASSERT_EQ(all[i], 0.0f);
}

TEST(BufferSource, StartsAtItsIndexAndStaysAtTheEnd) {
    BufferSource source({1, 2, 3, 4, 5, 6}, 2);
    // Prefilled with 9 so that the zeros after the last value prove that fill wrote them.
    std::vector<float> buf(6, 9.0f);
    source.fill(buf.data(), 6);
    EXPECT_EQ(buf, (std::vector<float>{3, 4, 5, 6, 0, 0}));
    source.fill(buf.data(), 2);
    EXPECT_EQ(buf[0], 0.0f);
    EXPECT_EQ(buf[1], 0.0f);
    BufferSource past({1, 2}, 10);
    past.fill(buf.data(), 2);
    EXPECT_EQ(buf[0], 0.0f);
}

TEST(DecoderSource, FillsFromTheDecoder) {
    tavelin::test::TempDir dir;
    const std::string path = (dir / "ramp.wav").string();
    make_ramp(path, 1.0);
    auto decoder = open_audio_decoder(path, 48000);
    ASSERT_TRUE(decoder.has_value());
    DecoderSource source(std::move(*decoder));
    std::vector<float> buf(4);
    source.fill(buf.data(), 4);
    // Index 2 is the left value of the second frame, the first one whose time isn't zero.
    EXPECT_NEAR(buf[2], 1.0 / 48000 / 20.0, 1e-7);
}

TEST(DecoderSource, DamagedFileStillGivesTheSoundAroundTheDamage) {
    tavelin::test::TempDir dir;
    const std::string path = (dir / "tone.mp3").string();
    make_sound("sine=frequency=440:sample_rate=48000:duration=4", path, {"-c:a", "libmp3lame"});
    {
        // Overwrite a stretch in the middle with garbage.
        std::FILE* f = std::fopen(path.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        std::fseek(f, 0, SEEK_END);
        const long size = std::ftell(f);
        std::fseek(f, size / 2, SEEK_SET);
        for (int i = 0; i < 3000; ++i) std::fputc((i * 7919) & 0xff, f);
        std::fclose(f);
    }
    auto decoder = open_audio_decoder(path, 48000);
    ASSERT_TRUE(decoder.has_value());
    DecoderSource source(std::move(*decoder));
    std::vector<float> all(2 * 48000 * 5);
    // 480000 values aren't a multiple of 1024, so the last fill asks for the 768 that are left.
    for (std::size_t at = 0; at < all.size(); at += 1024) {
        source.fill(all.data() + at, std::min<std::size_t>(1024, all.size() - at));
    }
    // Peak level between two times in seconds; 96000 is 48000 frames of two values each. The
    // stretches checked below lie on either side of the damage, which starts at the middle of the
    // file.
    auto loud = [&](double from, double to) {
        float p = 0;
        for (std::size_t i = std::size_t(from * 96000); i < std::size_t(to * 96000); ++i)
            p = std::max(p, std::abs(all[i]));
        return p;
    };
    EXPECT_GT(loud(0.2, 1.0), 0.05f);
    EXPECT_GT(loud(3.0, 3.8), 0.05f);
    for (float v : all) ASSERT_TRUE(std::isfinite(v));
}
