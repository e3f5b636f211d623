// Home: the ways to start, the recent projects as cards with their menu, and "Recently
// deleted" with its rows to bring a project back.
#include <algorithm>
#include <cmath>

#include "brevel/actions.h"
#include "brevel/click_notify.h"
#include "brevel/home_builders.h"
#include "brevel/home_commands.h"
#include "brevel/project_file.h"
#include "engine/state.h"
#include "export_dialog/dialog_widgets.h"
#include "help/state.h"
#include "qa/qa_registry.h"
#include "recording/commands.h"
#include "shell/buttons.h"
#include "shell/marks.h"
#include "shell/rail.h"
#include "shell/scrim.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/core/project/timestamp.h"
#include "text/state.h"
#include "ui/portal.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

// A new project of the kind, which opens the file window for its video.
ui::Handler<ui::ClickEvent> start_kind(ui::Ctx<Brevel>& cx, NewProjectRequest request) {
    // The request is captured by value because the click comes long after this call has returned.
    // This uses the plain listener, so it has to notify by itself.
    return cx.listener<ui::ClickEvent>(
        [request](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            b.start_new_project(request);
            lcx.notify();
        });
}

// Gives the row its look, with one id for both the element and the QA tag. It has no click
// handler: the caller must attach one.
Box project_menu_item(const char* id, std::string label) {
    Box row = div();
    row.id(id)
        .h(px(30))
        .row()
        .items(ui::Align::Center)
        .px_(px(6))
        .radius(6)
        .text_size(13)
        .cursor(ui::Cursor::PointingHand);
    hover_bg_surface(row);
    qa_tag(row, id);
    row.child(ui::text(std::move(label)));
    return row;
}

}  // namespace

// Rounds to whole seconds before splitting, so 59.6 becomes 60 and reads 01:00, not 00:60.
// Negative, infinite and NaN durations read 00:00. Minutes don't roll over into hours: 3725
// seconds gives 62:05.
std::string minutes_seconds_label(double seconds) {
    const double r = std::isfinite(seconds) ? std::round(std::max(seconds, 0.0)) : 0.0;
    // The cap keeps a huge duration within the range of long long, where the cast would otherwise
    // be undefined.
    const auto total = static_cast<long long>(std::min(r, 1e15));
    const long long m = total / 60, s = total % 60;
    std::string out = (m < 10 ? "0" : "") + std::to_string(m) + ":";
    return out + (s < 10 ? "0" : "") + std::to_string(s);
}

Box aspect_swatch(core::Aspect aspect, float size) {
    const auto [w, h] = aspect_fit(aspect, size);
    Box b = div();
    // Both sides are kept at 2 px or more, so a very narrow or very flat format still leaves room
    // for the 1 px border on either side.
    b.w(px(std::max(2.0f, w)))
        .h(px(std::max(2.0f, h)))
        .shrink(0)
        .radius(2)
        .border(1, rgb(palette::text_muted));
    return b;
}

