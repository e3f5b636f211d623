/*
 * Draws the inspector's slider rows and reads and writes the clip setting behind each. One table
 * gives a slider its id, label and number format, while small lookup functions map it to a field
 * of the clip, its look, mask or grade and return null when it belongs elsewhere. Reading and
 * writing both try these groups in turn until one answers. Looks, masks, grades, keys and effects
 * are worked on as copies, so a write must store the copy back. A row also records where its track
 * lies, which the drag code needs to turn a pointer position into a value.
 */
#include "inspector/sliders.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "brevel/click_notify.h"
#include "brevel/clip_records.h"
#include "inspector/state.h"
#include "qa/qa_registry.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/core/motion/keyframe_curve.h"
#include "tools/tool_panel.h"
#include "ui/measuring_canvas.h"

namespace tavelin::app {

namespace {

using S = InspectorSlider;
using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

// How a value is written beside its slider; slider_value_label has one case for each.
enum class ValueText : std::uint8_t { Offset, Percent, Seconds, Degrees, Times, SignedPercent };

struct SliderInfo {
    const char* id;
    const char* label;
    ValueText text;
};

// In the order of InspectorSlider.
constexpr std::array<SliderInfo, kInspectorSliderCount> kSliders{{
    {"slider-x", "Left / right", ValueText::Offset},
    {"slider-y", "Up / down", ValueText::Offset},
    {"slider-zoom", "Size", ValueText::Percent},
    {"slider-opacity", "Opacity", ValueText::Percent},
    {"slider-volume", "Volume", ValueText::Percent},
    {"slider-fade-in", "Fade in", ValueText::Seconds},
    {"slider-fade-out", "Fade out", ValueText::Seconds},
    {"slider-text-y", "Up / down", ValueText::Offset},
    {"slider-rotation", "Rotation", ValueText::Degrees},
    {"slider-crop-left", "Left edge", ValueText::Percent},
    {"slider-crop-right", "Right edge", ValueText::Percent},
    {"slider-crop-top", "Top edge", ValueText::Percent},
    {"slider-crop-bottom", "Bottom edge", ValueText::Percent},
    {"slider-speed", "Custom", ValueText::Times},
    {"slider-filter-strength", "Strength", ValueText::SignedPercent},
    {"slider-exposure", "Exposure", ValueText::SignedPercent},
    {"slider-contrast", "Contrast", ValueText::SignedPercent},
    {"slider-highlights", "Highlights", ValueText::SignedPercent},
    {"slider-shadows", "Shadows", ValueText::SignedPercent},
    {"slider-saturation", "Saturation", ValueText::SignedPercent},
    {"slider-temperature", "Warmth", ValueText::SignedPercent},
    {"slider-tint", "Tint", ValueText::SignedPercent},
    {"slider-fade", "Fade", ValueText::SignedPercent},
    {"slider-vignette", "Vignette", ValueText::SignedPercent},
    {"slider-key-strength", "Strength", ValueText::Percent},
    {"slider-key-soft", "Soft edges", ValueText::Percent},
    {"slider-mask-x", "Left / right", ValueText::Offset},
    {"slider-mask-y", "Up / down", ValueText::Offset},
    {"slider-mask-w", "Width", ValueText::Percent},
    {"slider-mask-h", "Height", ValueText::Percent},
    {"slider-mask-soft", "Soft edges", ValueText::Percent},
    {"slider-mask-amount", "Strength", ValueText::Percent},
    {"slider-grade-shadows", "Shadows level", ValueText::SignedPercent},
    {"slider-grade-mids", "Mid-tones level", ValueText::SignedPercent},
    {"slider-grade-highlights", "Highlights level", ValueText::SignedPercent},
    {"slider-grain", "Film grain", ValueText::Percent},
    {"slider-glow", "Glow", ValueText::Percent},
    {"slider-effect-strength", "Strength", ValueText::Percent},
}};

// The index is capped, so a value outside the enum gives the last entry instead of reading past
// the table.
const SliderInfo& info(InspectorSlider s) {
    return kSliders[std::min<std::size_t>(std::size_t(s), kSliders.size() - 1)];
}

// The keyframe list of a transform setting of a media clip, else none.
const char* transform_property(InspectorSlider s) {
    // These names are passed on to the clip's keyframe calls as they are. A setting named here is
    // handled before the field lookups and needs no entry in them.
    switch (s) {
        case S::X:
            return "x";
        case S::Y:
            return "y";
        case S::Scale:
            return "scale";
        case S::Opacity:
            return "opacity";
        case S::Rotation:
            return "rotation";
        default:
            return nullptr;
    }
}

// The keyframe controls of a row: the transform settings and volume of a media clip.
const char* keyed_property(InspectorSlider s, const core::Clip& clip) {
    if (!clip.as<core::MediaClip>()) return nullptr;
    // The mask position can follow keyframes too, but it isn't named here, so its rows get no
    // diamond.
    return s == S::Volume ? "volume" : transform_property(s);
}

// The diamond that adds or removes the setting's keyframe at the playhead, and the jumps to
// its neighbours while it has any.
Box keyframe_controls(const char* property, const core::Clip& clip, double playhead,
                      ui::Ctx<Brevel>& cx) {
    // The playhead as a time within the clip, held to its ends: for a clip at 5 s lasting 4 s, a
    // playhead at 12 s gives 4. The inner max keeps the clamp's upper bound from falling below its
    // lower one.
    const double tk = std::clamp(playhead - clip.start(), 0.0, std::max(clip.duration(), 0.0));
    const bool keyed = clip.has_keyframe_at(property, tk);
    Box controls = div();
    controls.row().items(ui::Align::Center).h(px(18)).shrink(0);
    Box diamond = tagged_div(ui::ElementId(std::string("key-") + property));
    diamond.w(px(16))
        .h(px(18))
        .row()
        .items(ui::Align::Center)
        .justify(ui::Justify::Center)
        .text_size(13)
        .line_height(ui::line_px(14))
        .cursor(ui::Cursor::PointingHand)
        .text_color(rgb(keyed ? palette::accent_light : palette::text_dim));
    hover_text_accent(diamond);
    diamond.child(ui::text(keyed ? "\u25C6" : "\u25C7"));
    attach_tip(diamond, key_label(keyed ? "Remove this setting's keyframe at the playhead"
                                        : "Add a keyframe: remember this setting at the playhead. "
                                          "With two or more, it changes smoothly between them."));
    // The property is copied into a string because the handler runs long after this call.
    diamond.on_click(on_click_notify(
        cx, [p = std::string(property)](Brevel& v) { toggle_property_keyframe(v, p); }));
    controls.child(std::move(diamond));
    // Each jump button is told whether there is a keyframe on its side of tk.
    if (clip.has_keyframes(property)) {
        const std::string name = property;
        controls.child(
            keyframe_jump_button(name, "key-prev-" + name, "\u2039",
                                 clip.adjacent_keyframe_time(name, false, tk).has_value(), 0, cx));
        controls.child(keyframe_jump_button(name, "key-next-" + name, "\u203A",
                                            clip.adjacent_keyframe_time(name, true, tk).has_value(),
                                            1, cx));
    }
    return controls;
}

// Text and caption clips keep their placement in the same kind of record. Null for other clips,
// which is how callers tell that the setting doesn't apply.
const core::Transform* text_transform(const core::Clip& clip) {
    if (const auto* t = clip.as<core::TextClip>()) return &t->transform;
    if (const auto* c = clip.as<core::CaptionClip>()) return &c->transform;
    return nullptr;
}

// The writable twin: the pointer leads into the clip, so a write through it needs no storing back.
core::Transform* text_transform(core::Clip& clip) {
    if (auto* t = clip.as<core::TextClip>()) return &t->transform;
    if (auto* c = clip.as<core::CaptionClip>()) return &c->transform;
    return nullptr;
}

// Points into the look the caller passed, which is a copy of the clip's. A write reaches the clip
// only through set_clip_look. Null means the setting isn't part of the look and the next group
// should be tried.
float* look_field(core::ClipLook& l, InspectorSlider s) {
    switch (s) {
        case S::FilterStrength:
            return &l.strength;
        case S::Exposure:
            return &l.adjust.exposure;
        case S::Contrast:
            return &l.adjust.contrast;
        case S::Highlights:
            return &l.adjust.highlights;
        case S::Shadows:
            return &l.adjust.shadows;
        case S::Saturation:
            return &l.adjust.saturation;
        case S::Temperature:
            return &l.adjust.temperature;
        case S::Tint:
            return &l.adjust.tint;
        case S::Fade:
            return &l.adjust.fade;
        case S::Vignette:
            return &l.adjust.vignette;
        default:
            return nullptr;
    }
}

// As look_field, for a copy of the mask. For MaskX and MaskY this is only the stored position;
// keyframes, where there are any, take precedence and are handled by the callers.
float* mask_field(core::Mask& m, InspectorSlider s) {
    switch (s) {
        case S::MaskX:
            return &m.x;
        case S::MaskY:
            return &m.y;
        case S::MaskW:
            return &m.w;
        case S::MaskH:
            return &m.h;
        case S::MaskSoft:
            return &m.feather;
        case S::MaskAmount:
            return &m.amount;
        default:
            return nullptr;
    }
}

// As look_field, for a copy of the grade, which also holds the grain and the glow.
float* grade_field(core::Grade& g, InspectorSlider s) {
    switch (s) {
        case S::GradeShadows:
            return &g.shadows.level;
        case S::GradeMids:
            return &g.mids.level;
        case S::GradeHighlights:
            return &g.highlights.level;
        case S::Grain:
            return &g.grain;
        case S::Glow:
            return &g.glow;
        default:
            return nullptr;
    }
}

// Const as the clip is, so reading a value needs no writable clip.
template <class Media>
auto clip_field(Media& m, InspectorSlider s) -> decltype(&m.fade_in) {
    // These are fields of the clip itself, so a write takes effect at once. Speed is here for
    // reading; set_slider_value returns before it would get this far.
    switch (s) {
        case S::FadeIn:
            return &m.fade_in;
        case S::FadeOut:
            return &m.fade_out;
        case S::CropLeft:
            return &m.crop.left;
        case S::CropRight:
            return &m.crop.right;
        case S::CropTop:
            return &m.crop.top;
        case S::CropBottom:
            return &m.crop.bottom;
        case S::Speed:
            return &m.speed;
        default:
            return nullptr;
    }
}

// An effect clip keeps its effect for a stretch of time under "rangeEffect".
const char* effect_key(const core::Clip& clip) {
    // The key has to match the reader used for the same clip, or a changed strength would land on
    // the other kind of effect.
    const auto* m = clip.as<core::MediaClip>();
    return m && m->asset_id == "adjustment-layer" ? "rangeEffect" : "effect";
}

double mask_coordinate(const core::Clip& clip, const char* list, double stored, double t) {
    // Keyframes win over the stored coordinate, which serves when the list is empty or gives no
    // value at t.
    const auto points = clip.keyframes_for_eval(list);
    if (points.empty()) return stored;
    return core::keyframe_value_at(points, t).value_or(stored);
}

// Rounded to nearest, an exact tie to the even neighbour.
double whole(double v) {
    // Goes by the current rounding mode, to nearest even unless something changed it: 2.5 gives 2
    // and 3.5 gives 4.
    return std::nearbyint(v);
}

std::string signed_whole(double v) {
    // The prefix carries the sign, so the number is printed without its own. Zero is shown as
    // "+0".
    const double r = whole(v);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%.0f", v < 0 ? "-" : "+", std::fabs(r));
    return buf;
}

}  // namespace

const char* slider_element_id(InspectorSlider slider) {
    return info(slider).id;
}

const char* slider_label(InspectorSlider slider) {
    return info(slider).label;
}

// t is counted from the clip's start. TextY is answered first because it belongs to text and
// caption clips, while all the other settings need a media clip and read as 0 without one. The
// order after that matches set_slider_value, so a slider shows the value it writes.
double slider_value_at(InspectorSlider s, const core::Clip& clip, double t) {
    if (s == S::TextY) {
        const core::Transform* tr = text_transform(clip);
        return tr ? tr->y : 0.0;
    }
    const auto* media = clip.as<core::MediaClip>();
    if (!media) return 0.0;
    // The value in force at t, so the slider follows the playhead along a keyframed setting.
    if (const char* property = transform_property(s)) return clip.value_at(property, t);
    if (s == S::Volume) return clip.volume_at(t);
    if (const double* field = clip_field(*media, s)) return *field;
    core::ClipLook look = clip_look(clip);
    if (float* field = look_field(look, s)) return *field;
    if (s == S::KeyStrength || s == S::KeySoft) {
        const auto key = read_clip_chroma_key(clip);
        // Without a chroma key the sliders rest at these positions. They are only shown:
        // set_slider_value doesn't create a key from them.
        if (!key) return s == S::KeyStrength ? 0.5 : 0.4;
        return s == S::KeyStrength ? key->strength : key->soft;
    }
    // A clip without a mask shows the default mask's values, the same ones a first change starts
    // from.
    core::Mask mask = read_clip_mask(clip).value_or(core::Mask{});
    // Both coordinates are asked for before mask_field, which would return the stored position and
    // miss the keyframes.
    if (s == S::MaskX) return mask_coordinate(clip, "maskX", mask.x, t);
    if (s == S::MaskY) return mask_coordinate(clip, "maskY", mask.y, t);
    if (float* field = mask_field(mask, s)) return *field;
    core::Grade grade = read_clip_grade(clip).value_or(core::Grade{});
    if (float* field = grade_field(grade, s)) return *field;
    if (s == S::EffectStrength) {
        const auto effect = media->asset_id == "adjustment-layer" ? read_clip_range_effect(clip)
                                                                  : read_clip_effect(clip);
        // With no effect on the clip the slider shows full strength.
        return effect ? effect->strength : 1.0;
    }
    return 0.0;
}

// Writes one setting at time t from the clip's start. The value is clamped here too, so callers
// other than the drag can't leave the range. Settings that the clip has no place for are ignored
// without a sign to the caller.
void set_slider_value(InspectorSlider s, core::Clip& clip, double value, double t) {
    const SliderRange r = inspector_slider_range(s, clip.duration());
    double v = std::clamp(value, r.min, r.max);
    if (s == S::Rotation) {
        // A turn near a quarter lands on it; any other on a whole degree.
        const double quarter = std::round(v / 90.0) * 90.0;
        v = std::fabs(v - quarter) < 3.0 ? quarter : std::round(v);
    }
    if (s == S::TextY) {
        core::Transform* tr = text_transform(clip);
        if (tr) tr->y = v;
        return;
    }
    auto* media = clip.as<core::MediaClip>();
    if (!media) return;
    if (const char* property = transform_property(s)) {
        // The clip decides how the value is stored for the time t; this function doesn't touch the
        // transform directly.
        clip.set_keyframed_value(property, t, v);
        return;
    }
    if (s == S::Volume) {
        clip.set_volume_at(t, v);
        // Moving the volume also lifts a mute, since the new level would otherwise not be heard.
        media->audio_muted = false;
        return;
    }
    // Has to stand before clip_field, which knows the speed and would let it be written straight
    // into the clip. The drag sets it through the project's set_clip_speed instead.
    if (s == S::Speed) return;
    if (double* field = clip_field(*media, s)) {
        *field = v;
        return;
    }
    core::ClipLook look = clip_look(clip);
    // An exposure of 0.02 is stored as 0, while 0.04 is kept. The filter strength is exempt, so a
    // filter can be set as faint as 0.02.
    if (float* field = look_field(look, s)) {
        // Colour settings this close to nothing are nothing, so the look can go away.
        *field = s != S::FilterStrength && std::fabs(v) < 0.03 ? 0.0f : float(v);
        set_clip_look(clip, look);
        return;
    }
    if (s == S::KeyStrength || s == S::KeySoft) {
        // Without a key there is nothing to strengthen: making one would key the picture out.
        auto key = read_clip_chroma_key(clip);
        if (!key) return;
        (s == S::KeyStrength ? key->strength : key->soft) = float(v);
        (void)clip.set_extra("chromaKey", core::json::to_value(*key));
        return;
    }
    // A clip without a mask starts from the default one, so moving any mask slider gives the clip
    // a mask.
    core::Mask mask = read_clip_mask(clip).value_or(core::Mask{});
    if (float* field = mask_field(mask, s)) {
        // Only the two coordinates have a keyframe list; for the other mask settings this is null
        // and the field is written.
        const char* list = s == S::MaskX ? "maskX" : s == S::MaskY ? "maskY" : nullptr;
        // Once a coordinate has keyframes, a change goes into the list at t and the stored
        // coordinate keeps its value. The first keyframe is never made here.
        if (list && clip.has_keyframes(list))
            clip.set_keyframe(list, t, v);
        else
            *field = float(v);
        (void)clip.set_extra("mask", core::json::to_value(mask));
        return;
    }
    // Starts from the default grade when there is none. The whole grade is stored again, so its
    // other settings must be carried along in this copy.
    core::Grade grade = read_clip_grade(clip).value_or(core::Grade{});
    if (float* field = grade_field(grade, s)) {
        *field = float(v);
        set_clip_grade(clip, grade);
        return;
    }
    if (s == S::EffectStrength) {
        // One key chooses both where the effect is read and where it is written back, which keeps
        // the two in step.
        const char* key = effect_key(clip);
        auto effect = std::string_view(key) == "rangeEffect" ? read_clip_range_effect(clip)
                                                             : read_clip_effect(clip);
        // A strength alone makes no effect, so without one nothing is stored.
        if (!effect) return;
        effect->strength = float(v);
        (void)clip.set_extra(key, core::json::to_value(*effect));
    }
}

// Turns the stored value into the text beside the slider. It only formats: the value isn't clamped
// to the slider's range.
std::string slider_value_label(InspectorSlider slider, double v) {
    char buf[48];
    switch (info(slider).text) {
        case ValueText::Offset:
            // The middle, 0.5, is shown as zero and the edges as 100 either way: 0.75 gives "+50"
            // and 0.05 gives "-90".
            return signed_whole((v - 0.5) * 200.0);
        case ValueText::SignedPercent:
            return signed_whole(v * 100.0);
        case ValueText::Percent:
            // Adding 0.0 turns a negative zero into a plain one, so a tiny negative value isn't
            // shown as "-0%". A size of 1.1875 reads "119%".
            std::snprintf(buf, sizeof buf, "%.0f%%", whole(v * 100.0) + 0.0);
            return buf;
        case ValueText::Seconds:
            std::snprintf(buf, sizeof buf, "%.1fs", v);
            return buf;
        case ValueText::Degrees:
            // The same trick as for percent: -0.4 rounds to negative zero and is shown without a
            // minus.
            std::snprintf(buf, sizeof buf, "%.0f\u00B0", whole(v) + 0.0);
            return buf;
        case ValueText::Times:
            std::snprintf(buf, sizeof buf, "%.2f\u00D7", v);
            return buf;
    }
    // Reached only with a format outside the enum, as every listed one returns above.
    return {};
}

void store_slider_bounds(Brevel& view, InspectorSlider slider, ui::Rect bounds) {
    // One rectangle is kept for each setting and replaced whenever it is measured again.
    // drag_inspector_slider looks it up by the same setting.
    view.inspector->slider_bounds[slider] = bounds;
}

ui::Box slider_row(Brevel& view, InspectorSlider slider, const core::Clip& clip,
                   ui::Ctx<Brevel>& cx) {
    const double value = slider_value_at(slider, clip, view.playhead - clip.start());
    const SliderRange range = inspector_slider_range(slider, clip.duration());
    // Where the knob stands: a volume of 0.5 in the range 0 to 2 is 25 percent along. The fades of
    // a clip without length have an empty range, which would divide by zero, so their knob stays
    // at the start.
    const double fraction =
        range.max > range.min ? std::clamp((value - range.min) / (range.max - range.min), 0.0, 1.0)
                              : 0.0;
    const float pct = float(fraction * 100.0);

    Box row = div();
    row.row().items(ui::Align::Center).gap(rem(0.5f)).text_size(12.5f);
    const char* property = keyed_property(slider, clip);
    Box label = div();
    // The label gives up some width when the keyframe controls follow it.
    label.w(px(property ? 70 : 86))
        .shrink(0)
        .text_color(rgb(palette::text_muted))
        .child(ui::text(slider_label(slider)));
    row.child(std::move(label));
    if (property) row.child(keyframe_controls(property, clip, view.playhead, cx));

    const char* id = slider_element_id(slider);
    Box track = tagged_div(id);
    track.flex1()
        .h(px(18))
        .relative()
        .col()
        .justify(ui::Justify::Center)
        .cursor(ui::Cursor::PointingHand);
    // Measures the track, not the thin rail, so the stored bounds are the area that takes the
    // press. The view is held weakly: the canvas doesn't keep it alive.
    track.child(ui::measuring_canvas([weak = cx.weak(), app = &cx.app(), slider](ui::Rect r,
                                                                                 ui::Window&) {
        weak.update(*app, [&](Brevel& b, ui::Ctx<Brevel>&) { store_slider_bounds(b, slider, r); });
    }));
    Box rail = div();
    rail.relative().w(ui::full()).h(px(4)).radius(9999).bg(rgb(palette::surface));
    // The filled part, from the left end up to the knob.
    rail.child(div()
                   .absolute()
                   .left(px(0))
                   .top(px(0))
                   .w(ui::pct(pct))
                   .h(ui::full())
                   .radius(9999)
                   .bg(rgb(palette::accent)));
    // The knob is 14 px wide, so the margin of -7 centres it on the value, and the top of -5
    // centres it on the 4 px rail: (4 - 14) / 2. At either end half of it reaches past the rail.
    rail.child(div()
                   .absolute()
                   .top(px(-5))
                   .left(ui::pct(pct))
                   .m(ui::Edges<ui::Len>{px(0), px(0), px(0), px(-7)})
                   .size(px(14))
                   .radius(9999)
                   .bg(rgb(palette::white)));
    track.child(std::move(rail));
    // Only the press is handled here. Its x is compared with the stored bounds, so both must be in
    // the same coordinates.
    track.on_down(ui::MouseButton::Left,
                  cx.listener<ui::MouseDownEvent>([slider](Brevel& b, const ui::MouseDownEvent& e,
                                                           ui::Window& w, ui::Ctx<Brevel>& lcx) {
                      begin_slider_drag(b, slider, e.position.x);
                      // The panel behind the track takes no part in the press.
                      w.stop_propagation();
                      lcx.notify();
                  }));
    row.child(std::move(track));

    Box shown = div();
    // A fixed width, right aligned, so the track beside it doesn't change length as the text does
    // during a drag.
    shown.w(px(44)).shrink(0).text_size(11).text_color(rgb(palette::text_dim));
    shown.style.text.align = ui::TextAlign::Right;
    // Shows the value as read, though the knob is held to the track: a size of 5 puts the knob at
    // the end and still reads "500%".
    shown.child(ui::text(slider_value_label(slider, value)));
    row.child(std::move(shown));
    return row;
}

}  // namespace tavelin::app
