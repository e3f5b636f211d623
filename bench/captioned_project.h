#pragma once
// The two-hour project as the editor holds it once it has made its own captions: lines of as
// many words as a fresh view's "Words at a time" gives, each word saying where it was heard.
// The plain two-hour project's six-word captions are re-chunked by the first edit of a view, so
// a benchmark that undoes every round would time that one-off change every round.
#include "brevel/captions.h"
#include "brevel/captions_state.h"
#include "two_hour_project.h"

namespace tavelin::bench {

inline core::Project captioned(core::Project p) {
    const app::CaptionsState fresh;
    app::rebuild_caption_clips(p, app::words_at_a_time_choices()[fresh.words_at_a_time].words,
                               false);
    return p;
}

inline core::Project captioned_two_hour_project() {
    return captioned(two_hour_project());
}

}  // namespace tavelin::bench
