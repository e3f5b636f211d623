/*
 * Builds the drawer from the view's current state on every call, handing the whole space to the
 * infographic editor when that has something to show. Otherwise it reads the style of the first
 * selected clip, gathers the looks into one list (text presets, the brand look if set, then title
 * templates), cuts the list short in Simple mode and turns each remaining entry into a card.
 * Clicks come back later with the view, so the handlers carry their own copies and read everything
 * else from the view at that moment.
 */
#include "library/text_drawer.h"

#include <algorithm>

#include "brevel/click_notify.h"
#include "brevel/open_tool.h"
#include "graphic/infographic_panel.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/marks.h"
#include "shell/theme.h"
#include "tavelin/core/records/caption_style.h"
#include "tavelin/core/records/graphic.h"
#include "text/brand_kit.h"
#include "text/builtin_fonts.h"
#include "text/state.h"
#include "text/text_chips.h"
#include "text/text_edit.h"
#include "text/text_presets.h"
#include "text/text_renderer.h"
#include "tools/tool_panel.h"

namespace tavelin::app {

using ui::Box;
using ui::div;
using ui::px;

namespace {

// The looks Simple mode offers before "More…": the text looks and twelve title looks.
constexpr std::size_t kSimpleTitleLooks = 12;

Box hint(std::string text, const char* tag = nullptr) {
    Box b = tag ? tagged_div(tag) : div();
    b.text_size(11.5f).text_color(rgb(palette::text_dim)).child(ui::text(std::move(text)));
    return b;
}
}  // namespace

// The position i gives the card its element id and its fallback background, so a look's id shifts
// when an entry is put in before it, as "My brand" does to the title templates.
Box title_template_chip(std::size_t i, const core::StylePreset& look, bool in_use,
                        ui::Ctx<Brevel>& cx) {
    const std::string id = "template-" + std::to_string(i);
    Box card = tagged_div(ui::ElementId(id));
    card.w(px(128))
        .h(px(72))
        .shrink(0)
        .center()
        .radius(8)
        .clip()
        .border(1, rgb(in_use ? palette::accent : palette::border))
        .cursor(ui::Cursor::PointingHand);
    hover_border_strong(card);
    // A look without a background of its own gets a gradient picked by position, so neighbours can
    // be told apart.
    if (look.style.background)
        card.bg(hex_colour(*look.style.background));
    else
        card.bg(placeholder_gradient(unsigned(i)));
    // Upper-casing comes before the count below, since it can change the number of characters.
    const std::string text = look.style.uppercase ? upper_case_text(look.name) : look.name;
    // Counts decoded characters, not bytes, so accented or non-Latin names are not shrunk too far;
    // at least 1 keeps an empty name from dividing by zero.
    const std::size_t chars = std::max<std::size_t>(decode_utf8(text).size(), 1);
    // Longer names get smaller text: up to 7 characters give 17 (119 / 7), 10 give 11.9, and from
    // 12 on the floor of 10 holds.
    const float size = std::clamp(119.0f / float(chars), 10.0f, 17.0f);
    const BuiltinFont& font = builtin_font_table()[builtin_font_index(look.style.font)];
    card.child(div()
                   .text_size(size)
                   .family(std::string(font.family))
                   .weight(font.weight)
                   .text_color(hex_colour(look.style.color))
                   .text_center()
                   .child(ui::text(text)));
    // Copied because look belongs to a list that is gone once the drawer is built, while the click
    // comes later.
    const core::TextStyle style = look.style;
    const std::string name = look.name;
    card.on_click(on_click_notify(
        cx, [style, name](Brevel& v, const ui::ClickEvent&, ui::Window& w, ui::Ctx<Brevel>& lcx) {
            apply_text_preset(v, style, text_drawer_words(v, name), &w, lcx);
        }));
    return card;
}

Box render_text_drawer(Brevel& view, ui::Ctx<Brevel>& cx) {
    // A selected infographic is edited here instead.
    if (auto editor = render_infographic_editor(view, cx)) return std::move(*editor);
    std::optional<core::TextStyle> selected_style;
    const std::vector<std::string> ids = view.selected_clip_ids();
    // With several clips selected the first one decides; if it is not a text clip, the drawer
    // speaks of adding, not restyling.
    if (!ids.empty())
        if (const auto* t = view.project.clips.at(ids.front()).as<core::TextClip>())
            selected_style = core::clip_text_style(t->style, core::default_text_style());
    const bool title = selected_style.has_value();

    Box panel = tagged_div("text-drawer");
    panel.col().flex1().min_h(px(0)).scroll_y().gap(px(10)).p(px(12));

    Box add = primary_button("add-title", "plus", title ? "Add another title" : "Add a title");
    add.on_click(on_click_notify(
        cx, [](Brevel& v, const ui::ClickEvent&, ui::Window& w, ui::Ctx<Brevel>& lcx) {
            add_text(v, core::default_text_style(), "Your text here", &w, &lcx);
        }));
    panel.child(std::move(add));
    panel.child(div().weight(600).child(
        ui::text(title ? "Title styles for the selected title" : "Title styles")));
    panel.child(hint(title ? "Click a style to try it on the selected title. Keep clicking until "
                             "you like one: nothing new is added."
                           : "Click a style to add a title."));

    std::vector<core::StylePreset> looks = text_style_presets();
    const bool brand = brand_kit_is_set(view.text->brand_kit);
    if (brand) looks.push_back({"My brand", core::brand_title_style(view.text->brand_kit)});
    // Counted before the title templates join, so the Simple mode cut falls on templates and
    // spares the text looks and "My brand".
    const std::size_t text_looks = looks.size();
    for (core::StylePreset& p : title_templates()) looks.push_back(std::move(p));
    const bool all = view.advanced_mode || view.text->titles_more_shown;
    // With 9 text looks and 30 templates, Simple mode shows 9 + 12 = 21 cards; min covers a list
    // with fewer than twelve templates.
    const std::size_t shown =
        all ? looks.size() : std::min(looks.size(), text_looks + kSimpleTitleLooks);
    Box grid = tagged_div("text-templates");
    grid.row().wrap().gap(px(8));
    // A card is marked when the whole style equals the selected title's, so changing one detail of
    // the title unmarks it.
    for (std::size_t i = 0; i < shown; ++i)
        grid.child(title_template_chip(i, looks[i],
                                       selected_style && *selected_style == looks[i].style, cx));
    panel.child(std::move(grid));
    if (!view.advanced_mode)
        panel.child(more_toggle_button("titles-more", view.text->titles_more_shown, cx));
    if (!brand)
        panel.child(
            hint("Want titles in your own font and colours? Set them in Brand kit on Home, "
                 "and a \"My brand\" style shows up here.",
                 "text-brand-hint"));
    panel.child(
        hint("Titles appear at the playhead for 3 seconds. Type to change the words; drag "
             "the ends on the timeline to change how long they show.",
             "text-looks-hint"));
    panel.child(div().weight(600).child(ui::text("Infographics")));
    panel.child(
        hint("Shapes, arrows, numbers and ready-made layouts are in the Infographic panel."));
    Box open = secondary_button("text-to-infographic", "diagram", "Open Infographic");
    open.on_click(on_click_notify(
        cx, [](Brevel& v) { v.open_tool = static_cast<std::uint8_t>(OpenTool::Infographic); }));
    panel.child(std::move(open));
    return panel;
}

}  // namespace tavelin::app
