#include "brevel/edit_words.h"

#include <algorithm>
#include <vector>

namespace tavelin::app {

void set_mark_in(Brevel& view) {
    const double t = view.playhead;
    view.edit([t](core::Project& p) {
        (void)core::json::set_open_key(p, "markIn", core::Json(t));
        // An Out at or before the new In would leave an empty range.
        if (const auto* out = p.extra.find("markOut");
            out && out->is_number() && out->get<double>() <= t)
            p.extra.erase("markOut");
    });
}

void set_mark_out(Brevel& view) {
    const double t = view.playhead;
    view.edit([t](core::Project& p) {
        (void)core::json::set_open_key(p, "markOut", core::Json(t));
        if (const auto* in = p.extra.find("markIn");
            in && in->is_number() && in->get<double>() >= t)
            p.extra.erase("markIn");
    });
}

void clear_marks(Brevel& view) {
    view.edit([](core::Project& p) {
        p.extra.erase("markIn");
        p.extra.erase("markOut");
    });
}

}  // namespace tavelin::app