// The index is used for element ids, tags and the placeholder colour, while the handlers go by the
// project's id. A card can therefore change place in the list without its clicks reaching another
// project.
Box recent_project_card(const ProjectSummary& project, std::size_t index,
                        const std::map<std::string, std::shared_ptr<const ui::Picture>>& covers,
                        std::int64_t now, ui::Ctx<Brevel>& cx) {
    Box card = div();
    card.id(ui::ElementId("recent", index))
        .w(px(150))
        .col()
        .gap(px(6))
        .cursor(ui::Cursor::PointingHand);
    qa_tag(card, "recent-", std::to_string(index));
    // The id is copied into the handler because project refers to an entry in a list that may be
    // replaced before the click comes.
    card.on_click(
        on_click_notify(cx, [id = project.id](Brevel& b, const ui::ClickEvent&, ui::Window&) {
            open_project_by_id(b, id);
        }));

    // Positioned as relative so that the picture, menu button and badge can be placed against its
    // edges. At 150 px wide, 266 px is close to a 9:16 frame (150 × 16 / 9 is 266.7). The gradient
    // shows as long as no picture covers it.
    Box cover = div();
    cover.relative()
        .w(px(150))
        .h(px(266))
        .radius(10)
        .border(1, rgb(palette::border))
        .bg(placeholder_gradient(static_cast<unsigned>(index)))
        .clip();
    // Covers are keyed by "project:" and the id. An entry may exist with a null picture, which
    // counts the same as no entry and leaves the gradient visible.
    if (!covers.empty())
        if (auto it = covers.find("project:" + project.id); it != covers.end() && it->second)
            cover.child(div()
                            .absolute()
                            .top(px(0))
                            .left(px(0))
                            .size(ui::full())
                            .child(ui::image(it->second, ui::Fit::Cover).size(ui::full())));

    // Added after the picture so that it lies over it. The fill 0x000000A6 is black at alpha 166
    // of 255, about 65 %, which keeps the dots readable on a bright cover.
    Box menu = div();
    menu.id(ui::ElementId("recent-menu", index))
        .absolute()
        .top(px(6))
        .right(px(6))
        .px_(rem(0.5f))
        .radius(6)
        .text_size(15)
        .bg(ui::Color::rgba(0x000000A6))
        .child(ui::text("\u2026"));
    hover_bg_scrim(menu);
    attach_tip(menu, key_label("Rename, duplicate or delete this project"));
    qa_tag(menu, "recent-menu-", std::to_string(index));
    menu.on_click(
        on_click_notify(cx, [id = project.id](Brevel& b, const ui::ClickEvent& e, ui::Window& w) {
            // The card under the button must not open the project.
            w.stop_propagation();
            // Records the project and the click's position; render_project_menu reads them on the
            // next render and moves the menu inside the window if needed.
            b.home->project_menu = ProjectMenuTarget{id, e.position.x, e.position.y};
        }));
    cover.child(std::move(menu));

    Box badge = div();
    badge.absolute()
        .right(px(6))
        .bottom(px(6))
        .px_(rem(0.375f))
        .radius(4)
        .text_size(11)
        .bg(ui::Color::rgba(0x000000A6))
        .child(ui::text(minutes_seconds_label(project.duration)));
    cover.child(std::move(badge));
    card.child(std::move(cover));

    card.child(div().text_size(12.5f).nowrap().ellipsis().child(ui::text(project.name)));
    card.child(div()
                   .text_size(11)
                   .text_color(rgb(palette::text_dim))
                   .child(ui::text(relative_time_label(project.updated, now))));
    return card;
}

// A deleted project can't be opened from here: the row itself takes no click, and its button
// brings the project back first.
Box recently_deleted_row(const ProjectSummary& project, std::size_t index, ui::Ctx<Brevel>& cx) {
    Box row = div().row().gap(rem(0.75f)).items(ui::Align::Center);
    row.child(div().text_size(12.5f).child(ui::text(project.name)));
    Box back = secondary_button(ui::ElementId("restore", index), std::nullopt, "Bring back");
    qa_tag(back, "restore-", std::to_string(index));
    // The handler owns its copy of the id, since restore_project moves the entry out of the very
    // list that project refers to.
    back.on_click(on_click_notify(cx, [id = project.id](Brevel& b, const ui::ClickEvent&,
                                                        ui::Window&) { restore_project(b, id); }));
    row.child(std::move(back));
    return row;
}

// Three projects in a closed list give a right-pointing triangle and "Recently deleted (3)"; an
// open list gets a downward one.
std::string recently_deleted_label(std::size_t count, bool expanded) {
    return std::string(expanded ? "\u25BE" : "\u25B8") + " Recently deleted (" +
           std::to_string(count) + ")";
}

