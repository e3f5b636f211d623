// The mask section's builders, and the background blur behind a person that the person finder
// cuts out: the mask the cinematic tool switches on and off.
#include "inspector/masks.h"

#include <algorithm>
#include <cmath>

#include "brevel/brevel.h"
#include "brevel/click_notify.h"
#include "brevel/clip_records.h"
#include "brevel/look_commands.h"
#include "inspector/inspector_rows.h"
#include "inspector/sliders.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/core/motion/media_motion.h"
#include "tavelin/media/probe.h"
#include "tools/state.h"  // the face-blur slot and the panel's More
#include "tools/tool_panel.h"
#include "tools/tracking.h"

namespace tavelin::app {

namespace {

// Tells the cinematic blur apart from other masks by shape, effect and invert alone, so one whose
// amount or feather has since been changed still counts. The mask from person_blur_mask counts
// too, because it comes from the same builder.
bool is_background_blur(const core::Mask& m) {
    return m.shape == core::MaskShape::Person && m.effect == core::MaskEffect::Blur && m.invert;
}

// The centre at 0.5 with width and height 1 covers the whole picture, and invert turns the blur
// onto what lies outside the person. Shape, effect and invert must stay in step with
// is_background_blur, or set_background_blur could no longer switch off the mask it made.
core::Mask background_blur_mask(float amount) {
    core::Mask m;
    m.shape = core::MaskShape::Person;
    m.effect = core::MaskEffect::Blur;
    m.invert = true;
    m.x = m.y = 0.5f;
    m.w = m.h = 1.0f;
    m.feather = 0.5f;
    m.amount = amount;
    return m;
}

constexpr const char* kDragNote =
    "Drag the yellow outline on the video to where you need it; pull its corner to resize.";

// The selected media clip's first mask.
std::optional<core::Mask> base_mask(const Brevel& view) {
    // No selection, an id no longer in the project and a clip that isn't media all read as "no
    // mask", so callers need only one test.
    if (!view.selected_clip) return std::nullopt;
    auto it = view.project.clips.find(*view.selected_clip);
    if (it == view.project.clips.end() || !it->second.as<core::MediaClip>()) return std::nullopt;
    return read_clip_mask(it->second);
}

// Works on a copy of the whole mask and hands all of it to set_mask_on_selected, so the fields a
// change leaves alone come from the first mask, or from a default one when there is none.
template <class F>
void change_base_mask(Brevel& view, F change) {
    core::Mask m = base_mask(view).value_or(core::Mask{});
    change(m);
    set_mask_on_selected(view, m);
}

ui::Box divider() {
    ui::Box d = ui::div();
    d.w(ui::px(1))
        .h(ui::px(24))
        .m(ui::Edges<ui::Len>{ui::px(0), ui::px(2), ui::px(0), ui::px(2)})
        .bg(rgb(palette::border));
    return d;
}

ui::Box tipped(ui::Box b, const char* tip) {
    attach_tip(b, key_label(tip));
    return b;
}

}  // namespace

ui::Box mask_choice_button(const std::string& id, std::string label, bool selected) {
    ui::Box b = tracking_choice_button(id, std::move(label), selected);
    hover_border_strong(b);
    return b;
}

core::Mask person_blur_mask() {
    return background_blur_mask(0.6f);
}

// Hide keeps what is inside the shape, so invert isn't set here as it is for the blur: the person
// stays and the rest goes.
core::Mask person_remove_mask() {
    core::Mask m;
    m.shape = core::MaskShape::Person;
    m.effect = core::MaskEffect::Hide;
    m.x = m.y = 0.5f;
    m.w = m.h = 1.0f;
    m.feather = 0.3f;
    m.amount = 0.6f;
    return m;
}

void set_mask_shape_ellipse(Brevel& view) {
    change_base_mask(view, [](core::Mask& m) { m.shape = core::MaskShape::Ellipse; });
}

void set_mask_shape_rect(Brevel& view) {
    change_base_mask(view, [](core::Mask& m) { m.shape = core::MaskShape::Rect; });
}

void set_mask_effect(Brevel& view, core::MaskEffect effect) {
    change_base_mask(view, [&](core::Mask& m) { m.effect = effect; });
}

void toggle_mask_invert(Brevel& view) {
    change_base_mask(view, [](core::Mask& m) { m.invert = !m.invert; });
}

// Shape and effect change together, so the mask is written once. Position and size stay as they
// were, which lets on_face_blur_found use this as its fallback when no face turns up.
void set_mask_blur_ellipse(Brevel& view) {
    change_base_mask(view, [](core::Mask& m) {
        m.shape = core::MaskShape::Ellipse;
        m.effect = core::MaskEffect::Blur;
    });
}

// Each lambda below builds one button and appends it to the result; the compact test at the end
// picks which of them run and in what order. Highlights follow the mask read here once, so a click
// shows only after the redraw it asks for.
std::vector<ui::Box> mask_section(Brevel& view, bool compact, ui::Ctx<Brevel>& cx) {
    using Shape = core::MaskShape;
    using Effect = core::MaskEffect;
    const auto m = base_mask(view);
    // False when there is no mask, so the tests passed in can take a mask for granted.
    const auto is = [&](auto test) { return m && test(*m); };
    std::vector<ui::Box> out;
    auto add = [&](ui::Box b, auto click) {
        b.on_click(on_click_notify(cx, click));
        out.push_back(std::move(b));
    };
    auto person_blur = [&] {
        add(tipped(mask_choice_button(
                       "mask-person-blur", "Blur background", is([](const core::Mask& k) {
                           // Invert isn't looked at, so a person blur flipped with the Invert
                           // button still lights this choice.
                           return k.shape == Shape::Person && k.effect == Effect::Blur;
                       })),
                   "Finds the person in every frame and blurs what's behind them, like portrait "
                   "mode."),
            [](Brevel& v) { set_mask_on_selected(v, person_blur_mask()); });
    };
    auto person_remove = [&] {
        add(tipped(mask_choice_button(
                       "mask-person-remove", "Remove background", is([](const core::Mask& k) {
                           return k.shape == Shape::Person && k.effect == Effect::Hide;
                       })),
                   "Keeps only the person, no green screen needed. Put another video or a photo on "
                   "the track below."),
            [](Brevel& v) { set_mask_on_selected(v, person_remove_mask()); });
    };
    // Never drawn as selected, since it starts a search rather than standing for a mask state.
    // Only its label shows progress, for as long as the face slot is in use.
    auto face = [&] {
        ui::Box b =
            tipped(mask_choice_button(
                       "mask-face",
                       face_blur_running(view) ? "Finding the face\u2026" : "Blur a face", false),
                   "Finds the face through the clip and keeps it blurred as it moves.");
        // The search needs the context to start its background task, and the clicks that add()
        // wraps receive only the view, so this button attaches its own listener.
        b.on_click(cx.listener<ui::ClickEvent>(
            [](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                // A press during a search does no harm: start_face_blur returns at once while the
                // slot is taken.
                start_face_blur(v, lcx);
                lcx.notify();
            }));
        out.push_back(std::move(b));
    };
    auto circle = [&] {
        add(mask_choice_button("mask-ellipse", "Circle",
                               is([](const core::Mask& k) { return k.shape == Shape::Ellipse; })),
            [](Brevel& v) { set_mask_shape_ellipse(v); });
    };
    if (compact) {
        person_blur();
        person_remove();
        face();
        circle();
    } else {
        person_blur();
        person_remove();
        out.push_back(divider());
        add(mask_choice_button("mask-none", "No mask", !m),
            [](Brevel& v) { set_mask_on_selected(v, std::nullopt); });
        circle();
        add(mask_choice_button("mask-rect", "Rectangle",
                               is([](const core::Mask& k) { return k.shape == Shape::Rect; })),
            [](Brevel& v) { set_mask_shape_rect(v); });
        out.push_back(divider());
        struct EffectButton {
            const char* id;
            const char* label;
            Effect effect;
        };
        // Without a mask none of these is lit, yet pressing one still works: set_mask_effect then
        // starts from a default mask. Each click copies its effect, because the list is gone by
        // the time the button is pressed.
        for (const EffectButton& e :
             {EffectButton{"mask-hide", "Show only inside", Effect::Hide},
              EffectButton{"mask-blur", "Blur inside", Effect::Blur},
              EffectButton{"mask-pixelate", "Pixelate inside", Effect::Pixelate},
              EffectButton{"mask-colour", "Colour inside only", Effect::Colour}})
            add(mask_choice_button(e.id, e.label, m && m->effect == e.effect),
                [effect = e.effect](Brevel& v) { set_mask_effect(v, effect); });
        add(mask_choice_button("mask-invert", "Invert", m && m->invert),
            [](Brevel& v) { toggle_mask_invert(v); });
        out.push_back(divider());
        face();
        out.push_back(render_mask_follow_button(view, cx));
    }
    // The hint is about dragging an outline, so it is left out for a person mask, whose shape is
    // found in the picture, and when there is no mask.
    if (m && m->shape != Shape::Person) {
        ui::Box note = ui::div();
        qa_tag(note, "mask-hint");
        note.text_size(11.5f).text_color(rgb(palette::text_muted)).child(ui::text(kDragNote));
        out.push_back(std::move(note));
    }
    return out;
}

void append_mask_section(Brevel& view, ui::Box& column, const core::Clip& clip,
                         ui::Ctx<Brevel>& cx) {
    column.child(section_label("Mask & blur"));
    ui::Box row = chip_row(true);
    for (ui::Box& b : mask_section(view, false, cx)) row.child(std::move(b));
    column.child(std::move(row));
    // The sliders follow the clip passed in, while the buttons above follow the view's selected
    // clip. Without a mask the section ends after the buttons.
    const auto mask = read_clip_mask(clip);
    if (!mask) return;
    using S = InspectorSlider;
    for (S s : {S::MaskX, S::MaskY, S::MaskW, S::MaskH, S::MaskSoft})
        column.child(slider_row(view, s, clip, cx));
    // Hide gets no amount slider; the other effects do.
    if (mask->effect != core::MaskEffect::Hide)
        column.child(slider_row(view, S::MaskAmount, clip, cx));
}

void add_mask_tool_section(ui::Box& panel, Brevel& view, bool compact, ui::Ctx<Brevel>& cx) {
    ui::Box row = chip_row(true);
    for (ui::Box& b : mask_section(view, compact, cx)) row.child(std::move(b));
    panel.child(std::move(row));
    // Advanced mode has no toggle here, so the caller's compact flag alone decides what is shown.
    if (!view.advanced_mode)
        panel.child(more_toggle_button("tool-more", view.tools->tool_panel_more, cx));
}

ui::Box tracking_choice_button(const std::string& id, std::string label, bool selected) {
    ui::Box b = tagged_div(ui::ElementId(id));
    b.py(ui::px(4))
        .px_(ui::px(9))
        .radius(6)
        .border(1, rgb(selected ? palette::accent : palette::border))
        .bg(selected ? rgba(palette::accent_tint) : rgb(palette::raised))
        .text_size(12)
        .cursor(ui::Cursor::PointingHand);
    b.child(ui::text(std::move(label)));
    return b;
}

namespace {

// The one slot that starting, finishing and the button's label share, which is why a view runs at
// most one face search at a time.
TaskSlot& face_slot(Brevel& view) {
    return view.tools->background_slots.face_blur;
}

constexpr double kWideAspect = 16.0 / 9.0;

// A face box held inside the picture: its size at most the picture, its centre far enough in
// that the whole box is on it (a face is about as wide as high).
media::FaceBox held_inside(media::FaceBox f, double aspect) {
    // Clamping alone would let a NaN through, so a size that isn't finite becomes 0 first. Size is
    // a fraction of the picture's height: 0.4 at 16/9 gives half_h 0.2 and half_w 0.1125, so a
    // centre at (0.05, 0.95) moves to (0.1125, 0.8).
    f.size = std::clamp(std::isfinite(f.size) ? f.size : 0.0, 0.0, 1.0);
    const double half_h = f.size / 2.0;
    // The cap matters for tall pictures. At 9/16 a size of 1 would give a half width of about
    // 0.89, and the clamp below would get a lower bound above its upper one, which std::clamp
    // doesn't allow.
    const double half_w = std::min(f.size / aspect / 2.0, 0.5);
    f.cx = std::clamp(std::isfinite(f.cx) ? f.cx : 0.5, half_w, 1.0 - half_w);
    f.cy = std::clamp(std::isfinite(f.cy) ? f.cy : 0.5, half_h, 1.0 - half_h);
    return f;
}

// Turns a time in the source file into a time within the clip. With source_in 10, duration 4 and
// speed 2 the clip plays source 10 to 18, so t = 16 falls at (18 - 16) / 2 = 1 when reversed.
// Forwards, the plain formula gives (16 - 10) / 2 = 3, used when clip_time_at_source has no
// answer.
double clip_time_of(const core::MediaClip& clip, double t) {
    // A speed of zero or less counts as 1, which keeps the divisions below finite.
    const double speed = clip.speed > 0 ? clip.speed : 1.0;
    if (clip.reversed.value_or(false)) return (clip.source_in + clip.duration * speed - t) / speed;
    return core::clip_time_at_source(clip, t).value_or((t - clip.source_in) / speed);
}

// Splits a face's size in two: the mask gets a fixed width and height from the median size, and
// the scale keyframes carry each spot's size relative to that median. The positions become
// keyframes of their own.
FaceMask face_track_to_mask(const media::FaceTrack& track, const core::MediaClip& clip, double vw,
                            double vh, double aspect) {
    std::vector<double> sizes;
    for (const auto& f : track) sizes.push_back(f.size);
    std::sort(sizes.begin(), sizes.end());
    // The median keeps a few badly measured boxes from setting the size of the whole blur. Sizes
    // 0.2, 0.3 and 0.5 give 0.3, hence scales of about 0.67, 1 and 1.67; an even count takes the
    // upper of the middle two.
    const double m = sizes.empty() ? 0.0 : sizes[sizes.size() / 2];
    struct Mapped {
        double time, x, y, scale;
    };
    // Face positions are fractions of the full picture, but the mask is placed on the cropped one.
    // With 0.2 cropped off the left and nothing off the right, vw is 0.8 and a centre at 0.5
    // becomes (0.5 - 0.2) / 0.8 = 0.375. A face in the cropped part lands outside 0 to 1 and is
    // left there.
    std::vector<Mapped> mapped;
    for (const auto& f : track)
        mapped.push_back({clip_time_of(clip, f.time), (f.cx - clip.crop.left) / vw,
                          (f.cy - clip.crop.top) / vh,
                          std::clamp(f.size / std::max(m, 0.001), 0.2, 5.0)});
    // A reversed clip turns the order of the times round, so the points are sorted again before
    // they become keyframes.
    std::stable_sort(mapped.begin(), mapped.end(),
                     [](const Mapped& a, const Mapped& b) { return a.time < b.time; });
    FaceMask out;
    for (const Mapped& p : mapped) {
        out.x.push_back({p.time, p.x, true});
        out.y.push_back({p.time, p.y, true});
        out.scale.push_back({p.time, p.scale, true});
    }
    out.mask.shape = core::MaskShape::Ellipse;
    out.mask.effect = core::MaskEffect::Blur;
    out.mask.invert = false;
    // The mask's own position matches its first keyframe; an empty track leaves the default.
    if (!mapped.empty()) {
        out.mask.x = float(mapped.front().x);
        out.mask.y = float(mapped.front().y);
    }
    // The median is a fraction of the height, so the width also divides by the aspect. Uncropped
    // at 16/9, a median of 0.3 gives a width of 0.3 * 1.4 / 1.78, about 0.24, and a height of
    // 0.48. Both factors are above 1, so the ellipse reaches past the face box.
    out.mask.w = float(std::clamp(m * 1.4 / aspect / vw, 0.05, 1.0));
    out.mask.h = float(std::clamp(m * 1.6 / vh, 0.05, 1.0));
    out.mask.feather = 0.35f;
    out.mask.amount = 0.8f;
    return out;
}

}  // namespace

// Every state but Empty counts as running, so the slot has to be emptied when a search ends, as
// on_face_blur_found does.
bool face_blur_running(const Brevel& view) {
    return view.tools->background_slots.face_blur.state != SlotState::Empty;
}

double face_blur_aspect(const core::Asset& asset) {
    const auto w = asset.width, h = asset.height;
    return w && h && *h != 0 ? double(*w) / double(*h) : kWideAspect;
}

std::vector<FaceMask> face_masks_for_clip(const core::MediaClip& clip,
                                          const std::vector<media::FaceTrack>& tracks,
                                          double aspect) {
    // The visible share of the picture is kept at 0.02 or more, so crops that meet in the middle
    // can't cause a division by zero later.
    const double vw = std::max(1.0 - clip.crop.left - clip.crop.right, 0.02);
    const double vh = std::max(1.0 - clip.crop.top - clip.crop.bottom, 0.02);
    std::vector<media::FaceTrack> held;
    for (const auto& track : tracks) {
        media::FaceTrack t;
        for (const auto& f : track) t.push_back(held_inside(f, aspect));
        held.push_back(std::move(t));
    }
    // Order decides the roles: the track with the most boxes becomes the main mask in
    // apply_face_blur_masks. Tracks of equal length keep the order the search gave them.
    std::stable_sort(held.begin(), held.end(),
                     [](const auto& a, const auto& b) { return a.size() > b.size(); });
    std::vector<FaceMask> out;
    for (const auto& t : held) out.push_back(face_track_to_mask(t, clip, vw, vh, aspect));
    return out;
}

void apply_face_blur_masks(Brevel& view, const std::string& clip_id,
                           const std::vector<media::FaceTrack>& tracks, double aspect) {
    view.edit([&](core::Project& p) {
        auto it = p.clips.find(clip_id);
        // The search ran in the background, so the clip may have been deleted since.
        if (it == p.clips.end() || !it->second.as<core::MediaClip>()) return;
        core::Clip& clip = it->second;
        const auto faces = face_masks_for_clip(*clip.as<core::MediaClip>(), tracks, aspect);
        // With no tracks the clip keeps whatever mask it had.
        if (faces.empty()) return;
        set_clip_mask_key(clip, std::nullopt);
        set_clip_mask_key(clip, faces.front().mask);
        clip.replace_keyframes("maskX", faces.front().x);
        clip.replace_keyframes("maskY", faces.front().y);
        clip.replace_keyframes("maskScale", faces.front().scale);
        core::Json more = core::Json::array();
        // The first face uses the plain key names and the others get a number: face n has
        // "maskX1", "maskX2" and so on for its keyframes and sits at index n - 1 of moreMasks. The
        // two must stay in step, or a mask would follow another face's path.
        for (std::size_t n = 1; n < faces.size(); ++n) {
            const std::string k = std::to_string(n);
            clip.replace_keyframes("maskX" + k, faces[n].x);
            clip.replace_keyframes("maskY" + k, faces[n].y);
            clip.replace_keyframes("maskScale" + k, faces[n].scale);
            more.push_back(core::json::to_value(faces[n].mask));
        }
        if (!more.empty()) (void)clip.set_extra("moreMasks", std::move(more));
    });
}

// With 2 faces, 40 spots and 3 of them empty, the text ends "No face was found at 3 of 40 spots"
// and the advice to check. A search without any face never gets here, as on_face_blur_found has
// its own message for that.
std::string face_blur_message(std::size_t faces, std::uint64_t spots, std::uint64_t empty) {
    std::string text = faces == 1 ? "Face" : std::to_string(faces) + " faces";
    text += " blurred, following through the clip.";
    if (empty > 0)
        text += " No face was found at " + std::to_string(empty) + " of " + std::to_string(spots) +
                " spots, so the blur may be off there: play through to check.";
    return text;
}

void start_face_blur(Brevel& view, ui::Ctx<Brevel>& cx) {
    TaskSlot& slot = face_slot(view);
    if (slot.state != SlotState::Empty || !view.selected_clip) return;
    const std::string id = *view.selected_clip;
    auto it = view.project.clips.find(id);
    if (it == view.project.clips.end()) return;
    const auto* m = it->second.as<core::MediaClip>();
    if (!m) return;
    auto a = view.project.assets.find(m->asset_id);
    if (a == view.project.assets.end()) return;
    // All that the worker needs is copied out here, so it never reads the project while the user
    // goes on editing.
    const std::string path = a->second.src;
    const double speed = m->speed > 0 ? m->speed : 1.0;
    const double start = m->source_in;
    // The search runs over source time, so the clip's length is multiplied by its speed: source_in
    // 10, duration 4 and speed 2 search from 10 to 18.
    const double end = m->source_in + m->duration * speed;
    const double aspect = face_blur_aspect(a->second);
    // Marked as running before the task is launched, so a second press is turned away.
    slot.state = SlotState::Running;
    slot.task = cx.background<media::FaceSearch>(
        [path, start, end] {
            media::lower_thread_priority();
            auto found = media::find_faces(path, start, end, 0.15);
            // A file that can't be read finds no face.
            return found ? std::move(*found) : media::FaceSearch{};
        },
        [id, aspect](Brevel& b, media::FaceSearch search, ui::Ctx<Brevel>& c) {
            on_face_blur_found(b, id, aspect, search);
            c.notify();
        });
    // Redraws now, so the button changes to its "Finding" label without waiting for the result.
    cx.notify();
}

void on_face_blur_found(Brevel& view, const std::string& clip_id, double aspect,
                        const media::FaceSearch& search) {
    TaskSlot& slot = face_slot(view);
    // The handle goes last: this runs inside the task it holds.
    ui::TaskHandle task = std::move(slot.task);
    // Emptied before the result is looked at, so the early return below also leaves the button
    // ready for another search.
    slot = TaskSlot{};
    // A clip deleted meanwhile takes no mask, but the search still says how it went.
    if (search.tracks.empty()) {
        view.show_status_str(
            "No face found in this clip. A blur is in the middle: drag the sliders to place it.");
        set_mask_blur_ellipse(view);
        return;
    }
    // Goes by the id remembered at the start, so the masks reach the searched clip even if another
    // is selected by now.
    apply_face_blur_masks(view, clip_id, search.tracks, aspect);
    view.show_status_str(face_blur_message(search.tracks.size(), search.frames_searched,
                                           search.frames_without_face));
}

void set_background_blur(Brevel& b, bool on, float amount) {
    if (!b.selected_clip) return;
    const std::string id = *b.selected_clip;
    // Only switching on can be refused. A background blur already there passes the test and is
    // replaced, which is how a new amount takes effect.
    if (auto it = b.project.clips.find(id); on && it != b.project.clips.end())
        if (auto mask = read_clip_mask(it->second); mask && !is_background_blur(*mask)) {
            b.show_status_str(
                "This clip has a mask you made, so the background blur wasn't added. Remove "
                "your mask first if you want it.");
            return;
        }
    b.edit([&](core::Project& p) {
        auto it = p.clips.find(id);
        if (it == p.clips.end() || !it->second.as<core::MediaClip>()) return;
        core::Clip& clip = it->second;
        if (on) {
            set_clip_mask_key(clip, background_blur_mask(amount));
        } else if (auto mask = read_clip_mask(clip); mask && is_background_blur(*mask)) {
            // Switching off removes only a mask that is_background_blur recognises; an ellipse the
            // user drew stays.
            set_clip_mask_key(clip, std::nullopt);
        }
        // Comes after both branches, so the flag is brought in line with the mask as it now
        // stands.
        sync_cinematic_flag(clip);
    });
}

}  // namespace tavelin::app
