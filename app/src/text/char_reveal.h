#pragma once
// How each character of an animated text is drawn at one moment: letters typed, words faded
// or popped in, letters risen or popped. Pure arithmetic, two counters kept between letters.
#include <cstdint>

namespace tavelin::app {

enum class RevealMode : std::uint8_t {
    None = 0,
    Typed = 1,
    WordsFade = 2,
    LettersRise = 3,
    LettersPop = 5,
    WordsPop = 6,
    WordsPopAt = 7,
};

struct CharLook {
    float alpha = 1.0f;
    float offset = 0.0f;  // px, downwards
    float scale = 1.0f;
    int word = -1;  // the word the character pops with; -1 for none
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

// Whether a text drawn with these inputs is drawn a character at a time.
bool reveals_by_character(const RevealInputs& in);

// One pass over a text's characters.
class CharReveal {
public:
    explicit CharReveal(const RevealInputs& in) : in_(in) {}
    // One call per character in text order.
    CharLook next(char32_t c);

private:
    RevealInputs in_;
    float letter_ = 0.0f;
    float word_ = 0.0f;
    bool in_word_ = false;
};

}  // namespace tavelin::app
