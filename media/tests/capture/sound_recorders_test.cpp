/*
 * Exercises sound recording from samples in memory to a take on disk. Microphone blocks are mixed
 * to one channel and put in a SampleRing, a SoundSink drains that ring or takes blocks sent to it
 * and writes a WAV file, and stopping the sink gives the length and error from which a take is
 * built. The computer's sound runs through the parec program and ends in the same kind of take.
 * Several tests change state of the whole process, such as environment variables and the file size
 * limit, and put it back before most of their checks.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "tavelin/media/capture/computer_sound.h"
#include "tavelin/media/capture/sound_take.h"
#include "tavelin/media/capture/take_level.h"
#include "tavelin/media/capture/voice_recorder.h"
#include "tavelin_test/support.h"

namespace tavelin::media {
namespace {

// Empties the ring in one pop: the buffer is as large as the ring's capacity, then shrinks to the
// count that pop returns. Samples pushed after that pop stay in the ring, so a full count needs a
// producer that has finished.
std::vector<float> drain(SampleRing& ring) {
    std::vector<float> out(ring.capacity());
    out.resize(ring.pop(out.data(), out.size()));
    return out;
}

TEST(MicrophoneBlock, MixesDownSetsLevelPeakAndTheFirstSoundOnce) {
    MicrophoneState state(2, 64);
    EXPECT_EQ(state.level.load(), 0.0f);
    EXPECT_EQ(state.peak.load(), 0.0f);
    EXPECT_FALSE(state.first_sound.get());
    const auto t0 = SoundClock::now();
    // A stereo block whose last frame has one sample: that sample alone is the last one.
    const float block[] = {0.5f, -0.1f, 0.2f, 0.2f, -0.6f};
    // The count is in samples, not frames. With two channels, 5 samples give (0.5 - 0.1) / 2 =
    // 0.2, then (0.2 + 0.2) / 2 = 0.2, then the short frame.
    take_microphone_block(state, block, 5, t0);
    EXPECT_EQ(drain(*state.ring), (std::vector<float>{0.2f, 0.2f, -0.6f}));
    EXPECT_FLOAT_EQ(state.level.load(), 0.6f);
    EXPECT_FLOAT_EQ(state.peak.load(), 0.6f);
    EXPECT_EQ(state.first_sound.get(), t0);
    const float quiet[] = {0.1f, 0.1f};
    // The later time makes a second write to first_sound visible, and the quieter block separates
    // the level, which follows the newest block, from the peak.
    take_microphone_block(state, quiet, 2, t0 + std::chrono::seconds(1));
    EXPECT_FLOAT_EQ(state.level.load(), 0.1f);
    EXPECT_FLOAT_EQ(state.peak.load(), 0.6f);  // the loudest block since the start
    EXPECT_EQ(state.first_sound.get(), t0);    // set once, by the first block
}

TEST(MicrophoneBlock, AFullRingDropsWholeBlocksCountsThemAndKeepsTheLevel) {
    // Two blocks of 3 leave 2 of the 8 places free. The third block must be refused whole, not cut
    // to the 2 samples that would fit.
    MicrophoneState state(1, 8);
    const float block[] = {0.1f, 0.2f, 0.3f};
    const float loud[] = {0.9f, 0.9f, 0.9f};
    take_microphone_block(state, block, 3, SoundClock::now());
    take_microphone_block(state, block, 3, SoundClock::now());
    take_microphone_block(state, loud, 3, SoundClock::now());  // 9 samples don't fit in 8
    EXPECT_EQ(state.ring->dropped_blocks(), 1u);
    // 0.9 occurs only in the refused block, so the peak is taken from blocks the ring has no room
    // for too.
    EXPECT_FLOAT_EQ(state.peak.load(), 0.9f);
    EXPECT_EQ(drain(*state.ring).size(), 6u);  // whole blocks only
    // Once drained, the ring takes blocks again: an earlier drop has no lasting effect.
    take_microphone_block(state, loud, 3, SoundClock::now());
    EXPECT_EQ(drain(*state.ring), (std::vector<float>{0.9f, 0.9f, 0.9f}));
}

TEST(SampleRing, TheProducerNeverWaitsForASlowConsumer) {
    SampleRing ring(1024);
    std::atomic<bool> done{false};
    // A plain integer is enough: only the producer writes it, and this thread reads it after join.
    std::uint64_t pushed = 0;
    std::thread producer([&] {
        for (int i = 0; i < 20000; ++i)
            if (ring.push(100, [](std::size_t) { return 0.5f; })) ++pushed;
        done = true;
    });
    // The consumer pops at most 50 samples a turn against pushes of 100, so the ring of 1024 can
    // fill up. Drops are allowed here but must be counted.
    std::uint64_t got = 0;
    std::vector<float> buf(50);
    while (!done) got += ring.pop(buf.data(), buf.size());
    producer.join();
    // The loop can end while samples are still in the ring, because done may be set between the
    // last pop and the next test. What is left is collected after join.
    got += drain(ring).size();
    // A push counts as all 100 samples or none, so the total must match exactly, and accepted and
    // dropped pushes together make up the 20000 tries.
    EXPECT_EQ(got, pushed * 100);
    EXPECT_EQ(pushed + ring.dropped_blocks(), 20000u);
}

TEST(SilenceRule, OnlySilenceAfterMoreThanThreeSeconds) {
    // The first two numbers give the length: 4 * 48000 frames at 48000 a second are 4 s. A level
    // of 0.001 still counts as silence, while 0.002 below does not.
    EXPECT_TRUE(voice_take_is_silent({4 * 48000, 48000, 0.001f}));
    EXPECT_FALSE(voice_take_is_silent({2 * 48000, 48000, 0.001f}));
    EXPECT_FALSE(voice_take_is_silent({3 * 48000, 48000, 0.0f}));  // not more than 3 s
    EXPECT_FALSE(voice_take_is_silent({4 * 48000, 48000, 0.002f}));
    // With a rate of 0 no length can be worked out, and the take is not called silent, even at
    // level 0.
    EXPECT_FALSE(voice_take_is_silent({4 * 48000, 0, 0.0f}));
}

// Reads the data size from bytes 40 to 43 of the WAV header, lowest byte first, and gives 0 for a
// file shorter than the 44 byte header. The cast keeps the top byte from being shifted into the
// sign bit of an int.
std::uint32_t header_data_size(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), {}};
    return b.size() < 44 ? 0 : b[40] | (b[41] << 8) | (b[42] << 16) | (std::uint32_t(b[43]) << 24);
}

TEST(SoundSink, ItsHeaderLagsLessThanASecondAndASecondIsNinetySixThousandBytes) {
    tavelin::test::TempDir dir;
    const auto path = dir.path() / "take.wav";
    // Room for 4 s, more than the 2.5 s pushed below, so each push must succeed however slowly the
    // sink drains.
    auto ring = std::make_shared<SampleRing>(48000 * 4);
    auto sink = SoundSink::open(path, 48000, 1, ring);
    ASSERT_TRUE(sink) << sink.error().message;
    // 2.5 s through the ring, as the microphone's callback hands it over.
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(ring->push(4800, [](std::size_t) { return 0.25f; }));
    while ((*sink)->frames_written() < 120000) std::this_thread::yield();
    // The file is read while the sink is still open. 120000 frames are 240000 bytes, so a header
    // that says at least 192000 is less than one second, or 96000 bytes, behind.
    EXPECT_GE(header_data_size(path), 2u * 96000);
    auto stop = stop_sound_recorder(std::move(*sink));
    EXPECT_DOUBLE_EQ(stop.seconds, 2.5);
    EXPECT_FALSE(stop.error);
    // Stopping brings the header up to date: 2.5 * 96000 = 240000.
    EXPECT_EQ(header_data_size(path), 240000u);
    EXPECT_EQ(std::filesystem::file_size(path), 44u + 240000);
}

// The process may write files of at most `bytes`; writes past it fail with EFBIG.
struct FileSizeLimit {
    explicit FileSizeLimit(rlim_t bytes) {
        // The default action of SIGXFSZ ends the process. With the signal ignored, the write
        // returns an error that the sink can report.
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit r = old;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without special rights.
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old); }
    // Holds the limits from before. They belong to the process, so writes from other threads are
    // held to them as well.
    rlimit old{};
};

TEST(SoundSink, ADiskThatFillsKeepsWhatWasSavedAndSaysSo) {
    tavelin::test::TempDir dir;
    const auto path = dir.path() / "take.wav";
    std::optional<SinkStop> stop;
    {
        // Room for the header and exactly 5 s of 16 bit mono sound. The 70 blocks of 0.1 s below
        // come to 7 s, so the limit is reached on the way.
        FileSizeLimit limit(44 + 5 * 96000);
        auto sink = SoundSink::open(path, 48000, 1);
        ASSERT_TRUE(sink) << sink.error().message;
        for (int i = 0; i < 70; ++i) (*sink)->send(SoundBlock(4800, 0.3f));
        auto tx = (*sink)->sender();
        tx.reset();
        // Every block sent so far is written or refused before the sink closes.
        while (!recorder_error_text(**sink)) std::this_thread::yield();
        // Read once the error shows. Refused frames must not be counted, so the number can't pass
        // the 5 s that fit.
        const auto frames = (*sink)->frames_written();
        (*sink)->send(SoundBlock(4800, 0.3f));
        stop = stop_sound_recorder(std::move(*sink));
        EXPECT_LE(frames, 5u * 48000);
    }
    ASSERT_TRUE(stop->error);
    EXPECT_TRUE(stop->error->starts_with("The recording stopped saving (")) << *stop->error;
    EXPECT_TRUE(stop->error->ends_with("). Is the disk full?")) << *stop->error;
    // The 0.2 s allowed is two blocks of 4800 frames, since the failure can fall inside a block.
    EXPECT_NEAR(stop->seconds, 5.0, 0.2);
    // Some sound was saved, so this is still a take, and the error travels with it as a warning.
    auto take = sound_take_of(path, *stop);
    ASSERT_TRUE(take);
    EXPECT_EQ(take->path, path);
    EXPECT_EQ(take->warning, stop->error);
    EXPECT_NEAR(take->seconds, 5.0, 0.2);
}

TEST(SoundSink, ADiskThatRefusesTheFirstBlockGivesTheErrorAlone) {
    tavelin::test::TempDir dir;
    const auto path = dir.path() / "take.wav";
    SinkStop stop;
    {
        // The header fits exactly, so opening succeeds and the first sample bytes are refused.
        FileSizeLimit limit(44);
        auto sink = SoundSink::open(path, 48000, 1);
        ASSERT_TRUE(sink) << sink.error().message;
        (*sink)->send(SoundBlock(48000, 0.3f));
        stop = stop_sound_recorder(std::move(*sink));
    }
    EXPECT_EQ(stop.seconds, 0.0);
    auto take = sound_take_of(path, stop);
    // With no sound saved there is no take to attach a warning to, so the same message comes back
    // as the error.
    ASSERT_FALSE(take);
    EXPECT_TRUE(take.error().message.starts_with("The recording stopped saving ("));
}

TEST(ComputerSound, AChildThatGaveNothingIsAnEmptyTakeWithoutWarning) {
    tavelin::test::TempDir dir;
    // A sound server that is not there: parec starts, reads nothing and ends.
    setenv("PULSE_SERVER", ("unix:" + (dir.path() / "none").string()).c_str(), 1);
    auto r = record_computer_sound(dir.path() / "Screen S computer sound.wav");
    // The child keeps the environment it was started with, so the variable can go at once, before
    // a failed check could return and leave it set.
    unsetenv("PULSE_SERVER");
    if (!r && r.error().message.find("parec program") != std::string::npos)
        GTEST_SKIP() << "parec is needed";
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_FALSE(heard_sound(**r));
    EXPECT_FALSE(first_sound_at(**r));
    auto take = finish_computer_sound(std::move(*r));
    ASSERT_TRUE(take) << take.error().message;
    EXPECT_EQ(take->path, dir.path() / "Screen S computer sound.wav");
    EXPECT_EQ(take->seconds, 0.0);
    EXPECT_FALSE(take->warning);
    EXPECT_EQ(std::filesystem::file_size(take->path), 44u);
}

TEST(ComputerSound, WithoutParecTheStartSaysWhatIsNeededAndLeavesAnEmptyFile) {
    tavelin::test::TempDir dir;
    // Copied into a string, because the pointer from getenv may not hold after setenv changes the
    // variable.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The search path is now one empty folder, so parec can't be found.
    setenv("PATH", dir.path().c_str(), 1);
    auto r = record_computer_sound(dir.path() / "sound.wav");
    setenv("PATH", path.c_str(), 1);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message,
              "The computer's sound can't be recorded here: it needs PulseAudio or PipeWire (the "
              "parec program).");
    // The file is made before parec is started, so a failed start leaves the 44 header bytes
    // behind.
    EXPECT_EQ(std::filesystem::file_size(dir.path() / "sound.wav"), 44u);
}

TEST(ComputerSound, AnExistingTakeIsNeverTruncated) {
    tavelin::test::TempDir dir;
    std::ofstream(dir.path() / "x.wav") << "earlier take";
    setenv("PULSE_SERVER", ("unix:" + (dir.path() / "none").string()).c_str(), 1);
    auto r = record_computer_sound(dir.path() / "x.wav");
    unsetenv("PULSE_SERVER");
    if (!r) GTEST_SKIP() << r.error().message;
    auto take = finish_computer_sound(std::move(*r));
    ASSERT_TRUE(take);
    // The take reports the name really used, with the number placed before the extension. The
    // older file keeps its 12 bytes.
    EXPECT_EQ(take->path, dir.path() / "x (2).wav");
    EXPECT_EQ(std::filesystem::file_size(dir.path() / "x.wav"), 12u);
}

}  // namespace
}  // namespace tavelin::media
