// The inspector's effect commands and the Video tab's Effects section. An ordinary clip keeps
// its effect under "effect"; an effect clip (the adjustment layer laid over part of a clip)
// keeps it under "rangeEffect" and names the track it acts on first in "onlyTracks".
#include "inspector/effects.h"

#include <array>
#include <cmath>

#include "brevel/brevel.h"
#include "brevel/click_notify.h"
#include "brevel/clip_records.h"
#include "brevel/look_commands.h"
#include "inspector/effect_controls.h"
#include "inspector/inspector_rows.h"
#include "inspector/sliders.h"
#include "inspector/state.h"
#include "library/media_operations.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/core/edit/compound.h"
#include "tavelin/core/edit/framing.h"
#include "tavelin/core/transcript/timeline_words.h"
#include "tavelin/media/effect.h"
#include "tools/clip_effects.h"

namespace tavelin::app {

namespace {

// Length in seconds of a new effect part when no marks fall inside the clip.
constexpr double kPartSeconds = 3.0;
// Times closer than this count as equal, so rounding can't produce a sliver of a span.
constexpr double kTiny = 1e-6;

// A clip whose asset is not in the project counts as not visual and so gets no effect change.
bool visual_asset(const core::Project& p, const core::MediaClip& m) {
    auto a = p.assets.find(m.asset_id);
    return a != p.assets.end() && a->second.kind != core::AssetKind::Audio;
}

// The pointer leads into the project's own clip map, so callers copy the id before an edit and
// look the clip up again inside it. Null when nothing is selected or the selected clip is gone.
const core::Clip* selected(const Brevel& view) {
    if (!view.selected_clip) return nullptr;
    auto it = view.project.clips.find(*view.selected_clip);
    return it == view.project.clips.end() ? nullptr : &it->second;
}

}  // namespace

bool is_effect_part(const core::Clip& clip) {
    return clip.as<core::MediaClip>() && read_clip_range_effect(clip).has_value();
}

// The common path of the setters below. If the primary selection is an effect part, only that part
// changes, whatever else is selected; otherwise each selected clip that can hold a picture effect
// does. The change runs once per clip on a decoded copy, which is then written back under the key
// it came from.
void edit_selected_effects(Brevel& view, const std::function<void(core::ClipEffect&)>& change) {
    if (const core::Clip* primary = selected(view); primary && is_effect_part(*primary)) {
        const std::string id = primary->id();
        view.edit([&](core::Project& p) {
            auto it = p.clips.find(id);
            if (it == p.clips.end()) return;
            auto effect = read_clip_range_effect(it->second);
            if (!effect) return;
            change(*effect);
            (void)it->second.set_extra("rangeEffect", core::json::to_value(*effect));
        });
        return;
    }
    const auto ids = view.selected_clip_ids();
    if (ids.empty()) return;
    view.edit([&](core::Project& p) {
        for (const auto& id : ids) {
            // Locked clips are passed over without stopping the rest; the note after the edit gets
            // the same ids.
            if (p.clip_is_locked(id)) continue;
            auto it = p.clips.find(id);
            if (it == p.clips.end()) continue;
            const auto* m = it->second.as<core::MediaClip>();
            // Adjustment layers keep their effect under the other key, so one that is merely part
            // of a larger selection is left alone.
            if (!m || !visual_asset(p, *m) || m->asset_id == core::kAdjustmentAssetId) continue;
            auto effect = read_clip_effect(it->second);
            // A clip without an effect stays without one: these commands adjust an effect but
            // never create it.
            if (!effect) continue;
            change(*effect);
            (void)it->second.set_extra("effect", core::json::to_value(*effect));
        }
    });
    note_locked_selection(view, ids);
}

void edit_clip_effect_with(Brevel& view, const EffectControl& control, float value) {
    edit_selected_effects(view, [&](core::ClipEffect& e) { control.set(e, value); });
}

// Uses the same control entry as the section's speed row, so both places set the speed in the same
// way.
void set_clip_effect_speed(Brevel& view, float speed) {
    edit_clip_effect_with(view, effect_control("speed"), speed);
}

void set_clip_effect_angle(Brevel& view, float degrees) {
    edit_selected_effects(view, [&](core::ClipEffect& e) { e.angle = degrees; });
}

void set_clip_effect_centre(Brevel& view, float x, float y) {
    edit_selected_effects(view, [&](core::ClipEffect& e) {
        e.centre = std::array<float, 2>{x, y};
    });
}

void set_clip_effect_colour(Brevel& view, std::array<std::uint8_t, 3> colour) {
    edit_selected_effects(view, [&](core::ClipEffect& e) { e.colour = colour; });
}

// Unsetting is not the same as storing 0: the setting goes back to the "Default" button.
void clear_clip_effect_angle(Brevel& view) {
    edit_selected_effects(view, [](core::ClipEffect& e) { e.angle.reset(); });
}

void clear_clip_effect_centre(Brevel& view) {
    edit_selected_effects(view, [](core::ClipEffect& e) { e.centre.reset(); });
}

void clear_clip_effect_colour(Brevel& view) {
    edit_selected_effects(view, [](core::ClipEffect& e) { e.colour.reset(); });
}

void reroll_clip_effect(Brevel& view) {
    // Each clip steps on from its own seed, so clips with seeds 3 and 7 go to 4 and 8 and still
    // differ from each other.
    edit_selected_effects(view, [](core::ClipEffect& e) { e.seed = e.seed + 1u; });
}

void reset_clip_effect_controls(Brevel& view) {
    // Only the kind is carried over. The new effect is built in full before the assignment, so the
    // old kind is read before it is overwritten.
    edit_selected_effects(view,
                          [](core::ClipEffect& e) { e = media::effect_with_kind(e.kind, 1.0f); });
}

// The choice is kept together with the clip it was made on, so it can be told apart from a choice
// left over from another clip. Going back to the whole clip while an effect part is selected moves
// the selection to the clip beneath; an ordinary clip stays selected.
void set_effect_scope(Brevel& view, bool part) {
    view.inspector->effect_scope_part = part;
    view.inspector->effect_scope_clip = view.selected_clip;
    if (part || !view.selected_clip) return;
    if (auto below = clip_to_select_after_delete(view.project, *view.selected_clip))
        view.select_clip(*below);
}

// There are three outcomes: the whole clip's effect is set, the selected effect part takes the new
// effect in place, or a new part is laid over the clip. A scope chosen on another clip is dropped
// first, so it can't turn this click into a new part.
void apply_clip_effect(Brevel& view, const core::ClipEffect& effect) {
    if (view.inspector->effect_scope_part &&
        view.inspector->effect_scope_clip != view.selected_clip)
        view.inspector->effect_scope_part = false;
    const core::Clip* clip = selected(view);
    const bool on_effect_part = clip && is_effect_part(*clip);
    if (!on_effect_part && !view.inspector->effect_scope_part) {
        set_clip_effect(view, effect);
        return;
    }
    const auto id = add_effect_clip(view, effect);
    // If no part could be made, the scope stays as chosen and the next chip click tries again. An
    // existing part that was only changed needs no message about its range.
    if (!id || on_effect_part) return;
    // The new part is selected by now and counts as a part by its own record, so the choice has
    // done its work. Left on, it would ask for another part later.
    view.inspector->effect_scope_part = false;
    auto made = view.project.clips.find(*id);
    if (made == view.project.clips.end()) return;
    if (auto text = effect_range_text(view.project, made->first)) view.show_status_str(*text);
}

// Returns the id of the effect clip that was changed or made, or nothing if no clip is selected or
// no usable span is left.
std::optional<std::string> add_effect_clip(Brevel& view, const core::ClipEffect& effect) {
    const core::Clip* clip = selected(view);
    if (!clip) return std::nullopt;
    const std::string id = clip->id();
    if (is_effect_part(*clip)) {
        const core::Json stored = core::json::to_value(effect);
        view.edit([&](core::Project& p) {
            if (auto it = p.clips.find(id); it != p.clips.end())
                (void)it->second.set_extra("rangeEffect", stored);
        });
        return id;
    }
    const auto span = clip_overlap_with_marks(view.project, id);
    if (!span) return std::nullopt;
    std::optional<std::string> made;
    view.edit([&](core::Project& p) {
        made = core::add_effect_layer(p, id, effect, span->start, span->end);
    });
    // The id is filled in inside the edit, so it is checked against the project as it stands
    // afterwards before being selected.
    if (made && view.project.clips.contains(*made)) view.select_clip(*made);
    return made;
}

void delete_selected_effect_clip(Brevel& view) {
    const core::Clip* clip = selected(view);
    if (!clip || !is_effect_part(*clip)) return;
    const std::string id = clip->id();
    // Must be found before the delete, because the track and the time are read from the effect
    // clip itself.
    const auto below = clip_to_select_after_delete(view.project, id);
    view.edit([&](core::Project& p) { p.delete_clips({id}); });
    if (below && view.project.clips.contains(*below))
        view.select_clip(*below);
    else
        view.clear_selection();
}

void remove_selected_effect(Brevel& view) {
    const core::Clip* clip = selected(view);
    // The effect part exists to carry its effect, so removing the effect means deleting the clip.
    if (clip && is_effect_part(*clip)) {
        delete_selected_effect_clip(view);
        return;
    }
    if (!view.inspector->effect_scope_part) set_clip_effect(view, std::nullopt);
}

// Finds the ordinary clip under the start of an effect clip, on the first track it names. Without
// a usable "onlyTracks" list there is no answer, which is also the case for an ordinary clip that
// has none.
std::optional<std::string> clip_to_select_after_delete(const core::Project& project,
                                                       const std::string& id) {
    auto it = project.clips.find(id);
    if (it == project.clips.end() || !it->second.as<core::MediaClip>()) return std::nullopt;
    const core::Json* only = it->second.extra().find("onlyTracks");
    if (!only || !only->is_array() || only->empty() || !(*only)[0].is_string()) return std::nullopt;
    const std::string track = (*only)[0].get<std::string>();
    const double t = it->second.start();
    for (const auto& [other_id, other] : project.clips) {
        const auto* m = other.as<core::MediaClip>();
        if (!m || m->track_id != track || m->asset_id == core::kAdjustmentAssetId) continue;
        // The end is exclusive: with clips at 0 to 5 and 5 to 10, an effect starting at 5 finds
        // the second. The tolerance accepts a clip that starts a rounding error later than the
        // effect.
        if (m->start <= t + kTiny && t < m->start + m->duration) return other_id;
    }
    return std::nullopt;
}

// Without marks, a clip from 10 to 20 gives 10 to 13, and one from 10 to 12 gives all of it. Marks
// from 18 to 25 are cut to 18 to 20. Marks from 30 to 40 miss the clip, so the first three seconds
// are used instead.
std::optional<core::Span> part_of_clip(double start, double end,
                                       const std::optional<core::Span>& marks) {
    core::Span span{start, std::min(start + kPartSeconds, end)};
    if (marks) {
        const double a = std::max(start, marks->start);
        const double b = std::min(end, marks->end);
        if (b - a > kTiny) span = {a, b};
    }
    // The negated test turns away empty and reversed spans, and also NaN times.
    if (!(span.end - span.start > kTiny)) return std::nullopt;
    return span;
}

std::optional<core::Span> clip_overlap_with_marks(const core::Project& project,
                                                  const std::string& id) {
    auto it = project.clips.find(id);
    if (it == project.clips.end()) return std::nullopt;
    return part_of_clip(it->second.start(), it->second.end(), core::marked_range(project));
}

}  // namespace tavelin::app

