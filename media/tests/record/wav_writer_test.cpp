/*
 * Writes small WAV files and reads their bytes back, checking the 44-byte header and the 16-bit
 * samples after it. The writer takes floats, counts the bytes of sample data and rewrites the
 * header once a second's worth has been added, so that an unfinished file still reads as a valid
 * one. finish() brings the header up to the full length. The remaining tests cover the size limit
 * of the 32-bit fields and a device that refuses the header.
 */
#include "tavelin/media/record/wav_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "tavelin_test/support.h"

using namespace tavelin::media;

namespace {

std::uint32_t u32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    // Little-endian, so the loop starts at the highest byte and shifts it up. Without the cast a
    // char above 127 could be negative and would fill the upper bits with ones.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

std::uint32_t u32(const std::array<std::uint8_t, 44>& h, std::size_t at) {
    // The bytes are promoted to int when shifted; only the top one needs the wider unsigned type,
    // as shifting it by 24 could reach the sign bit.
    return h[at] | (h[at + 1] << 8) | (h[at + 2] << 16) | (std::uint32_t{h[at + 3]} << 24);
}

std::int16_t s16(const std::string& bytes, std::size_t at) {
    // The two bytes are joined as 0 to 65535 and then narrowed to get the sign: 01 80 gives 32769,
    // which becomes -32767.
    return static_cast<std::int16_t>(static_cast<unsigned char>(bytes[at]) |
                                     (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

WavWriter open_writer(const std::filesystem::path& path, std::uint32_t rate = 48000,
                      std::uint16_t channels = 2) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    auto writer = WavWriter::create(f, rate, channels);
    EXPECT_TRUE(writer.has_value());
    return std::move(*writer);
}

}  // namespace

TEST(WavWriter, FinishedAtOnceIsAnEmptyValidFile) {
    tavelin::test::TempDir dir;
    const auto path = dir / "empty.wav";
    {
        auto writer = open_writer(path);
        ASSERT_TRUE(writer.finish().has_value());
    }
    const std::string bytes = tavelin::test::read_file(path);
    ASSERT_EQ(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 with no samples.
    EXPECT_EQ(u32(bytes, 4), 36u);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(bytes, 16), 16u);
    // One 32-bit read covers two 16-bit fields, the earlier one in the low half. Offset 32 is read
    // in the same way, with 4 bytes per frame below and 16 bits per sample above.
    EXPECT_EQ(u32(bytes, 20) & 0xffff, 1u);  // PCM
    EXPECT_EQ(u32(bytes, 20) >> 16, 2u);     // channels
    EXPECT_EQ(u32(bytes, 24), 48000u);
    // Bytes per second: 48000 frames x 2 channels x 2 bytes.
    EXPECT_EQ(u32(bytes, 28), 192000u);
    EXPECT_EQ(u32(bytes, 32), 4u | (16u << 16));
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(u32(bytes, 40), 0u);
}

TEST(WavWriter, RewritesTheHeaderAfterEverySecondAndAtFinish) {
    tavelin::test::TempDir dir;
    const auto path = dir / "long.wav";
    auto writer = open_writer(path);
    const std::vector<float> block(4800, 0.25f);
    std::vector<std::uint64_t> rewrites;
    for (int i = 0; i < 30; ++i) {  // 1.5 s of stereo
        const auto before = writer.bytes_at_last_rewrite();
        ASSERT_TRUE(writer.write(block.data(), block.size()).has_value());
        if (writer.bytes_at_last_rewrite() != before)
            rewrites.push_back(writer.bytes_at_last_rewrite());
    }
    // Each block is 4800 samples, or 9600 bytes, so the twentieth reaches 192000, one second. The
    // thirty blocks end at 288000, short of the next rewrite at 384000.
    EXPECT_EQ(rewrites, std::vector<std::uint64_t>{192000});

    // Between rewrites the header still describes the last one, and that much is on disk.
    std::string bytes = tavelin::test::read_file(path);
    ASSERT_GE(bytes.size(), 44u + 192000u);
    EXPECT_EQ(u32(bytes, 40), 192000u);
    EXPECT_EQ(u32(bytes, 4), 192036u);

    ASSERT_TRUE(writer.finish().has_value());
    bytes = tavelin::test::read_file(path);
    EXPECT_EQ(bytes.size(), 44u + 288000u);
    EXPECT_EQ(u32(bytes, 40), 288000u);
    EXPECT_EQ(u32(bytes, 4), 288036u);
    // 0.25 x 32767 is 8191.75, which is cut to 8191 and not rounded. The first and last samples
    // are both read, to show that the data starts and ends in the right place.
    EXPECT_EQ(s16(bytes, 44), static_cast<std::int16_t>(0.25f * 32767));
    EXPECT_EQ(s16(bytes, bytes.size() - 2), static_cast<std::int16_t>(0.25f * 32767));
}

TEST(WavWriter, SamplesAreClampedAndTruncatedToSixteenBits) {
    tavelin::test::TempDir dir;
    const auto path = dir / "values.wav";
    const std::vector<float> in = {1.5f, -2.0f, 1.0f, -1.0f, 0.5f, -0.5f, 0.0f, NAN, 0.99999f};
    // Input is held to -1..1 and scaled by 32767, so -2.0 gives -32767 and not -32768. Fractions
    // are dropped toward zero: -16383.5 becomes -16383 and 32766.67 becomes 32766. NaN turns into
    // silence.
    const std::vector<std::int16_t> want = {32767,  -32767, 32767, -32767, 16383,
                                            -16383, 0,      0,     32766};
    {
        auto writer = open_writer(path, 8000, 1);
        ASSERT_TRUE(writer.write(in.data(), in.size()).has_value());
        ASSERT_TRUE(writer.finish().has_value());
    }
    const std::string bytes = tavelin::test::read_file(path);
    ASSERT_EQ(bytes.size(), 44 + 2 * in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(s16(bytes, 44 + 2 * i), want[i]) << "sample " << i << " = " << in[i];
    }
}

TEST(WavWriter, SizesBeyondFourGibibytesStayAtTheLargestThatFits) {
    struct Case {
        std::uint64_t bytes;
        std::uint32_t data;
    };
    // The RIFF size is the data size plus 36 and must fit 32 bits, so data stops at 4294967295 -
    // 36 = 4294967259. Limiting only the data field to 32 bits would make the RIFF size wrap
    // round.
    for (const Case c : {Case{4294967258u, 4294967258u}, Case{4294967259u, 4294967259u},
                         Case{4294967260u, 4294967259u}, Case{5'000'000'000u, 4294967259u},
                         Case{~std::uint64_t{0}, 4294967259u}}) {
        const auto h = wav_header(c.bytes, 48000, 2);
        EXPECT_EQ(u32(h, 40), c.data) << c.bytes;
        EXPECT_EQ(u32(h, 4), c.data + 36) << c.bytes;
    }
}

TEST(WavWriter, AFileCutOffMidRecordingReadsAsValidUpToTheLastRewrite) {
    tavelin::test::TempDir dir;
    const auto path = dir / "cut.wav";
    auto writer = open_writer(path);
    std::vector<float> second(96000);
    for (std::size_t i = 0; i < second.size(); ++i) second[i] = 0.5f * std::sin(0.01f * i);
    // 96000 samples are exactly one second of stereo, enough to trigger a rewrite. The half second
    // that follows is not yet in the header, so sox must count 48000 samples per channel and not
    // 72000.
    ASSERT_TRUE(writer.write(second.data(), second.size()).has_value());
    ASSERT_TRUE(writer.write(second.data(), second.size() / 2).has_value());
    // The writer is still open, as when a recorder is stopped by force.
    const auto info = tavelin::test::run_capture({"sox", "--i", "-s", path.string()});
    ASSERT_EQ(info.code, 0) << info.err;
    EXPECT_EQ(info.out, "48000\n");
    const auto check = tavelin::test::run_capture({"sox", path.string(), "-n", "stat"});
    EXPECT_EQ(check.code, 0) << check.err;
}

TEST(WavWriter, AFailedHeaderWriteIsReported) {
    // Opening /dev/full succeeds and writing to it fails with "no space". As stdio buffers output,
    // create() can see this only if the header is really pushed out before it returns.
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    auto writer = WavWriter::create(full, 48000, 2);
    ASSERT_FALSE(writer.has_value());
    EXPECT_EQ(writer.error(), std::errc::no_space_on_device);
}
