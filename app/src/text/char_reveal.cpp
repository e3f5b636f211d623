#include "text/char_reveal.h"

#include <algorithm>
#include <cmath>

#include "tavelin/core/utf8.h"

namespace tavelin::app {

namespace {

// 0 at o = 0, past 1 around the middle, exactly 1 at o = 1.
void pop(CharLook& look, float o) {
    const float r = o - 1.0f;
    look.alpha = std::min(4.0f * o, 1.0f);
    look.scale = 1.0f + 2.4f * r * r + 3.4f * r * r * r;
}

}  // namespace

bool reveals_by_character(const RevealInputs& in) {
    switch (in.mode) {
        case RevealMode::Typed:
        case RevealMode::WordsFade:
        case RevealMode::LettersRise:
        case RevealMode::LettersPop:
        case RevealMode::WordsPop:
        case RevealMode::WordsPopAt:
            return true;
        default:
            return in.wave;
    }
}

CharLook CharReveal::next(char32_t c) {
    CharLook look;
    if (core::is_white_space(c)) {
        // Only the first space after a letter ends a word.
        if (in_word_) word_ += 1.0f;
        in_word_ = false;
        return look;
    }
    in_word_ = true;
    const float h = letter_;
    letter_ += 1.0f;
    const float p = in_.progress, w = word_, letters = in_.letters, words = in_.words;
    switch (in_.mode) {
        case RevealMode::Typed:
            look.alpha = h < p * letters ? 1.0f : 0.0f;
            break;
        case RevealMode::WordsFade:
            look.alpha = std::clamp(p * words - w, 0.0f, 1.0f);
            break;
        case RevealMode::LettersRise: {
            const float o = std::clamp(((letters + 5.0f) * p - h) / 5.0f, 0.0f, 1.0f);
            look.alpha = 1.0f - (1.0f - o) * (1.0f - o);
            look.offset = (1.0f - look.alpha) * 0.6f * in_.size;
            break;
        }
        case RevealMode::LettersPop:
            pop(look, std::clamp(((letters + 4.0f) * p - h) * 0.25f, 0.0f, 1.0f));
            break;
        case RevealMode::WordsPop:
            pop(look, std::clamp(((words + 1.5f) * p - w) / 1.5f, 0.0f, 1.0f));
            look.word = int(w);
            break;
        case RevealMode::WordsPopAt:
            pop(look, std::clamp(p - w, 0.0f, 1.0f));
            look.word = int(w);
            break;
        default:
            break;
    }
    if (in_.wave) look.offset += in_.size * 0.07f * std::sin(-0.7f * h + 7.0f * in_.wave_phase);
    look.alpha = std::clamp(look.alpha, 0.0f, 1.0f);
    look.scale = std::max(look.scale, 0.0f);
    return look;
}

}  // namespace tavelin::app
