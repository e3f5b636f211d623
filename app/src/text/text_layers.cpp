/*
 * Sorts title layers into those the program paints itself and those the toolkit can show.
 * split_text_layers tests each style, asking drawn_by_us about its entrance and its exit, and
 * moves the layer into one of two lists.
 */
#include "text/text_layers.h"

#include <cmath>

namespace tavelin::app {

namespace {

bool drawn_by_us(core::Anim a) {
    using core::Anim;
    switch (a) {
        case Anim::Typewriter:
        case Anim::Words:
        case Anim::Rise:
        case Anim::Wipe:
        case Anim::Draw:
        case Anim::PopLetters:
        case Anim::PopWords:
        case Anim::Blur:
        case Anim::Glitch:
            return true;
        // Anim::Pop, Slide and Fade end here, so a layer with only these stays plain unless
        // another test claims it.
        default:
            return false;
    }
}

}  // namespace

std::pair<std::vector<TitleLayer>, std::vector<TitleLayer>> split_text_layers(
    std::vector<TitleLayer> layers) {
    std::vector<TitleLayer> own, plain;
    for (TitleLayer& l : layers) {
        const core::TextStyle& s = l.style;
        // One match is enough; a NaN or infinite letter spacing counts as none.
        const bool ours = drawn_by_us(s.anim_in) || drawn_by_us(s.anim_out) || s.highlight_box ||
                          s.motion == core::Loop::Wiggle || s.background ||
                          s.accent != core::Accent::None || s.shape != core::BoxShape::Rounded ||
                          s.box_min > 0.0f || s.graphic || s.line || s.paper ||
                          // The toolkit sets no letter spacing.
                          (std::isfinite(s.letter_spacing) && s.letter_spacing != 0.0f);
        (ours ? own : plain).push_back(std::move(l));
    }
    return {std::move(own), std::move(plain)};
}

}  // namespace tavelin::app
