/*
 * Turns an animation and a progress value into changes on an AnimatedLook, and works out how long
 * that animation runs on a given text. anim_duration counts letters and words, so that reveals
 * which go letter by letter or word by word get more time on longer texts. apply_anim sends
 * progress through easing curves and multiplies, adds or limits the fields already in the look,
 * which lets an entrance and an exit be applied one after the other to the same look.
 * keyframed_value_at stands apart and reads a clip's own keyframes instead of a built-in curve.
 */
#include "text/text_anim.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tavelin/core/edit/edit_types.h"
#include "tavelin/core/motion/keyframe_curve.h"
#include "tavelin/core/utf8.h"

namespace tavelin::app {

namespace {

using core::Anim;

// Runs from 0 at p = 0 to 1 at p = 1 but overshoots on the way: p = 0.5 gives 1 - 0.425 + 0.6 =
// 1.175. Callers must accept values above 1.
float back_ease(float p) {
    const float r = p - 1.0f;
    return 1.0f + 3.4f * r * r * r + 2.4f * r * r;
}

// Four parabolas that meet at 1, with dips to 0.75, 0.9375 and 0.984375 between the joints. The
// result stays within 0..1, unlike back_ease.
float bounce_ease(float p) {
    const float n = 7.5625f;
    if (p < 1.0f / 2.75f) return n * p * p;
    if (p < 2.0f / 2.75f) {
        const float q = p - 1.5f / 2.75f;
        return n * q * q + 0.75f;
    }
    if (p < 2.5f / 2.75f) {
        const float q = p - 2.25f / 2.75f;
        return n * q * q + 0.9375f;
    }
    const float q = p - 2.625f / 2.75f;
    return n * q * q + 0.984375f;
}

// The sign is dropped, so -2.25 gives 0.25 and the result is at least 0 and below 1.
float fract(float v) {
    return std::abs(v - std::trunc(v));
}

// The same k gives the same value, so redrawing a moment repeats its flicker and jitter exactly.
float noise(float k) {
    return fract(std::sin(k * 12.9898f) * 43758.5453f);
}

// The more restrictive reveal wins: an unfinished one only gives way to a smaller one.
void reveal(AnimatedLook& look, RevealMode mode, float p, float fraction) {
    // A finished reveal leaves the look untouched, so it cannot cancel one that is still running.
    if (p >= 1.0f) return;
    const auto m = std::uint32_t(look.reveal_mode);
    // Modes 1 to 6 count as a reveal already in place. With 0.4 stored, a new one at p = 0.6 is
    // dropped; with 0.8 stored, it takes over.
    if (m >= 1 && m <= 6 && p > look.reveal) return;
    look.reveal_mode = mode;
    look.reveal = fraction;
}

// A maximum that keeps the stored value against NaN.
float keep_max(float stored, float v) {
    return v > stored ? v : stored;
}

}  // namespace

TextCounts count_letters_and_words(std::string_view text) {
    TextCounts c;
    bool in_word = false;
    for (std::size_t at = 0; at < text.size();) {
        const core::Utf8Step s = core::utf8_step(text, at);
        // Bytes that don't form a complete character are never white space, so they count as
        // letters.
        const bool space =
            s.kind == core::Utf8Step::Kind::Complete && core::is_white_space(s.code_point);
        if (!space) {
            c.letters += 1;
            if (!in_word) c.words += 1;
        }
        in_word = !space;
        // The minimum step of one byte keeps the loop moving even if a step reports length 0.
        at += std::max<std::size_t>(s.length, 1);
    }
    return c;
}

double anim_duration(Anim anim, std::string_view text) {
    const TextCounts c = count_letters_and_words(text);
    switch (anim) {
        case Anim::Typewriter:
            // 20 letters take 0.9 s; an empty text still gets 0.4 s, and from 56 letters on the
            // 2.5 s cap holds.
            return std::min(2.5, std::max(0.4, c.letters * 0.045));
        case Anim::Words:
            return std::min(3.0, std::max(0.4, c.words * 0.14));
        case Anim::Rise:
            return std::min(2.0, std::max(0.4, c.letters * 0.025 + 0.3));
        case Anim::Bounce:
        case Anim::Drop:
        case Anim::Glitch:
            return 0.5;
        case Anim::Zoom:
        case Anim::Wipe:
        case Anim::Blur:
        case Anim::SlideLeft:
        case Anim::SlideRight:
            return 0.45;
        case Anim::Draw:
            return 0.7;
        case Anim::PopLetters:
            return std::min(2.0, std::max(0.45, c.letters * 0.03 + 0.25));
        case Anim::PopWords:
            return std::min(3.0, std::max(0.45, c.words * 0.12 + 0.2));
        // None, Fade, Pop and Slide end up here, so None has a duration too although it changes
        // nothing.
        default:
            return 0.4;
    }
}

void apply_anim(AnimatedLook& look, Anim anim, float progress) {
    // NaN skips the clamp and reaches the curves unchanged; keep_max then holds blur and glitch at
    // their stored values.
    const float p = std::isnan(progress) ? progress : std::clamp(progress, 0.0f, 1.0f);
    // Eases out: fast at first and slow at the end, so p = 0.5 gives q = 0.75.
    const float q = 1.0f - (1.0f - p) * (1.0f - p);
    switch (anim) {
        case Anim::None:
            break;
        case Anim::Fade:
            look.opacity *= q;
            break;
        case Anim::Pop:
            look.opacity *= std::min(3.0f * p, 1.0f);
            // Grows from half size, passes full size to about 1.09 near p = 0.53, and settles at
            // 1.
            look.scale *= 0.5f + 0.5f * back_ease(p);
            break;
        case Anim::Bounce:
            look.opacity *= std::min(4.0f * p, 1.0f);
            look.scale *= 0.3f + 0.7f * back_ease(p);
            break;
        case Anim::Zoom:
            look.opacity *= q;
            look.scale *= 1.0f + 1.2f * (1.0f - q);
            break;
        case Anim::Blur:
            look.opacity *= q;
            look.scale *= 1.0f + 0.06f * (1.0f - q);
            look.blur = keep_max(look.blur, 1.0f - q);
            break;
        case Anim::Slide:
            look.opacity *= q;
            look.offset_y += 0.05f * (1.0f - back_ease(p));
            break;
        case Anim::SlideLeft:
            look.opacity *= q;
            look.offset_x -= 0.45f * (1.0f - back_ease(p));
            break;
        case Anim::SlideRight:
            look.opacity *= q;
            look.offset_x += 0.45f * (1.0f - back_ease(p));
            break;
        case Anim::Drop:
            look.opacity *= std::min(4.0f * p, 1.0f);
            // Starts 0.12 above the resting place and, because bounce_ease stays at or below 1,
            // never drops past it.
            look.offset_y -= 0.12f * (1.0f - bounce_ease(p));
            break;
        case Anim::Typewriter:
            reveal(look, RevealMode::Typewriter, p, p);
            break;
        case Anim::Words:
            reveal(look, RevealMode::Words, p, p);
            break;
        case Anim::Rise:
            reveal(look, RevealMode::Rise, p, p);
            break;
        case Anim::PopLetters:
            reveal(look, RevealMode::PopLetters, p, p);
            break;
        case Anim::PopWords:
            reveal(look, RevealMode::PopWords, p, p);
            break;
        case Anim::Wipe:
            reveal(look, RevealMode::Wipe, p, q);
            // p decides whether the reveal is finished and whether it wins, while the eased q is
            // the fraction stored.
            break;
        case Anim::Draw:
            // The smaller draw value stays, so a later animation cannot undo what an earlier one
            // still hides.
            if (p < look.draw) look.draw = p;
            reveal(look, RevealMode::Wipe, p, q);
            break;
        case Anim::Glitch: {
            const float a = 1.0f - p;
            float o = std::min(5.0f * p, 1.0f);
            // During the first 30% the opacity may fall to a quarter, decided anew for each
            // fortieth of the progress.
            if (p < 0.3f && noise(std::floor(40.0f * p)) < 0.4f) o *= 0.25f;
            look.opacity *= o;
            // The jitter changes 24 times over the run. Adding 0.3 keeps its noise inputs apart
            // from the whole numbers used for the flicker.
            const float j = noise(std::floor(24.0f * p) + 0.3f);
            look.offset_x += (j - 0.5f) * 0.05f * a;
            look.glitch = keep_max(look.glitch, a);
            break;
        }
    }
}

double keyframed_value_at(const std::optional<core::KeyframeMap>& keyframes, double local,
                          std::string_view name, double fallback) {
    if (!keyframes) return fallback;
    const auto it = keyframes->find(std::string(name));
    if (it == keyframes->end()) return fallback;
    std::vector<core::KeyPoint> points;
    points.reserve(it->second.size());
    for (const core::Keyframe& k : it->second) points.push_back({k.t, k.v, true});
    // Sorts a copy, so stored keyframes may be in any order; the stable sort keeps those with
    // equal times in their stored order.
    std::stable_sort(points.begin(), points.end(),
                     [](const auto& a, const auto& b) { return core::total_less(a.time, b.time); });
    return core::keyframe_value_at(points, local).value_or(fallback);
}

}  // namespace tavelin::app
