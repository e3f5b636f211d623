#include "tavelin/media/audio/sound_source.h"

#include <gtest/gtest.h>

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
    for (std::size_t at = 0; at < all.size(); at += 1024) source.fill(all.data() + at, 1024);
    const double step = 1.0 / 48000 / 20.0;
    EXPECT_NEAR(all[0], 3.0 / 20.0 - step, 1e-6);
    EXPECT_EQ(all[0], all[1]);
    const std::size_t frames = 48000 * 5 / 2;
    for (std::size_t f = 1; f < frames; ++f) {
        ASSERT_NEAR(all[2 * f - 2] - all[2 * f], step, 1e-6) << "frame " << f;
    }
    EXPECT_NEAR(all[2 * frames - 2], 0.5 / 20.0, 1e-6);
    for (std::size_t i = 2 * frames; i < all.size(); ++i) ASSERT_EQ(all[i], 0.0f);
}

TEST(BufferSource, StartsAtItsIndexAndStaysAtTheEnd) {
    BufferSource source({1, 2, 3, 4, 5, 6}, 2);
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
    EXPECT_NEAR(buf[2], 1.0 / 48000 / 20.0, 1e-7);
}
