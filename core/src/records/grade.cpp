/*
 * Decides whether a colour grade has any visible effect and declares the JSON records for the
 * grade, its wheels and the film gauge. Grade's spec holds three Wheel members, so the wheel's
 * keys appear inside each of them.
 */
#include "tavelin/core/records/grade.h"

#include <cmath>

namespace tavelin::core {

// Every wheel part must be within 0.001 of zero in either direction, so a level of -0.5 is not
// neutral. The gauge, grain size and halation threshold are not looked at, so changing them alone
// leaves the grade neutral.
bool Grade::is_neutral() const {
    for (const Wheel* w : {&shadows, &mids, &highlights})
        for (float v : {w->x, w->y, w->level})
            if (!(std::fabs(v) < 0.001f)) return false;
    // Amounts, not directions: below 0.001 as they stand (a negative one adds nothing).
    for (float v : {grain, glow, halation})
        if (!(v < 0.001f)) return false;
    // Reached with no NaN in the values tested, since the negated comparisons above treat one as a
    // change.
    return true;
}

// Names must stay in the order of GrainGauge, as the list doesn't mention the enumerators.
const json::EnumSpec<GrainGauge>& describe(json::Tag<GrainGauge>) {
    static const json::EnumSpec<GrainGauge> spec("GrainGauge",
                                                 {"classic", "gauge35mm", "gauge16mm", "gauge8mm"});
    return spec;
}

const json::RecordSpec<Wheel>& describe(json::Tag<Wheel>) {
    static const auto spec = json::RecordSpec<Wheel>("Wheel")
                                 .defaulted("x", &Wheel::x)
                                 .defaulted("y", &Wheel::y)
                                 .defaulted("level", &Wheel::level)
                                 .array_form()
                                 .whole_default([] { return Wheel{}; });
    return spec;
}

const json::RecordSpec<Grade>& describe(json::Tag<Grade>) {
    static const auto spec = json::RecordSpec<Grade>("Grade")
                                 .defaulted("shadows", &Grade::shadows)
                                 .defaulted("mids", &Grade::mids)
                                 .defaulted("highlights", &Grade::highlights)
                                 .defaulted("grain", &Grade::grain)
                                 .defaulted("grain_gauge", &Grade::grain_gauge)
                                 .defaulted("grain_size", &Grade::grain_size)
                                 .defaulted("glow", &Grade::glow)
                                 .defaulted("halation", &Grade::halation)
                                 .defaulted("halation_threshold", &Grade::halation_threshold)
                                 .array_form()
                                 .whole_default([] { return Grade{}; });
    return spec;
}

}  // namespace tavelin::core
