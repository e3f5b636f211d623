#pragma once
// How each character of an animated text is drawn at one moment: letters typed, words faded
// or popped in, letters risen or popped. Pure arithmetic, two counters kept between letters.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavelin::app {

enum class RevealMode : std::uint32_t {
    None = 0,
    Typewriter = 1,
    Words = 2,
    Rise = 3,
    Wipe = 4,  // a clip of the whole text, not a look of its letters
    PopLetters = 5,
    PopWords = 6,
    CaptionWords = 7,
};

// How one character is drawn; the neutral look is the default.
struct GlyphLook {
    float alpha = 1.0f;
    float dy = 0.0f;  // px, downwards
    float scale = 1.0f;
    float word = -1.0f;  // the word the character pops with; -1 for none
};

// What is fixed for one text at one moment.
struct RevealInputs {
    RevealMode mode = RevealMode::None;
    // 0..1; for WordsPopAt a position counted in words.
    float progress = 1.0f;
    float letters = 0.0f;
    float words = 0.0f;
    float size = 0.0f;  // px
    bool wave = false;
    float wave_phase = 0.0f;
    bool operator==(const RevealInputs&) const = default;
};

// One pass over a text's characters.
class CharReveal {
public:
    explicit CharReveal(const RevealInputs& in) : in_(in) {}
    // One call per character in text order.
    GlyphLook next(char32_t c);
    // The end of a line ends the word in progress.
    void end_line() {
        if (in_word_) word_ += 1.0f;
        in_word_ = false;
    }

private:
    RevealInputs in_;
    float letter_ = 0.0f;
    float word_ = 0.0f;
    bool in_word_ = false;
};

// The looks of a text's lines, one list a line indexed by character; the letter and word
// counts are taken over all the lines, each at least 1.
std::vector<std::vector<GlyphLook>> text_glyph_looks(const std::vector<std::string>& lines,
                                                     RevealMode mode, float reveal,
                                                     std::optional<float> wiggle, float px);

}  // namespace tavelin::app
