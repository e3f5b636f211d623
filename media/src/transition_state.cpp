// The state a transition gives each of its two layers, and the ease of clip effects.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "tavelin/media/effect_ease.h"
#include "tavelin/media/transition.h"

namespace tavelin::media {
namespace {

using core::TransitionKind;

// Takes 0..1 to 0..1 with zero slope at both ends, so motion starts and stops gently: 0.25 gives
// 0.0625 * 2.5 = 0.15625. Nothing is clamped here and outside 0..1 the curve runs away (2 gives
// -4), so callers clamp first.
double smoothstep(double x) {
    return x * x * (3.0 - 2.0 * x);
}

struct Vec {
    double x;
    double y;
};

// Unit step in a space where y grows downward, hence the negative y for Up. A value outside the
// four enumerators acts as Right.
Vec direction_vector(Direction d) {
    switch (d) {
        case Direction::Left:
            return {-1.0, 0.0};
        case Direction::Right:
            return {1.0, 0.0};
        case Direction::Up:
            return {0.0, -1.0};
        case Direction::Down:
            return {0.0, 1.0};
    }
    return {1.0, 0.0};
}

// Counts thirtieths of a second, so the seed holds for 1/30 s and then jumps: 0.5 s gives 15.
// Times before the start give 0.
std::uint32_t seed_of(double el) {
    const double v = std::max(el, 0.0) * 30.0;
    // The range test must come before the cast, since converting a double that does not fit is
    // undefined. It is negated so that NaN also lands here and gives 0.
    if (!(v < 4294967295.0)) return v > 0 ? 4294967295u : 0u;
    return static_cast<std::uint32_t>(v);
}

}  // namespace

// Works on one side at a time: t becomes a clamped progress, and the chosen kind writes just the
// fields it needs, leaving the others at their TransitionState defaults. Times before the start or
// after the end hold the first or last state.
TransitionState transition_state_at(const TransitionSide& side, double t) {
    TransitionState st;
    st.direction = side.direction;
    // The floor on the duration avoids dividing by zero; a zero-length transition becomes a jump
    // within a microsecond. With start 2, duration 0.5 and t 2.125, p is 0.25 and s is 0.15625.
    const double p = std::clamp((t - side.start) / std::max(side.duration, 0.000001), 0.0, 1.0);
    const double s = smoothstep(p);
    const float sf = static_cast<float>(s);
    // A linear peak, 0 at both ends and 1 at the midpoint (p 0.25 gives 0.5). Effects scaled by it
    // vanish where the transition meets the plain clips.
    const double tri = std::max(1.0 - 2.0 * std::abs(p - 0.5), 0.0);
    const float trif = static_cast<float>(tri);
    // A hard switch at the midpoint, where tri peaks, so the incoming layer appears when the
    // covering effect is strongest.
    const float half = p >= 0.5 ? 1.0f : 0.0f;
    // Plain seconds, neither clamped nor scaled by the duration, so shaking and glitching keep
    // their pace however long the transition is.
    const double el = t - side.start;
    const auto [DX, DY] = direction_vector(side.direction);
    const bool out = side.outgoing;
    auto slide_out = [&] {
        st.dx = DX * s;
        st.dy = DY * s;
    };
    // Starts one whole unit behind and ends at rest. With the same progress and direction the two
    // layers stay exactly one unit apart: at s 0.25 the outgoing is at 0.25 and the incoming at
    // -0.75 along the direction.
    auto slide_in = [&] {
        st.dx = -DX * (1.0 - s);
        st.dy = -DY * (1.0 - s);
    };
    switch (side.kind) {
        case TransitionKind::None:
            break;
        case TransitionKind::Fade:
            // The halves do not overlap: the outgoing layer reaches 0 at s 0.5, where the incoming
            // one starts to rise.
            st.fade = out ? std::max(1.0f - 2.0f * sf, 0.0f) : std::max(2.0f * sf - 1.0f, 0.0f);
            break;
        case TransitionKind::Dissolve:
            if (!out) st.fade = sf;
            break;
        case TransitionKind::Slide:
            out ? slide_out() : slide_in();
            break;
        case TransitionKind::Wipe:
            if (!out) st.reveal = sf;
            break;
        case TransitionKind::Zoom:
            if (out) {
                st.zoom = 1.0 + 0.4 * s;
            } else {
                st.zoom = 1.25 - 0.25 * s;
                st.fade = sf;
            }
            break;
        case TransitionKind::Blur:
            if (out) {
                st.blur = 0.03f * sf;
            } else {
                st.blur = 0.03f * (1.0f - sf);
                st.fade = sf;
            }
            break;
        case TransitionKind::Flash:
            st.flash = trif;
            if (!out) st.fade = half;
            break;
        case TransitionKind::Whip:
            if (out) {
                slide_out();
                st.blur = 0.05f * sf;
            } else {
                slide_in();
                st.blur = 0.05f * (1.0f - sf);
            }
            break;
        case TransitionKind::Spin:
            if (out) {
                st.turn = 180.0 * s;
                st.zoom = 1.0 - 0.5 * s;
            } else {
                st.turn = -180.0 * (1.0 - s);
                st.zoom = 0.5 + 0.5 * s;
                st.fade = sf;
            }
            break;
        case TransitionKind::CrossZoom:
            if (out) {
                st.zoom = 1.0 + s;
                st.blur = 0.03f * sf;
            } else {
                st.zoom = 2.0 - s;
                st.blur = 0.03f * (1.0f - sf);
                st.fade = sf;
            }
            break;
        case TransitionKind::SpinBlur: {
            if (out) {
                st.turn = 90.0 * s;
                st.blur = 0.05f * sf;
            } else {
                st.turn = -90.0 * (1.0 - s);
                st.blur = 0.05f * (1.0f - sf);
                st.fade = sf;
            }
            // A turned 16:9 picture grows until it covers the frame again.
            const double th = st.turn * std::numbers::pi / 180.0;
            // Read from the turn set just above, so it must follow both branches; the absolute
            // values make the sign of the turn irrelevant. No turn gives 1, 45 degrees about 1.96
            // and 90 degrees 16/9.
            st.zoom = std::abs(std::cos(th)) + 16.0 / 9.0 * std::abs(std::sin(th));
            break;
        }
        case TransitionKind::Glitch:
            st.glitch = trif;
            st.split = 0.012f * trif;
            st.glitch_seed = seed_of(el);
            if (!out) st.fade = half;
            break;
        case TransitionKind::RgbSplit:
            if (out) {
                st.split = 0.025f * sf;
            } else {
                st.split = 0.025f * (1.0f - sf);
                st.fade = sf;
            }
            break;
        case TransitionKind::Cover:
            if (!out) slide_in();
            break;
        case TransitionKind::PageSlide:
            if (out) {
                st.zoom = 1.0 - 0.1 * s;
                st.darken = 0.5f * sf;
            } else {
                slide_in();
            }
            break;
        case TransitionKind::Squeeze: {
            const bool across =
                side.direction == Direction::Left || side.direction == Direction::Right;
            // The shift is half of the lost size, which pins one edge of a layer stretched about
            // its centre. Going Right at s 0.4, the outgoing is 0.6 wide and shifted 0.2, the
            // incoming 0.4 wide and shifted -0.3, so they meet at -0.1 from the middle.
            if (out) {
                if (across) {
                    st.stretch_x = 1.0f - sf;
                    st.dx = 0.5 * DX * s;
                } else {
                    st.stretch_y = 1.0f - sf;
                    st.dy = 0.5 * DY * s;
                }
            } else if (across) {
                st.stretch_x = sf;
                st.dx = -0.5 * DX * (1.0 - s);
            } else {
                st.stretch_y = sf;
                st.dy = -0.5 * DY * (1.0 - s);
            }
            break;
        }
        case TransitionKind::Circle:
        case TransitionKind::ClockWipe:
        case TransitionKind::Blinds:
        case TransitionKind::Doors:
        case TransitionKind::Diagonal:
            if (!out) {
                st.reveal = sf;
                // Depends on the five kinds following each other in TransitionKind in the order of
                // WipeShape from value 1: Circle gives 1, the next kind 2. Reordering either enum
                // picks wrong shapes without a compile error.
                st.reveal_shape = static_cast<WipeShape>(1 + static_cast<int>(side.kind) -
                                                         static_cast<int>(TransitionKind::Circle));
            }
            break;
        case TransitionKind::Pixelate:
            st.pixelate = 0.06f * trif;
            if (!out) st.fade = half;
            break;
        case TransitionKind::Shake:
            // Different rates for x and y keep the path from being a plain circle, and tri brings
            // the offset back to 0 at both ends.
            st.dx = 0.03 * tri * std::sin(31.0 * el);
            st.dy = 0.03 * tri * std::cos(23.0 * el);
            st.zoom = 1.0 + 0.08 * tri;
            st.blur = 0.012f * trif;
            if (!out) {
                // The incoming layer fades in between p 0.35 and 0.65, while the shake is strong;
                // p 0.5 gives a fade of 0.5.
                const double q = std::clamp((p - 0.35) / 0.3, 0.0, 1.0);
                st.fade = static_cast<float>(smoothstep(q));
            }
            break;
        case TransitionKind::LightLeak:
            st.leak = trif;
            st.leak_pos = static_cast<float>(p);
            if (!out) st.fade = sf;
            break;
        case TransitionKind::FilmBurn:
            st.burn = trif;
            if (!out) st.fade = half;
            break;
        case TransitionKind::Heartbeat:
            // The absolute sine makes four beats over the transition, larger near the middle: at p
            // 0.375 the sine is -1 and tri 0.75, giving a zoom of 1.09.
            st.zoom =
                1.0 + 0.12 * std::max(std::abs(std::sin(4.0 * std::numbers::pi * p)) * tri, 0.0);
            if (!out) st.fade = sf;
            break;
        case TransitionKind::TvOff: {
            // How far the picture is collapsed: the outgoing layer goes from 0 to 1 in the first
            // half, the incoming one from 1 back to 0 in the second.
            const double c = out ? std::min(2.0 * p, 1.0) : std::min(2.0 * (1.0 - p), 1.0);
            if (!out) st.fade = half;
            if (c > 0) {
                const double a = smoothstep(std::clamp((c - 0.6) / 0.4, 0.0, 1.0));
                const double b = smoothstep(std::clamp(c / 0.6, 0.0, 1.0));
                st.stretch_x = static_cast<float>(1.0 - 0.99 * a);
                st.stretch_y = static_cast<float>(1.0 - 0.995 * b);
                st.flash = static_cast<float>(0.8 * b);
            }
            break;
        }
    }
    return st;
}

// Edges come as left, top, right, bottom in fractions of the whole. The open part grows toward the
// direction: Left at reveal 0.25 gives 0.75, 0, 1, 1. Other shapes are not rectangles and get the
// default value.
RevealRect reveal_rect(const TransitionState& state) {
    if (state.reveal_shape != WipeShape::Straight) return {};
    const float p = std::clamp(state.reveal, 0.0f, 1.0f);
    switch (state.direction) {
        case Direction::Left:
            return {1.0f - p, 0.0f, 1.0f, 1.0f};
        case Direction::Right:
            return {0.0f, 0.0f, p, 1.0f};
        case Direction::Up:
            return {0.0f, 1.0f - p, 1.0f, 1.0f};
        case Direction::Down:
            return {0.0f, 0.0f, 1.0f, p};
    }
    return {};
}

core::ClipEffect eased_effect(const core::ClipEffect& effect, double lt, double length) {
    // The negated tests also catch NaN, so such an effect comes back unchanged.
    if (!(length > 0) || !(effect.ease > 0)) return effect;
    // Limiting the ramp to half the length lets rise and fall meet in the middle: ease 3 on a
    // length of 4 gives 2, and full effect at lt 2.
    const double f = std::max(std::min(double(effect.ease), 0.5 * length), 0.001);
    // The nearer end of the clip decides, and times outside the clip give 0.
    const double e = std::clamp(std::min(lt / f, (length - lt) / f), 0.0, 1.0);
    const float k = static_cast<float>(e * e * (3.0 - 2.0 * e));
    core::ClipEffect out = effect;
    using K = core::ClipEffectKind;
    // These four are weakened through their strength, the others by mixing in less of the result.
    switch (effect.kind) {
        case K::Glitch:
        case K::CameraShake:
        case K::Heartbeat:
        case K::Ghost:
            out.strength *= k;
            break;
        default:
            out.mix *= k;
            break;
    }
    return out;
}

// A kind not listed counts as changing with time, so a new one is handled that way until it is
// added here.
bool effect_is_timeless(core::ClipEffectKind kind) {
    using K = core::ClipEffectKind;
    switch (kind) {
        case K::RgbSplit:
        case K::ZoomBlur:
        case K::Mirror:
        case K::MirrorFour:
        case K::ChromaticAberration:
        case K::Pixelate:
        case K::Posterize:
        case K::Duotone:
        case K::NeonGlow:
            return true;
        default:
            return false;
    }
}

// A timeless effect without ease gets the same clock at every moment. With ease its amount still
// varies through eased_effect, so the real time is kept, floored at 0.
double effect_clock(const core::ClipEffect& effect, double lt) {
    if (effect_is_timeless(effect.kind) && !(effect.ease > 0)) return 0.0;
    return std::max(lt, 0.0);
}

}  // namespace tavelin::media
