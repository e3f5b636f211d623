/*
 * Checks the audio decoder against generated files: output is interleaved stereo floats at the
 * asked rate, seeks land on the exact time, and reads beyond the end give silence. Apart from the
 * missing-file test, each test makes its own file in a temporary folder, opens it at 48000 Hz and
 * compares samples, position or error code.
 */
#include "tavelin/media/audio/audio_decoder.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/error.h>
}

#include "audio/sound_fixtures.h"

using namespace tavelin::media;
using namespace tavelin::media::testing;

TEST(AudioDecoder, FileWithoutSoundIsStreamNotFound) {
    tavelin::test::TempDir dir;
    const std::string clip = (dir / "picture.mp4").string();
    // A video-only source, so the file exists but has no audio stream.
    make_sound("testsrc2=size=64x48:rate=10:duration=1", clip, {"-c:v", "libx264"});
    auto decoder = open_audio_decoder(clip, 48000);
    ASSERT_FALSE(decoder.has_value());
    EXPECT_EQ(decoder.error(), AVERROR_STREAM_NOT_FOUND);
}

TEST(AudioDecoder, MissingFileGivesFfmpegsError) {
    auto decoder = open_audio_decoder("/nonexistent/sound.wav", 48000);
    ASSERT_FALSE(decoder.has_value());
    EXPECT_EQ(decoder.error(), AVERROR(ENOENT));
    EXPECT_FALSE(av_error_text(decoder.error()).empty());
}

TEST(AudioDecoder, MonoAt44100BecomesStereoAt48000) {
    tavelin::test::TempDir dir;
    const std::string path = (dir / "mono.wav").string();
    make_sound("sine=frequency=440:sample_rate=44100:duration=1", path, {"-ac", "1"});
    auto decoder = open_audio_decoder(path, 48000);
    ASSERT_TRUE(decoder.has_value());
    std::vector<float> all = decode_all(*decoder);
    // Count up to the last non-silent value: reads are padded with zeros to whole requests.
    std::size_t end = all.size();
    while (end > 0 && all[end - 1] == 0.0f) --end;
    // One second at 48000 Hz in two channels is 96000 values; the tolerance of 4 is two stereo
    // frames.
    EXPECT_NEAR(static_cast<double>(end), 96000.0, 4.0);
    for (std::size_t i = 0; i + 1 < all.size(); i += 2) ASSERT_EQ(all[i], all[i + 1]) << i;
    EXPECT_NEAR(peak_frequency(left_of(all), 48000), 440.0, 0.5);
}

TEST(AudioDecoder, ReadingPastTheEndGivesZerosAndAdvancesThePosition) {
    tavelin::test::TempDir dir;
    const std::string path = (dir / "short.wav").string();
    make_ramp(path, 0.1);
    auto decoder = open_audio_decoder(path, 48000);
    ASSERT_TRUE(decoder.has_value());
    decode_all(*decoder);
    const double before = decoder->position();
    // Filled with 7 so the zeros must come from the call. The 1024 values are 512 stereo frames,
    // which is what the position advances by.
    std::vector<float> buf(1024, 7.0f);
    ASSERT_TRUE(decode_audio(*decoder, buf.data(), buf.size()).has_value());
    for (float v : buf) ASSERT_EQ(v, 0.0f);
    EXPECT_DOUBLE_EQ(decoder->position() - before, 512.0 / 48000.0);
}

TEST(AudioDecoder, SeekHandsOutTheValueAtTheAskedTime) {
    tavelin::test::TempDir dir;
    const std::string path = (dir / "ramp.wav").string();
    make_ramp(path, 20.0);
    auto decoder = open_audio_decoder(path, 48000);
    ASSERT_TRUE(decoder.has_value());
    struct Case {
        double seek;
        double expected_time;
    };
    // The ramp's value is time / 20, so 10.0 s must read 0.5; a negative time lands on 0. buf[2]
    // is the left value of the next frame, 1/48000 s later.
    for (Case c : {Case{10.0, 10.0}, Case{-3.0, 0.0}, Case{3.5, 3.5}, Case{0.1, 0.1}}) {
        ASSERT_TRUE(audio_seek(*decoder, c.seek).has_value());
        EXPECT_DOUBLE_EQ(decoder->position(), c.expected_time);
        std::vector<float> buf(8);
        ASSERT_TRUE(decode_audio(*decoder, buf.data(), buf.size()).has_value());
        EXPECT_NEAR(buf[0], c.expected_time / 20.0, 1e-6) << "seek " << c.seek;
        EXPECT_NEAR(buf[2], (c.expected_time + 1.0 / 48000) / 20.0, 1e-6) << "seek " << c.seek;
    }
}

TEST(AudioDecoder, SeekIsExactInACompressedFileWithAStartOffset) {
    // MPEG-TS starts its clock at 1.4 s; the start offset must be subtracted.
    tavelin::test::TempDir dir;
    const std::string path = (dir / "steps.ts").string();
    // A tone that changes pitch every second tells which second a read came from.
    make_sound("aevalsrc=sin(2*PI*(200+100*floor(t))*t):s=48000:d=6", path,
               {"-c:a", "mp2", "-b:a", "256k"});
    auto decoder = open_audio_decoder(path, 48000);
    ASSERT_TRUE(decoder.has_value());
    // Second 4 sounds at 200 + 100 * 4 = 600 Hz, and the half second read stays inside it. Without
    // the offset the read would start about 2.6 s in, at 400 Hz.
    ASSERT_TRUE(audio_seek(*decoder, 4.0).has_value());
    std::vector<float> buf(2 * 24000);
    ASSERT_TRUE(decode_audio(*decoder, buf.data(), buf.size()).has_value());
    EXPECT_NEAR(peak_frequency(left_of(buf), 48000), 600.0, 3.0);
}
