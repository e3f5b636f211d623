// Swatches and chips of the graphics panel and the infographic editor, and one table of what
// each of their ids runs: every click is a single command of the view.
#include "graphic/graphic_rows.h"

#include <charconv>
#include <optional>

#include "brevel/click_notify.h"
#include "brevel/timeline.h"
#include "graphic/graphic_commands.h"
#include "graphic/graphic_style.h"
#include "graphic/infographic_editor.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/core/records/diagram.h"
#include "text/text_chips.h"
#include "text/text_style_edits.h"

namespace tavelin::app {

using ui::Box;
using ui::div;
using ui::px;

namespace {

// A key's position is the number handed to align_graphics, so "gfx-align-left" passes 0 and
// "gfx-align-bottom" passes 5. Reordering the list changes what each align button does.
constexpr std::string_view kAlignKeys[] = {"left", "centre", "right", "top", "middle", "bottom"};

// Drops every leading '#', so "#3b9cff" gives "3b9cff" and text without one comes back unchanged.
// Element ids carry a colour in this form, and run_graphics_click puts a single '#' back in front.
std::string hex_digits(std::string_view hex) {
    while (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    return std::string(hex);
}

// The base both swatch builders fill in. The ring is 2 px wide whether selected or not and only
// changes colour, so choosing a swatch does not move its neighbours. Background and click are left
// to the caller.
Box round_button(const std::string& id, bool selected, std::string tooltip) {
    Box b = tagged_div(ui::ElementId(id));
    b.size(px(20))
        .radius(10)
        .shrink(0)
        .border(2, rgb(selected ? palette::accent_light : palette::border_strong))
        .cursor(ui::Cursor::PointingHand);
    attach_tip(b, key_label(tooltip));
    return b;
}

// Reads everything after the prefix as one unsigned decimal number: "gfx-see-50" with "gfx-see-"
// gives 50. No digits, a minus sign, trailing text or a value too large for 64 bits gives none.
std::optional<std::uint64_t> number_after(std::string_view id, std::string_view prefix) {
    if (!id.starts_with(prefix)) return std::nullopt;
    id.remove_prefix(prefix.size());
    std::uint64_t v = 0;
    auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), v);
    // from_chars stops without an error at the first character that is not a digit, so comparing
    // the end is what turns "5x" away.
    if (ec != std::errc{} || end != id.data() + id.size()) return std::nullopt;
    return v;
}

}  // namespace

Box gfx_color_swatch(const std::string& id, std::string_view hex, bool selected,
                     std::string tooltip) {
    Box b = round_button(id, selected, std::move(tooltip));
    b.bg(hex_colour(hex));
    return b;
}

Box no_colour_swatch(const std::string& id, bool selected, std::string tooltip) {
    Box b = round_button(id, selected, std::move(tooltip));
    b.bg(rgb(palette::raised)).center();
    b.child(div().text_size(11).text_color(rgb(palette::danger)).child(ui::text("\u2205")));
    return b;
}

// The id doubles as the command: "#3b9cff" becomes "colour-3b9cff", from which run_graphics_click
// rebuilds the colour. Changing the prefix here means changing it there too.
Box word_colour_swatch(std::string_view hex, const std::string& current, ui::Ctx<Brevel>& cx) {
    const std::string id = "colour-" + hex_digits(hex);
    Box b = gfx_color_swatch(id, hex, current == hex, "Colour of the words: " + std::string(hex));
    // on_graphics_click returns a reference to b, so without the move the return would copy the
    // box.
    return std::move(on_graphics_click(b, id, cx));
}

Box graphic_fill_swatch(std::string_view hex, std::string_view name, std::string_view heading,
                        const std::optional<std::string>& current, ui::Ctx<Brevel>& cx) {
    const std::string id = "gfx-fill-" + hex_digits(hex);
    // With no current fill no swatch is ringed, and the test on current has to come before it is
    // dereferenced.
    Box b = gfx_color_swatch(id, hex, current && *current == hex,
                             std::string(heading) + ": " + std::string(name));
    return std::move(on_graphics_click(b, id, cx));
}

Box graphic_outline_swatch(std::string_view hex, std::string_view name,
                           const std::optional<std::string>& current, ui::Ctx<Brevel>& cx) {
    const std::string id = "gfx-outline-" + hex_digits(hex);
    Box b = gfx_color_swatch(id, hex, current && *current == hex, "Outline: " + std::string(name));
    return std::move(on_graphics_click(b, id, cx));
}

Box infographic_chip(const ui::ElementId& id, std::string label, bool selected) {
    return chip(id, std::move(label), selected);
}

// The id ends in the kind's key, which run_graphics_click finds again by comparing it with the key
// of each known kind.
Box infographic_kind_chip(core::DiagramKind kind, core::DiagramKind current, ui::Ctx<Brevel>& cx) {
    const std::string id = "infographic-kind-" + std::string(core::diagram_kind_key(kind));
    Box b = infographic_chip(ui::ElementId(id), std::string(core::diagram_kind_label(kind)),
                             kind == current);
    return std::move(on_graphics_click(b, id, cx));
}

Box palette_colour_dot(std::string_view hex) {
    Box d = div();
    // The radius is half of the 9 px side, which makes the square a circle.
    d.size(px(9)).radius(4.5f).shrink(0).bg(hex_colour(hex));
    return d;
}

