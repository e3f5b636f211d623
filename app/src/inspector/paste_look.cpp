// The paste-look chooser and the paste itself: the user ticks which parts of the copied
// clip's look to bring over before anything changes.
#include "inspector/paste_look.h"

#include <cmath>

#include "brevel/brevel.h"
#include "inspector/looks_state.h"
#include "inspector/state.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/scrim.h"
#include "shell/theme.h"
#include "tavelin/core/edit/framing.h"
#include "tavelin/core/project/clip_fit.h"

namespace tavelin::app {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

namespace {

// These are positions in paste_parts() and in the array of ticks, so the order here must match
// that table, or a tick would paste a different part. The enum is unscoped so that its names can
// index directly.
enum PasteRow : std::size_t { Colour, Framing, CropPart, Sound, Speed, Transition };

constexpr std::array<std::string_view, 4> kColourKeys = {"look", "lut", "curves", "grade"};

// The source's fade, never more than half the target's length.
double fitted_fade(double source_fade, double target_duration) {
    // A 3 second fade pasted onto a 4 second clip becomes 2, so fade in and fade out never
    // overlap; on a 10 second clip it stays 3. A length that is NaN leaves the fade as it was.
    const double half = target_duration / 2.0;
    return std::isnan(half) ? source_fade : std::min(source_fade, half);
}

void paste_onto(core::Project& p, const std::string& id, const core::MediaClip& source,
                const std::array<bool, kPastePartCount>& parts) {
    // Speed goes first, before the clip is looked up, so the fades and framing below work with the
    // clip as the speed change leaves it.
    if (parts[Speed]) p.set_clip_speed(id, source.speed);
    auto it = p.clips.find(id);
    if (it == p.clips.end() || !it->second.as<core::MediaClip>()) return;
    core::MediaClip& target = *it->second.as<core::MediaClip>();
    if (parts[Colour])
        for (std::string_view key : kColourKeys) {
            // A key the source lacks is erased from the target, so the target ends up with the
            // source's colour and not a mix of both.
            if (const core::Json* v = source.extra.find(key))
                target.extra.put(std::string(key), *v);
            else
                target.extra.erase(key);
        }
    // Taken before the transform and crop are overwritten, because a paste of the crop alone needs
    // the scales that belonged to the old crop.
    const core::MediaClip old = target;
    if (parts[Framing]) target.transform = source.transform;
    if (parts[CropPart]) target.crop = source.crop;
    if (parts[Sound]) {
        target.volume = source.volume;
        target.audio_muted = source.audio_muted;
        target.fade_in = fitted_fade(source.fade_in, target.duration);
        target.fade_out = fitted_fade(source.fade_out, target.duration);
    }
    if (parts[Transition]) target.transition_in = source.transition_in;
    // Only one of the two may settle the scale. With framing ticked it is carried over from the
    // source, whether or not the crop came too; with the crop alone the target keeps its own
    // framing, refitted from its old scale, fill scale and fit scale.
    if (parts[Framing])
        core::carry_clip_framing(p, target, source);
    else if (parts[CropPart])
        core::refit_clip_scale(p, target, old.transform.scale, core::clip_fill_scale(p, old),
                               core::clip_fit_scale(p, old));
}

// The index i picks both the table entry and its tick, and the click handler captures nothing
// else. It flips the stored tick, and the redraw reads it back.
Box part_row(Brevel& b, ui::Ctx<Brevel>& cx, std::size_t i) {
    const PastePart& part = paste_parts()[i];
    const bool ticked = looks_state(b).paste_look_parts[i];
    const std::string id = "paste-part-" + std::string(part.key);
    Box row = div();
    row.id(id);
    qa_tag(row, id);
    row.row()
        .items(ui::Align::Center)
        .gap(px(10))
        .p(ui::Edges<ui::Len>{px(6), px(8), px(6), px(8)})
        .radius(6)
        .cursor(ui::Cursor::PointingHand);
    hover_bg_surface(row);
    Box tick = div();
    tick.w(px(18)).h(px(18)).shrink(0).radius(4).center().border(
        1, rgb(ticked ? palette::accent : palette::border_strong));
    if (ticked) {
        tick.bg(rgb(palette::accent));
        tick.child(ui::icon("check", 13, 13).color(rgb(palette::white)));
    }
    row.child(std::move(tick));
    row.child(div().text_size(13).child(ui::text(std::string(part.label))));
    row.on_click(cx.listener<ui::ClickEvent>(
        [i](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            flip_paste_part(v, i);
            lcx.notify();
        }));
    return row;
}

}  // namespace

// Built once and shared by the rows, the starting ticks and paste_onto's indexes. The last field
// says whether a part is ticked at the start.
const std::array<PastePart, kPastePartCount>& paste_parts() {
    static const std::array<PastePart, kPastePartCount> table = {{
        {"colour", "Colour and filter", true},
        {"framing", "Size, position and rotation", true},
        {"crop", "Crop", true},
        {"sound", "Volume and fades", false},
        {"speed", "Speed", false},
        {"transition", "Transition in", false},
    }};
    return table;
}

std::array<bool, kPastePartCount> paste_parts_at_start() {
    std::array<bool, kPastePartCount> on{};
    for (std::size_t i = 0; i < kPastePartCount; ++i) on[i] = paste_parts()[i].on_at_start;
    return on;
}

std::string paste_look_title(std::size_t targets) {
    if (targets == 1) return "Paste look onto this clip";
    return "Paste look onto " + std::to_string(targets) + " clips";
}

// Keeps the selected media clips and leaves out the copied one, which would only receive its own
// look. The title and the paste both use this, so they agree on the count. The lookup throws if a
// selected id isn't in the project.
std::vector<std::string> paste_look_targets(const Brevel& b) {
    const core::Clip* copied = b.inspector->copied_look ? &*b.inspector->copied_look : nullptr;
    std::vector<std::string> targets;
    for (const auto& id : b.selected_clip_ids())
        if ((!copied || id != copied->id()) && b.project.clips.at(id).as<core::MediaClip>())
            targets.push_back(id);
    return targets;
}

void close_paste_look_chooser(Brevel& b) {
    b.inspector->paste_look_chooser_open = false;
}

void flip_paste_part(Brevel& b, std::size_t part) {
    auto& parts = looks_state(b).paste_look_parts;
    // A position past the last part is ignored.
    if (part < kPastePartCount) parts[part] = !parts[part];
}

// While nothing is ticked a press does nothing and the chooser stays open.
void press_paste_look_apply(Brevel& b, bool enabled) {
    if (enabled) apply_paste_look(b);
}

void apply_paste_look(Brevel& b) {
    // Closed before the checks, so each early return below also leaves the chooser shut.
    b.inspector->paste_look_chooser_open = false;
    if (!b.inspector->copied_look || !b.inspector->copied_look->as<core::MediaClip>()) return;
    // The look is pasted from the stored copy, so later changes to the clip it came from don't
    // matter.
    const core::MediaClip source = *b.inspector->copied_look->as<core::MediaClip>();
    const std::array<bool, kPastePartCount> parts = looks_state(b).paste_look_parts;
    const std::vector<std::string> targets = paste_look_targets(b);
    // Clips deleted since, or only the copied one selected: nothing to change, no step.
    if (targets.empty()) return;
    // All the targets change inside one edit.
    b.edit([&](core::Project& p) {
        for (const auto& id : targets) paste_onto(p, id, source, parts);
    });
}

std::optional<Box> render_paste_look_chooser(Brevel& b, ui::Ctx<Brevel>& cx) {
    if (!b.inspector->paste_look_chooser_open) return std::nullopt;
    // The title counts what the paste will change, so it never promises a clip it skips.
    const std::size_t targets = paste_look_targets(b).size();

    Box card = div();
    card.id("paste-look");
    qa_tag(card, "paste-look-window");
    card.col().gap(rem(0.75f)).p(px(20)).w(px(380)).radius(10).bg(rgb(palette::raised));
    // A press on the card is the card's, never the scrim's.
    card.on_down(ui::MouseButton::Left,
                 [](const ui::MouseDownEvent&, ui::Window& w) { w.stop_propagation(); });
    card.on_click([](const ui::ClickEvent&, ui::Window& w) { w.stop_propagation(); });
    Box title = div();
    title.id("paste-look-title").weight(600).child(ui::text(paste_look_title(targets)));
    qa_tag(title, "paste-look-title");
    card.child(std::move(title));
    card.child(div()
                   .text_size(12)
                   .text_color(rgb(palette::text_muted))
                   .child(ui::text("Choose what to bring over from the copied clip.")));
    Box rows = div();
    rows.col().gap(px(2));
    for (std::size_t i = 0; i < kPastePartCount; ++i) rows.child(part_row(b, cx, i));
    card.child(std::move(rows));

    Box buttons = div();
    buttons.row().gap(rem(0.5f)).justify(ui::Justify::End);
    Box cancel = button("paste-look-cancel", std::nullopt, "Cancel");
    cancel.text_color(rgb(palette::text_muted));
    hover_bg_surface_text_bright(cancel);
    cancel.on_click(cx.listener<ui::ClickEvent>(
        [](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            close_paste_look_chooser(v);
            lcx.notify();
        }));
    const auto& parts = looks_state(b).paste_look_parts;
    // Worked out at each draw. Ticking a row asks for a redraw, so the button and the flag its
    // click handler holds are renewed together.
    const bool enabled = std::any_of(parts.begin(), parts.end(), [](bool on) { return on; });
    Box apply = primary_button("paste-look-apply", "palette", "Paste");
    // The button is only dimmed and still takes clicks; the flag passed to press_paste_look_apply
    // is what stops the paste.
    if (!enabled) apply.opacity(0.5f);
    apply.on_click(cx.listener<ui::ClickEvent>(
        [enabled](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            press_paste_look_apply(v, enabled);
            lcx.notify();
        }));
    buttons.child(std::move(cancel));
    buttons.child(std::move(apply));
    card.child(std::move(buttons));

    // A press outside the card closes the chooser as Cancel does: nothing is pasted, and the ticks
    // aren't reset here.
    return window_scrim(
        "paste-look-scrim", std::move(card),
        {.on_press = cx.listener<ui::MouseDownEvent>(
             [](Brevel& v, const ui::MouseDownEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                 close_paste_look_chooser(v);
                 lcx.notify();
             })});
}

}  // namespace tavelin::app
