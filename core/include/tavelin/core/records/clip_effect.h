#pragma once
// A clip's effect (glitch, VHS, particles, ...), kept under its "effect" key, or under
// "rangeEffect" for an adjustment layer. Every setting is kept whatever the kind; which ones
// a kind uses belongs to the renderer. Settings at their defaults are left out on writing.
// JSON goes through json::to_value and json::from_value (json/record.h).
#include <array>
#include <cstdint>
#include <optional>

#include "tavelin/core/json/record.h"

namespace tavelin::core {

enum class ClipEffectKind {
    Glitch,
    Vhs,
    RgbSplit,
    CameraShake,
    LightLeak,
    FilmBurn,
    OldFilm,
    ZoomBlur,
    Mirror,
    MirrorFour,
    BwFlash,
    Strobe,
    Sparkle,
    ChromaticAberration,
    Pixelate,
    Posterize,
    Duotone,
    NeonGlow,
    Rain,
    Snow,
    Heartbeat,
    Ghost,
    OldTv,
    BlurPulse,
    Lightning,
    ElectricSparks,
    Embers,
    Smoke,
    EnergyRing,
    MagicParticles,
};

struct ClipEffect {
    ClipEffectKind kind = ClipEffectKind::Glitch;
    float strength = 1.0f;
    // Picks one of the two shake motions of "camera-shake".
    bool handheld = false;
    float speed = 1.0f;
    float mix = 1.0f;
    float amount = 1.0f;
    float size = 1.0f;
    // Red, green, blue.
    std::optional<std::array<std::uint8_t, 3>> colour;
    std::optional<float> angle;
    // A new seed moves every randomly placed part to a new place.
    std::uint32_t seed = 0;
    // Fade time in seconds; 0 is no fade.
    float ease = 0.0f;
    std::optional<std::array<float, 2>> centre;

    bool operator==(const ClipEffect&) const = default;
};

const json::EnumSpec<ClipEffectKind>& describe(json::Tag<ClipEffectKind>);
const json::RecordSpec<ClipEffect>& describe(json::Tag<ClipEffect>);

}  // namespace tavelin::core
