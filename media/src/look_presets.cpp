// The built-in looks and the resolution of a clip's filter into the look that is rendered.
#include <algorithm>
#include <array>

#include "tavelin/media/look_presets.h"

namespace tavelin::media {
namespace {

// The settings a preset scales by the filter strength, in the order of the table below.
struct Settings {
    // The table's rows fill these fields by position, so a new setting belongs at the end of both,
    // and look_of and the field list in find_look_preset must learn it too. A row that gives fewer
    // values gets 0 for the rest.
    float exposure, brightness, contrast, highlights, shadows, saturation, temperature, tint, fade,
        vignette, split;
};

// id is the key that find_look_preset matches exactly, case included, so changing one stops saved
// filters with the old id from finding their look. Both pointers refer to string literals, which
// live as long as the program.
struct Row {
    const char* id;
    const char* name;
    Settings s;
};

// exposure, brightness, contrast, highlights, shadows, saturation, temperature, tint, fade,
// vignette, split
constexpr std::array<Row, 40> kRows{{
    {"cinematic", "Cinematic", {0, 0, 0.18f, 0, -0.1f, -0.12f, 0.08f, 0, 0, 0.35f, 0}},
    {"warm", "Warm", {0, 0, 0, 0, 0, 0.05f, 0.35f, 0, 0, 0, 0}},
    {"cool", "Cool", {0, 0, 0, 0, 0, 0, -0.35f, 0.05f, 0, 0, 0}},
    {"vintage", "Vintage", {0, 0, -0.1f, 0, 0, -0.3f, 0.25f, 0, 0.35f, 0.3f, 0}},
    {"bw", "B&W", {0, 0, 0.15f, 0, 0, -1.0f, 0, 0, 0, 0, 0}},
    {"vibrant", "Vibrant", {0, 0, 0.1f, 0, 0, 0.4f, 0, 0, 0, 0, 0}},
    {"fade", "Faded", {0, 0, -0.15f, 0, 0, -0.1f, 0, 0, 0.45f, 0, 0}},
    {"dramatic", "Dramatic", {0, 0, 0.4f, 0, -0.25f, -0.2f, 0, 0, 0, 0.4f, 0}},
    {"sunset", "Sunset", {0, 0, 0, -0.1f, 0, 0.15f, 0.5f, 0.12f, 0, 0, 0}},
    {"moody", "Moody", {-0.15f, 0, 0, 0, 0, -0.25f, -0.15f, 0, 0, 0.3f, 0}},
    {"bright", "Bright", {0.2f, 0, 0, 0, 0.2f, 0.1f, 0, 0, 0, 0, 0}},
    {"teal-orange", "Teal & Orange", {0, 0, 0.15f, 0, -0.05f, 0.12f, 0, 0, 0, 0, 1.0f}},
    {"golden-hour", "Golden Hour", {0.08f, 0, 0, -0.05f, 0.1f, 0, 0.42f, 0.04f, 0, 0.2f, 0.2f}},
    {"blue-hour", "Blue Hour", {-0.12f, 0, 0.18f, 0, -0.15f, 0.05f, -0.4f, -0.03f, 0, 0, 0}},
    {"noir", "Noir", {-0.1f, 0, 0.45f, 0, -0.3f, -1.0f, 0, 0, 0, 0.45f, 0}},
    {"pastel", "Pastel", {0.1f, 0.25f, -0.35f, 0, 0, 0.1f, 0.08f, 0, 0.12f, 0, 0}},
    {"matte", "Matte", {0, 0, 0.22f, 0, 0.1f, -0.28f, 0, 0, 0.3f, 0, 0.3f}},
    {"warm-film", "Warm Film", {0, 0, 0.16f, 0, 0, 0, 0.25f, -0.04f, 0.1f, 0.2f, 0.35f}},
    {"cool-film", "Cool Film", {0, 0, 0.25f, 0, 0, 0.05f, -0.28f, -0.22f, 0, 0, 0.3f}},
    {"cross-process", "Cross Process", {0, 0, 0.35f, 0, 0, 0.25f, 0.12f, -0.22f, 0, 0, 0.55f}},
    {"bleach-bypass", "Bleach Bypass", {-0.05f, 0, 0.42f, 0, -0.15f, -0.65f, 0, 0, 0, 0, 0}},
    {"neon-night", "Neon Night", {0, 0, 0.32f, 0, -0.15f, 0.5f, -0.28f, -0.08f, 0, 0, 0.9f}},
    {"action-movie", "Action Movie", {0, 0, 0.38f, 0, -0.18f, 0.15f, 0, 0, 0, 0.25f, 0.65f}},
    {"emerald", "Emerald", {0, 0, 0.12f, 0, 0, 0.1f, -0.2f, -0.35f, 0, 0, 0}},
    {"amber", "Amber", {0, 0, 0.15f, 0, 0, 0.18f, 0.48f, -0.1f, 0, 0.2f, 0}},
    {"sepia", "Sepia", {0, 0, -0.05f, 0, 0, -0.8f, 0.55f, 0.05f, 0, 0.3f, 0}},
    {"ice", "Ice", {0.08f, 0, 0.18f, 0, 0, -0.15f, -0.55f, -0.08f, 0, 0, 0}},
    {"desert", "Desert", {0, 0, 0.25f, 0, -0.1f, -0.15f, 0.38f, -0.18f, 0, 0, 0}},
    {"autumn", "Autumn", {0, 0, 0.2f, 0, 0, 0.45f, 0.25f, 0.1f, 0, 0, -0.2f}},
    {"forest", "Forest", {0, 0, 0.25f, 0, -0.15f, -0.05f, -0.05f, -0.55f, 0, 0.3f, 0}},
    {"deep-sea", "Deep Sea", {-0.2f, 0, 0.3f, 0, 0, 0.2f, -0.5f, -0.3f, 0, 0, 0}},
    {"moonlight", "Moonlight", {-0.2f, 0, 0.12f, 0.1f, 0, -0.55f, -0.3f, 0, 0, 0, 0}},
    {"mono-soft", "Soft B&W", {0.05f, 0, -0.15f, 0, 0, -1.0f, 0, 0, 0.2f, 0, 0}},
    {"mono-hard", "Hard B&W", {0, 0, 0.6f, 0.15f, -0.35f, -1.0f, 0, 0, 0, 0, 0}},
    {"retro-70s", "70s", {0, 0, -0.12f, 0, 0, -0.15f, 0.35f, -0.12f, 0.22f, 0.35f, -0.4f}},
    {"instant", "Instant Photo", {0, 0, -0.08f, 0, 0, 0.1f, 0.15f, 0, 0.28f, 0.2f, 0.35f}},
    {"pop", "Pop", {0, 0.08f, 0.3f, 0, 0, 0.6f, 0, 0, 0, 0, 0}},
    {"urban-grit", "Urban Grit", {-0.08f, 0, 0.38f, 0, -0.2f, -0.4f, 0, 0, 0, 0.28f, 0.3f}},
    {"rose", "Rose", {0, 0.1f, 0, 0, 0, 0.15f, 0.05f, 0.28f, 0.08f, 0, 0}},
    {"dreamy", "Dreamy", {0.25f, 0, -0.2f, 0.2f, 0, -0.2f, 0.15f, 0, 0.25f, 0, 0}},
}};

// Copies by name rather than by position, so the order of fields in core::Look does not matter.
// The film look, its strength and the log profile are not in the table and keep the defaults of
// core::Look.
core::Look look_of(const Settings& s) {
    core::Look l;
    l.exposure = s.exposure;
    l.brightness = s.brightness;
    l.contrast = s.contrast;
    l.highlights = s.highlights;
    l.shadows = s.shadows;
    l.saturation = s.saturation;
    l.temperature = s.temperature;
    l.tint = s.tint;
    l.fade = s.fade;
    l.vignette = s.vignette;
    l.split = s.split;
    return l;
}

// Knows the film looks by exact name; an empty result tells find_look_preset to go on to the
// table.
std::optional<core::FilmLookPreset> film_named(std::string_view name) {
    if (name == "warm-print") return core::FilmLookPreset::WarmPrint;
    if (name == "soft-film") return core::FilmLookPreset::SoftFilm;
    if (name == "teal-orange") return core::FilmLookPreset::TealOrange;
    if (name == "classic-bw") return core::FilmLookPreset::ClassicBw;
    return std::nullopt;
}

}  // namespace

// Builds a new list on each call, in the table's order, with each look at full strength.
std::vector<LookPreset> look_presets() {
    std::vector<LookPreset> out;
    out.reserve(kRows.size());
    for (const Row& r : kRows) out.push_back({r.id, r.name, look_of(r.s)});
    return out;
}

// Combines the user's own settings with a named filter. No filter, or a name that is neither a
// film look nor a row of the table, gives the settings back unchanged. Since the result starts as
// a copy of adjust, whatever the filter does not touch, such as the log profile, carries through.
core::Look find_look_preset(const core::Look& adjust, std::optional<std::string_view> filter,
                            float strength) {
    if (!filter) return adjust;
    // Held to 0..1. A strength that is not a number fails the comparison and counts as 0, which
    // leaves a table filter without effect.
    const float s = strength > 0.0f ? std::min(strength, 1.0f) : 0.0f;
    core::Look out = adjust;
    // Film names come first: "teal-orange" is a film look before it is a table row.
    if (auto film = film_named(*filter)) {
        // A film filter replaces any film look already in adjust, along with its strength, and
        // leaves the other settings as they were. At strength 0 the look is still set, so
        // look_changes_nothing stays false and the kernel is the one to skip the film step.
        out.film_look = film;
        out.film_strength = s;
        return out;
    }
    const std::vector<LookPreset> presets = look_presets();
    const auto it = std::find_if(presets.begin(), presets.end(),
                                 [&](const LookPreset& p) { return p.id == *filter; });
    if (it == presets.end()) return adjust;
    // Refers into the local list, so presets has to stay alive until the last use of p.
    const core::Look& p = it->look;
    // Adds the preset's share on top of the user's value: contrast 0.1 with "noir" at half
    // strength becomes 0.1 + 0.5 * 0.45 = 0.325. The sum is not clamped, so two strong settings
    // can go beyond what either holds alone. A field left out of this list would keep the user's
    // value and silently ignore the preset.
    for (auto field : {&core::Look::exposure, &core::Look::brightness, &core::Look::contrast,
                       &core::Look::highlights, &core::Look::shadows, &core::Look::saturation,
                       &core::Look::temperature, &core::Look::tint, &core::Look::fade,
                       &core::Look::vignette, &core::Look::split})
        out.*field = adjust.*field + s * p.*field;
    // A film look comes with its own strength instead of being added, because a preset choice
    // cannot be summed; without one in the preset, the film look from adjust stays.
    if (p.film_look) {
        out.film_look = p.film_look;
        out.film_strength = s;
    }
    return out;
}

}  // namespace tavelin::media
