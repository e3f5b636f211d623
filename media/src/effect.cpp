/*
 * Applies one clip effect to a BGRA frame in place, and answers which settings and limits belong
 * to a kind. apply_clip_effect turns away input the renderers can't take, converts the stored
 * effect to EffectParams, scales the time by the speed and lets render pick the renderer. When the
 * mix is partial it then blends the result with a copy of the old pixels. settings_of is the table
 * behind effect_uses_setting, which switch_kind asks before carrying a value over to another kind.
 */
#include "tavelin/media/effect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "effects/renderers.h"
#include "parallel.h"
#include "tavelin/core/records/clip_effect.h"
#include "tavelin/media/frame_ops.h"

namespace tavelin::media {

namespace {

using K = ClipEffectKind;
using S = EffectSetting;

// The stored spellings belong to the core record; one list serves both.
const core::json::EnumSpec<ClipEffectKind>& kind_names() {
    return core::describe(core::json::Tag<ClipEffectKind>{});
}

// Settings as bits, in EffectSetting order.
constexpr std::uint16_t bits(std::initializer_list<S> settings) {
    // Bit n stands for the setting whose enum value is n, so a value of 16 or more would be lost
    // in the 16-bit result.
    std::uint16_t b = 0;
    for (S s : settings) b |= std::uint16_t(1u << static_cast<int>(s));
    return b;
}

// A kind that matches no case gets 0, which effect_uses_setting reads as having no settings at
// all. The kinds without Speed here are also the ones whose renderers get no time in render.
std::uint16_t settings_of(K kind) {
    switch (kind) {
        case K::Glitch:
        case K::CameraShake:
        case K::Heartbeat:
        case K::Ghost:
            return bits({S::Strength, S::Speed, S::Fade});
        case K::Vhs:
        case K::OldFilm:
        case K::BwFlash:
        case K::Strobe:
        case K::OldTv:
        case K::BlurPulse:
            return bits({S::Strength, S::Speed, S::Mix, S::Fade});
        case K::RgbSplit:
        case K::ZoomBlur:
        case K::ChromaticAberration:
        case K::Pixelate:
        case K::Posterize:
            return bits({S::Strength, S::Mix, S::Fade});
        case K::LightLeak:
        case K::FilmBurn:
            return bits({S::Strength, S::Speed, S::Colour, S::Mix, S::Fade});
        case K::Mirror:
        case K::MirrorFour:
            return bits({S::Mix, S::Fade});
        case K::Sparkle:
        case K::Embers:
            return bits(
                {S::Strength, S::Speed, S::Amount, S::Size, S::Colour, S::Reroll, S::Mix, S::Fade});
        case K::Duotone:
        case K::NeonGlow:
            return bits({S::Strength, S::Colour, S::Mix, S::Fade});
        case K::Rain:
            return bits({S::Strength, S::Speed, S::Amount, S::Direction, S::Colour, S::Reroll,
                         S::Mix, S::Fade});
        case K::Snow:
            return bits({S::Strength, S::Speed, S::Amount, S::Size, S::Direction, S::Reroll, S::Mix,
                         S::Fade});
        case K::Lightning:
        case K::EnergyRing:
            return bits(
                {S::Strength, S::Speed, S::Size, S::Colour, S::Place, S::Reroll, S::Mix, S::Fade});
        case K::ElectricSparks:
        case K::MagicParticles:
            return bits({S::Strength, S::Speed, S::Amount, S::Size, S::Colour, S::Place, S::Reroll,
                         S::Mix, S::Fade});
        case K::Smoke:
            return bits({S::Strength, S::Speed, S::Amount, S::Size, S::Direction, S::Colour,
                         S::Reroll, S::Mix, S::Fade});
    }
    return 0;
}

// These are the kinds without Mix in settings_of. apply_clip_effect ignores their stored mix and
// renders them in full, so the two lists have to change together.
bool full_mix_only(K kind) {
    return kind == K::Glitch || kind == K::CameraShake || kind == K::Heartbeat || kind == K::Ghost;
}

float limit(float v, float lo, float hi) {
    // The negated test is true for NaN as well, so NaN becomes lo; std::clamp would let it
    // through.
    return !(v >= lo) ? lo : std::min(v, hi);
}

void render(const ClipEffect& effect, const EffectParams& p, BgraFrame& frame, float s, double t) {
    using namespace effects;
    switch (effect.kind) {
        case K::Strobe: {
            // One flash starts per 0.4 of t, and since is the time gone by in it: t = 1.0 gives u
            // = 2.5 and since = 0.2, where exp(-2.8) leaves about 6 percent of the flash.
            const double u = t / 0.4;
            const auto since = static_cast<float>((u - std::trunc(u)) * 0.4);
            flash_white(frame, 0.65f * s * std::exp(-14.0f * since));
            break;
        }
        case K::Pixelate:
            pixelate_frame(frame, std::min(1.0f / (110.0f - 80.0f * s), 0.5f));
            break;
        case K::RgbSplit:
            rgb_split_frame(frame, 0.012f * s);
            break;
        case K::Glitch:
            render_glitch(frame, s, t);
            break;
        case K::Vhs:
            render_vhs(frame, s, t);
            break;
        case K::CameraShake:
            if (effect.handheld) {
                render_handheld_shake(frame, s, t);
            } else {
                render_steady_shake(frame, s, t);
            }
            break;
        case K::LightLeak:
            render_light_leak(frame, p, s, t);
            break;
        case K::FilmBurn:
            render_film_burn(frame, p, s, t);
            break;
        case K::OldFilm:
            render_old_film(frame, s, t);
            break;
        case K::ZoomBlur:
            render_zoom_blur(frame, s);
            break;
        case K::Mirror:
            render_mirror(frame);
            break;
        case K::MirrorFour:
            render_mirror_four(frame);
            break;
        case K::BwFlash:
            render_bw_flash(frame.data, s, t);
            break;
        case K::Sparkle:
            render_sparkle(frame, p, s, t);
            break;
        case K::ChromaticAberration:
            render_chromatic_aberration(frame, s);
            break;
        case K::Posterize:
            render_posterize(frame.data, s);
            break;
        case K::Duotone:
            render_duotone(frame.data, p, s);
            break;
        case K::NeonGlow:
            render_neon_glow(frame, p, s);
            break;
        case K::Rain:
            render_rain(frame, p, s, t);
            break;
        case K::Snow:
            render_snow(frame, p, s, t);
            break;
        case K::Heartbeat:
            render_heartbeat(frame, s, t);
            break;
        case K::Ghost:
            render_ghost(frame, s, t);
            break;
        case K::OldTv:
            render_old_tv(frame, s, t);
            break;
        case K::BlurPulse:
            render_blur_pulse(frame, s, t);
            break;
        case K::Lightning:
            render_lightning(frame, p, s, t);
            break;
        case K::ElectricSparks:
            render_electric_sparks(frame, p, s, t);
            break;
        case K::Embers:
            render_embers(frame, p, s, t);
            break;
        case K::Smoke:
            render_smoke(frame, p, s, t);
            break;
        case K::EnergyRing:
            render_energy_ring(frame, p, s, t);
            break;
        case K::MagicParticles:
            render_magic_particles(frame, p, s, t);
            break;
    }
}

}  // namespace

std::string_view clip_effect_kind_name(ClipEffectKind kind) {
    // A value outside the list, or a negative one that the cast turns huge, gets the name of
    // Glitch.
    const auto i = static_cast<std::size_t>(kind);
    return kind_names().text_of(i < kind_names().size() ? kind : ClipEffectKind::Glitch);
}

std::optional<ClipEffectKind> clip_effect_kind_from_name(std::string_view name) {
    return kind_names().find(name);
}

ClipEffect effect_with_kind(ClipEffectKind kind, float strength) {
    ClipEffect e;
    e.kind = kind;
    // NaN and negative strengths become 0.
    e.strength = !(strength > 0.0f) ? 0.0f : std::min(strength, 1.0f);
    e.handheld = true;
    return e;
}

bool effect_uses_setting(ClipEffectKind kind, EffectSetting setting) {
    return (settings_of(kind) >> static_cast<int>(setting)) & 1u;
}

// Both switch_kind and apply_clip_effect limit speed by this value. At a limit of 1, Strobe can't
// flash more often than once per 0.4 of tau; 2 would double that.
float effect_speed_limit(ClipEffectKind kind) {
    switch (kind) {
        case K::BwFlash:
        case K::Strobe:
            return 1.0f;
        case K::Lightning:
            return 1.5f;
        default:
            return 2.0f;
    }
}

// effect_params works out the same caps for itself as top, and uses them for size too, so a change
// here needs one there.
float effect_amount_limit(ClipEffectKind kind) {
    return kind == K::Sparkle || kind == K::MagicParticles ? 1.5f : 2.0f;
}

// Fields that aren't copied from the current effect, such as colour, seed and centre, go back to
// their defaults. A current speed of 2 becomes 1 on a switch to Strobe.
ClipEffect switch_kind(const std::optional<ClipEffect>& current, ClipEffectKind kind) {
    // A kind without Strength, such as Mirror, starts at 1. Carrying over a strength of 0 would
    // make apply_clip_effect return early and hide an effect that has no strength setting.
    const bool keeps_strength = current && effect_uses_setting(kind, EffectSetting::Strength);
    ClipEffect made = effect_with_kind(kind, keeps_strength ? current->strength : 1.0f);
    if (!current) return made;
    if (effect_uses_setting(kind, EffectSetting::Speed))
        made.speed = std::clamp(current->speed, 0.25f, effect_speed_limit(kind));
    if (effect_uses_setting(kind, EffectSetting::Mix)) made.mix = current->mix;
    made.ease = current->ease;
    return made;
}

EffectParams effect_params(const ClipEffect& effect) {
    EffectParams p;
    if (effect.colour) {
        p.has_colour = true;
        // The colour is turned round to match the blue, green, red order of the pixels: stored
        // 255, 128, 0 becomes 0, about 0.5, 1.
        p.colour[0] = (*effect.colour)[2] / 255.0f;
        p.colour[1] = (*effect.colour)[1] / 255.0f;
        p.colour[2] = (*effect.colour)[0] / 255.0f;
    }
    if (effect.angle) {
        p.has_angle = true;
        p.angle = *effect.angle;
    }
    // The cast comes first so that the shift is done in 64 bits; the lower 32 bits stay zero.
    p.key = std::uint64_t(effect.seed) << 32;
    if (effect.centre) {
        p.has_centre = true;
        p.centre_x = limit((*effect.centre)[0], 0.0f, 1.0f);
        p.centre_y = limit((*effect.centre)[1], 0.0f, 1.0f);
    }
    const float top = effect.kind == K::Sparkle || effect.kind == K::MagicParticles ? 1.5f : 2.0f;
    p.amount = limit(effect.amount, 0.25f, top);
    p.size = limit(effect.size, 0.25f, top);
    return p;
}

// Leaves the frame alone when strength, or the mix of a kind that has one, is NaN or not above 0,
// when a side is shorter than 2, or when the buffer doesn't fit the size. These checks come before
// the costly copy.
void apply_clip_effect(const ClipEffect& effect, BgraFrame& frame, double tau) {
    const float m = full_mix_only(effect.kind) ? 1.0f : limit(effect.mix, 0.0f, 1.0f);
    if (!(m > 0.0f)) return;
    if (frame.width < 2 || frame.height < 2) return;
    // A buffer of another length than its size says would let the renderers read past it.
    if (frame.data.size() != std::size_t(frame.width) * frame.height * 4) return;
    if (!(effect.strength > 0.0f)) return;
    const EffectParams params = effect_params(effect);
    std::vector<std::uint8_t> untouched;
    // The copy must be taken before render overwrites the pixels. From 0.999 up the mix counts as
    // full, and the vector left empty makes the method return before the blend.
    if (m < 0.999f) untouched = frame.data;
    const float speed = limit(effect.speed, 0.25f, effect_speed_limit(effect.kind));
    // A non-finite time would reach the renderers as NaN sizes and offsets.
    double t = std::isfinite(tau) ? tau * static_cast<double>(speed) : 0.0;
    // Scaling can push a huge but finite tau past the range of double, hence the second test.
    if (!std::isfinite(t)) t = 0.0;
    render(effect, params, frame, std::min(effect.strength, 1.0f), t);
    if (untouched.empty()) return;
    // A weight out of 256: m = 0.5 gives w = 128, and an old byte of 100 with a new one of 200
    // gives (128 * 100 + 128 * 200) >> 8 = 150. The weights add up to 256, so equal bytes stay as
    // they are.
    const auto w = static_cast<std::uint32_t>(m * 256.0f);
    const std::uint8_t* copy = untouched.data();
    detail::for_each_chunk(
        frame.data.data(), std::min(frame.data.size(), untouched.size()), detail::kColourChunk,
        [&](std::uint8_t* p, std::size_t n, std::size_t index) {
            const std::uint8_t* c = copy + index * detail::kColourChunk;
            for (std::size_t i = 0; i < n; ++i) {
                p[i] = static_cast<std::uint8_t>(((256 - w) * c[i] + w * p[i]) >> 8);
            }
        });
}

}  // namespace tavelin::media
