/*
 * Builds one fixed element tree in which at() pins each widget to a position and view() collects
 * them on a black root. The ids given here are the keys by which a test finds a widget's bounds,
 * so renaming one breaks the lookup. The caller owns the scroll handle and passes the same one on
 * each render, because the list records its range there and the thumb is computed from it.
 */
#pragma once
// One view holding every widget of the UI kit in each of its states, at fixed places; shared
// by the gallery test and the program that shows it on a real screen.
#include "shell/buttons.h"
#include "shell/marks.h"
#include "shell/rail.h"
#include "shell/theme.h"
#include "ui/ui.h"

namespace tavelin::app::gallery {

// The lowest, rightmost item is the list area: 870 + 120 = 990 and 420 + 150 = 570, both within
// this size.
inline constexpr ui::Size kSize{1000, 640};

// Absolute placement takes the element out of the normal flow, so a widget that grows does not
// push its neighbours and their coordinates stay valid.
inline ui::AnyElement at(float x, float y, ui::AnyElement e) {
    return ui::AnyElement(ui::div().absolute().left(ui::px(x)).top(ui::px(y)).child(std::move(e)));
}

inline ui::AnyElement view(ui::ScrollHandle scroll) {
    ui::Box root = ui::div();
    root.size(ui::full()).bg(ui::Color::rgb(0)).text_color(rgb(palette::text_bright));
    root.child(at(100, 10, secondary_button("template-sample", "play", "Sample")));
    root.child(at(260, 10, primary_button("export-retry", std::nullopt, "Try again")));
    root.child(at(400, 10, danger_button("brand-reset-confirm", std::nullopt, "Reset kit")));
    root.child(at(560, 10, secondary_button("redo", "redo", "Redo")));

    root.child(at(100, 70, chip("chip-on", "Selected", true)));
    root.child(at(220, 70, chip("chip-off", "Plain", false)));
    root.child(at(340, 70, option_chip("option-on", "Option", true)));

    root.child(at(100, 120, icon_button("icon-on", "play", true)));
    root.child(at(150, 120, icon_button("icon-off", "play", false)));
    root.child(at(200, 120, toolbar_icon_button("ctx-split", "play", "Split", true)));
    root.child(at(280, 120, toolbar_icon_button("ctx-off", "play", "Off", false)));

    // The fixed heights keep the two rails apart: the first ends at 200 and the second starts at
    // 220. Both are narrower than 100 px, where the other widgets begin.
    ui::Box simple = rail_column(false);
    simple.h(ui::px(200));
    simple.child(rail_button(false, "rail-media", "play", "Media", true));
    simple.child(rail_button(false, "rail-audio", "play", "Audio", false));
    root.child(at(0, 0, ui::AnyElement(std::move(simple.id("rail-simple")))));
    ui::Box advanced = rail_column(true);
    advanced.h(ui::px(200));
    advanced.child(rail_button(true, "rail-text", "play", "Text", true));
    advanced.child(rail_button(true, "rail-more", "play", "More", false));
    root.child(at(0, 220, ui::AnyElement(std::move(advanced.id("rail-advanced")))));

    root.child(
        at(100, 200, ui::AnyElement(nav_item("nav-home", "play", "Home", true).w(ui::px(160)))));
    root.child(
        at(100, 250, ui::AnyElement(nav_item("nav-help", "play", "Help", false).w(ui::px(160)))));

    root.child(
        at(300, 200,
           ui::AnyElement(
               start_card("start-short", "play", "Short", "Featured", true).w(ui::px(220)))));
    root.child(
        at(540, 200,
           ui::AnyElement(
               start_card("start-blank", "play", "Blank project", "Plain", false).w(ui::px(220)))));

    root.child(at(780, 200, ui::AnyElement(logo_mark(100).id("logo"))));
    root.child(at(
        780, 320,
        ui::AnyElement(ui::div().id("placeholder").size(ui::px(80)).bg(placeholder_gradient(4)))));

    // A scrolled list whose thumb shows on its right edge.
    ui::Box list = ui::div();
    list.id("list").w(ui::px(120)).h(ui::px(150)).scroll_y(scroll).bg(rgb(palette::panel));
    // Content ten times as high as the 150 px list leaves 1500 - 150 = 1350 px to scroll.
    list.child(ui::div().h(ui::px(1500)));
    ui::Box area = ui::div();
    area.id("list-area").relative().w(ui::px(120)).h(ui::px(150)).child(std::move(list));
    // The thumb is a child of the area and not of the list, so it does not move with the scrolled
    // content. There may be no thumb, in which case the area holds just the list.
    if (auto thumb = scrollbar_thumb(scroll, "thumb")) area.child(std::move(*thumb));
    root.child(at(870, 420, ui::AnyElement(std::move(area))));
    return ui::AnyElement(std::move(root));
}

}  // namespace tavelin::app::gallery
