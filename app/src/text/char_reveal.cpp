/*
 * Works out the opacity, shift and size of each character of an animated text from the progress of
 * its reveal. text_glyph_looks counts letters and words over all the lines, then runs one
 * CharReveal over the same lines, which carries its letter and word counters from one character to
 * the next. Both passes must split words alike, or the progress would no longer match the counts.
 */
#include "text/char_reveal.h"

#include <algorithm>
#include <cmath>

#include "tavelin/core/utf8.h"

namespace tavelin::app {

namespace {

// 0 at o = 0, past 1 around the middle, exactly 1 at o = 1.
void pop(GlyphLook& look, float o) {
    // With r = o - 1 the scale is 1 + 2.4 - 3.4 = 0 at the start and 1.175 at o = 0.5, before it
    // settles at 1. The opacity is full from o = 0.25.
    const float r = o - 1.0f;
    look.alpha = std::min(4.0f * o, 1.0f);
    look.scale = 1.0f + 2.4f * r * r + 3.4f * r * r * r;
}

}  // namespace

GlyphLook CharReveal::next(char32_t c) {
    GlyphLook look;
    if (core::is_white_space(c)) {
        // Only the first space after a letter ends a word.
        if (in_word_) word_ += 1.0f;
        in_word_ = false;
        return look;
    }
    in_word_ = true;
    // Taken before the step, so the first letter is 0; spaces use up no number.
    const float h = letter_;
    letter_ += 1.0f;
    const float p = in_.progress, w = word_, letters = in_.letters, words = in_.words;
    switch (in_.mode) {
        case RevealMode::Typewriter:
            // With 4 letters and p = 0.5 the limit is 2: letters 0 and 1 show.
            look.alpha = h < p * letters ? 1.0f : 0.0f;
            break;
        case RevealMode::Words:
            look.alpha = std::clamp(p * words - w, 0.0f, 1.0f);
            break;
        case RevealMode::Rise: {
            // Each letter takes five letter steps to rise. The added 5 lets the last one finish by
            // p = 1.
            const float o = std::clamp(((letters + 5.0f) * p - h) / 5.0f, 0.0f, 1.0f);
            look.alpha = 1.0f - (1.0f - o) * (1.0f - o);
            look.dy = (1.0f - look.alpha) * 0.6f * in_.size;
            break;
        }
        case RevealMode::PopLetters:
            pop(look, std::clamp(((letters + 4.0f) * p - h) * 0.25f, 0.0f, 1.0f));
            break;
        case RevealMode::PopWords:
            pop(look, std::clamp(((words + 1.5f) * p - w) / 1.5f, 0.0f, 1.0f));
            look.word = w;
            break;
        case RevealMode::CaptionWords:
            // Here p counts words: at 2.5, words 0 and 1 are done and word 2 is halfway.
            pop(look, std::clamp(p - w, 0.0f, 1.0f));
            look.word = w;
            break;
        default:
            break;
    }
    // Added to dy, so a wave also moves letters that are still rising.
    if (in_.wave) look.dy += in_.size * 0.07f * std::sin(-0.7f * h + 7.0f * in_.wave_phase);
    look.alpha = std::clamp(look.alpha, 0.0f, 1.0f);
    look.scale = std::max(look.scale, 0.0f);
    return look;
}

std::vector<std::vector<GlyphLook>> text_glyph_looks(const std::vector<std::string>& lines,
                                                     RevealMode mode, float reveal,
                                                     std::optional<float> wiggle, float px) {
    RevealInputs in;
    in.mode = mode;
    in.progress = reveal;
    in.size = px;
    in.wave = wiggle.has_value();
    in.wave_phase = wiggle.value_or(0.0f);
    float letters = 0, words = 0;
    for (const std::string& line : lines) {
        bool in_word = false;
        for (std::size_t at = 0; at < line.size();) {
            const core::Utf8Step s = core::utf8_step(line, at);
            // At least one byte a step, so the loop ends whatever the text holds.
            at += std::max<std::size_t>(s.length, 1);
            const bool space = core::is_white_space(s.code_point);
            if (!space) {
                letters += 1;
                if (!in_word) words += 1;
            }
            in_word = !space;
        }
    }
    in.letters = std::max(letters, 1.0f);
    in.words = std::max(words, 1.0f);
    CharReveal chars(in);
    std::vector<std::vector<GlyphLook>> out;
    out.reserve(lines.size());
    for (const std::string& line : lines) {
        std::vector<GlyphLook> looks;
        for (std::size_t at = 0; at < line.size();) {
            const core::Utf8Step s = core::utf8_step(line, at);
            at += std::max<std::size_t>(s.length, 1);
            // Spaces get a look too, which keeps the list in step with the line's characters.
            looks.push_back(chars.next(s.code_point));
        }
        // A word ends with its line.
        chars.end_line();
        out.push_back(std::move(looks));
    }
    return out;
}

}  // namespace tavelin::app
