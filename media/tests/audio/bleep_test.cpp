/*
 * Checks the generated bleep sounds, both rendered whole and read in blocks from a BleepStream.
 * Whole renders are tested for length, peak level, fades and the shape of the different kinds, and
 * the stream is then held to them sample for sample. A stream must also skip ahead and cope with
 * lengths far too big to render whole. Samples are mono floats.
 */
#include "tavelin/media/audio/bleep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tavelin_test/support.h"

using namespace tavelin::media;

namespace {
float peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::abs(v));
    return p;
}
}  // namespace

TEST(Bleep, ToneIsALevelled1kHzSineWithFades) {
    auto s = render_bleep(BleepSound::Tone, 48000, 0.5);
    ASSERT_EQ(s.size(), 24000u);
    EXPECT_NEAR(peak(s), 0.2512f, 1e-4);
    EXPECT_EQ(s.front(), 0.0f);
    EXPECT_EQ(s.back(), 0.0f);
    // Full level from sample 288 (6 ms) on: the sine's own value scaled.
    const double scale = 0.2512 / peak(render_bleep(BleepSound::Tone, 48000, 10.0)) * 0.2512;
    // A cycle is 48 samples: 288 falls on a zero, 300 on a crest worth 0.2512, and 1000 at 300
    // degrees, about -0.2175.
    for (std::size_t i : {288u, 300u, 1000u}) {
        EXPECT_NEAR(s[i], scale * std::sin(2 * M_PI * 1000 * i / 48000.0), 1e-4) << i;
    }
    // Sample 287 is the last one of the fade-in, so it must be a little below the full-level sine.
    EXPECT_LT(std::abs(s[287]), std::abs(0.2512 * std::sin(2 * M_PI * 1000 * 287 / 48000.0)));
    int crossings = 0;
    for (std::size_t i = 1; i < s.size(); ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
    EXPECT_NEAR(crossings, 1000, 3);  // 500 cycles in 0.5 s
}

TEST(Bleep, TinyLengthUsesHalfTheSamplesForEachFade) {
    std::vector<float> full = render_bleep(BleepSound::Tone, 48000, 0.0001);
    // 0.0001 s is 4.8 samples, rounded to 5. A 6 ms fade would need 288, so each fade gets two
    // samples, with gains 0 and 0.5.
    ASSERT_EQ(full.size(), 5u);
    EXPECT_EQ(full[0], 0.0f);
    EXPECT_EQ(full[4], 0.0f);
    // The unfaded middle sample is untouched, 1 and 3 are halved.
    const float level = 0.2512f / static_cast<float>(std::sin(2 * M_PI * 1000 * 4 / 48000.0));
    // Levelling comes before the fades: the loudest raw sample is number 4, sin 30 degrees = 0.5,
    // so level is 0.5024, though the fade then makes that sample 0. Sample 1 becomes about 0.0328.
    EXPECT_NEAR(full[1], 0.5 * level * std::sin(2 * M_PI * 1000 * 1 / 48000.0), 1e-6);
    EXPECT_NEAR(full[3], 0.5 * level * std::sin(2 * M_PI * 1000 * 3 / 48000.0), 1e-6);
}

TEST(Bleep, SilenceAndDegenerateArgumentsGiveNothingAudible) {
    // Silence keeps its full length in zeros, while a length or rate that allows no samples gives
    // an empty result.
    auto s = render_bleep(BleepSound::Silence, 48000, 2.0);
    EXPECT_EQ(s.size(), 96000u);
    EXPECT_EQ(peak(s), 0.0f);
    EXPECT_TRUE(render_bleep(BleepSound::Tone, 48000, 0.0).empty());
    EXPECT_TRUE(render_bleep(BleepSound::Tone, 48000, -1.0).empty());
    EXPECT_TRUE(render_bleep(BleepSound::Boing, 0, 1.0).empty());
}

TEST(Bleep, QuacksSoundOnlyInsideTheirSlots) {
    auto s = render_bleep(BleepSound::Quack, 48000, 1.0);
    ASSERT_EQ(s.size(), 48000u);
    EXPECT_NEAR(peak(s), 0.2512f, 1e-4);
    auto span_peak = [&](double a, double b) {
        float p = 0;
        // The end is clamped so a span up to 1.0 s cannot read past the buffer.
        const std::size_t end = std::min(s.size(), std::size_t(b * 48000));
        for (std::size_t i = std::size_t(a * 48000); i < end; ++i) p = std::max(p, std::abs(s[i]));
        return p;
    };
    // Quacks start 0.36 s apart and sound for 0.24 s, leaving 0.12 s of exact silence; the third
    // ends at 0.96 s. The 0.0001 s offsets keep the checks off the boundary samples.
    for (double start : {0.0, 0.36, 0.72}) {
        EXPECT_GT(span_peak(start + 0.02, start + 0.2), 0.05f) << start;
        EXPECT_EQ(span_peak(start + 0.2401, start + 0.3599), 0.0f) << start;
        // Each quack rises from 0 over 12 ms.
        EXPECT_LT(std::abs(s[std::size_t(start * 48000) + 1]), 0.01f);
    }
    EXPECT_EQ(span_peak(0.9601, 1.0), 0.0f);
}

TEST(Bleep, EveryKindIsRepeatableLevelledAndFinite) {
    for (auto kind :
         {BleepSound::Tone, BleepSound::Boing, BleepSound::Quack, BleepSound::Scratch}) {
        auto a = render_bleep(kind, 44100, 0.7);
        // The comparison is exact, so any noise in a kind must repeat from one render to the next.
        EXPECT_EQ(a, render_bleep(kind, 44100, 0.7));
        ASSERT_EQ(a.size(), 30870u);
        // The boing peaks within its first 6 ms, so its fade-in takes a little off the top.
        EXPECT_LE(peak(a), 0.2513f) << int(kind);
        EXPECT_GT(peak(a), kind == BleepSound::Boing ? 0.2f : 0.2511f) << int(kind);
        EXPECT_EQ(a.front(), 0.0f);
        EXPECT_EQ(a.back(), 0.0f);
        for (float v : a) ASSERT_TRUE(std::isfinite(v));
    }
}

TEST(Bleep, ScratchStrokesFollowTheirEnvelope) {
    auto s = render_bleep(BleepSound::Scratch, 48000, 0.32);
    ASSERT_EQ(s.size(), 15360u);
    // Sums the squares over a span. The stroke middles are 20 ms and the turn 10 ms, so ten times
    // the energy means five times the average power.
    auto energy = [&](double a, double b) {
        double e = 0;
        for (std::size_t i = std::size_t(a * 48000); i < std::size_t(b * 48000); ++i)
            e += s[i] * s[i];
        return e;
    };
    // Quiet at the turns between strokes, loud in their middles.
    EXPECT_GT(energy(0.07, 0.09), 10 * energy(0.155, 0.165));
    EXPECT_GT(energy(0.23, 0.25), 10 * energy(0.155, 0.165));
}

TEST(Bleep, IdsMapToKinds) {
    struct Case {
        const char* id;
        BleepSound kind;
    };
    for (Case c : {Case{"tone", BleepSound::Tone}, Case{"silence", BleepSound::Silence},
                   Case{"boing", BleepSound::Boing}, Case{"quack", BleepSound::Quack},
                   Case{"scratch", BleepSound::Scratch}, Case{"", BleepSound::Tone},
                   Case{"Quack", BleepSound::Tone}}) {
        // Ids match by exact case, so "Quack" is not the quack and falls back to Tone.
        EXPECT_EQ(bleep_sound_from_id(c.id), c.kind) << c.id;
    }
    EXPECT_EQ(bleep_sound_id(BleepSound::Boing), "boing");
}

TEST(BleepStream, ReadInBlocksGivesTheWholeRenderSampleForSample) {
    for (auto kind : {BleepSound::Tone, BleepSound::Silence, BleepSound::Boing, BleepSound::Quack,
                      BleepSound::Scratch}) {
        const auto whole = render_bleep(kind, 48000, 1.3);
        BleepStream stream(kind, 48000, 1.3);
        ASSERT_EQ(stream.size(), whole.size());
        std::vector<float> read;
        // Uneven blocks, and one past the end that must come back as silence.
        for (std::size_t block : {1u, 511u, 4096u, 7u, 100000u}) {
            // Prefilled with 1 so that silence past the end must be written by fill. The first
            // four blocks take 4615 of the 62400 samples, so the last one crosses the end.
            std::vector<float> part(block, 1.0f);
            stream.fill(part.data(), part.size());
            read.insert(read.end(), part.begin(), part.end());
        }
        ASSERT_GE(read.size(), whole.size());
        for (std::size_t i = 0; i < whole.size(); ++i) ASSERT_EQ(read[i], whole[i]) << i;
        for (std::size_t i = whole.size(); i < read.size(); ++i) ASSERT_EQ(read[i], 0.0f) << i;
    }
}

TEST(BleepStream, SkippingWithinTheLevelWindowLandsOnTheSameSamples) {
    for (auto kind : {BleepSound::Boing, BleepSound::Quack, BleepSound::Scratch}) {
        const auto whole = render_bleep(kind, 48000, 2.0);
        BleepStream stream(kind, 48000, 2.0);
        // 70001 samples is about 1.46 s, inside the fifth quack, so for that kind the comparison
        // is of sound and not of silence.
        stream.skip(70001);
        std::vector<float> part(500);
        stream.fill(part.data(), part.size());
        for (std::size_t i = 0; i < part.size(); ++i)
            ASSERT_EQ(part[i], whole[70001 + i]) << int(kind) << " " << i;
    }
}

TEST(BleepStream, AThousandMillionSecondBleepCostsNoMoreThanAShortOne) {
    // 4.8e13 samples: made whole it would need 192 TB.
    const int code = tavelin::test::run_in_limited_child(std::size_t(64) << 20, [] {
        BleepStream stream(BleepSound::Tone, 48000, 1e9);
        if (stream.size() != 48'000'000'000'000ull) return false;
        // Its start is the start of any tone: levelled by the same peak, faded in the same way.
        const auto short_tone = render_bleep(BleepSound::Tone, 48000, 10.0);
        std::vector<float> head(1000);
        stream.fill(head.data(), head.size());
        for (std::size_t i = 0; i < head.size(); ++i)
            if (head[i] != short_tone[i]) return false;
        // Deep inside it is still a levelled sound; at the very end it fades out to 0.
        stream.skip(24'000'000'000'000ull);
        // 0.1 s is 100 whole cycles, so crests are bound to be among them wherever the read
        // starts.
        std::vector<float> middle(4800);
        stream.fill(middle.data(), middle.size());
        float loudest = 0.0f;
        for (float v : middle) {
            if (!std::isfinite(v) || std::abs(v) > 0.2513f) return false;
            loudest = std::max(loudest, std::abs(v));
        }
        if (loudest < 0.1f) return false;
        // Skipping the whole length from the middle overshoots the end; reads from there must give
        // zeros.
        stream.skip(stream.size());
        std::vector<float> after(10, 1.0f);
        stream.fill(after.data(), after.size());
        return after == std::vector<float>(10, 0.0f);
    });
    EXPECT_EQ(code, 0);
}

TEST(BleepStream, TheEndOfALongBleepFadesOutToZero) {
    BleepStream stream(BleepSound::Tone, 48000, 100.0);
    // Leaves exactly the 6 ms fade-out, 288 samples, of which the first 48 are one cycle.
    stream.skip(stream.size() - 288);
    std::vector<float> tail(288);
    stream.fill(tail.data(), tail.size());
    EXPECT_EQ(tail.back(), 0.0f);
    EXPECT_LT(std::abs(tail[286]), 0.001f);
    // 6 ms before the end the fade has only begun: a whole cycle there is still near full level.
    EXPECT_GT(
        std::abs(*std::max_element(tail.begin(), tail.begin() + 48,
                                   [](float a, float b) { return std::abs(a) < std::abs(b); })),
        0.2f);
}