Box quick_start_chip(std::size_t index, ui::Ctx<Brevel>& cx) {
    static const std::pair<const char*, core::Aspect> kChips[] = {
        {"Short / Reel", core::Aspect::preset(core::Aspect::Kind::Portrait)},
        {"YouTube video", core::Aspect::preset(core::Aspect::Kind::Landscape)},
    };
    // An index past the table falls back to the last entry, so 5 shows the "YouTube video" chip,
    // though its element id and tag still say 5. The table is static, so these references stay
    // valid.
    const auto& [label, aspect] = kChips[std::min<std::size_t>(index, 1)];
    Box chip = div();
    chip.id(ui::ElementId("quick", index))
        .row()
        .items(ui::Align::Center)
        .gap(px(8))
        .p(ui::Edges<ui::Len>{rem(0.5f), rem(0.75f), rem(0.5f), rem(0.75f)})
        .radius(8)
        .border(1, rgb(palette::border))
        .bg(rgb(palette::panel))
        .text_size(12.5f)
        .cursor(ui::Cursor::PointingHand);
    hover_border_strong_bg_raised(chip);
    qa_tag(chip, "quick-", std::to_string(index));
    chip.child(aspect_swatch(aspect, 16));
    chip.child(ui::text(label));
    // The aspect goes into the request by value, so the project starts in the same format as the
    // swatch shows.
    chip.on_click(
        start_kind(cx, NewProjectRequest{NewProjectRequest::Kind::AspectThenAdd, aspect}));
    return chip;
}

