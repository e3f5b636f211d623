/*
 * Checks how long each text animation runs, which share of the text it shows at a given moment,
 * and that drawing follows that share. The timing tests work on plain numbers: a style, a text and
 * clip times go in, a mode and a progress come out. The drawing test hands such a reveal to the
 * renderer and counts inked pixels on each side of the frame.
 */
#include "text/title_reveal.h"

#include <gtest/gtest.h>

#include <vector>

#include "text/draw_text.h"

namespace tavelin::app {
namespace {

using core::Anim;

TEST(TitleReveal, AnimationLengthsFollowTheirLettersAndWords) {
    struct Case {
        Anim anim;
        const char* text;
        double seconds;
    };
    const std::string hundred(100, 'a');
    // Ten letters type in 0.45 s, a pace at which a hundred would need 4.5 s, so 2.5 s is a
    // ceiling. The PopWords row lasts longer than the 0.45 s floor for two words, which shows that
    // the tab and the no-break space both separate words.
    const Case cases[] = {
        {Anim::Typewriter, "hello world", 0.45},     {Anim::Typewriter, hundred.c_str(), 2.5},
        {Anim::Words, "single", 0.4},                {Anim::Words, "a b c d e", 0.7},
        {Anim::Rise, "  ", 0.4},                     {Anim::PopLetters, "abcdefghij", 0.55},
        {Anim::PopWords, "one\ttwo\u00A0three", 0.56}, {Anim::Draw, "x", 0.7},
        {Anim::Fade, "x", 0.4},                      {Anim::Glitch, "x", 0.5},
    };
    for (const Case& c : cases) EXPECT_NEAR(anim_duration(c.anim, c.text), c.seconds, 1e-9) << c.text;
}

TEST(TitleReveal, EntranceAndExitRevealTheirShareAndTheMiddleShowsAll) {
    core::TextStyle style = core::default_text_style();
    style.anim_in = Anim::Typewriter;  // 10 letters: 0.45 s
    style.anim_out = Anim::PopWords;   // 2 words: its floor, 0.45 s
    struct Case {
        double local;
        RevealMode mode;
        float progress;
    };
    // The entrance runs from 0 to 0.45 s, so 0.225 is half way in. The exit starts at 10 - 0.45 =
    // 9.55 s, so 9.775 is half way out, and progress falls back to 0 at the clip's end. Between
    // them the mode is None with progress 1.
    const Case cases[] = {
        {0.0, RevealMode::Typed, 0.0f},      {0.225, RevealMode::Typed, 0.5f},
        {5.0, RevealMode::None, 1.0f},       {9.775, RevealMode::WordsPop, 0.5f},
        {10.0, RevealMode::WordsPop, 0.0f},
    };
    for (const Case& c : cases) {
        const RevealInputs r = text_reveal_at(style, "hello world", c.local, 10.0);
        EXPECT_EQ(r.mode, c.mode) << c.local;
        EXPECT_NEAR(r.progress, c.progress, 1e-6) << c.local;
        EXPECT_FALSE(r.wave);
    }
    // A clip shorter than both animations gives each half of it.
    EXPECT_NEAR(text_reveal_at(style, "hello world", 0.1, 0.4).progress, 0.5f, 1e-6);
    // A wipe is no reveal of letters, but a fade leaves nothing to reveal.
    style.anim_in = Anim::Fade;
    // At 0.1 s the 0.4 s fade is still going on, so None comes from the kind of animation and not
    // from the time.
    EXPECT_EQ(text_reveal_at(style, "hello world", 0.1, 10.0).mode, RevealMode::None);
    style.motion = core::Loop::Wiggle;
    // A looping motion needs letters drawn one by one even when nothing is being revealed. Its
    // phase is the clip's own time, here 3 s.
    const RevealInputs waving = text_reveal_at(style, "hello world", 3.0, 10.0);
    EXPECT_TRUE(waving.wave);
    EXPECT_FLOAT_EQ(waving.wave_phase, 3.0f);
    EXPECT_TRUE(reveals_by_character(waving));
}

TEST(TitleReveal, CaptionWordsEachPopOverTheirOwnFifthOfASecond) {
    std::vector<core::CaptionWord> words(3);
    words[0].start = 0.0;
    words[1].start = 0.5;
    words[2].start = 1.0;
    // Progress counts words: the first is done and gives 1, the second began at 0.5 and is 0.09 s
    // in, which adds a half. The third has not begun. Long after the last start it stays at 3, the
    // number of words.
    const RevealInputs r = caption_reveal_at(words, 0.59);
    EXPECT_EQ(r.mode, RevealMode::WordsPopAt);
    EXPECT_NEAR(r.progress, 1.5f, 1e-5);
    EXPECT_NEAR(caption_reveal_at(words, 5.0).progress, 3.0f, 1e-6);
}

// Ink (alpha) to the left and to the right of the frame's middle column.
std::pair<int, int> ink_halves(const core::TextClip& clip, const RevealInputs& reveal) {
    const std::uint32_t w = 640, h = 360;
    // Starts fully transparent, so whatever alpha is found afterwards was put there by the text.
    std::vector<std::uint8_t> canvas(std::size_t(w) * h * 4, 0);
    draw_text_element(canvas, w, h, clip, reveal);
    int left = 0, right = 0;
    // Four bytes a pixel with alpha last. Values up to 40 are left out so that faint edges don't
    // count, and column 320 belongs to the right half.
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            if (canvas[(std::size_t(y) * w + x) * 4 + 3] > 40) (x < w / 2 ? left : right) += 1;
    return {left, right};
}

TEST(TitleReveal, ATypedTitleHalfWayDrawsOnlyItsFirstWord) {
    core::TextClip clip;
    clip.text = "MMMM MMMM";
    clip.style = core::Json{{"fontSize", 120}};
    const auto whole = ink_halves(clip, {});
    // Without real ink on both sides the 10 % comparisons below would pass on an empty drawing.
    ASSERT_GT(whole.first, 200);
    ASSERT_GT(whole.second, 200);
    RevealInputs typed{.mode = RevealMode::Typed, .progress = 1.0f};
    // Drawn a letter at a time, the whole text lands where the whole drawing puts it.
    const auto letters = ink_halves(clip, typed);
    EXPECT_NEAR(letters.first, whole.first, whole.first * 0.1);
    EXPECT_NEAR(letters.second, whole.second, whole.second * 0.1);
    // Half of eight letters is four, exactly the first word. It must stay where the full title has
    // it, not move to the centre as a shorter text would, so the right half holds no ink at all.
    typed.progress = 0.5f;
    const auto half = ink_halves(clip, typed);
    EXPECT_NEAR(half.first, whole.first, whole.first * 0.1);
    EXPECT_EQ(half.second, 0);
    typed.progress = 0.0f;
    EXPECT_EQ(ink_halves(clip, typed), std::pair(0, 0));
}

}  // namespace
}  // namespace tavelin::app
