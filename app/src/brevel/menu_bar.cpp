// The menu bar drawn inside the window, and the list of the menu that is open under it.
#include "brevel/home_builders.h"
#include "brevel/home_commands.h"
#include "qa/qa_registry.h"
#include "shell/theme.h"
#include "ui/measuring_canvas.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;

constexpr float kBarHeight = 30.0f;
// Measured from the top of the layer that holds the list, and two pixels less than the bar's
// height.
constexpr float kListTop = 28.0f;

}  // namespace

// A slot that was just added holds 0, so a title whose left edge really is 0 counts as not moved.
// The vector only grows here, and edges stored earlier for other titles are kept.
bool store_menu_title_x(Brevel& view, std::size_t index, ui::Rect bounds) {
    if (view.home->menu_title_x.size() <= index) view.home->menu_title_x.resize(index + 1, 0.0f);
    if (view.home->menu_title_x[index] == bounds.x) return false;
    view.home->menu_title_x[index] = bounds.x;
    return true;
}

std::vector<std::string> menu_titles(const std::vector<Menu>& menus) {
    std::vector<std::string> out;
    out.reserve(menus.size());
    for (const Menu& menu : menus) out.push_back(menu.name);
    return out;
}

// One title of the bar. The index ties its parts together: click and hover write it to open_menu,
// and the measuring canvas stores the title's left edge under it for render_open_menu to place the
// list.
Box menu_bar_title(const std::string& name, std::size_t index, bool open, ui::Ctx<Brevel>& cx) {
    Box title = div();
    title.id(ui::ElementId("menu", index))
        .relative()
        .h(px(24))
        .row()
        .items(ui::Align::Center)
        .px_(px(10))
        .radius(5)
        .cursor(ui::Cursor::PointingHand);
    if (open) title.bg(rgb(palette::surface));
    hover_bg_raised(title);
    qa_tag(title, "menu-", name);
    title.child(ui::text(name));
    title.on_click(cx.listener<ui::ClickEvent>(
        [index](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            // A click on the title of the open menu closes it; any other click opens this one,
            // also when no menu is open, since an empty optional equals no index.
            b.home->open_menu = b.home->open_menu == index ? std::nullopt : std::optional(index);
            lcx.notify();
        }));
    // This callback is handed no view, unlike the click listener, so it carries a weak handle and
    // the app to reach it.
    title.on_hover([weak = cx.weak(), app = &cx.app(), index](bool over, ui::Window&) {
        // Leaving a title changes nothing, so the menu stays open while the pointer moves down to
        // its list.
        if (!over) return;
        weak.update(*app, [&](Brevel& b, ui::Ctx<Brevel>& hcx) {
            // Moving along the bar with a menu open opens the one under the pointer.
            if (b.home->open_menu && *b.home->open_menu != index) {
                b.home->open_menu = index;
                hcx.notify();
            }
        });
    });
    title.child(
        ui::measuring_canvas([weak = cx.weak(), app = &cx.app(), index](ui::Rect r, ui::Window&) {
            weak.update(*app, [&](Brevel& b, ui::Ctx<Brevel>& mcx) {
                // The edge is stored in any case, but a redraw is asked for only when it moved and
                // a list is open to be placed by it. Without the first test, each drawing with a
                // menu open would ask for another.
                if (store_menu_title_x(b, index, r) && b.home->open_menu) mcx.notify();
            });
        }));
    return title;
}