namespace {

Box side_navigation(ui::Ctx<Brevel>& cx) {
    Box nav = div();
    nav.w(px(232))
        .shrink(0)
        .h(ui::full())
        .col()
        .gap(px(4))
        .py(px(16))
        .px_(px(12))
        .bg(rgb(palette::panel))
        .border(ui::Edges<float>{0, 1, 0, 0}, rgb(palette::border));
    Box brand = div().row().items(ui::Align::Center).gap(px(8)).weight(600);
    brand.p(ui::Edges<ui::Len>{px(0), px(8), px(20), px(8)});
    brand.child(logo_mark(28));
    brand.child(ui::text("Tavelin"));
    nav.child(std::move(brand));
    // Marked as the current page and given no click handler, since this navigation is drawn on
    // Home itself.
    nav.child(nav_item("nav-home", "home", "Home", true));
    // Each entry names its flag through a function instead of a reference, because the Brevel to
    // change is known only at the time of the click. Lambdas without captures convert to such a
    // pointer, so these can't capture anything.
    struct Item {
        const char* id;
        const char* icon;
        const char* label;
        // The flags live in different areas' state.
        bool& (*flag)(Brevel&);
    };
    for (const Item& item :
         {Item{"nav-templates", "grid", "Templates",
               [](Brevel& b) -> bool& { return b.text->template_picker_open; }},
          Item{"nav-brand", "palette", "Brand kit",
               [](Brevel& b) -> bool& { return b.text->brand_kit_open; }},
          Item{"nav-help", "help", "Help", [](Brevel& b) -> bool& { return b.help->help_open; }}}) {
        Box entry = nav_item(item.id, item.icon, item.label, false);
        // Copies the function pointer, not the Item, which lives only as long as the loop. The
        // click just sets the flag to true; a second click doesn't close what it opened.
        entry.on_click(on_click_notify(cx, [flag = item.flag](Brevel& b, const ui::ClickEvent&,
                                                              ui::Window&) { flag(b) = true; }));
        nav.child(std::move(entry));
    }
    return nav;
}

// The first two cards start a project request at once. The other two only set a flag that opens a
// further choice, so no project exists yet after their click.
Box start_cards(ui::Ctx<Brevel>& cx) {
    Box row = div().row().gap(px(16)).w(ui::full()).max_w(px(1040));
    auto card = [&](const char* id, const char* icon, const char* title, const char* text,
                    bool featured) {
        Box c = start_card(id, icon, title, text, featured);
        // Equal flex shares with a zero minimum width keep the four cards the same width, however
        // long the text in one of them is.
        c.flex1().min_w(px(0));
        return c;
    };
    Box shorts = card("start-short", "wand", "Turn a video into a Short",
                      "Pick a video. We make it vertical, add captions and cut the pauses. You "
                      "fine-tune.",
                      true);
    // The aspect is left at its default here; the kind alone tells start_new_project what to make.
    shorts.on_click(start_kind(cx, {NewProjectRequest::Kind::Short, {}}));
    row.child(std::move(shorts));
    Box moments = card("start-moments", "scissors", "Long video \u2192 several Shorts",
                       "Pick a podcast, interview or stream. We find the best moments and make "
                       "each one a captioned Short.",
                       false);
    moments.on_click(start_kind(cx, {NewProjectRequest::Kind::BestMoments, {}}));
    row.child(std::move(moments));
    Box from_template = card("start-template", "layout", "Start from a template",
                             "Podcast clip, talking head, listicle, interview\u2026 Swap in your "
                             "video.",
                             false);
    from_template.on_click(on_click_notify(cx, [](Brevel& b, const ui::ClickEvent&, ui::Window&) {
        b.text->template_picker_open = true;
    }));
    row.child(std::move(from_template));
    Box blank = card("start-blank", "plus", "Blank project",
                     "An empty timeline. Bring your own clips, photos and music.", false);
    blank.on_click(on_click_notify(cx, [](Brevel& b, const ui::ClickEvent&, ui::Window&) {
        b.home->format_chooser_open = true;
    }));
    row.child(std::move(blank));
    return row;
}

Box quick_starts(ui::Ctx<Brevel>& cx) {
    Box row = div().row().wrap().items(ui::Align::Center).gap(px(8)).max_w(px(1040));
    row.m(ui::Edges<ui::Len>{px(16), px(0), px(0), px(0)});
    row.child(div()
                  .text_size(12.5f)
                  .text_color(rgb(palette::text_muted))
                  .m(ui::Edges<ui::Len>{px(0), px(4), px(0), px(0)})
                  .child(ui::text("Quick start:")));
    // The count matches the chip table in quick_start_chip. A higher one would repeat the last
    // chip, because the index is clamped there.
    for (std::size_t i = 0; i < 2; ++i) row.child(quick_start_chip(i, cx));
    Box screen = tagged_div("quick-screen");
    screen.row()
        .items(ui::Align::Center)
        .gap(px(8))
        .py(px(8))
        .px_(px(12))
        .radius(8)
        .border(1, rgb(palette::border))
        .bg(rgb(palette::panel))
        .text_size(12.5f)
        .cursor(ui::Cursor::PointingHand);
    hover_border_strong_bg_raised(screen);
    screen.child(div().w(px(10)).h(px(10)).radius(9999).bg(rgb(palette::danger)));
    screen.child(ui::text("Record your screen"));
    // Uses the plain listener because open_recording_setup needs the context, which the
    // on_click_notify callbacks don't receive.
    screen.on_click(
        cx.listener<ui::ClickEvent>([](Brevel& b, const ui::ClickEvent&, ui::Window&,
                                       ui::Ctx<Brevel>& lcx) { open_recording_setup(b, lcx); }));
    row.child(std::move(screen));
    return row;
}

Box pick_area(ui::Ctx<Brevel>& cx) {
    Box area = tagged_div("home-drop-area");
    area.m(ui::Edges<ui::Len>{px(16), px(0), px(0), px(0)})
        .w(ui::full())
        .max_w(px(1040))
        .h(px(64))
        .shrink(0)
        .row()
        .center()
        .gap(px(8))
        .radius(10)
        .border(1, rgb(palette::border_strong), ui::Stroke::Dashed)
        .text_size(13)
        .text_color(rgb(palette::text_muted))
        .cursor(ui::Cursor::PointingHand);
    hover_border_accent_text_bright(area);
    area.child(ui::icon("plus", 16, 16).color(rgb(palette::text_muted)));
    area.child(ui::text("Drop a video here"));
    area.child(div().text_color(rgb(palette::text_dim)).child(ui::text("or click to choose one")));
    // Makes the same request as the "Turn a video into a Short" card, so the two have to be
    // changed together.
    area.on_click(start_kind(cx, {NewProjectRequest::Kind::Short, {}}));
    return area;
}

Box recent_header(ui::Ctx<Brevel>& cx) {
    Box head = div().row().items(ui::Align::End).gap(px(12)).w(ui::full()).max_w(px(1040));
    head.m(ui::Edges<ui::Len>{px(48), px(0), px(12), px(0)});
    Box words = div().col().gap(px(2));
    words.child(div().weight(600).child(ui::text("Recent projects")));
    words.child(
        div()
            .text_size(12)
            .text_color(rgb(palette::text_dim))
            .child(ui::text(
                "Saved automatically as you work. Click one to carry on where you left off.")));
    head.child(std::move(words));
    // An empty stretching box takes up the free width and pushes the open button to the right
    // edge.
    head.child(div().flex1());
    Box open = tagged_div("home-open-file");
    open.row()
        .items(ui::Align::Center)
        .gap(px(8))
        .py(px(6))
        .px_(px(12))
        .radius(8)
        .border(1, rgb(palette::border))
        .text_size(12.5f)
        .cursor(ui::Cursor::PointingHand);
    hover_border_strong_bg_raised(open);
    attach_tip(open,
               key_label("Open a .tavelin project file you saved with File \u2192 Save As\u2026"));
    open.child(ui::icon("folder", 15, 15).color(rgb(palette::text_muted)));
    open.child(ui::text("Open a project file\u2026"));
    open.on_click(on_click_notify(cx, [](Brevel&, const ui::ClickEvent&, ui::Window& w) {
        // Sends the action instead of calling a function, so the window's handler for OpenProject
        // decides what happens.
        w.dispatch(brevel::OpenProject{});
    }));
    head.child(std::move(open));
    return head;
}

}  // namespace

