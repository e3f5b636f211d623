// The format button and its menu: the current shape, the four shapes to choose and "Same as
// my video". In the top bar the menu drops down; under the stage it opens upwards.
#include "brevel/click_notify.h"
#include "brevel/home_builders.h"
#include "brevel/home_commands.h"
#include "qa/qa_registry.h"
#include "shell/theme.h"
#include "shell/tooltips.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;

// The frame shared by the preset rows and the "Same as my video" row. The id names the element, so
// each row needs its own: the preset rows add their aspect's label to "format-".
Box menu_row(const std::string& id) {
    Box row = tagged_div(ui::ElementId(id));
    row.row()
        .items(ui::Align::Center)
        .gap(px(12))
        .py(px(8))
        .px_(px(12))
        .radius(6)
        .cursor(ui::Cursor::PointingHand);
    hover_bg_surface(row);
    return row;
}

// The words take the width left between the picture and the check mark. The minimum width of 0
// lets them shrink below their natural width, so a long description does not push the check mark
// out of the row.
Box row_words(std::string title, const char* description) {
    Box words = div().col().flex1().min_w(px(0));
    words.child(div().text_size(12.5f).weight(500).child(ui::text(std::move(title))));
    words.child(div().text_size(11).text_color(rgb(palette::text_dim)).child(
        ui::text(description)));
    return words;
}

Box same_as_video_row(ui::Ctx<Brevel>& cx) {
    Box row = menu_row("format-same");
    // The margin and the border on one edge set this row off from the presets above it.
    row.m(ui::Edges<ui::Len>{px(4), px(0), px(0), px(0)})
        .border(ui::Edges<float>{1, 0, 0, 0}, rgb(palette::border));
    attach_tip(row, key_label("The frame takes the exact shape and frame rate of the selected "
                              "video (or the first one)."));
    // A dashed outline stands in for the swatch, as the shape depends on the video. The slot is 24
    // pixels wide as in the preset rows, so the titles line up.
    row.child(div().w(px(24)).shrink(0).center().child(
        div().w(px(18)).h(px(12)).radius(2).border(1, rgb(palette::text_muted),
                                                     ui::Stroke::Dashed)));
    row.child(row_words("Same as my video", "Its shape and frame rate"));
    // The menu closes even when there is no video to match; the status message then tells the user
    // what to do.
    row.on_click(on_click_notify(cx, [](Brevel& b) {
        b.match_project_format_to_video();
        b.home->format_menu_open = false;
    }));
    return row;
}

}  // namespace

Box format_choice_row(const FormatPreset& preset, core::Aspect current, bool compact,
                      ui::Ctx<Brevel>& cx) {
    // A project whose shape equals none of the presets, as one matched to a video may, shows no
    // row as selected.
    const bool selected = preset.aspect == current;
    Box row = menu_row("format-" + preset.aspect.label());
    if (selected) row.bg(rgb(palette::surface));
    row.child(div().w(px(24)).shrink(0).center().child(aspect_swatch(preset.aspect, 18)));
    row.child(row_words(compact ? preset.aspect.label() : std::string(preset.name),
                        preset.description));
    if (selected) row.child(ui::icon("check", 14, 14).color(rgb(palette::accent_light)));
    // A click on the selected row is not idle: change_project_format still clears the undecided
    // marks if they are set. The shape is captured by value, since the handler outlives the preset
    // reference.
    row.on_click(on_click_notify(cx, [a = preset.aspect](Brevel& b) {
        b.change_project_format(a);
        b.home->format_menu_open = false;
    }));
    return row;
}

Box render_format_button(Brevel& view, bool in_top_bar, bool compact, ui::Ctx<Brevel>& cx) {
    const core::Aspect current = view.project.settings.aspect;
    // The wrapper is relative so that the absolutely placed menu is positioned from the button,
    // not from the bar around it.
    Box wrapper = div().relative().shrink(0);
    Box button = tagged_div("format-button");
    button.row()
        .items(ui::Align::Center)
        .gap(px(8))
        .h(px(32))
        .px_(px(12))
        .radius(6)
        .border(1, rgb(palette::border))
        .bg(rgb(palette::raised))
        .text_size(12.5f)
        .cursor(ui::Cursor::PointingHand);
    hover_border_strong(button);
    attach_tip(button, key_label("Change the shape: vertical, square or widescreen"));
    button.child(aspect_swatch(current, 14));
    button.child(ui::text(format_label(current, compact)));
    button.child(div().text_color(rgb(palette::text_dim)).child(ui::text("\u25BE")));
    button.on_click(on_click_notify(
        cx, [](Brevel& b) { b.home->format_menu_open = !b.home->format_menu_open; }));
    wrapper.child(std::move(button));
    // A closed menu is not built at all, so the wrapper then holds just the button.
    if (!view.home->format_menu_open) return wrapper;

    Box menu = tagged_div("format-menu");
    menu.absolute().right(px(0)).w(px(260)).col().p(px(4)).radius(10).border(
        1, rgb(palette::border));
    menu.bg(rgb(palette::raised)).occlude();
    // The button is 32 pixels high, so an offset of 38 leaves a gap of 6 between it and the menu,
    // below it in the top bar and above it under the stage.
    if (in_top_bar)
        menu.top(px(38));
    else
        menu.bottom(px(38));
    menu.shadows({ui::Shadow{0, 10, 15, -3, ui::Color::rgba(0x0000001A)},
                  ui::Shadow{0, 4, 6, -4, ui::Color::rgba(0x0000001A)}});
    for (const FormatPreset& preset : format_presets())
        menu.child(format_choice_row(preset, current, compact, cx));
    menu.child(same_as_video_row(cx));
    wrapper.child(ui::deferred(std::move(menu), 2));
    return wrapper;
}

// Returns whether the menu was open, so a caller can tell if this call closed anything.
bool close_format_menu(Brevel& view) {
    return std::exchange(view.home->format_menu_open, false);
}

std::optional<Box> render_format_menu_catcher(Brevel& view, ui::Ctx<Brevel>& cx) {
    if (!view.home->format_menu_open || !view.project_open) return std::nullopt;
    // A press anywhere but on the menu closes it and goes no further.
    Box catcher = tagged_div("format-menu-catcher");
    // Covers the whole of its parent, so a press outside the menu lands here first.
    catcher.absolute().top(px(0)).left(px(0)).size(ui::full()).occlude();
    catcher.on_down(ui::MouseButton::Left,
                    cx.listener<ui::MouseDownEvent>([](Brevel& b, const ui::MouseDownEvent&,
                                                       ui::Window& w, ui::Ctx<Brevel>& lcx) {
                        w.stop_propagation();
                        b.home->format_menu_open = false;
                        // This listener is not wrapped in on_click_notify as the menu's clicks
                        // are, so it has to ask for the redraw itself.
                        lcx.notify();
                    }));
    return catcher;
}

}  // namespace tavelin::app
