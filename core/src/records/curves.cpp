/*
 * Tests whether a set of colour curves changes anything and declares its JSON record.
 */
#include "tavelin/core/records/curves.h"

#include <cmath>

namespace tavelin::core {

// Looks at the control points alone: each y must lie within 0.001 of its x. Empty lists pass,
// (0.5, 0.502) fails, and the negated test makes a NaN count as a change.
bool Curves::is_identity() const {
    for (const auto* list : {&master, &red, &green, &blue})
        for (const auto& [x, y] : *list)
            if (!(std::fabs(y - x) < 0.001f)) return false;
    return true;
}

const json::RecordSpec<Curves>& describe(json::Tag<Curves>) {
    static const auto spec = json::RecordSpec<Curves>("Curves")
                                 .defaulted("master", &Curves::master)
                                 .defaulted("red", &Curves::red)
                                 .defaulted("green", &Curves::green)
                                 .defaulted("blue", &Curves::blue)
                                 .array_form()
                                 .whole_default([] { return Curves{}; });
    return spec;
}

}  // namespace tavelin::core
