/*
 * Checks the WAV files that SoundSink writes, byte by byte, and the mixing of interleaved samples
 * to one channel. Blocks reach a sink through send or through a separate sender. Closing the sink
 * comes before the file is read, since the sizes and sample counts checked here are the final
 * ones. Opening picks a free file name and makes missing folders, or returns an error when it
 * can't.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "tavelin/media/capture/sound_sink.h"
#include "tavelin/media/capture/voice_recorder.h"
#include "tavelin_test/support.h"

namespace tavelin::media {
namespace {

std::vector<unsigned char> bytes_of(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Reads four bytes, lowest first. The caller must make sure that at + 3 lies inside the buffer.
std::uint32_t u32(const std::vector<unsigned char>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}

TEST(SoundSink, WritesEveryBlockAndAFinalHeader) {
    tavelin::test::TempDir dir;
    // The folder "takes" does not exist yet, so opening the sink has to make it.
    const auto path = dir.path() / "takes" / "take.wav";
    auto sink = SoundSink::open(path, 48000, 1);
    ASSERT_TRUE(sink) << sink.error().message;
    // Sent from another end, as the audio callback does; the clamp and truncation hold.
    auto tx = (*sink)->sender();
    ASSERT_TRUE(tx.send({0.5f, -2.0f, 2.0f}));
    tx.reset();
    (*sink)->send(SoundBlock(48000, 0.25f));
    (*sink)->close();
    EXPECT_EQ((*sink)->frames_written(), 48003u);
    EXPECT_FALSE((*sink)->error());
    const auto b = bytes_of(path);
    ASSERT_EQ(b.size(), 44u + 2 * 48003);
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    // The RIFF size leaves out its own first 8 bytes, so the 44 byte header counts as 36.
    EXPECT_EQ(u32(b, 4), 36u + 2 * 48003);
    EXPECT_EQ(u32(b, 24), 48000u);
    EXPECT_EQ(u32(b, 40), 2u * 48003);
    auto sample = [&](std::size_t i) {
        // The cast to 16 bits brings back the sign: bytes 0x01 and 0x80 join to 32769, which
        // becomes -32767.
        return static_cast<std::int16_t>(b[44 + 2 * i] | (b[45 + 2 * i] << 8));
    };
    // 0.5 * 32767 = 16383.5 is cut to 16383, not rounded up. Below, -2.0 and 2.0 are held to -1
    // and 1, which gives -32767 and 32767.
    EXPECT_EQ(sample(0), 16383);
    EXPECT_EQ(sample(1), -32767);
    EXPECT_EQ(sample(2), 32767);
}

TEST(SoundSink, ASecondTakeOfTheSameNameNeverTruncatesTheFirst) {
    tavelin::test::TempDir dir;
    const auto path = dir.path() / "Voiceover 2026.wav";
    std::vector<std::filesystem::path> made;
    for (int i = 0; i < 3; ++i) {
        // The same path is asked for each time. The earlier sink is already closed, so it is the
        // file on disk that moves the name on.
        auto sink = SoundSink::open(path, 8000, 1);
        ASSERT_TRUE(sink) << sink.error().message;
        (*sink)->send(SoundBlock(static_cast<std::size_t>(100 * (i + 1)), 0.1f));
        (*sink)->close();
        made.push_back((*sink)->path());
    }
    EXPECT_EQ(made[0].filename(), "Voiceover 2026.wav");
    EXPECT_EQ(made[1].filename(), "Voiceover 2026 (2).wav");
    EXPECT_EQ(made[2].filename(), "Voiceover 2026 (3).wav");
    // Samples take 2 bytes: 100 of them make 200 bytes, and the third take's 300 make 600.
    EXPECT_EQ(bytes_of(made[0]).size(), 44u + 200);
    EXPECT_EQ(bytes_of(made[2]).size(), 44u + 600);
}

TEST(SoundSink, AFolderThatCantBeMadeIsSaidSo) {
    tavelin::test::TempDir dir;
    { std::ofstream(dir.path() / "file") << "x"; }
    // "file" is a regular file, so no folder can be made at that place.
    auto sink = SoundSink::open(dir.path() / "file" / "take.wav", 48000, 1);
    ASSERT_FALSE(sink);
    EXPECT_TRUE(sink.error().message.starts_with("Couldn't make a place for the recording ("))
        << sink.error().message;
}

TEST(VoiceRecorder, MixesFramesDownToOneChannelAShortLastFrameIncluded) {
    const float stereo[] = {1.0f, 0.0f, 0.5f, 0.5f, -1.0f};
    auto mixed = [](const MonoMix& m) {
        SoundBlock out;
        for (std::size_t f = 0; f < m.frames(); ++f) out.push_back(m(f));
        return out;
    };
    // Five samples in two channels round up to three frames: 1 and 0 give 0.5, 0.5 and 0.5 give
    // 0.5, and the lone -1 is not halved.
    EXPECT_EQ(mixed(mix_to_mono(stereo, 5, 2)), (SoundBlock{0.5f, 0.5f, -1.0f}));
    // A channel count of 0 is treated as one channel, so the samples pass through unchanged.
    EXPECT_EQ(mixed(mix_to_mono(stereo, 2, 0)), (SoundBlock{1.0f, 0.0f}));
    EXPECT_EQ(mix_to_mono(stereo, 0, 2).frames(), 0u);
}

}  // namespace
}  // namespace tavelin::media
