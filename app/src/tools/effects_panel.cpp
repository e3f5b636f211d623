// The Effects panel. Choosing another effect keeps the settings the new kind understands;
// the chip of the current effect does nothing.
#include "tools/effects_panel.h"

#include <array>
#include <cmath>

#include "brevel/click_notify.h"
#include "brevel/clip_records.h"
#include "inspector/effect_controls.h"
#include "shell/theme.h"
#include "tavelin/media/effect.h"
#include "tools/clip_effects.h"
#include "tools/state.h"

namespace tavelin::app {

namespace {

using K = core::ClipEffectKind;
// Compact takes this many from the front of effect_chip_order(), so that order decides which
// effects it shows.
constexpr std::size_t kCompactCount = 8;

struct Strength {
    const char* label;
    float value;
};
constexpr std::array<Strength, 4> kStrengths = {
    {{"25%", 0.25f}, {"50%", 0.5f}, {"75%", 0.75f}, {"100%", 1.0f}}};

}  // namespace

void add_effects_section(ui::Box& panel, Brevel& view, const ToolClip& tool, bool compact,
                         ui::Ctx<Brevel>& cx) {
    const auto current = read_clip_effect(core::Clip(tool.clip));
    ui::Box kinds = tool_chip_row();
    ui::Box none = tool_chip("effect-none", "None", !current);
    none.on_click(on_click_notify(cx, [](Brevel& v) { set_clip_effect(v, std::nullopt); }));
    kinds.child(std::move(none));
    const std::size_t shown = compact ? kCompactCount : effect_chip_order().size();
    for (std::size_t i = 0; i < shown; ++i) {
        const EffectChoice& e = effect_chip_order()[i];
        const bool on = current && current->kind == e.kind;
        ui::Box chip =
            tool_chip("effect-" + std::string(media::clip_effect_kind_name(e.kind)), e.label, on);
        // The effect is prepared while drawing, from the tool clip's current one, and captured by
        // value. A click puts that same effect, settings included, on every selected picture that
        // set_clip_effect accepts.
        if (!on)
            chip.on_click(on_click_notify(cx, [made = media::switch_kind(current, e.kind)](
                                                  Brevel& v) { set_clip_effect(v, made); }));
        kinds.child(std::move(chip));
    }
    panel.child(std::move(kinds));
    if (!view.advanced_mode)
        panel.child(more_toggle_button("tool-more", view.tools->tool_panel_more, cx));

    panel.child(tool_divider());
    panel.child(effects_panel_caption("Strength"));
    const bool strength_applies =
        current && media::effect_uses_setting(current->kind, media::EffectSetting::Strength);
    const float strength = current ? current->strength : 1.0f;
    ui::Box strengths = tool_chip_row();
    // The steps are 0.25 apart and the tolerance is half of that, so at most one chip lights. A
    // strength of 0.6 lights 50%, being 0.1 away; 0.625 lies exactly between two and lights none.
    for (const Strength& s : kStrengths) {
        ui::Box chip = tool_chip(std::string("effect-str-") + s.label, s.label,
                                 strength_applies && std::abs(strength - s.value) < 0.125f);
        if (!strength_applies) chip.opacity(0.4f);
        // A dimmed chip still has its click; set_effect_strength leaves clips without a readable
        // effect unchanged.
        chip.on_click(
            on_click_notify(cx, [v = s.value](Brevel& view) { set_effect_strength(view, v); }));
        strengths.child(std::move(chip));
    }
    panel.child(std::move(strengths));

    panel.child(tool_divider());
    panel.child(effects_panel_caption("Speed"));
    const bool speed_applies =
        current && media::effect_uses_setting(current->kind, media::EffectSetting::Speed);
    ui::Box speeds = tool_chip_row();
    // Without an effect, speed_applies is false, and Glitch at speed 1 only fills the arguments.
    for (ui::Box& b : effect_speed_choices(speed_applies, current ? current->kind : K::Glitch,
                                           current ? current->speed : 1.0f, cx))
        speeds.child(std::move(b));
    panel.child(std::move(speeds));
}

}  // namespace tavelin::app