namespace tavelin::app {

namespace {

// What the section works on: the effect it shows, whether a part is chosen and whether the
// scope can be chosen at all.
struct ShownEffect {
    // Empty either when the clip has no effect or when a part is chosen but not made yet; the next
    // field tells the two apart.
    std::optional<core::ClipEffect> effect;
    bool part = false;
    bool scope_row = false;
    // True when the clip itself carries a range effect, so the part already exists and is not just
    // a choice of scope.
    bool has_range = false;
};

ShownEffect shown_effect(const Brevel& view, const core::Clip& clip) {
    ShownEffect s;
    const auto range = read_clip_range_effect(clip);
    s.has_range = range.has_value();
    // Compound clips show their whole effect and get no choice of scope.
    if (core::compound_key_of(clip)) {
        s.effect = read_clip_effect(clip);
        return s;
    }
    s.scope_row = true;
    if (range) {
        s.part = true;
        s.effect = range;
        return s;
    }
    // A part chosen on another clip does not count here, as a chip click would drop it.
    s.part = view.inspector->effect_scope_part &&
             view.inspector->effect_scope_clip == view.selected_clip;
    // With a part chosen, the clip's own effect is not shown, so no kind is lit and a click on any
    // chip builds the part.
    if (!s.part) s.effect = read_clip_effect(clip);
    return s;
}

void effect_scope_row(ui::Box& column, const ShownEffect& s, ui::Ctx<Brevel>& cx) {
    ui::Box row = chip_row(true);
    row.child(
        ui::div().text_size(12).text_color(rgb(palette::text_muted)).child(ui::text("Apply to")));
    // An effect part can't become the whole clip, so it gets only the second chip.
    if (!s.has_range) {
        ui::Box whole = choice_chip("insp-effect-scope-whole", "Whole clip", !s.part);
        whole.on_click(on_click_notify(cx, [](Brevel& v) { set_effect_scope(v, false); }));
        row.child(std::move(whole));
    }
    ui::Box part = choice_chip("insp-effect-scope-part", "Part of the clip", s.part);
    attach_tip(
        part,
        key_label("The first 3 seconds of the clip, or your In and Out marks if you set them."));
    part.on_click(on_click_notify(cx, [](Brevel& v) { set_effect_scope(v, true); }));
    row.child(std::move(part));
    column.child(std::move(row));
}

void effect_none_chip(ui::Box& chips, const ShownEffect& s, ui::Ctx<Brevel>& cx) {
    ui::Box none = choice_chip("insp-effect-none", "None", !s.effect && !s.part);
    none.on_click(on_click_notify(cx, [](Brevel& v) { remove_selected_effect(v); }));
    chips.child(std::move(none));
}

}  // namespace

void append_effects_section(Brevel& view, ui::Box& column, const core::Clip& clip,
                            ui::Ctx<Brevel>& cx) {
    const ShownEffect s = shown_effect(view, clip);
    column.child(section_label("Effects"));
    if (s.scope_row) effect_scope_row(column, s, cx);
    ui::Box chips = chip_row();
    // Hidden while a part is chosen but not made, since there is nothing to remove yet. On an
    // existing part the chip stays and deletes it.
    if (s.has_range || !s.part) effect_none_chip(chips, s, cx);
    for (const EffectChoice& c : effect_chip_order()) {
        const bool on = s.effect && s.effect->kind == c.kind;
        ui::Box chip = choice_chip(
            "insp-effect-" + std::string(media::clip_effect_kind_name(c.kind)), c.label, on);
        // The lit chip takes no click, so pressing it again can't disturb the effect's settings.
        // The others carry a finished effect made from the one shown now; it is held by value, as
        // the shown state ends with this function.
        if (!on)
            chip.on_click(on_click_notify(cx, [made = media::switch_kind(s.effect, c.kind)](
                                                  Brevel& v) { apply_clip_effect(v, made); }));
        chips.child(std::move(chip));
    }
    column.child(std::move(chips));
    // Everything below edits an existing effect and has nothing to work on without one.
    if (!s.effect) return;
    if (media::effect_uses_setting(s.effect->kind, media::EffectSetting::Strength))
        column.child(slider_row(view, InspectorSlider::EffectStrength, clip, cx));
    ui::Box more_row = ui::div();
    more_row.row();
    const bool more_open = view.inspector->effect_more_controls;
    ui::Box more =
        choice_chip("effectctl-more", more_open ? "Fewer controls" : "More controls", more_open);
    more.on_click(on_click_notify(cx, [](Brevel& v) {
        // The open state belongs to the inspector and not to the clip, so it carries over from one
        // clip to the next and makes no undo step.
        bool& open = v.inspector->effect_more_controls;
        open = !open;
    }));
    more_row.child(std::move(more));
    column.child(std::move(more_row));
    if (more_open) column.child(effect_controls_section(*s.effect, cx));
}

}  // namespace tavelin::app
