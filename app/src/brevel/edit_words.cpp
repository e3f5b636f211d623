#include "brevel/edit_words.h"

#include <algorithm>
#include <vector>

namespace tavelin::app {

void set_mark_in(Brevel& view) {
    const double t = view.playhead;
    const auto out = core::has_mark_out(view.project);
    view.edit([t, out](core::Project& p) {
        (void)core::json::set_open_key(p, "markIn", core::Json(t));
        // An Out at or before the new In would leave an empty range.
        if (out && t >= *out) p.extra.erase("markOut");
    });
}

void set_mark_out(Brevel& view) {
    const double t = view.playhead;
    const auto in = core::has_mark_in(view.project);
    view.edit([t, in](core::Project& p) {
        (void)core::json::set_open_key(p, "markOut", core::Json(t));
        if (in && *in >= t) p.extra.erase("markIn");
    });
}

void clear_marks(Brevel& view) {
    // A key that holds no number is no mark, and is not touched.
    if (!core::has_mark_in(view.project) && !core::has_mark_out(view.project)) return;
    view.edit([](core::Project& p) {
        p.extra.erase("markIn");
        p.extra.erase("markOut");
    });
}

}  // namespace tavelin::app