// Composes the page from the state in view.home without changing it: the navigation keeps its
// fixed width and the main column takes the rest. Clicks change that state and notify, and the
// page is then built again.
Box render_home(Brevel& view, ui::Ctx<Brevel>& cx) {
    Box page = div().row().size(ui::full()).bg(rgb(0x0E0F12));
    page.child(side_navigation(cx));

    Box main = tagged_div("home-scroll");
    // The zero basis and zero minimum width let the column become narrower than its content, so
    // the cards wrap instead of pushing the page wider. The full height gives scroll_y a limit to
    // scroll within.
    main.flex1()
        .basis(px(0))
        .min_w(px(0))
        .h(ui::full())
        .col()
        .scroll_y()
        .p(ui::Edges<ui::Len>{px(56), px(48), px(48), px(48)});
    main.child(div().text_size(26).weight(600).child(ui::text("What do you want to make?")));
    main.child(
        div()
            .text_color(rgb(palette::text_muted))
            .m(ui::Edges<ui::Len>{px(8), px(0), px(32), px(0)})
            .child(ui::text("Pick a starting point \u2014 you can change everything later.")));
    main.child(start_cards(cx));
    main.child(quick_starts(cx));
    main.child(pick_area(cx));
    main.child(recent_header(cx));

    if (view.home->recent_projects.empty()) {
        main.child(
            div()
                .text_size(13)
                .text_color(rgb(palette::text_dim))
                .child(ui::text("Projects you make will show up here. They save as you go.")));
    } else {
        // Read once for the whole list, so the cards' relative times are measured from the same
        // moment. If the timestamp can't be parsed, 0 is used and the page still renders.
        const std::int64_t now = core::parse_iso_timestamp(core::now_timestamp()).value_or(0);
        Box cards = div().row().wrap().gap(px(16)).w(ui::full());
        for (std::size_t i = 0; i < view.home->recent_projects.size(); ++i)
            cards.child(recent_project_card(view.home->recent_projects[i], i,
                                            view.previews->thumbnail_cache, now, cx));
        main.child(std::move(cards));
    }
    // With nothing deleted, the heading is left out as well. The expanded flag isn't touched here,
    // so the list comes back as it was when a project is deleted later.
    if (!view.home->deleted_projects.empty()) {
        Box deleted = div().col().gap(px(8));
        deleted.m(ui::Edges<ui::Len>{px(24), px(0), px(0), px(0)});
        Box toggle = tagged_div("recently-deleted");
        toggle.text_size(12.5f)
            .text_color(rgb(palette::text_muted))
            .cursor(ui::Cursor::PointingHand);
        hover_text_bright(toggle);
        toggle.child(ui::text(recently_deleted_label(view.home->deleted_projects.size(),
                                                     view.home->deleted_expanded)));
        toggle.on_click(on_click_notify(cx, [](Brevel& b, const ui::ClickEvent&, ui::Window&) {
            b.home->deleted_expanded = !b.home->deleted_expanded;
        }));
        deleted.child(std::move(toggle));
        // Rows are built only while the list is open; the count in the heading comes from the list
        // itself and is right either way.
        if (view.home->deleted_expanded)
            for (std::size_t i = 0; i < view.home->deleted_projects.size(); ++i)
                deleted.child(recently_deleted_row(view.home->deleted_projects[i], i, cx));
        main.child(std::move(deleted));
    }
    page.child(std::move(main));
    return page;
}

