// The Fit & Fill panel (how the picture sits in a frame of another shape: follow the face,
// black bars, a blurred copy behind it, or fill; a quarter turn; the blur's strength) and the
// Crop panel.
#include <cmath>

#include "brevel/click_notify.h"
#include "brevel/look_commands.h"
#include "inspector/sliders.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/core/project/clip_fit.h"
#include "tools/headline_layout.h"
#include "tools/reframe.h"
#include "tools/state.h"
#include "tools/tool_panel.h"

namespace tavelin::app {

namespace {

// A strength the user can pick: the name completes the chip's element id, and the amount is both
// written to the clips and compared to find the lit chip.
struct BlurChoice {
    const char* name;
    const char* label;
    double amount;
};
constexpr BlurChoice kBlur[] = {
    {"light", "Light", 0.012}, {"medium", "Medium", 0.022}, {"strong", "Strong", 0.04}};

// A rotation that is not finite shows as 0, because lround gives no defined result for it.
// Otherwise 89.6 reads "90°".
std::string whole_degrees(double degrees) {
    return std::to_string(std::lround(std::isfinite(degrees) ? degrees : 0.0)) + "\u00B0";
}

}  // namespace

// Progress is a fraction of the whole run, so 0.426 reads 43%. Without one the label is the plain
// command.
std::string follow_face_label(std::optional<double> progress) {
    if (!progress) return "Follow the face";
    return "Finding the face\u2026 " + std::to_string(std::lround(*progress * 100.0)) + "%";
}

// finish_reframe_job stores the note as a clip id with the edit revision of that moment. A later
// edit moves the revision on, so the note stops showing without anyone clearing it. It is also
// held back while the clip has "x" keyframes and a scale other than 1, since it is then following
// already.
bool shows_no_face_note(const Brevel& view, const core::MediaClip& clip) {
    if (!view.tools->no_face_note || view.tools->no_face_note->first != clip.id ||
        view.tools->no_face_note->second != view.edit_revision)
        return false;
    const bool following =
        core::Clip(clip).has_keyframes("x") && std::abs(clip.transform.scale - 1.0) >= 0.001;
    return !following;
}

// Works out from the clip which fit is in force, then builds the chips from that. The follow chip
// captures this clip's id; the other fits and the rotation act through the view at the time of the
// click.
void add_framing_section(ui::Box& panel, Brevel& view, const ToolClip& tool, ui::Ctx<Brevel>& cx) {
    const core::MediaClip& m = tool.clip;
    const double fill = core::clip_fill_scale(view.project, m);
    const double scale = m.transform.scale;
    const core::Json* blur = m.extra.find("blurFill");
    // Just a stored JSON true counts as blurred; a missing key or another value does not.
    const bool blurred = blur && *blur == core::Json(true);
    const bool unit = std::abs(scale - 1.0) < 0.001;
    // A picture of the frame's own shape has a fill scale of 1, where fitting and filling are the
    // same. Excluding unit scale lights the fit chip alone in that case.
    const bool filled = std::abs(scale - fill) < 0.001 && !unit;
    // Any "x" keyframes count, whether a face run or something else made them.
    const bool following = core::Clip(m).has_keyframes("x") && !unit;

    ui::Box fits = chip_row();
    if (tool.kind == core::AssetKind::Video) {
        // The slot is shared by the whole view, so the progress shows on this chip even when the
        // run is for another clip. A click meanwhile does nothing, as start_reframe returns while
        // the slot is taken.
        const bool running = view.tools->background_slots.face.state != SlotState::Empty;
        ui::Box c =
            tool_chip("framing-follow",
                      follow_face_label(running ? view.tools->face_follow_progress : std::nullopt),
                      following);
        c.on_click(on_click_notify(
            cx, [id = m.id](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& c) {
                start_reframe(v, {id}, false, c);
            }));
        fits.child(std::move(c));
    }
    // A blurred clip can also stand at scale 1, so blur is ruled out here to keep both chips from
    // lighting together.
    ui::Box fit = tool_chip("framing-fit", "Show everything (black bars)", !blurred && unit);
    fit.on_click(on_click_notify(cx, [](Brevel& v) { set_clip_framing(v, false); }));
    fits.child(std::move(fit));
    // Lit by the state of the whole project, not of this clip, because the layout covers the main
    // track.
    ui::Box layout =
        tool_chip("framing-layout", "Headline layout", headline_layout_on(view.project));
    attach_tip(layout,
               key_label("One click: the whole video in the middle with a blurred copy behind "
                         "it, a headline above and a call to action below (captions use the space "
                         "below if you have them). Best for wide videos and screen recordings in "
                         "a tall frame. Click again to take it off."));
    layout.on_click(on_click_notify(cx, [](Brevel& v) { apply_headline_layout(v); }));
    fits.child(std::move(layout));
    ui::Box blur_chip = tool_chip("framing-blur", "Blurred background", blurred);
    attach_tip(blur_chip,
               key_label("The whole picture stays visible, and the empty space around it is "
                         "filled with a soft, enlarged copy of it instead of black. Good for wide "
                         "videos and screen recordings in a tall frame."));
    blur_chip.on_click(on_click_notify(cx, [](Brevel& v) { apply_blur_fill(v); }));
    fits.child(std::move(blur_chip));
    ui::Box fill_chip = tool_chip("framing-fill", "Fill the frame (crops the sides)", filled);
    fill_chip.on_click(on_click_notify(cx, [](Brevel& v) { set_clip_framing(v, true); }));
    fits.child(std::move(fill_chip));
    panel.child(std::move(fits));

    panel.child(tool_divider());
    ui::Box rotate =
        tool_chip("framing-rotate",
                  "Rotate 90\u00B0 \u00B7 now " + whole_degrees(m.transform.rotation), false);
    rotate.self_align(ui::Align::Start);
    rotate.on_click(on_click_notify(cx, [](Brevel& v) { rotate_selected_clips(v); }));
    panel.child(std::move(rotate));

    if (blurred) {
        panel.child(tool_section_label("Blur"));
        ui::Box row = chip_row();
        const auto primary = selected_media_clip(view);
        // The strength is read from the primary selected clip rather than from the tool's. With
        // none selected, 0.022 lights Medium.
        const float amount = primary ? blur_fill_amount(primary->clip) : 0.022f;
        for (const BlurChoice& b : kBlur) {
            // The stored amount is a float and the choices are doubles: 0.022f differs from 0.022
            // by under a billionth, so an exact comparison would light nothing. The choices lie at
            // least 0.01 apart, so no two can match at once.
            ui::Box c = tool_chip(std::string("blur-amount-") + b.name, b.label,
                                  std::abs(amount - b.amount) < 0.0001);
            // The selection is read at the click, not at the build, and the amount goes to every
            // selected clip.
            c.on_click(on_click_notify(cx, [a = b.amount](Brevel& v) {
                set_blur_fill_amount(v, v.selected_clip_ids(), a);
            }));
            row.child(std::move(c));
        }
        panel.child(std::move(row));
    }
    if (shows_no_face_note(view, m))
        panel.child(ui::div()
                        .text_size(12)
                        .text_color(rgb(palette::text_muted))
                        .child(ui::text("No face found in this clip. Pick another fit, or drag "
                                        "the picture to place it.")));
}

// One slider row per edge in the order left, right, top, bottom, built from the clip as it is now;
// the reset goes through reset_crop.
void add_crop_section(ui::Box& panel, Brevel& view, const ToolClip& tool, ui::Ctx<Brevel>& cx) {
    const core::Clip clip(tool.clip);
    using S = InspectorSlider;
    for (S s : {S::CropLeft, S::CropRight, S::CropTop, S::CropBottom})
        panel.child(slider_row(view, s, clip, cx));
    ui::Box reset = tool_chip("crop-reset", "Reset", false);
    reset.self_align(ui::Align::Start);
    reset.on_click(on_click_notify(cx, [](Brevel& v) { reset_crop(v); }));
    panel.child(std::move(reset));
}

}  // namespace tavelin::app
