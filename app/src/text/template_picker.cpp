// The template picker: its categories, where a chosen template goes in the open video, and a
// card per template that previews it or uses it.
#include "text/template_picker.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "brevel/click_notify.h"
#include "brevel/home_builders.h"
#include "brevel/home_state.h"
#include "brevel/top_bar.h"
#include "library/library_view.h"
#include "library/state.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/marks.h"
#include "shell/scrim.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/core/records/graphic.h"
#include "text/builtin_fonts.h"
#include "text/state.h"
#include "text/template_apply.h"
#include "text/template_catalogue.h"
#include "text/text_layers.h"
#include "text/text_renderer.h"

namespace tavelin::app {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

namespace {

// The chip writes its category into templates.category, which render_template_picker reads to
// filter the cards; nullopt stands for the "All" chip. close_picker leaves that value alone, so
// the choice outlasts the picker.
Box category_chip(const std::string& id, std::string label, bool selected,
                  std::optional<std::string> category, ui::Ctx<Brevel>& cx) {
    Box c = chip(ui::ElementId(id), std::move(label), selected);
    c.on_click(on_click_notify(cx, [category = std::move(category)](Brevel& b) {
        b.text->templates.category = category;
    }));
    return c;
}

// Writes one of the three kInsert values into the shared position that both the picker and
// insert_template_with_samples read. kNoInsertPosition is never passed here, so a click can't turn
// the picker into the one for a new project.
Box position_choice(bool selected, const char* id, std::string label, std::uint8_t value,
                    ui::Ctx<Brevel>& cx) {
    Box c = option_chip(ui::ElementId(id), std::move(label), selected);
    c.on_click(
        on_click_notify(cx, [value](Brevel& b) { b.text->template_insert_position = value; }));
    return c;
}

// The position has to go back to none together with the flag: open_template_picker sets it only
// over an open project, so a leftover value would make a picker opened from Home offer to insert.
void close_picker(Brevel& b) {
    b.text->template_picker_open = false;
    b.text->template_insert_position = kNoInsertPosition;
}

}  // namespace

std::string template_category_of(const core::Template& t) {
    return t.category.value_or("Classics");
}

// Works on its own copy, so the caller's list stays whole. Only nullopt means every template; an
// empty string is compared like any other category.
std::vector<core::Template> filter_templates_by_category(
    std::vector<core::Template> templates, const std::optional<std::string>& category) {
    if (!category) return templates;
    std::erase_if(templates,
                  [&](const core::Template& t) { return template_category_of(t) != *category; });
    return templates;
}

// The order found here is the order of the chips: templates of Classics, Bold, Classics give
// Classics, Bold. The linear search is meant for a handful of categories.
std::vector<std::string> template_categories(const std::vector<core::Template>& list) {
    std::vector<std::string> out;
    for (const core::Template& t : list) {
        std::string c = template_category_of(t);
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(std::move(c));
    }
    return out;
}

// "Big Titles" becomes "template-cat-big-titles". The cast matters because std::tolower is
// undefined for negative values, which bytes above 127 are where char is signed.
std::string template_category_id(std::string_view category) {
    std::string id = "template-cat-";
    for (char c : category)
        id.push_back(c == ' ' ? '-' : char(std::tolower(static_cast<unsigned char>(c))));
    return id;
}

// Keeps the grid between 150 and 430: a window of 700 gives 370, one of 400 gives 150, and from
// 760 up it stays at 430. The negated test sends NaN as well as 0 to the 430 default.
float template_grid_height(float window_height) {
    if (!(window_height > 0)) return 430.0f;
    return std::min(430.0f, std::max(150.0f, window_height - 330.0f));
}

// Rounds before splitting, so 59.6 becomes 60 and reads "1:00", not "0:60". NaN and infinity read
// "0:00", and the cap at 1e15 keeps the cast to an integer in range.
std::string template_time_label(double seconds) {
    const double r = std::isfinite(seconds) ? std::round(std::max(seconds, 0.0)) : 0.0;
    const auto total = static_cast<long long>(std::min(r, 1e15));
    const long long s = total % 60;
    return std::to_string(total / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

std::string template_format_label(const core::Aspect& aspect) {
    switch (aspect.kind()) {
        case core::Aspect::Kind::Portrait:
            return "Shorts / Reels / TikTok";
        case core::Aspect::Kind::Square:
            return "Square post";
        case core::Aspect::Kind::Feed:
            return "Portrait post";
        case core::Aspect::Kind::Landscape:
            return "YouTube video";
        default:
            return "Same as my video";
    }
}

// Counts the template's slots and drops the plural only for exactly one: "uses 1 clip", but "uses
// 0 clips".
std::string template_meta_line(const core::Template& t) {
    const std::size_t n = t.slots.size();
    return template_format_label(t.aspect) + " \u00B7 uses " + std::to_string(n) + " clip" +
           (n == 1 ? "" : "s");
}

// Two click targets lie one inside the other: the card and its "Preview" pill. The element ids are
// built from the key, so they stay apart only while no key is in the list twice. The index picks
// nothing but the background gradient; it counts the filtered list, so a card's gradient can
// change with the category.
Box template_preview_card(const core::Template& t, std::size_t i, ui::Ctx<Brevel>& cx) {
    Box card = tagged_div(ui::ElementId("template-" + t.key));
    card.col()
        .w(px(200))
        .shrink(0)
        .p(rem(0.75f))
        .gap(px(6))
        .radius(10)
        .border(1, rgb(palette::border))
        .bg(rgb(palette::raised))
        .cursor(ui::Cursor::PointingHand);
    hover_border_accent(card);

    Box preview = div();
    preview.relative().h(px(96)).radius(8).bg(placeholder_gradient(unsigned(i))).center().clip();
    if (!t.titles.empty()) {
        // Only the first title is shown, in its own font, colour and background but at a fixed
        // size of 15. A template without titles shows the bare gradient.
        const core::Title& first = t.titles.front();
        const BuiltinFont& font = builtin_font_table()[builtin_font_index(first.style.font)];
        Box words = div();
        words.text_size(15)
            .family(std::string(font.family))
            .weight(font.weight)
            .text_color(hex_colour(first.style.color))
            .text_center();
        if (first.style.background)
            words.bg(hex_colour(*first.style.background)).px_(px(6)).radius(4);
        words.child(ui::text(first.style.uppercase ? upper_case_text(first.text) : first.text));
        preview.child(std::move(words));
    }
    Box mark = aspect_swatch(t.aspect, 16);
    mark.absolute().top(px(6)).left(px(6));
    preview.child(std::move(mark));
    Box play = tagged_div(ui::ElementId("tpreview-" + t.key));
    play.absolute()
        .right(px(6))
        .bottom(px(6))
        .row()
        .items(ui::Align::Center)
        .gap(px(4))
        .px_(rem(0.5f))
        .py(px(3))
        .radius(999)
        .bg(rgba(0x000000AA))
        .text_size(11)
        .text_color(rgb(palette::text_bright))
        .cursor(ui::Cursor::PointingHand);
    hover_bg_accent(play);
    play.child(ui::icon("play", 10, 10).color(rgb(palette::text_bright)));
    play.child(ui::text("Preview"));
    // The handlers run after this build, when t may be gone, so they hold the key and the template
    // is looked up again from it.
    const std::string key = t.key;
    play.on_click(cx.listener<ui::ClickEvent>(
        [key](Brevel& b, const ui::ClickEvent&, ui::Window& w, ui::Ctx<Brevel>& lcx) {
            // Without this the click would go on to the card, which over an open video would
            // insert the template as well as preview it.
            w.stop_propagation();
            start_template_preview(b, key, lcx);
            lcx.notify();
        }));
    preview.child(std::move(play));
    card.child(std::move(preview));

    card.child(div().text_size(13).weight(600).child(ui::text(t.name)));
    if (!t.about.empty()) card.child(text_line(t.about, 11.5f, palette::text_muted));
    card.child(text_line(template_meta_line(t), 11, palette::text_dim));
    // With an insert position set, a click on the card inserts the template with sample pictures
    // straight away; the pill is then the card's only way to a preview.
    card.on_click(on_click_notify(
        cx, [key](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            // From Home the card shows the template first; its bar's "Use this template"
            // starts the project.
            if (b.text->template_insert_position == kNoInsertPosition)
                start_template_preview(b, key, lcx);
            else
                insert_template_with_samples(b, key, lcx);
        }));
    return card;
}

// Needs templates.preview to be set, as it is read without a test. The wording follows the stash:
// with one, the template will go into the user's open video and take its shape; without one, it
// starts a new project.
Box render_template_preview_bar(Brevel& view, ui::Ctx<Brevel>& cx) {
    const TemplatePreview& preview = *view.text->templates.preview;
    Box bar = top_bar_frame();
    Box back = button("preview-back", "back", "Back to templates");
    back.text_color(rgb(palette::text_muted));
    hover_bg_surface_text_bright(back);
    back.on_click(on_click_notify(cx, [](Brevel& b) { back_to_templates(b); }));
    bar.child(std::move(back));
    // The preview keeps only the key, so the name is looked up on each build; a key no longer in
    // the catalogue leaves it empty.
    const auto t = find_template(preview.key);
    Box title = tagged_div("preview-title");
    title.min_w(px(0)).nowrap().ellipsis().weight(600);
    title.child(ui::text("Preview \u00B7 " + (t ? t->name : std::string())));
    bar.child(std::move(title));
    Box note = div();
    note.flex1().basis(px(0)).min_w(px(0)).nowrap().ellipsis().text_size(12);
    note.text_color(rgb(palette::text_muted));
    note.child(ui::text(
        preview.stash ? "Playing with sample pictures. Your own clips go in when you use "
                        "it; it takes your video's shape."
                      : "Playing with sample pictures. Your own clips go in when you use it."));
    bar.child(std::move(note));
    Box use = primary_button("preview-use", "check", "Use this template");
    use.on_click(on_click_notify(cx, [](Brevel& b, const ui::ClickEvent&, ui::Window&,
                                        ui::Ctx<Brevel>& lcx) { use_previewed_template(b, lcx); }));
    bar.child(std::move(use));
    return bar;
}

// Only an open project sets a position. From Home it must still be kNoInsertPosition, which is why
// closing the picker, inserting and showing a preview each reset it.
void open_template_picker(Brevel& view) {
    if (view.project_open) {
        view.play_speed = 1.0;
        if (view.playing) view.stop_playback();
        view.text->template_insert_position = kInsertNearPlayhead;
    }
    view.text->template_picker_open = true;
}

// The main track alone decides, and a project without one, or with no clips on it, gives 0. A
// position that is neither start nor end, kNoInsertPosition included, counts as near the playhead.
double template_insert_time(const Brevel& view, std::uint8_t position) {
    const core::Project& project = view.project;
    const double playhead = view.playhead;
    const auto main = project.main_track_id();
    if (!main) return 0.0;
    const std::vector<std::string> ids = project.clips_on_track(*main);
    if (ids.empty()) return 0.0;
    if (position == kInsertAtStart) return 0.0;
    double end = 0.0;
    // Takes the latest end whatever the order of the ids: clips over 0 to 4 s and 4 to 10 s give
    // 10.
    for (const std::string& id : ids) {
        const core::Clip& c = project.clips.at(id);
        end = std::max(end, c.start() + c.duration());
    }
    if (position == kInsertAtEnd) return end;
    return nearest_clip_edge(project, ids, project.clips.at(ids.front()).start(), playhead);
}

std::optional<Box> render_template_picker(Brevel& view, ui::Ctx<Brevel>& cx) {
    if (!view.text->template_picker_open) return std::nullopt;
    // A picker for a new project never shows over the editor.
    if (view.project_open && view.text->template_insert_position == kNoInsertPosition)
        return std::nullopt;
    const std::uint8_t at = view.text->template_insert_position;
    const bool inserting = at != kNoInsertPosition;
    const std::optional<std::string>& category = view.text->templates.category;
    const std::vector<core::Template> list = all_templates();

    Box card = div();
    card.col()
        .w(px(700))
        .max_h(px(720))
        .gap(px(12))
        .p(px(20))
        .radius(12)
        .bg(rgb(palette::panel))
        .border(1, rgb(palette::border))
        .occlude();
    card.shadows({ui::Shadow{0, 25, 50, -12, ui::Color::rgba(0x00000066)}});
    // A click that reached the scrim would close the picker, so the card keeps its own presses and
    // clicks.
    card.on_down(ui::MouseButton::Left,
                 [](const ui::MouseDownEvent&, ui::Window& w) { w.stop_propagation(); });
    card.on_click([](const ui::ClickEvent&, ui::Window& w) { w.stop_propagation(); });

    Box header = div();
    header.row().items(ui::Align::Center).justify(ui::Justify::SpaceBetween);
    header.child(div().text_size(16).weight(600).child(
        ui::text(inserting ? "Add a template to this video" : "Start from a template")));
    Box x = icon_button("template-x", "x", true);
    with_auto_tooltip(x, "template-x");
    x.on_click(on_click_notify(cx, [](Brevel& b) { close_picker(b); }));
    header.child(std::move(x));
    card.child(std::move(header));
    card.child(text_line(inserting
                             ? "Pick a look and choose its clips. It goes into your video there; "
                               "what comes after moves later."
                             : "Pick a look, then choose your videos or photos. Preview plays a "
                               "template first.",
                         12.5f, palette::text_muted));

    Box cats = chip_row();
    cats.child(category_chip("template-cat-all", "All", !category, std::nullopt, cx));
    // Built from the unfiltered list, so the other categories stay on offer once one is chosen. An
    // empty optional equals no string, so then only "All" is marked.
    for (const std::string& c : template_categories(list))
        cats.child(category_chip(template_category_id(c), c, category == c, c, cx));
    card.child(std::move(cats));

    // The time in the label is worked out for the near-playhead place whichever choice is
    // selected, and afresh on each build, so it follows the playhead.
    if (inserting) {
        Box where = div();
        where.row().items(ui::Align::Center).gap(rem(0.5f)).wrap();
        where.child(text_line("Put it", 12, palette::text_muted));
        where.child(position_choice(at == kInsertAtStart, "template-at-start", "At the start",
                                    kInsertAtStart, cx));
        where.child(position_choice(
            at == kInsertNearPlayhead, "template-at-playhead",
            "Between clips, near the playhead (" +
                template_time_label(template_insert_time(view, kInsertNearPlayhead)) + ")",
            kInsertNearPlayhead, cx));
        where.child(
            position_choice(at == kInsertAtEnd, "template-at-end", "At the end", kInsertAtEnd, cx));
        card.child(std::move(where));
    }

    Box grid = tagged_div("template-grid");
    // A column, so the wrapping row of cards gets the card's width and wraps within it.
    grid.col().max_h(px(template_grid_height(view.window_height))).scroll_y().min_h(px(0));
    Box cards = div();
    cards.row().wrap().gap(rem(0.75f));
    const auto shown_list = filter_templates_by_category(list, category);
    std::size_t shown = 0;
    // shown is the card's index and, after the loop, the number in the footer, so the grid has to
    // be built before the count.
    for (const core::Template& t : shown_list) cards.child(template_preview_card(t, shown++, cx));
    grid.child(std::move(cards));
    card.child(std::move(grid));

    Box footer = div();
    footer.row().items(ui::Align::Center).gap(px(8));
    Box count = text_line(std::to_string(shown) + " templates", 11.5f, palette::text_dim);
    count.id("template-count").flex1();
    footer.child(std::move(count));
    // The library sheet opens over the picker, which stays open underneath.
    if (!view.library->catalog_fetch_failed) {
        Box more = button("template-more", "sparkle", "More from the library");
        more.on_click(cx.listener<ui::ClickEvent>(
            [](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                open_content_library(b, lcx);
                lcx.notify();
            }));
        footer.child(std::move(more));
    }
    if (!inserting) {
        Box sample = button("template-sample", "film", "Or open the sample project");
        sample.on_click(on_click_notify(cx, [](Brevel& b) {
            b.text->template_picker_open = false;
            b.start_new_project(NewProjectRequest{NewProjectRequest::Kind::Sample, {}});
        }));
        footer.child(std::move(sample));
    }
    card.child(std::move(footer));

    // A click outside the card closes the picker the same way as its x, position reset included.
    return window_scrim("template-scrim", std::move(card),
                        {.keep_presses = false,
                         .keep_clicks = false,
                         .on_click = on_click_notify(cx, [](Brevel& b) { close_picker(b); })});
}

}  // namespace tavelin::app