// Returns the layer that lies over Home, with the project menu, the delete question or both,
// depending on which of the two optionals is set. An open project hides them even if one is still
// set.
std::optional<Box> render_project_menu(Brevel& view, ui::Ctx<Brevel>& cx) {
    if (view.project_open || (!view.home->project_menu && !view.home->delete_confirmation))
        return std::nullopt;
    Box layer = div();
    layer.absolute().top(px(0)).left(px(0)).size(ui::full());
    if (view.home->project_menu) {
        // Covers the whole window beneath the menu, so a click outside the menu closes it and
        // doesn't reach the cards. It has to be added before the menu to stay below it.
        Box scrim = div();
        scrim.id("project-menu-scrim").absolute().top(px(0)).left(px(0)).size(ui::full()).occlude();
        qa_tag(scrim, "project-menu-scrim");
        scrim.on_click(on_click_notify(cx, [](Brevel& b, const ui::ClickEvent&, ui::Window&) {
            b.home->project_menu.reset();
        }));
        layer.child(std::move(scrim));
        // Leaves 10 px beside the 180 px menu: in a window 1000 px wide, a click at x 950 puts the
        // menu at 810, ending at 990. The outer max wins in a very narrow window and keeps the
        // left edge at 4.
        const float left =
            std::max(4.0f, std::min(view.home->project_menu->x, view.window_width - 190.0f));
        // Three rows of 30 px and 4 px of padding above and below come to 98 px, so 120 leaves
        // some space under the menu. A fourth entry would need a larger number here.
        const float top =
            std::max(4.0f, std::min(view.home->project_menu->y, view.window_height - 120.0f));
        Box menu = div();
        menu.id("project-menu")
            .absolute()
            .left(px(left))
            .top(px(top))
            .w(px(180))
            .col()
            .p(px(4))
            .radius(8)
            .bg(rgb(palette::raised))
            .border(1, rgb(palette::border_strong))
            .occlude();
        with_soft_shadow(menu);
        qa_tag(menu, "project-menu");
        // Copied out of the menu state because the handlers below clear that state and still need
        // the id afterwards.
        const std::string id = view.home->project_menu->id;
        Box rename = project_menu_item("project-rename", "Rename");
        rename.on_click(on_click_notify(cx, [](Brevel& b, const ui::ClickEvent&, ui::Window&) {
            // Takes a copy before calling on, so the id and position stay valid even if the menu
            // state is cleared during the rename's start. This entry is built only while
            // project_menu is set, which the dereference relies on.
            const ProjectMenuTarget at = *b.home->project_menu;
            start_rename(b, at.id, at.x, at.y);
        }));
        menu.child(std::move(rename));
        Box dup = project_menu_item("project-duplicate", "Duplicate");
        dup.on_click(on_click_notify(
            cx, [id](Brevel& b, const ui::ClickEvent&, ui::Window&) { duplicate_project(b, id); }));
        menu.child(std::move(dup));
        Box del = project_menu_item("project-delete", "Delete\u2026");
        del.text_color(rgb(palette::danger));
        // Deletes nothing yet: it swaps the menu for the question below, and the project moves
        // only after "Delete" is pressed there.
        del.on_click(on_click_notify(cx, [id](Brevel& b, const ui::ClickEvent&, ui::Window&) {
            b.home->project_menu.reset();
            b.home->delete_confirmation = id;
        }));
        menu.child(std::move(del));
        layer.child(std::move(menu));
    }
    if (view.home->delete_confirmation) {
        // The state holds just the id, so the title's name is looked up among the recent projects.
        // It stays empty if the project is no longer listed.
        std::string name;
        for (const auto& p : view.home->recent_projects)
            if (p.id == *view.home->delete_confirmation) name = p.name;
        Box card = div();
        card.id("delete-project-card")
            .w(px(420))
            .col()
            .gap(px(12))
            .p(px(20))
            .radius(14)
            .bg(rgb(palette::panel))
            .border(1, rgb(palette::border))
            .occlude();
        with_soft_shadow(card);
        qa_tag(card, "delete-project");
        // Keeps a click on the card's own text or padding from reaching the scrim, whose handler
        // would close the question.
        card.on_click(on_click_notify(
            cx, [](Brevel&, const ui::ClickEvent&, ui::Window& w) { w.stop_propagation(); }));
        card.child(
            div().text_size(17).weight(600).child(ui::text("Delete \u201C" + name + "\u201D?")));
        card.child(div()
                       .text_size(13)
                       .text_color(rgb(palette::text_muted))
                       .child(ui::text("It moves to Recently deleted at the bottom of Home, where "
                                       "you can bring it back. "
                                       "Your video files aren't touched.")));
        Box row = div().row().gap(px(8)).justify(ui::Justify::End);
        Box keep = secondary_button("delete-cancel", std::nullopt, "Keep it");
        // Clears the question and leaves the project as it is, the same outcome as a click on the
        // scrim.
        keep.on_click(on_click_notify(cx, [](Brevel& b, const ui::ClickEvent&, ui::Window& w) {
            w.stop_propagation();
            b.home->delete_confirmation.reset();
        }));
        row.child(std::move(keep));
        Box yes = primary_button("delete-confirm", std::nullopt, "Delete");
        // The id must be a copy: delete_project clears delete_confirmation first and goes on using
        // the id, so a reference into that optional would dangle.
        yes.on_click(on_click_notify(cx, [id = *view.home->delete_confirmation](
                                             Brevel& b, const ui::ClickEvent&, ui::Window& w) {
            w.stop_propagation();
            delete_project(b, id);
        }));
        row.child(std::move(yes));
        card.child(std::move(row));
        layer.child(window_scrim(
            "delete-project-scrim", std::move(card),
            {.keep_presses = false,
             .keep_clicks = false,
             .tagged = false,
             .on_click = on_click_notify(cx, [](Brevel& b, const ui::ClickEvent&, ui::Window&) {
                 b.home->delete_confirmation.reset();
             })}));
    }
    return layer;
}

