/*
 * Parses a clip's stored incoming transition on demand; a malformed one reads as none, and
 * transition_of also takes the None kind as no transition.
 */
#include "tavelin/core/project/clip_transition.h"

namespace tavelin::core {

std::optional<TransitionIn> read_transition_in(const MediaClip& clip) {
    if (!clip.transition_in) return std::nullopt;
    auto r = json::from_value<TransitionIn>(*clip.transition_in);
    if (!r) return std::nullopt;
    return *r;
}

std::optional<TransitionIn> transition_of(const MediaClip& clip) {
    auto r = read_transition_in(clip);
    if (!r || r->kind == TransitionKind::None) return std::nullopt;
    return r;
}

}  // namespace tavelin::core
