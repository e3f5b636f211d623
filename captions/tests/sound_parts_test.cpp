/*
 * Checks how 16 kHz sound is divided for listening: voice_window_flags marks 0.1 s windows as loud
 * or quiet, and split_into_parts turns the loud stretches into sample ranges no longer than a
 * given number of seconds. The tests build silence, lay tones or a constant level over it, and
 * compare part edges with times converted by at(). Expected edges include 0.3 s of margin around
 * loud sound, clipped to the buffer.
 */
#include "tavelin/captions/sound_parts.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tiny_models.h"

using namespace tavelin::captions;
using namespace tavelin::test;

namespace {

// Adding 0.5 rounds to the nearest sample: a product such as 22.05 * 16000 may land just under
// 352800, and plain truncation would lose a sample.
constexpr std::uint64_t at(double seconds) {
    return static_cast<std::uint64_t>(seconds * 16000 + 0.5);
}

// Loud windows as 0.1 s blocks of a 0.5 amplitude tone.
void loud_windows(std::vector<float>& sound, int first, int last_exclusive) {
    add_tone(sound, first / 10.0, last_exclusive / 10.0, 0.5f);
}

}  // namespace

TEST(SoundParts, WindowFlagsUseTheRootMeanSquare) {
    std::vector<float> sound(1600 * 3 + 100, 0.0f);
    std::fill(sound.begin(), sound.begin() + 1600, 0.004f);          // exactly loud
    std::fill(sound.begin() + 1600, sound.begin() + 3200, 0.0039f);  // just quiet
    // The mean is taken over the 100 samples really there; spread over 1600 they would come to
    // 0.0025 and read as quiet.
    std::fill(sound.begin() + 4800, sound.end(), 0.01f);             // short last window
    EXPECT_EQ(voice_window_flags(sound), (std::vector<bool>{true, false, false, true}));
    EXPECT_TRUE(voice_window_flags({}).empty());
}

TEST(SoundParts, SilenceGivesNoParts) {
    EXPECT_TRUE(split_into_parts(silence(20.0), 30.0).empty());
    EXPECT_TRUE(split_into_parts({}, 30.0).empty());
}

TEST(SoundParts, OneLoudWindowGetsItsMargins) {
    auto sound = silence(60.0);
    loud_windows(sound, 100, 101);
    auto parts = split_into_parts(sound, 30.0);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].start, at(9.7));
    EXPECT_EQ(parts[0].end, at(10.4));
    EXPECT_FALSE(parts[0].done);
}

TEST(SoundParts, QuietGapsUpToThreeSecondsAreBridged) {
    struct Case {
        int gap_windows;
        size_t parts;
    } cases[] = {{30, 1}, {31, 2}};
    for (const auto& c : cases) {
        auto sound = silence(30.0);
        loud_windows(sound, 50, 60);
        // The first tone ends at 6.0 s, so this one starts at 9.0 s or 9.1 s. The gap is measured
        // between loud windows, before margins are added.
        loud_windows(sound, 60 + c.gap_windows, 70 + c.gap_windows);
        EXPECT_EQ(split_into_parts(sound, 30.0).size(), c.parts) << c.gap_windows;
    }
}

TEST(SoundParts, StretchesAtTheEdgesAreClippedToTheSound) {
    auto sound = silence(10.0);
    loud_windows(sound, 0, 5);
    loud_windows(sound, 95, 100);
    auto parts = split_into_parts(sound, 30.0);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].start, 0u);
    EXPECT_EQ(parts[0].end, at(0.8));
    EXPECT_EQ(parts[1].start, at(9.2));
    EXPECT_EQ(parts[1].end, sound.size());
}

TEST(SoundParts, LongSpeechIsCutAtTheQuietestPlaceBeforeTheLimit) {
    // 70 s of loudness whose quietest place before the first limit is a dip at 25.0 s.
    auto sound = silence(71.0);
    add_tone(sound, 0.0, 70.0, 0.5f);
    // The dip straddles two flag windows and stays well above 0.004, so it is no gap; only the
    // search for a quiet cut can find it.
    for (size_t i = at(24.95); i < at(25.05); ++i) sound[i] *= 0.1f;
    auto parts = split_into_parts(sound, 30.0);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].start, 0u);
    EXPECT_EQ(parts[0].end, at(25.0));
    for (size_t i = 1; i < parts.size(); ++i) EXPECT_EQ(parts[i].start, parts[i - 1].end);
    EXPECT_EQ(parts.back().end, at(70.3));
    for (const auto& p : parts) EXPECT_LE(p.end - p.start, at(30.0));
    // The second cut lies in the search stretch of the second part.
    EXPECT_GE(parts[1].end, parts[1].start + at(22.05));
    EXPECT_LE(parts[1].end, parts[1].start + at(29.9));
}

TEST(SoundParts, EqualQuietnessCutsAtTheEarliestCandidate) {
    auto sound = silence(41.0);
    for (auto& s : sound) s = 0.5f;  // constant level: every candidate is equal
    auto parts = split_into_parts(sound, 30.0);
    // The cut at 22.05 s leaves 18.95 s, which fits in one more part.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].end, at(22.05));  // 30 - 8 s, plus half a window
}

TEST(SoundParts, ShortPartSecondsSearchALittle) {
    auto sound = silence(20.0);
    for (auto& s : sound) s = 0.5f;
    auto parts = split_into_parts(sound, 8.0);
    ASSERT_FALSE(parts.empty());
    // The search reaches back 3.2 s here; the 8 s used for long parts would reach the very start
    // and allow a tiny part.
    EXPECT_EQ(parts[0].end, at(8.0 - 3.2 + 0.05));
}

TEST(SoundParts, UnusablePartLengthsEndInsteadOfLooping) {
    auto sound = silence(3.0);
    loud_windows(sound, 10, 20);
    // 1e-6 s is less than one sample, and NaN fails every ordered comparison, so neither can move
    // a cut forward.
    for (double seconds : {0.0, -1.0, 1e-6, std::nan("")})
        EXPECT_TRUE(split_into_parts(sound, seconds).empty()) << seconds;
    auto whole = split_into_parts(sound, HUGE_VAL);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].start, at(0.7));
    EXPECT_EQ(whole[0].end, at(2.3));
}
