/*
 * Runs playback end to end against an ALSA device chosen through the environment: one that records
 * to a file, or one that can't be opened. The device has to be configured before playback starts.
 * Rendering happens in the background, so tests poll for a position or a level instead of
 * expecting it right after a play. Without a device the mixer keeps rendering but no position is
 * reported.
 */
#include "tavelin/media/audio/playback.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "audio/sound_fixtures.h"

using namespace tavelin::media;
using namespace tavelin::media::testing;
using namespace std::chrono_literals;

namespace {

// Makes ALSA's default device a file plugin that records what is played. ALSA reads its
// configuration on first use, and each test runs in its own process.
void use_file_device(const tavelin::test::TempDir& dir, const std::string& raw) {
    const std::string conf = (dir / "asound.conf").string();
    std::ofstream(conf) << "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \"" << raw
                        << "\"\n  format \"raw\"\n}\n";
    // The system's configuration is loaded first and the small file after it, so the "!" in
    // pcm.!default replaces the stock default.
    setenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + conf).c_str(), 1);
}

// A configuration without any usable device.
void use_no_device(const tavelin::test::TempDir& dir) {
    const std::string conf = (dir / "asound.conf").string();
    std::ofstream(conf) << "pcm.!default {\n  type hw\n  card 97\n}\nctl.!default {\n  type hw\n"
                           "  card 97\n}\n";
    // The system's configuration is left out here, so no stock device definition is there to fall
    // back on.
    setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);
}

MixPlan tone_plan(const std::string& path, double seconds) {
    MixSource s;
    s.path = path;
    s.duration = seconds;
    return MixPlan{{s}};
}

// Polls every 2 ms until done() holds or the limit passes. The condition is tested before the
// clock, so one that already holds succeeds at once. It may be called many times, and the steady
// clock keeps changes of the system time from altering the limit.
template <class F>
bool wait_for(F done, std::chrono::milliseconds limit = 3000ms) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

}  // namespace

TEST(Playback, PlaysTheMixThroughTheDefaultDevice) {
    tavelin::test::TempDir dir;
    const std::string raw = (dir / "played.raw").string();
    use_file_device(dir, raw);
    const std::string tone = (dir / "tone.wav").string();
    make_sound("sine=frequency=440:sample_rate=48000:duration=3", tone, {"-ac", "2"});
    std::uint32_t rate = 0;
    {
        // The inner scope destroys the playback before the recording is read back, so the file is
        // no longer being written at that point.
        Playback playback = Playback::start();
        rate = playback.rate();
        ASSERT_TRUE(playback.has_sound()) << playback.sound_problem();
        EXPECT_EQ(playback.channels(), 2);
        // There is no position before the first play; it appears once sound is under way, hence
        // the wait below.
        EXPECT_FALSE(playback.position().has_value());
        playback.play(tone_plan(tone, 3.0), 0.5);
        ASSERT_TRUE(wait_for([&] { return playback.position().has_value(); }));
        const double first = *playback.position();
        EXPECT_GE(first, 0.5);
        std::this_thread::sleep_for(200ms);
        ASSERT_TRUE(playback.position().has_value());
        EXPECT_GT(*playback.position(), first);
        EXPECT_GT(playback.take_levels().left, 0.05f);
        playback.stop();
        EXPECT_FALSE(playback.position().has_value());
        // Of two quick plays only the second answers.
        playback.play(tone_plan(tone, 3.0), 1.0);
        // 7.0 lies past the end of the 3 s tone, so the sound is silent but the position still
        // runs. It is also far from the 1.0 of the play it replaces, so an answer from that one
        // would fail the check.
        playback.play(tone_plan(tone, 3.0), 7.0);
        ASSERT_TRUE(wait_for([&] { return playback.position().has_value(); }));
        EXPECT_GE(*playback.position(), 7.0);
        playback.stop();
    }
    std::ifstream in(raw, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    // A trailing part of a float is cut off by the division. The bytes are copied into real floats
    // because a char buffer can't be read as floats directly.
    std::vector<float> values(bytes.size() / sizeof(float));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
    // The file device takes sound faster than real time, so the callback often finds the
    // queue empty and writes silence between blocks; the sound itself is what remains.
    std::vector<float> heard;
    // Values alternate left and right. Keeping just the left one leaves one value per frame, so
    // the tone is still measured at the plain device rate.
    for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
        if (values[i] != 0.0f || values[i + 1] != 0.0f) heard.push_back(values[i]);
    }
    // At 48000 Hz this asks for more than 4800 values. The transform then covers at least 4096 of
    // them with bins 11.7 Hz apart, and interpolation between bins brings the 1 Hz tolerance
    // within reach.
    ASSERT_GT(heard.size(), rate / 10);
    EXPECT_NEAR(peak_frequency(heard, rate), 440.0, 1.0);
}

TEST(Playback, WithoutADeviceItRunsSilently) {
    tavelin::test::TempDir dir;
    use_no_device(dir);
    const std::string tone = (dir / "tone.wav").string();
    make_sound("sine=frequency=440:sample_rate=48000:duration=1", tone, {"-ac", "2"});
    Playback playback = Playback::start();
    EXPECT_FALSE(playback.has_sound());
    EXPECT_FALSE(playback.sound_problem().empty());
    // With no device to dictate a rate, the mixer falls back to 48000.
    EXPECT_EQ(playback.rate(), 48000u);
    playback.play(tone_plan(tone, 1.0), 0.0);
    // The mixer still renders (the meter moves), but nothing is heard.
    ASSERT_TRUE(wait_for([&] { return playback.take_levels().left > 0.05f; }));
    EXPECT_FALSE(playback.position().has_value());
    playback.stop();
    // No stop follows, so the playback is destroyed while a play is still active and must shut
    // down from that state.
    playback.play(tone_plan(tone, 1.0), 0.0);
}

TEST(Playback, WithoutADeviceOnlyItsOwnLineIsPrinted) {
    tavelin::test::TempDir dir;
    use_no_device(dir);
    ::testing::internal::CaptureStderr();
    {
        // Start and destruction both happen while stderr is captured, so a message printed during
        // shutdown would count too.
        Playback playback = Playback::start();
        EXPECT_FALSE(playback.has_sound());
    }
    const std::string printed = ::testing::internal::GetCapturedStderr();
    std::istringstream lines(printed);
    std::vector<std::string> kept;
    for (std::string line; std::getline(lines, line);) kept.push_back(line);
    // ALSA's search for a card and JACK's for a server stay out of the terminal.
    ASSERT_EQ(kept.size(), 1u) << printed;
    EXPECT_TRUE(kept[0].starts_with("No sound output device was found") ||
                kept[0].starts_with("The sound output couldn't start: "))
        << printed;
}

TEST(AudioOutputError, WritesTheErrorsOwnText) {
    ::testing::internal::CaptureStderr();
    tavelin::media::audio_output_error("device unplugged");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "audio output error: device unplugged\n");
}
