/*
 * Checks how text appears letter by letter. CharReveal gets the mode and progress once, is then
 * handed the characters in order, and answers each with a look. It counts letters and words as it
 * goes, so the order of calls decides the result.
 */
#include "text/char_reveal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <vector>

namespace tavelin::app {
namespace {

// Makes a new CharReveal for each text, so no count carries over.
std::vector<GlyphLook> run(const RevealInputs& in, std::u32string_view text) {
    CharReveal r(in);
    std::vector<GlyphLook> out;
    for (char32_t c : text) out.push_back(r.next(c));
    return out;
}

// 0.35 of ten letters is 3.5, and a letter shows while its index from zero is below that: a to d.
// The space isn't counted.
TEST(CharReveal, TypedLettersShowUpToTheProgressAndSpacesAlways) {
    RevealInputs r{.mode = RevealMode::Typewriter, .progress = 0.35f, .letters = 10, .words = 2};
    const auto looks = run(r, U"abcde fghij");
    const float want[] = {1, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < looks.size(); ++i) EXPECT_EQ(looks[i].alpha, want[i]) << i;
}

// Half of four words is 2, so words 0 and 1 are full and the others hidden. A tab parts words too.
TEST(CharReveal, WordsFadeInTurnAndTwoSpacesEndOneWord) {
    RevealInputs r{.mode = RevealMode::Words, .progress = 0.5f, .letters = 8, .words = 4};
    const auto looks = run(r, U"ab  cd\tef gh");
    const std::size_t first_letters[] = {0, 4, 7, 10};
    const float want[] = {1, 1, 0, 0};
    for (int w = 0; w < 4; ++w) EXPECT_EQ(looks[first_letters[w]].alpha, want[w]) << w;
    EXPECT_EQ(looks[2].alpha, 1.0f);
    EXPECT_EQ(looks[2].word, -1);
}

TEST(CharReveal, RisingLettersStartLowAndSettle) {
    const float size = 40;
    for (float p : {0.0f, 1.0f}) {
        RevealInputs r{
            .mode = RevealMode::Rise, .progress = p, .letters = 3, .words = 1, .size = size};
        for (const GlyphLook& l : run(r, U"abc")) {
            EXPECT_FLOAT_EQ(l.alpha, p);
            EXPECT_FLOAT_EQ(l.dy, (1 - p) * 0.6f * size);
        }
    }
}

TEST(CharReveal, APopOvershootsAndEndsAtOne) {
    // Mode 7 counts words: at 0.53 the first word pops, the second is hidden.
    RevealInputs r{.mode = RevealMode::CaptionWords, .progress = 0.53f, .letters = 4, .words = 2};
    const auto looks = run(r, U"ab cd");
    EXPECT_NEAR(looks[0].scale, 1.18f, 0.01f);
    EXPECT_EQ(looks[0].word, 0);
    EXPECT_EQ(looks[3].word, 1);
    EXPECT_EQ(looks[3].alpha, 0.0f);
    EXPECT_EQ(looks[3].scale, 0.0f);
    // Progress past 1 counts as finished, so nothing stays enlarged.
    r.progress = 2.0f;
    for (const GlyphLook& l : run(r, U"ab cd")) {
        EXPECT_FLOAT_EQ(l.alpha, 1.0f);
        EXPECT_FLOAT_EQ(l.scale, 1.0f);
    }
    RevealInputs letters{
        .mode = RevealMode::PopLetters, .progress = 0.0f, .letters = 2, .words = 1};
    EXPECT_EQ(run(letters, U"a")[0].scale, 0.0f);
}

// Each letter trails the one before by 0.7 inside the sine. In "a bc" the b stands at index 2 but
// is letter 1, hence -0.7.
TEST(CharReveal, TheWaveStepsByItsPhasePerLetterAndSkipsSpaces) {
    const float size = 100, t = 0.3f;
    RevealInputs r{.mode = RevealMode::None, .letters = 3, .words = 2, .size = size, .wave = true,
                 .wave_phase = t};
    const auto looks = run(r, U"a bc");
    EXPECT_FLOAT_EQ(looks[0].dy, size * 0.07f * std::sin(7 * t));
    EXPECT_EQ(looks[1].dy, 0.0f);
    EXPECT_FLOAT_EQ(looks[2].dy, size * 0.07f * std::sin(-0.7f + 7 * t));
    EXPECT_FLOAT_EQ(looks[3].dy, size * 0.07f * std::sin(-1.4f + 7 * t));
}

}  // namespace
}  // namespace tavelin::app