// A separator returns early, which also keeps the empty action from being dereferenced further
// down.
Box menu_entry_row(const MenuItem& entry, ui::Ctx<Brevel>& cx) {
    if (entry.separator())
        return std::move(div()
                             .h(px(1))
                             .m(ui::Edges<ui::Len>::xy(px(0), ui::rem(0.25f)))
                             .bg(rgb(palette::border)));
    const std::string id = menu_item_id(entry.label);
    Box row = div();
    row.id(id).h(px(28)).row().items(ui::Align::Center).px_(px(10)).radius(5);
    qa_tag(row, id);
    Box label = div();
    label.flex1().child(ui::text(entry.label));
    row.child(std::move(label));
    // The shortcut is looked up in a window, so without one the row shows its label alone.
    if (ui::Window* w = cx.window())
        if (auto keys = menu_shortcut_text(*entry.action, *w))
            row.child(div()
                          .text_size(12)
                          .text_color(rgb(palette::text_dim))
                          .child(ui::text(std::move(*keys))));
    row.cursor(ui::Cursor::PointingHand);
    hover_bg_accent_tint(row);
    // The menu is closed and the focus handed to the view's own handle before the dispatch, so
    // whatever the action does finds no menu open. The action is captured by copy, because the
    // entry belongs to a list that lives only while the menu is being built.
    row.on_click(
        cx.listener<ui::ClickEvent>([action = entry.action](Brevel& b, const ui::ClickEvent&,
                                                            ui::Window& w, ui::Ctx<Brevel>& lcx) {
            b.home->open_menu.reset();
            w.focus(b.focus_handle);
            // The same road the entry's key takes.
            w.dispatch(action);
            lcx.notify();
        }));
    return row;
}

std::optional<Box> render_menu_bar(Brevel& view, ui::Ctx<Brevel>& cx) {
    if (!view.menu_bar_shown) return std::nullopt;
    Box bar = div();
    bar.id("menu-bar")
        .h(px(kBarHeight))
        .w(ui::full())
        .shrink(0)
        .row()
        .items(ui::Align::Center)
        .px_(px(4))
        .bg(rgb(palette::panel))
        .border(ui::Edges<float>{0, 0, 1, 0}, rgb(palette::border))
        .text_size(13);
    qa_tag(bar, "menu-bar");
    // Only names are needed here; render_open_menu fetches the entries itself when a menu is open.
    const auto titles = menu_titles(app_menus());
    for (std::size_t i = 0; i < titles.size(); ++i)
        bar.child(menu_bar_title(titles[i], i, view.home->open_menu == i, cx));
    return bar;
}

// Gives a full-size layer with two children: the scrim, which catches presses elsewhere, then the
// list above it.
std::optional<Box> render_open_menu(Brevel& view, ui::Ctx<Brevel>& cx) {
    if (!view.home->open_menu) return std::nullopt;
    const auto menus = app_menus();
    // The index was kept from an earlier event while the menus are built anew, so it is checked
    // before menus[i] is read.
    if (*view.home->open_menu >= menus.size()) return std::nullopt;
    const std::size_t i = *view.home->open_menu;
    Box layer = div();
    layer.absolute().top(px(0)).left(px(0)).size(ui::full());
    Box scrim = div();
    // Not occluding, so the bar's titles under it still follow the pointer.
    scrim.id("menu-scrim").absolute().top(px(0)).left(px(0)).size(ui::full());
    qa_tag(scrim, "menu-scrim");
    // A press outside the list only closes it.
    scrim.on_down(ui::MouseButton::Left,
                  cx.listener<ui::MouseDownEvent>([](Brevel& b, const ui::MouseDownEvent&,
                                                     ui::Window& w, ui::Ctx<Brevel>& lcx) {
                      b.home->open_menu.reset();
                      w.stop_propagation();
                      lcx.notify();
                  }));
    layer.child(std::move(scrim));
    // Until the title's edge has been stored, the list starts at 4, the bar's own side padding,
    // which is where the first title begins.
    const float left = i < view.home->menu_title_x.size() ? view.home->menu_title_x[i] : 4.0f;
    // The list does occlude, unlike the scrim, so a press on an entry is not taken for a press
    // outside, which would close the menu.
    Box list = div();
    list.id("menu-list")
        .absolute()
        .top(px(kListTop))
        .left(px(left))
        .min_w(px(250))
        .p(px(4))
        .col()
        .bg(rgb(palette::raised))
        .border(1, rgb(palette::border_strong))
        .radius(8)
        .text_size(13)
        .occlude();
    with_soft_shadow(list);
    qa_tag(list, "menu-list");
    for (const auto& entry : menus[i].items) list.child(menu_entry_row(entry, cx));
    layer.child(std::move(list));
    return layer;
}

}  // namespace tavelin::app
