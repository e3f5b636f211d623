/*
 * Describes incoming transitions for JSON and tells which kinds take a direction. The spec does
 * not call takes_direction(), so a direction can be stored with a kind that has no use for it.
 */
#include "tavelin/core/records/transition.h"

namespace tavelin::core {

// Kinds that are not listed give false, and because of the default branch the compiler will not
// point out a new kind that belongs here.
bool takes_direction(TransitionKind kind) {
    switch (kind) {
        case TransitionKind::Slide:
        case TransitionKind::Wipe:
        case TransitionKind::Whip:
        case TransitionKind::Cover:
        case TransitionKind::PageSlide:
        case TransitionKind::Squeeze:
        case TransitionKind::Blinds:
            return true;
        default:
            return false;
    }
}

// Goes through the TransitionIn spec below, so the keys written are the same ones that are read.
Json transition_in_to_json(const TransitionIn& transition) {
    return json::to_value(transition);
}

const json::EnumSpec<TransitionKind>& describe(json::Tag<TransitionKind>) {
    // The names are matched to the enum by position, so a new kind needs its name at the same
    // place in both lists.
    static const json::EnumSpec<TransitionKind> spec(
        "TransitionKind",
        {"none",     "fade",      "dissolve", "slide",     "wipe",      "zoom",      "blur",
         "flash",    "whip",      "spin",     "crosszoom", "spinblur",  "glitch",    "rgbsplit",
         "cover",    "pageslide", "squeeze",  "circle",    "clockwipe", "blinds",    "doors",
         "diagonal", "pixelate",  "shake",    "lightleak", "filmburn",  "heartbeat", "tvoff"});
    return spec;
}

const json::EnumSpec<Direction>& describe(json::Tag<Direction>) {
    static const json::EnumSpec<Direction> spec("Direction", {"left", "right", "up", "down"});
    return spec;
}

const json::RecordSpec<TransitionIn>& describe(json::Tag<TransitionIn>) {
    static const auto spec = json::RecordSpec<TransitionIn>("TransitionIn")
                                 .defaulted("kind", &TransitionIn::kind)
                                 .defaulted("duration", &TransitionIn::duration)
                                 .optional("direction", &TransitionIn::direction)
                                 .array_form()
                                 .whole_default([] { return TransitionIn{}; });
    return spec;
}

}  // namespace tavelin::core
