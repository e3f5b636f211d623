/*
 * Turns a text's style and a moment in its clip into reveal inputs: a mode and how far it has got.
 * The entrance and exit are each scaled by a duration that can depend on the text's length, then
 * passed in turn through one shared result that favours the smaller progress. Captions skip this
 * and sum progress over their words.
 */
#include "text/title_reveal.h"

#include <algorithm>

#include "tavelin/core/utf8.h"

namespace tavelin::app {

namespace {

using core::Anim;

RevealMode reveal_mode(Anim a) {
    switch (a) {
        case Anim::Typewriter:
            return RevealMode::Typed;
        case Anim::Words:
            return RevealMode::WordsFade;
        case Anim::Rise:
            return RevealMode::LettersRise;
        case Anim::Wipe:
        case Anim::Draw:
            // apply_reveal compares against this same value to ease the progress, so the two must
            // change together.
            return RevealMode(4);
        case Anim::PopLetters:
            return RevealMode::LettersPop;
        case Anim::PopWords:
            return RevealMode::WordsPop;
        default:
            return RevealMode::None;
    }
}

// The more restrictive reveal wins: an unfinished one only gives way to a smaller one.
void apply_reveal(RevealInputs& r, Anim a, float progress) {
    const RevealMode mode = reveal_mode(a);
    if (mode == RevealMode::None) return;
    const float p = std::clamp(progress, 0.0f, 1.0f);
    // A finished animation leaves no trace, so a completed entrance cannot hide the exit.
    if (p >= 1.0f) return;
    const int m = int(r.mode);
    if (m >= 1 && m <= 6 && p > r.progress) return;
    // Eases out: halfway through, p = 0.5 gives 1 - 0.25 = 0.75.
    const float q = 1.0f - (1.0f - p) * (1.0f - p);
    r.mode = mode;
    r.progress = mode == RevealMode(4) ? q : p;
}

}  // namespace

// Counts code points, not bytes; a sequence that is not complete counts as a letter. "a bc" gives
// 3 letters and 2 words.
TextCounts count_letters_and_words(std::string_view text) {
    TextCounts c;
    bool in_word = false;
    for (std::size_t at = 0; at < text.size();) {
        const core::Utf8Step s = core::utf8_step(text, at);
        const bool space = s.kind == core::Utf8Step::Kind::Complete && core::is_white_space(s.code_point);
        if (!space) {
            c.letters += 1;
            if (!in_word) c.words += 1;
        }
        in_word = !space;
        at += s.length;
    }
    return c;
}

// The caps make long texts reveal faster: Typewriter takes 0.9 s for 20 letters, but 2.5 s and not
// 4.5 for 100.
double anim_duration(Anim anim, std::string_view text) {
    const TextCounts c = count_letters_and_words(text);
    switch (anim) {
        case Anim::Typewriter:
            return std::min(2.5, std::max(0.4, c.letters * 0.045));
        case Anim::Words:
            return std::min(3.0, std::max(0.4, c.words * 0.14));
        case Anim::Rise:
            return std::min(2.0, std::max(0.4, c.letters * 0.025 + 0.3));
        case Anim::Bounce:
        case Anim::Drop:
        case Anim::Glitch:
            return 0.5;
        case Anim::Zoom:
        case Anim::Wipe:
        case Anim::Blur:
        case Anim::SlideLeft:
        case Anim::SlideRight:
            return 0.45;
        case Anim::Draw:
            return 0.7;
        case Anim::PopLetters:
            return std::min(2.0, std::max(0.45, c.letters * 0.03 + 0.25));
        case Anim::PopWords:
            return std::min(3.0, std::max(0.45, c.words * 0.12 + 0.2));
        default:
            return 0.4;
    }
}

RevealInputs text_reveal_at(const core::TextStyle& style, std::string_view text, double local,
                            double duration) {
    RevealInputs r;
    r.progress = 0.0f;
    // At most half the clip each, so the two do not compete; the floor keeps the divisor above
    // zero.
    auto span = [&](Anim a) { return std::max(0.001, std::min(anim_duration(a, text), duration / 2)); };
    apply_reveal(r, style.anim_in, float(local / span(style.anim_in)));
    // Counts down to the end: 0.45 s before it, a 0.9 s exit stands at 0.5.
    apply_reveal(r, style.anim_out, float((duration - local) / span(style.anim_out)));
    if (r.mode == RevealMode::None) r.progress = 1.0f;
    if (style.motion == core::Loop::Wiggle) {
        r.wave = true;
        r.wave_phase = float(local);
    }
    return r;
}

RevealInputs text_reveal_at(const core::TextClip& clip, double t) {
    const core::TextStyle style = core::text_style_over(core::default_text_style(), clip.style);
    return text_reveal_at(style, clip.text, t - clip.start, clip.duration);
}

RevealInputs caption_reveal_at(const std::vector<core::CaptionWord>& words, double local) {
    RevealInputs r;
    r.mode = RevealMode::WordsPopAt;
    r.progress = 0.0f;
    // The sum is in words: starts of 0, 0.5 and 1 at local 1.09 give 1 + 1 + 0.5 = 2.5.
    for (const core::CaptionWord& w : words)
        r.progress += float(std::clamp((local - w.start) / 0.18, 0.0, 1.0));
    return r;
}

}  // namespace tavelin::app