void open_project_by_id(Brevel& view, const std::string& id) {
    // Read on the save thread after the saves queued before it: a project just left for
    // Home opens as it was last written.
    const std::pair<bool, std::string> asked_over{view.project_open, view.project.id};
    // Works in two steps: the outer function loads the file without touching the view, and returns
    // a second function that receives the Brevel and applies the result. Everything the first step
    // needs is therefore copied into it.
    view.run_on_save_task(
        [dir = view.projects_dir, id, asked_over]() -> std::function<void(Brevel&)> {
            auto loaded = ProjectStore{dir}.load(id);
            if (!loaded) {
                // The size is checked only for an id that is a plain file name; the test comes
                // first so that no path is built from another kind of id. Other failures get the
                // general message.
                const std::string why =
                    is_plain_file_name(id) && project_file_too_big(dir / (id + ".json"))
                        ? "That project couldn't be opened: its file is over " +
                              project_file_limit_text() + ", more than Tavelin can read."
                        : std::string("That project couldn't be opened. The file may be damaged.");
                return [why](Brevel& b) { b.show_status_str(why); };
            }
            // Fitting the frame and counting missing media must both come before the next
            // statement, which moves the project out of loaded.
            auto fitted = fit_opened_frame(*loaded);
            const std::size_t missing = Brevel::count_missing_media(*loaded);
            // Held by a shared pointer because std::function needs a callable that can be copied;
            // a copy then shares the project instead of duplicating it.
            auto project = std::make_shared<core::Project>(std::move(*loaded));
            return [project, fitted, missing, asked_over](Brevel& b) {
                // Another project was opened or started meanwhile: that one stays.
                if (std::pair{b.project_open, b.project.id} != asked_over) return;
                // Moves the project out of the shared pointer, so this function can deliver it
                // only once.
                b.open_project(std::move(*project));
                b.note_missing_media(missing);
                // The note about the fitted frame goes in front of a status that is already
                // pending and doesn't replace it. It has to follow the calls above so that a
                // message they leave is kept.
                if (fitted)
                    b.pending_status = *fitted + (b.pending_status ? " " + *b.pending_status : "");
            };
        });
}

