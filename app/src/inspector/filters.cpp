// The look filter, film look and cinematic mode commands of the Colour tab and of the tool
// panel's Filters and Cinematic tools. Each click is at most one undo step.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "brevel/brevel.h"
#include "brevel/clip_records.h"
#include "brevel/timeline_tools.h"
#include "inspector/colour_commands.h"

namespace tavelin::app {

namespace {

// toggle_cinematic shows this when the clip carries a mask other than the cinematic blur, which it
// then leaves as it is.
constexpr std::string_view kKeptMaskNotice =
    "Cinematic kept the mask you made, so the background blur wasn't added. Remove your mask "
    "first if you want it.";

// A film look's code is its index here, so 2 is "teal-orange". apply_film_look casts the same
// number to core::FilmLookPreset, so the order has to follow that enum.
constexpr std::array<const char*, 4> kFilmLookIds = {"warm-print", "soft-film", "teal-orange",
                                                     "classic-bw"};

// None for an id outside the table, which is how callers tell a film look's filter from another
// one.
std::optional<std::uint8_t> film_look_code(std::string_view id) {
    for (std::size_t i = 0; i < kFilmLookIds.size(); ++i)
        if (id == kFilmLookIds[i]) return static_cast<std::uint8_t>(i);
    return std::nullopt;
}

// A clip the filter commands change: a media clip with a picture, off locked tracks.
bool filter_target(const core::Project& p, const std::string& id) {
    auto it = p.clips.find(id);
    if (it == p.clips.end() || p.clip_is_locked(id)) return false;
    const auto* m = it->second.as<core::MediaClip>();
    if (!m) return false;
    auto asset = p.assets.find(m->asset_id);
    // A clip whose asset is missing is no target either.
    return asset != p.assets.end() && asset->second.kind != core::AssetKind::Audio;
}

// The shared path of the look commands: the ids are taken once and all clips change inside one
// edit. An empty selection returns before that edit.
void change_filter_targets(Brevel& b, const std::function<void(core::ClipLook&)>& change) {
    const auto ids = b.selected_clip_ids();
    if (ids.empty()) return;
    b.edit([&](core::Project& p) {
        for (const auto& id : ids) {
            if (!filter_target(p, id)) continue;
            core::Clip& clip = p.clips.at(id);
            core::ClipLook look = clip_look(clip);
            change(look);
            set_clip_look(clip, look);
        }
    });
    // One locked clip among the selected ones is enough for the notice, even when others were
    // changed.
    for (const auto& id : ids)
        if (b.project.clip_is_locked(id)) {
            b.pending_status = std::string(kLockedTrackNotice);
            return;
        }
}

// Null when nothing is selected or the selected id is no longer in the project.
const core::Clip* primary_clip(const Brevel& b) {
    if (!b.selected_clip) return nullptr;
    auto it = b.project.clips.find(*b.selected_clip);
    return it == b.project.clips.end() ? nullptr : &it->second;
}

// Runs change on the primary clip in one step when it is a media clip.
void change_primary(Brevel& b, const std::function<void(core::Clip&)>& change) {
    // Callers must have checked that a clip is selected, since the optional is read unchecked. The
    // clip is looked up again by id in the project the edit hands over.
    const std::string id = *b.selected_clip;
    b.edit([&](core::Project& p) {
        auto it = p.clips.find(id);
        if (it != p.clips.end() && it->second.as<core::MediaClip>()) change(it->second);
    });
}

// The shape spans the whole frame, and invert puts the blur around the person instead of on them.
// toggle_cinematic takes off only a mask that is_cinematic_blur_mask recognises, so these values
// and that test have to agree.
core::Mask cinematic_blur_mask() {
    core::Mask m;
    m.shape = core::MaskShape::Person;
    m.effect = core::MaskEffect::Blur;
    m.x = 0.5f;
    m.y = 0.5f;
    m.w = 1.0f;
    m.h = 1.0f;
    m.feather = 0.5f;
    m.amount = 0.6f;
    m.invert = true;
    return m;
}

}  // namespace

void set_clip_filter(Brevel& b, const std::string& filter) {
    change_filter_targets(b, [&](core::ClipLook& look) {
        look.filter = filter;
        // Back to full, so that a strength set for the previous filter doesn't carry over.
        look.strength = 1.0f;
    });
}

void remove_clip_filter(Brevel& b) {
    change_filter_targets(b, [](core::ClipLook& look) { look.filter.reset(); });
}

// Stored as given, and ignored on a clip without a filter.
void set_clip_filter_strength(Brevel& b, float strength) {
    change_filter_targets(b, [&](core::ClipLook& look) {
        if (look.filter) look.strength = strength;
    });
}

// Unlike set_clip_filter this keeps the strength: a clip at 0.4 stays at 0.4.
void apply_vintage_filter(Brevel& b) {
    change_filter_targets(b, [](core::ClipLook& look) { look.filter = "vintage"; });
}

void reset_clip_colour(Brevel& b) {
    change_filter_targets(b, [](core::ClipLook& look) {
        look = core::ClipLook{};
        look.strength = 1.0f;
    });
}

// Builds a fresh grade and carries over just the old grain and glow; a clip without a grade starts
// from the defaults.
void reset_grade_wheels(Brevel& b) {
    if (!b.selected_clip) return;
    change_primary(b, [](core::Clip& clip) {
        const core::Grade old = read_clip_grade(clip).value_or(core::Grade{});
        core::Grade grade;
        grade.grain = old.grain;
        grade.glow = old.glow;
        grade.grain_size = 0.0f;
        grade.halation = 0.0f;
        grade.halation_threshold = 0.0f;
        grade.grain_gauge = core::GrainGauge::Classic;
        set_clip_grade(clip, grade);
    });
}

// Codes 0 to 3 set both the preset and the filter of the same name; a code from 4 up takes the
// film look off.
void apply_film_look(Brevel& b, std::uint8_t code) {
    if (!b.selected_clip) return;
    change_primary(b, [&](core::Clip& clip) {
        core::ClipLook look = clip_look(clip);
        if (code < kFilmLookIds.size()) {
            look.adjust.film_look = static_cast<core::FilmLookPreset>(code);
            look.filter = kFilmLookIds[code];
            // A strength already above zero is kept, so 0.3 stays 0.3 while 0 becomes 0.8.
            if (look.adjust.film_strength <= 0.0f) look.adjust.film_strength = 0.8f;
        } else {
            look.adjust.film_look.reset();
            // A filter that is no film look, such as "vintage", survives.
            if (look.filter && film_look_code(*look.filter)) look.filter.reset();
        }
        set_clip_look(clip, look);
        sync_cinematic_flag(clip);
    });
}

// The stored preset wins over the filter. With no preset, a filter "soft-film" still gives 1.
std::uint8_t selected_film_look(const Brevel& b) {
    const core::Clip* clip = primary_clip(b);
    if (!clip || !clip->as<core::MediaClip>()) return kNoFilmLook;
    const core::ClipLook look = clip_look(*clip);
    if (look.adjust.film_look) return static_cast<std::uint8_t>(*look.adjust.film_look);
    if (look.filter) return film_look_code(*look.filter).value_or(kNoFilmLook);
    return kNoFilmLook;
}

// Decides from the clip as it stands whether to switch on and whether to add the blur, then makes
// all changes in one edit.
void toggle_cinematic(Brevel& b) {
    if (!b.selected_clip) return;
    bool on = true;
    bool add_blur = true;
    if (const core::Clip* clip = primary_clip(b); clip && clip->as<core::MediaClip>()) {
        const core::Json* flag = clip->extra().find("cinematic");
        // Anything but a stored boolean true counts as off.
        if (flag && flag->is_boolean() && flag->get<bool>()) {
            on = false;
            add_blur = false;
        } else if (const auto mask = read_clip_mask(*clip);
                   mask && !is_cinematic_blur_mask(*mask)) {
            b.show_status_str(kKeptMaskNotice);
            add_blur = false;
        }
    }
    change_primary(b, [&](core::Clip& clip) {
        if (add_blur) {
            set_clip_mask_key(clip, cinematic_blur_mask());
        } else if (auto mask = read_clip_mask(clip); mask && is_cinematic_blur_mask(*mask)) {
            // Reached when switching off, or when a mask of the user's is kept; the test leaves
            // that one alone.
            set_clip_mask_key(clip, std::nullopt);
        }
        const auto filter = clip_look(clip).filter;
        const bool user_filter = filter && *filter != "cinematic";
        using E = CinematicElement;
        // A filter other than "cinematic" stays: the film grade element is left out and just the
        // wheels are set for the look.
        if (on && user_filter) {
            for (E e : {E::Glow, E::Grain, E::Bars}) toggle_cinematic_element(clip, e, true);
            core::Grade grade = read_clip_grade(clip).value_or(core::Grade{});
            set_cinematic_wheels(grade);
            set_clip_grade(clip, grade);
        } else {
            for (E e : {E::FilmGrade, E::Glow, E::Grain, E::Bars})
                toggle_cinematic_element(clip, e, on);
        }
        sync_cinematic_flag(clip);
        // Written after the sync, so switching on leaves the flag true whatever the sync stored.
        // Switching off leaves the flag to the sync.
        if (on) (void)clip.set_extra("cinematic", core::Json(true));
    });
}

}  // namespace tavelin::app
