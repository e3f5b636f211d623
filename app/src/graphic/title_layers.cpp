/*
 * Turns the text and caption clips showing at one moment into a list of layers for drawing. For
 * each clip the text, style and place are settled first and the animation is applied last, because
 * its length is measured on the final text. Diagram clips take another path and bring several
 * ready layers at once. The code here keeps nothing from one call to the next: motion, even the
 * random-looking kind, is worked out from the time within the clip.
 */
#include "graphic/title_layers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "export_dialog/dialog_widgets.h"
#include "graphic/diagram_layers.h"
#include "graphic/track_buckets.h"
#include "tavelin/core/records/graphic.h"
#include "tavelin/core/transcript/bleep_mask.h"
#include "text/text_anim.h"
#include "text/text_renderer.h"

namespace tavelin::app {

namespace {

using core::Anim;

// The sign is dropped, so -2.3 gives 0.3 and the result stays in [0, 1).
float fract(float v) {
    return std::abs(v - std::trunc(v));
}

float noise(float k) {
    return fract(std::sin(12.9898f * k) * 43758.5453f);
}

// Quick at first, then slowing: 0.5 gives 0.75. Callers clamp u to 0 … 1.
float ease_out(float u) {
    return 1.0f - (1.0f - u) * (1.0f - u);
}

// Runs after the entry and exit animations have filled the look, so it multiplies and adds to what
// they left rather than setting values.
void apply_loop(AnimatedLook& look, TitleLayer& layer, core::Loop loop, double local, double dur) {
    const auto tau = float(local);
    switch (loop) {
        case core::Loop::None:
            break;
        case core::Loop::Pulse:
            look.scale *= 1.0f + 0.05f * std::sin(2.0f * float(M_PI) * 1.3f * tau);
            break;
        case core::Loop::Float:
            look.offset_y += 0.008f * std::sin(2.0f * float(M_PI) * 0.45f * tau);
            break;
        case core::Loop::Wiggle:
            // Only the time is handed on here; the look is left as it was.
            layer.wiggle = tau;
            break;
        case core::Loop::Shake: {
            // The offset holds still within each twentieth of a time unit and then jumps, by at
            // most 0.003 either way. The added half below gives y its own noise, so the two axes
            // do not move in step.
            const float n = std::floor(20.0f * tau);
            look.offset_x += (noise(n) - 0.5f) * 0.006f;
            look.offset_y += (noise(n + 0.5f) - 0.5f) * 0.006f;
            break;
        }
        case core::Loop::Flicker: {
            // One draw per fifteenth of a time unit: 0.1 dims to 45 %, 0.25 to 80 %, and 0.3 or
            // more leaves the opacity alone.
            const float r = noise(std::floor(15.0f * tau));
            if (r < 0.18f)
                look.opacity *= 0.45f;
            else if (r < 0.3f)
                look.opacity *= 0.8f;
            break;
        }
        case core::Loop::Drift: {
            const float p = dur <= 0.001 ? 0.0f : float(std::clamp(local / dur, 0.0, 1.0));
            look.scale *= 1.0f + 0.03f * p;
            break;
        }
    }
}

// The animations, loop and accent of a layer whose text and style are final.
void animate(TitleLayer& layer, double local, double dur, bool editing,
             const std::vector<core::CaptionWord>* popping_words) {
    const core::TextStyle& st = layer.style;
    // Neither animation may take more than half the clip, so entry and exit never overlap: one of
    // 0.8 in a clip of 1 is cut to 0.5.
    auto span = [&](Anim a) { return std::min(anim_duration(a, layer.text), dur / 2); };
    // A clip being edited is held between the end of its entry and the start of its exit, so its
    // text is shown fully in. The halving above keeps lo from passing hi.
    if (editing) {
        const double lo = st.anim_in != Anim::None ? span(st.anim_in) : 0.0;
        const double hi = dur - (st.anim_out != Anim::None ? span(st.anim_out) : 0.0);
        local = std::max(lo, std::min(local, hi));
    }
    AnimatedLook look;
    // Both ratios mean "how far in": the entry's grows from 0 at the start, the exit's shrinks to
    // 0 at the end. With a length of 4 and an exit of 0.5, local 3.75 gives the exit 0.5.
    apply_anim(look, st.anim_in, float(local / std::max(0.001, span(st.anim_in))));
    apply_anim(look, st.anim_out, float((dur - local) / std::max(0.001, span(st.anim_out))));
    apply_loop(look, layer, st.motion, local, dur);
    float accent =
        ease_out(float(std::clamp(local / std::max(0.001, std::min(0.35, dur / 2)), 0.0, 1.0)));
    if (st.anim_out != Anim::None)
        accent *= ease_out(
            float(std::clamp((dur - local) / std::max(0.001, std::min(0.25, dur / 2)), 0.0, 1.0)));
    layer.accent_reveal = accent;
    // Here reveal counts words, each adding 0 to 1 over 0.18 from its own start: starts of 0, 0.5
    // and 1 at local 0.59 give 1.5. This replaces the look's own reveal.
    if (popping_words) {
        layer.reveal_mode = RevealMode::CaptionWords;
        float r = 0;
        for (const core::CaptionWord& w : *popping_words)
            r += float(std::clamp((local - w.start) / 0.18, 0.0, 1.0));
        layer.reveal = r;
    } else {
        layer.reveal_mode = look.reveal_mode;
        layer.reveal = look.reveal;
    }
    layer.blur = look.blur;
    layer.glitch = look.glitch;
    layer.draw = look.draw;
    // The place and opacity set by the caller are built upon, not replaced, so a second run on the
    // same layer would apply them twice.
    layer.x += look.offset_x;
    layer.opacity *= look.opacity;
    layer.scale = look.scale;
    layer.y_offset = look.offset_y;
}

}  // namespace

std::pair<double, double> text_clip_position_at(const core::TextClip& clip, double t) {
    const double local = t - clip.start;
    return {keyframed_value_at(clip.keyframes, local, "x", clip.transform.x),
            keyframed_value_at(clip.keyframes, local, "y", clip.transform.y)};
}

std::vector<TitleLayer> title_layers_at(const core::Project& project,
                                        const std::optional<std::string>& editing, double time) {
    // The end is exclusive: where one clip ends as the next starts, only the next shows. Clips of
    // other kinds give a null base and are dropped.
    const auto by_track = clips_per_track<core::Clip>(project, [time](const core::Clip& clip) {
        const auto* text = clip.as<core::TextClip>();
        const auto* caption = clip.as<core::CaptionClip>();
        const core::ClipBase* base = text ? static_cast<const core::ClipBase*>(text) : caption;
        return base && base->start <= time && time < base->end() ? &clip : nullptr;
    });
    std::vector<TitleLayer> out;
    // Tracks are walked from last to first, so the layers of track 0 end up last in the list.
    for (std::size_t i = project.tracks.size(); i-- > 0;) {
        if (project.tracks[i].hidden) continue;
        std::vector<const core::Clip*> here = by_track[i];
        if (here.size() > 1) sort_by_start(here, [](const core::Clip& c) { return c.start(); });
        for (const core::Clip* clip : here) {
            TitleLayer layer;
            if (const auto* t = clip->as<core::TextClip>()) {
                const double local = time - t->start;
                if (t->style.is_object() && t->style.contains("diagram")) {
                    auto parts = diagram_layers_at(*t, project.settings.aspect, local);
                    out.insert(out.end(), std::make_move_iterator(parts.begin()),
                               std::make_move_iterator(parts.end()));
                    continue;
                }
                layer.clip_id = t->id;
                layer.text = t->text;
                const auto [x, y] = text_clip_position_at(*t, time);
                layer.x = float(x);
                layer.y = float(y);
                // Rotation, opacity and counting from the clip are applied only when its style
                // holds a graphic.
                layer.style = *stage_text_style(*clip);
                if (layer.style.graphic) {
                    core::Graphic& g = *layer.style.graphic;
                    g.rotation = float(t->transform.rotation);
                    layer.opacity = float(std::clamp(t->transform.opacity, 0.0, 1.0));
                    if (g.count)
                        layer.text = format_counting_number(
                            layer.text, float(std::clamp(local / 1.5, 0.0, 1.0)));
                }
                if (layer.style.uppercase) layer.text = upper_case_text(layer.text);
                animate(layer, local, t->duration, editing && *editing == t->id, nullptr);
            } else {
                const auto* c = clip->as<core::CaptionClip>();
                const double local = time - c->start;
                layer.clip_id = c->id;
                // Searched from the end, so the latest word already begun wins; the small margin
                // absorbs rounding in the subtraction above.
                for (std::size_t w = c->words.size(); w-- > 0;)
                    if (c->words[w].start <= local + 0.000001) {
                        layer.active_word = std::uint32_t(w);
                        break;
                    }
                for (const std::string& w : core::mask_bleeped_words(project, *c)) {
                    if (!layer.text.empty()) layer.text += ' ';
                    layer.text += w;
                }
                layer.x = float(c->transform.x);
                layer.y = float(c->transform.y);
                layer.style = *stage_text_style(*clip);
                if (layer.style.uppercase) layer.text = upper_case_text(layer.text);
                animate(layer, local, c->duration, false,
                        layer.style.anim_in == Anim::PopWords ? &c->words : nullptr);
            }
            out.push_back(std::move(layer));
        }
    }
    return out;
}

// Counts the first number in the text up from zero and keeps what surrounds it: "$1,250.50 raised"
// at progress 0.5 is 87.5 % of the way and reads "$1,094.19 raised".
std::string format_counting_number(std::string_view target, float progress) {
    std::size_t start = 0;
    while (start < target.size() && !(target[start] >= '0' && target[start] <= '9')) ++start;
    if (start == target.size()) return std::string(target);
    auto digit = [&](std::size_t i) {
        return i < target.size() && target[i] >= '0' && target[i] <= '9';
    };
    std::size_t end = start;
    bool dot = false, commas = false;
    std::size_t decimals = 0;
    std::string plain;
    // A comma or point belongs to the number only with a digit after it, so the full stop in "Sold
    // 40." stays in the tail. A second point ends the number.
    while (end < target.size()) {
        const char ch = target[end];
        if (digit(end)) {
            plain += ch;
            if (dot) ++decimals;
        } else if (ch == ',' && !dot && digit(end + 1)) {
            commas = true;
        } else if (ch == '.' && !dot && digit(end + 1)) {
            dot = true;
            plain += '.';
        } else {
            break;
        }
        ++end;
    }
    // A number that cannot be written with its decimals stays as it is.
    if (decimals > 65535) return std::string(target);
    double value = 0;
    try {
        value = std::stod(plain);
    } catch (...) {
        value = 0;
    }
    // NaN is caught first, since the clamp would let it through.
    const float p = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
    const double shown = value * (1.0 - std::pow(1.0 - double(p), 3.0));
    std::string number;
    {
        // The first call only measures; the extra byte is for the terminator and is cut off again.
        const int n = std::snprintf(nullptr, 0, "%.*f", int(decimals), shown);
        number.resize(std::size_t(std::max(n, 0)) + 1);
        std::snprintf(number.data(), number.size(), "%.*f", int(decimals), shown);
        number.resize(std::size_t(std::max(n, 0)));
    }
    // Grouping is rebuilt for the current value, as it may have fewer digits than the target: 1094
    // gets a comma, 94 none.
    if (commas) {
        const std::size_t point = number.find('.');
        std::string whole = number.substr(0, point);
        const std::string rest = point == std::string::npos ? "" : number.substr(point);
        std::string grouped;
        const std::size_t digits = whole.size();
        for (std::size_t i = 0; i < digits; ++i) {
            if (i > 0 && (digits - i) % 3 == 0) grouped += ',';
            grouped += whole[i];
        }
        number = grouped + rest;
    }
    return std::string(target.substr(0, start)) + number + std::string(target.substr(end));
}

}  // namespace tavelin::app
