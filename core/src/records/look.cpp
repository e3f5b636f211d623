/*
 * Describes colour looks for JSON and tells whether a look changes anything. Each describe()
 * overload is picked by its tag type, builds a static spec on the first call and hands out the
 * same reference from then on. The ClipLook spec holds a Look under "adjust", so one record nests
 * in the other. is_neutral() stands apart and reads only the fields.
 */
#include "tavelin/core/records/look.h"

namespace tavelin::core {

// film_strength, bars_ratio and strength are not tested: strength 0.5 with no filter is still
// neutral, while a filter set at strength 0 is not.
bool ClipLook::is_neutral() const {
    const Look& a = adjust;
    // The comparison is exact, so 0.001 in one field is enough to return false. A new adjustment
    // has to be added to this list or it goes unnoticed.
    for (float v : {a.exposure, a.brightness, a.contrast, a.highlights, a.shadows, a.saturation,
                    a.temperature, a.tint, a.fade, a.vignette, a.bars, a.split, a.bars_y_offset})
        if (v != 0.0f) return false;
    return !filter && !a.film_look && !a.log_profile;
}

const json::EnumSpec<FilmLookPreset>& describe(json::Tag<FilmLookPreset>) {
    // Only strings are passed, so their order alone ties them to the enum's values; swapping or
    // inserting a name shifts the others.
    static const json::EnumSpec<FilmLookPreset> spec(
        "FilmLookPreset", {"warm-print", "soft-film", "teal-orange", "classic-bw"});
    return spec;
}

const json::EnumSpec<FilmBarRatio>& describe(json::Tag<FilmBarRatio>) {
    static const json::EnumSpec<FilmBarRatio> spec(
        "FilmBarRatio", {"classic", "scope239", "univisium200", "flat185", "academy43"});
    return spec;
}

const json::EnumSpec<LogProfile>& describe(json::Tag<LogProfile>) {
    static const json::EnumSpec<LogProfile> spec("LogProfile",
                                                 {"apple-log", "sony-s-log3", "canon-c-log3"});
    return spec;
}

const json::RecordSpec<Look>& describe(json::Tag<Look>) {
    // The quoted keys are the stored names and differ from some members, such as filmLook for
    // film_look. null_when_none() takes no field, so it belongs to the optional() just before it
    // and must move with it.
    static const auto spec = json::RecordSpec<Look>("Look")
                                 .defaulted("exposure", &Look::exposure)
                                 .defaulted("brightness", &Look::brightness)
                                 .defaulted("contrast", &Look::contrast)
                                 .defaulted("highlights", &Look::highlights)
                                 .defaulted("shadows", &Look::shadows)
                                 .defaulted("saturation", &Look::saturation)
                                 .defaulted("temperature", &Look::temperature)
                                 .defaulted("tint", &Look::tint)
                                 .defaulted("fade", &Look::fade)
                                 .defaulted("vignette", &Look::vignette)
                                 .defaulted("bars", &Look::bars)
                                 .defaulted("split", &Look::split)
                                 .optional("filmLook", &Look::film_look)
                                 .null_when_none()
                                 .defaulted("filmStrength", &Look::film_strength)
                                 .defaulted("barsRatio", &Look::bars_ratio)
                                 .defaulted("barsYOffset", &Look::bars_y_offset)
                                 .optional("logProfile", &Look::log_profile)
                                 .null_when_none()
                                 .array_form()
                                 .whole_default([] { return Look{}; });
    return spec;
}

const json::RecordSpec<ClipLook>& describe(json::Tag<ClipLook>) {
    static const auto spec = json::RecordSpec<ClipLook>("ClipLook")
                                 .optional("filter", &ClipLook::filter)
                                 .null_when_none()
                                 .defaulted("strength", &ClipLook::strength)
                                 .defaulted("adjust", &ClipLook::adjust)
                                 .array_form()
                                 .whole_default([] { return ClipLook{}; });
    return spec;
}

}  // namespace tavelin::core
