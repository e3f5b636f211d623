// The inspector's Colour tab: green screen, the look filter and colour sliders, the wheels'
// controls, the film look and the curves, top to bottom, drawn from the clip shown.
#include <array>
#include <string>

#include "brevel/click_notify.h"
#include "brevel/clip_records.h"
#include "brevel/look_commands.h"
#include "inspector/colour_commands.h"
#include "inspector/grading.h"
#include "inspector/inspector.h"
#include "inspector/saved_looks.h"
#include "inspector/sliders.h"
#include "library/analysis_results.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/media/look_presets.h"
#include "tools/tool_panel.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

// The chips below recognise these two presets by their colour alone. A click passes the whole
// preset on, its last two numbers included.
constexpr core::ChromaKey kGreenKey{0, 200, 60, 0.5f, 0.4f};
constexpr core::ChromaKey kBlueKey{20, 70, 220, 0.5f, 0.4f};

// Leaves the key's other values out of the comparison, so a green key whose strength was moved
// still shows as Green and not as Auto.
bool same_colour(const core::ChromaKey& a, const core::ChromaKey& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// The filters shown while the list is folded, besides the clip's own.
constexpr std::array<std::string_view, 11> kQuickFilters = {
    "cinematic", "warm",     "cool",   "vintage", "bw",    "vibrant",
    "fade",      "dramatic", "sunset", "moody",   "bright"};

// True for a filter that stays visible while the list is folded. A linear search is enough for so
// short a list.
bool quick_filter(std::string_view id) {
    for (auto q : kQuickFilters)
        if (q == id) return true;
    return false;
}

// code is what apply_film_look takes and selected_film_look returns; key only ends the chip's
// element id.
struct FilmLookChoice {
    std::uint8_t code;
    const char* key;
    const char* label;
};

// The codes must stay in step with the numbering given for apply_film_look in colour_commands.h,
// since the chosen chip is found by comparing them.
constexpr std::array<FilmLookChoice, 4> kFilmLooks = {{{0, "warm-print", "Warm Print"},
                                                       {1, "soft-film", "Soft Film"},
                                                       {2, "teal-orange", "Teal & Orange"},
                                                       {3, "classic-bw", "Classic B&W"}}};

// With an empty command no click handler is attached, which lets the caller add its own when the
// action also needs the UI context. A given command is copied into the handler, because the
// reference ends with this call.
Box plain_button(const char* id, const char* label, ui::Ctx<Brevel>& cx,
                 const std::function<void(Brevel&)>& command) {
    Box b = button(ui::ElementId(id), std::nullopt, label);
    b.text_color(rgb(0x9aa0ad));
    hover_bg_surface_text_bright(b);
    if (command) b.on_click(on_click_notify(cx, [command](Brevel& v) { command(v); }));
    return b;
}

Box hint(const char* text) {
    Box h = div();
    h.text_size(11).text_color(rgb(palette::text_dim));
    h.child(ui::text(text));
    return h;
}

// Off, Green and Blue carry the id of the clip shown and act on that clip, while Auto passes only
// the view and leaves the clip to detect_key_colour.
void green_screen_section(Brevel& view, Box& column, const core::Clip& clip, ui::Ctx<Brevel>& cx) {
    column.child(section_label("Green screen"));
    const auto key = read_clip_chroma_key(clip);
    Box section = div();
    section.col().gap(rem(0.5f));
    Box chips = chip_row();
    const std::string id = clip.id();
    Box off = choice_chip("key-off", "Off", !key);
    off.on_click(on_click_notify(cx, [id](Brevel& v) { set_chroma_key(v, id, std::nullopt); }));
    chips.child(std::move(off));
    // Nothing records that a key was detected: any key colour that is neither preset counts as
    // Auto. A key of 10, 190, 70 lights Auto, but a detected colour of exactly 0, 200, 60 lights
    // Green.
    const bool auto_key = key && !same_colour(*key, kGreenKey) && !same_colour(*key, kBlueKey);
    Box detect = choice_chip("key-auto", "Auto", auto_key);
    detect.on_click(on_click_notify(cx, [](Brevel& v) { detect_key_colour(v); }));
    chips.child(std::move(detect));
    for (const auto& [chip_id, label, preset] :
         {std::tuple{"key-green", "Green", kGreenKey}, std::tuple{"key-blue", "Blue", kBlueKey}}) {
        Box c = choice_chip(chip_id, label, key && same_colour(*key, preset));
        // The id and preset are captured by value, since the loop's list is gone by the time of a
        // click.
        c.on_click(on_click_notify(cx, [id, preset](Brevel& v) { set_chroma_key(v, id, preset); }));
        chips.child(std::move(c));
    }
    section.child(std::move(chips));
    // Without a key there is nothing for these sliders to adjust, so they appear only once one is
    // set.
    if (key) {
        section.child(slider_row(view, InspectorSlider::KeyStrength, clip, cx));
        section.child(slider_row(view, InspectorSlider::KeySoft, clip, cx));
    }
    column.child(std::move(section));
}

// Draws from the clip shown, but the filter and reset handlers pass only the view, so those
// commands pick the clips they change.
void colour_section(Brevel& view, Box& column, const core::Clip& clip, ui::Ctx<Brevel>& cx) {
    column.child(section_label("Colour"));
    column.child(div().row().child(look_save_chip("insp-look-save", cx)));
    const core::ClipLook look = clip_look(clip);
    Box chips = chip_row();
    Box none = choice_chip("insp-filter-none", "None", !look.filter);
    none.on_click(on_click_notify(cx, [](Brevel& v) { remove_clip_filter(v); }));
    chips.child(std::move(none));
    for (const auto& preset : media::look_presets()) {
        // With no filter set the optional is empty and equals no preset id, so only the None chip
        // is lit.
        const bool current = look.filter == preset.id;
        // While folded, a preset is skipped unless it is a quick filter or the clip's own. A clip
        // with a filter outside the quick list therefore still shows which one it has.
        if (!grading_state(view).more_filters && !quick_filter(preset.id) && !current) continue;
        Box c = choice_chip("insp-filter-" + preset.id, preset.name, current);
        // The id is copied into the handler, so a click does not depend on the preset list entry.
        c.on_click(on_click_notify(cx, [id = preset.id](Brevel& v) { set_clip_filter(v, id); }));
        chips.child(std::move(c));
    }
    chips.child(more_toggle_button("insp-filter-more", grading_state(view).more_filters, cx));
    column.child(std::move(chips));
    // Strength belongs to the filter, so its slider goes when the filter does.
    if (look.filter) column.child(slider_row(view, InspectorSlider::FilterStrength, clip, cx));
    for (InspectorSlider s :
         {InspectorSlider::Exposure, InspectorSlider::Contrast, InspectorSlider::Highlights,
          InspectorSlider::Shadows, InspectorSlider::Saturation, InspectorSlider::Temperature,
          InspectorSlider::Tint, InspectorSlider::Fade, InspectorSlider::Vignette})
        column.child(slider_row(view, s, clip, cx));
    Box reset = choice_chip("insp-colour-reset", "Reset colour", false);
    reset.self_align(ui::Align::Start);
    reset.on_click(on_click_notify(cx, [](Brevel& v) { reset_clip_colour(v); }));
    column.child(std::move(reset));
}

// The two colour jobs are started from here. They share one background slot, so starting either
// one replaces a job still running.
void wheels_section(Brevel& view, Box& column, const core::Clip& clip, ui::Ctx<Brevel>& cx) {
    column.child(section_label("Colour wheels"));
    Box section = div();
    section.col().gap(rem(0.5f));
    Box buttons = chip_row();
    // The label says Working for a running match job too, because colour_job_running looks at the
    // shared slot. The button stays clickable meanwhile. The empty command leaves the click to the
    // listener below.
    Box automatic = plain_button(
        "grade-auto", colour_job_running(view) ? "Working\u2026" : "Auto colour", cx, {});
    automatic.border(1, rgb(palette::border));
    attach_tip(automatic, key_label("Stretches the contrast and evens out a colour cast, as curves "
                                    "you can then adjust."));
    // auto_colour needs the context to start its background job, so this uses a plain listener,
    // which then has to call notify itself to have the new label drawn.
    automatic.on_click(cx.listener<ui::ClickEvent>(
        [](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            auto_colour(b, lcx);
            lcx.notify();
        }));
    buttons.child(std::move(automatic));
    Box match = plain_button("grade-match", "Match the clip before", cx, {});
    match.border(1, rgb(palette::border));
    attach_tip(match, key_label("Gives this clip the colour of the clip just before it, so two "
                                "cameras or two takes look alike."));
    match.on_click(cx.listener<ui::ClickEvent>(
        [](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            match_colour(b, lcx);
            lcx.notify();
        }));
    buttons.child(std::move(match));
    buttons.child(
        plain_button("grade-reset", "Reset wheels", cx, [](Brevel& v) { reset_grade_wheels(v); }));
    section.child(std::move(buttons));
    // A local copy that has to outlive the loop below, which takes pointers to its wheels.
    const core::Grade grade = grade_or_zero(clip);
    Box wheels = div();
    wheels.row().gap(rem(0.5f));
    // The index tells wheel_column which wheel it draws: 0 shadows, 1 mids, 2 highlights. It
    // follows the order of the list below, so reordering one without the other would mix up the
    // wheels.
    std::uint8_t n = 0;
    for (const core::Wheel* w : {&grade.shadows, &grade.mids, &grade.highlights})
        wheels.child(wheel_column(view, n++, w->x, w->y, cx));
    section.child(std::move(wheels));
    section.child(hint("Drag a wheel towards a colour. Double-click to centre it."));
    column.child(std::move(section));
    for (InspectorSlider s : {InspectorSlider::GradeShadows, InspectorSlider::GradeMids,
                              InspectorSlider::GradeHighlights})
        column.child(slider_row(view, s, clip, cx));
}

void film_look_section(Brevel& view, Box& column, const core::Clip& clip, ui::Ctx<Brevel>& cx) {
    column.child(section_label("Film look"));
    const core::Json* flag = clip.extra().find("cinematic");
    // The flag is checked for its type before it is read, so a missing entry, or a number such as
    // 1, counts as off.
    const bool on = flag && flag->is_boolean() && flag->get<bool>();
    Box row = div();
    row.row();
    Box cinematic = choice_chip("insp-cinematic", "Cinematic mode", on);
    attach_tip(cinematic, key_label("One click: the background behind the person goes softly out "
                                    "of focus, with a film grade, glow and grain."));
    cinematic.on_click(on_click_notify(cx, [](Brevel& v) { toggle_cinematic(v); }));
    row.child(std::move(cinematic));
    column.child(std::move(row));
    // This is read from the view, not from the clip passed in. When it is 255 no chip's code
    // matches and all four are unlit.
    const std::uint8_t chosen = selected_film_look(view);
    Box looks = chip_row();
    for (const FilmLookChoice& f : kFilmLooks) {
        Box c = choice_chip(std::string("insp-cinematic-look-") + f.key, f.label, chosen == f.code);
        // A second click on the chosen look takes it off.
        const std::uint8_t code = chosen == f.code ? kNoFilmLook : f.code;
        // The code is fixed when the chip is built. With look 2 chosen, chip 2 carries 255 and the
        // others carry their own codes, so the next render has to rebuild the handlers for the
        // toggle to keep working.
        c.on_click(on_click_notify(cx, [code](Brevel& v) { apply_film_look(v, code); }));
        looks.child(std::move(c));
    }
    column.child(std::move(looks));
    column.child(slider_row(view, InspectorSlider::Grain, clip, cx));
    column.child(slider_row(view, InspectorSlider::Glow, clip, cx));
}

// The channel, the scope kind and the scope data come from the view; the curve box is also given
// the clip.
void curves_section(Brevel& view, Box& column, const core::Clip& clip, ui::Ctx<Brevel>& cx) {
    column.child(section_label("Curves & scopes"));
    Box section = div();
    section.col().gap(rem(0.5f));
    Box row = div();
    row.row().gap(rem(0.25f)).items(ui::Align::Center);
    row.child(curve_channel_chips(view, cx));
    // An empty growing box takes up the spare width and pushes Reset to the far end of the row.
    row.child(div().grow(1));
    row.child(plain_button("curves-reset", "Reset", cx, [](Brevel& v) { reset_curves(v); }));
    section.child(std::move(row));
    section.child(curve_box(view, clip, cx));
    section.child(hint("Drag the line. Click to add a point, double-click one to remove it."));
    section.child(scope_chips(view, cx));
    // shown_scopes is called only when a scope is chosen, so with kNoScope no scope box is built.
    if (grading_state(view).scope_kind != kNoScope)
        section.child(video_scope_box(grading_state(view).scope_kind, shown_scopes(view)));
    column.child(std::move(section));
}

}  // namespace

// The order of the calls is the order on screen, as each section appends its own heading and rows
// to the same column.
void append_colour_tab(Brevel& view, Box& column, const core::Clip& clip, ui::Ctx<Brevel>& cx) {
    green_screen_section(view, column, clip, cx);
    colour_section(view, column, clip, cx);
    wheels_section(view, column, clip, cx);
    film_look_section(view, column, clip, cx);
    curves_section(view, column, clip, cx);
}

}  // namespace tavelin::app