namespace {

// Removes the first entry with this id and hands it to the caller, or returns nothing and leaves
// the list unchanged. The entry is moved out before the erase, which makes the iterator invalid.
std::optional<ProjectSummary> take_listed(std::vector<ProjectSummary>& list,
                                          const std::string& id) {
    auto it =
        std::find_if(list.begin(), list.end(), [&](const ProjectSummary& p) { return p.id == id; });
    if (it == list.end()) return std::nullopt;
    ProjectSummary taken = std::move(*it);
    list.erase(it);
    return taken;
}

}  // namespace

// Each command below moves its card between the shown lists itself, so Home answers at once;
// the folders are read again in the background and their lists replace these.
void restore_project(Brevel& view, const std::string& id) {
    // The files are moved first and the shown lists change only if that worked, so a failure
    // leaves Home as it was, with a message.
    if (!ProjectStore{view.projects_dir}.restore(id)) {
        view.show_status_str("Couldn't bring that project back.");
        return;
    }
    // The entry may already be gone from the shown list. Then nothing is moved here, and the fresh
    // reading below supplies the card.
    if (auto back = take_listed(view.home->deleted_projects, id))
        put_listed(view.home->recent_projects, std::move(*back));
    reread_project_lists(view);
    view.show_status_str("Brought back.");
}

void delete_project(Brevel& view, const std::string& id) {
    // Closes the question whether or not the move succeeds. The caller's id must not refer to this
    // optional's own string, which is destroyed here.
    view.home->delete_confirmation.reset();
    // Looked up before the entry leaves the recent list, because the final message needs it.
    std::string name;
    for (const auto& p : view.home->recent_projects)
        if (p.id == id) name = p.name;
    // Moves the project to the deleted ones and doesn't erase it, which is what lets
    // restore_project bring it back.
    if (!ProjectStore{view.projects_dir}.move_to_recently_deleted(id)) {
        view.show_status_str("Couldn't delete that project.");
        return;
    }
    if (auto gone = take_listed(view.home->recent_projects, id))
        put_listed(view.home->deleted_projects, std::move(*gone));
    reread_project_lists(view);
    view.show_status_str("Deleted \u201C" + name +
                         "\u201D. You can bring it back from Recently deleted.");
}

void duplicate_project(Brevel& view, const std::string& id) {
    // Clears the menu before the id is captured below, so the id passed in must not refer to the
    // menu's own string.
    view.home->project_menu.reset();
    // Copied on the save thread, from what the saves queued before it wrote.
    view.run_on_save_task([dir = view.projects_dir, id]() -> std::function<void(Brevel&)> {
        auto copy = ProjectStore{dir}.duplicate(id);
        if (!copy)
            return [](Brevel& b) { b.show_status_str("Couldn't make a copy of that project."); };
        // The summary and name are taken from the copy before control goes back to the view, so
        // the second step needs neither the file nor the copied project.
        return [summary = project_summary_of(*copy), name = copy->name](Brevel& b) {
            put_listed(b.home->recent_projects, summary);
            reread_project_lists(b);
            b.show_status_str("Made a copy: \u201C" + name + "\u201D.");
        };
    });
}

void rename_listed_project(Brevel& view, const std::string& id, const std::string& name) {
    // Changes only the shown list; no project file is written here. The entry is taken out and put
    // back, so its place is decided by put_listed, as for the other commands.
    if (auto renamed = take_listed(view.home->recent_projects, id)) {
        renamed->name = name;
        put_listed(view.home->recent_projects, std::move(*renamed));
    }
    // A listing under way predates the rename: it would show the old name again.
    ++view.home->home_lists_generation;
    // Runs even if the id wasn't listed. Unlike the commands above, this starts no new reading of
    // the folders.
    view.home->home_lists_task = {};
}

}  // namespace tavelin::app