// The index goes into the id, and a click is only acted on below core::diagram_palette_count, so
// chips should be built for indexes in that range.
Box infographic_palette_chip(std::size_t index, std::uint64_t current, ui::Ctx<Brevel>& cx) {
    const core::DiagramPalette& p = core::diagram_palette(index);
    const std::string id = "infographic-palette-" + std::to_string(index);
    Box b = infographic_chip(ui::ElementId(id), std::string(p.name), current == index);
    b.row().items(ui::Align::Center).gap(ui::rem(0.375f));
    Box dots = div();
    dots.row().gap(px(2));
    for (std::string_view colour : p.colours) dots.child(palette_colour_dot(colour));
    b.child(std::move(dots));
    return std::move(on_graphics_click(b, id, cx));
}

// Ties an element to its command by id alone: the handler keeps its own copy of the id and looks
// it up when clicked. The result of run_graphics_click is dropped, so an id without a command
// raises no error.
Box& on_graphics_click(Box& element, std::string id, ui::Ctx<Brevel>& cx) {
    return element.on_click(on_click_notify(
        cx, [id = std::move(id)](Brevel& b, const ui::ClickEvent&, ui::Window&,
                                 ui::Ctx<Brevel>& lcx) { run_graphics_click(b, id, lcx); }));
}

// Tries whole ids first and prefixes afterwards. True means the id was recognised, not that
// something changed: with nothing selected a style command makes no edit and the answer is still
// true.
bool run_graphics_click(Brevel& b, std::string_view id, ui::Ctx<Brevel>& cx) {
    struct Plain {
        std::string_view id;
        void (*run)(Brevel&);
    };
    // The lambdas capture nothing, so they convert to plain function pointers and the table can be
    // constexpr.
    static constexpr Plain plain[] = {
        {"gfx-font", [](Brevel& v) { cycle_graphic_font(v); }},
        {"text-smaller", [](Brevel& v) { make_graphic_text_smaller(v); }},
        {"text-bigger", [](Brevel& v) { make_graphic_text_bigger(v); }},
        {"gfx-fill-none", [](Brevel& v) { set_graphic_fill(v, std::nullopt); }},
        {"gfx-outline-none", [](Brevel& v) { set_graphic_outline(v, std::nullopt); }},
        {"gfx-thinner", [](Brevel& v) { set_graphic_thickness(v, -1.0f); }},
        {"gfx-thicker", [](Brevel& v) { set_graphic_thickness(v, 1.0f); }},
        {"gfx-square", [](Brevel& v) { set_graphic_corners(v, false); }},
        {"gfx-round", [](Brevel& v) { set_graphic_corners(v, true); }},
        {"gfx-ends-none", [](Brevel& v) { set_arrow_ends(v, false, false); }},
        {"gfx-ends-end", [](Brevel& v) { set_arrow_ends(v, false, true); }},
        {"gfx-ends-both", [](Brevel& v) { set_arrow_ends(v, true, true); }},
        {"gfx-dashed", [](Brevel& v) { set_graphic_dashes(v); }},
        {"anim-in", [](Brevel& v) { click_anim_button(v, true); }},
        {"anim-out", [](Brevel& v) { click_anim_button(v, false); }},
        {"gfx-forward", [](Brevel& v) { reorder_graphics(v, true); }},
        {"gfx-back", [](Brevel& v) { reorder_graphics(v, false); }},
        {"gfx-duplicate", [](Brevel& v) { duplicate_graphics(v); }},
        {"gfx-delete", [](Brevel& v) { remove_selected_clips(v); }},
        {"infographic-paper", [](Brevel& v) { show_diagram_paper(v); }},
        {"infographic-video", [](Brevel& v) { hide_diagram_paper(v); }},
        {"infographic-add-another", [](Brevel& v) { v.clear_selection(); }},
    };
    // This has to run before the prefix tests below: "gfx-fill-none" also starts with "gfx-fill-"
    // and would otherwise set the colour "#none".
    for (const Plain& p : plain)
        if (p.id == id) {
            p.run(b);
            return true;
        }
    // Kept out of the table because sequence_graphics also needs cx, which the table's functions
    // do not receive.
    if (id == "gfx-sequence") {
        sequence_graphics(b, cx);
        return true;
    }
    if (id.starts_with("colour-")) {
        // 7 is the length of "colour-", so "colour-3b9cff" gives "#3b9cff". The 9 and 12 below are
        // the lengths of their own prefixes and must change with them.
        set_graphic_colour(b, "#" + std::string(id.substr(7)));
        return true;
    }
    if (id.starts_with("gfx-fill-")) {
        set_graphic_fill(b, "#" + std::string(id.substr(9)));
        return true;
    }
    if (id.starts_with("gfx-outline-")) {
        set_graphic_outline(b, "#" + std::string(id.substr(12)));
        return true;
    }
    // The id holds a percentage: "gfx-see-50" sets an opacity of 0.5. A malformed number matches
    // no later branch either and ends in false.
    if (auto v = number_after(id, "gfx-see-")) {
        set_graphic_opacity(b, double(*v) / 100.0);
        return true;
    }
    for (std::uint8_t i = 0; i < std::size(kAlignKeys); ++i)
        if (id == "gfx-align-" + std::string(kAlignKeys[i])) {
            align_graphics(b, i);
            return true;
        }
    // The bound keeps an index without a palette from reaching set_diagram_palette; such an id
    // falls through to false.
    if (auto v = number_after(id, "infographic-palette-"); v && *v < core::diagram_palette_count) {
        set_diagram_palette(b, *v);
        return true;
    }
    for (core::DiagramKind kind : core::all_diagram_kinds)
        if (id == "infographic-kind-" + std::string(core::diagram_kind_key(kind))) {
            set_diagram_kind(b, kind);
            return true;
        }
    return false;
}

}  // namespace tavelin::app
