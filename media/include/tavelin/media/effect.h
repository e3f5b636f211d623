#pragma once
// A clip's one effect: its kinds, settings and limits, which controls each kind shows, and
// the dispatch that renders it on a frame and blends it by its mix.
#include <cstdint>
#include <optional>
#include <string_view>

#include "tavelin/core/records/clip_effect.h"
#include "tavelin/media/frame.h"

namespace tavelin::media {

using ClipEffectKind = core::ClipEffectKind;
using ClipEffect = core::ClipEffect;

inline constexpr int kClipEffectKindCount = 30;

std::string_view clip_effect_kind_name(ClipEffectKind kind);
std::optional<ClipEffectKind> clip_effect_kind_from_name(std::string_view name);

// A new effect of a kind as the editor makes it: strength limited to 0..1, the handheld shake,
// every other setting at its default.
ClipEffect effect_with_kind(ClipEffectKind kind, float strength);

enum class EffectSetting : std::uint8_t {
    Strength,
    Speed,
    Mix,
    Amount,
    Size,
    Colour,
    Direction,
    Reroll,
    Fade,
    Place,
};

bool effect_uses_setting(ClipEffectKind kind, EffectSetting setting);

// The fastest speed the kind allows (and the editor offers).
float effect_speed_limit(ClipEffectKind kind);
// The largest Amount and Size the editor offers for a kind.
float effect_amount_limit(ClipEffectKind kind);

// The effect of another kind made from the current one: its strength when the new kind uses
// strength, its speed held within 0.25 and the new kind's limit, its mix and its fade; every
// other setting starts from the new kind's defaults. Without a current effect, a new one.
ClipEffect switch_kind(const std::optional<ClipEffect>& current, ClipEffectKind kind);

// The settings handed to the renderers, built once per call.
struct EffectParams {
    bool has_colour = false;
    float colour[3] = {0, 0, 0};  // blue, green, red as 0..1
    bool has_angle = false;
    float angle = 0.0f;
    std::uint64_t key = 0;  // seed << 32
    bool has_centre = false;
    float centre_x = 0.0f;
    float centre_y = 0.0f;
    float amount = 1.0f;
    float size = 1.0f;
};

EffectParams effect_params(const ClipEffect& effect);

// Renders the effect at local time tau (seconds) in place.
void apply_clip_effect(const ClipEffect& effect, BgraFrame& frame, double tau);

}  // namespace tavelin::media
