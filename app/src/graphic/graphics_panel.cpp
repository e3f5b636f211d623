// The graphics panel: built afresh from the selection on every render, holding nothing; each
// button runs one command of the view over every selected graphic, and its marks follow the
// first of them.
#include "graphic/graphics_panel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "graphic/graphic_commands.h"
#include "graphic/graphic_rows.h"
#include "graphic/graphic_style.h"
#include "input/text_input_view.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/option_chip_rows.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/core/edit/graphic_placing.h"
#include "text/builtin_fonts.h"
// A lone selected graphic shows its words in the text tool's field.
#include "text/state.h"
#include "text/text_chips.h"
#include "ui/frame.h"

namespace tavelin::app {

using core::GKind;
using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

namespace {

// Offered as the swatches of the Words section, in this order; each hex is handed to
// word_colour_swatch together with the first graphic's word colour.
constexpr std::array<const char*, 7> kWordColours{"#ffffff", "#ffd400", "#ff3b30", "#34c759",
                                                  "#32d4ff", "#a259ff", "#000000"};
// The hex is the colour a swatch stands for and the name is passed beside it to the swatch
// builder.
struct NamedColour {
    const char* name;
    const char* hex;
};
// One palette shared by two sections, the fill or colour row and the outline row, so a colour
// added here turns up in both.
constexpr std::array<NamedColour, 8> kColours{{{"white", "#ffffff"},
                                               {"black", "#15171b"},
                                               {"purple", "#7c5cff"},
                                               {"red", "#ff4d5e"},
                                               {"orange", "#ff9f43"},
                                               {"yellow", "#ffd23f"},
                                               {"green", "#2ecc8f"},
                                               {"blue", "#3b9cff"}}};

// The id does double duty: it names the element and is what on_graphics_click receives to tell
// which command was pressed. Changing an id here therefore means changing it wherever clicks are
// handled. The selected flag is just a mark worked out by the caller; nothing is toggled here.
Box option(const std::string& id, std::string label, bool selected, const char* tip,
           ui::Ctx<Brevel>& cx) {
    Box b = text_tool_option_button(ui::ElementId(id), std::move(label), selected);
    attach_tip(b, key_label(tip));
    return std::move(on_graphics_click(b, id, cx));
}

// Takes the controls by value so that each Box can be moved into the row instead of copied. They
// keep the order of the vector, under the caption that graphics_section has already put in place.
Box section_with(std::string caption, std::vector<Box> controls) {
    Box s = graphics_section(std::move(caption));
    Box r = chip_row(true);
    for (Box& c : controls) r.child(std::move(c));
    s.child(std::move(r));
    return s;
}

// With two or more selected the heading is general, whatever the kinds. The count test has to come
// before the switch, because a number also carries a kind and would otherwise be called by its
// shape, such as "Circle".
std::string header_of(std::size_t n, const core::Graphic& g) {
    if (n >= 2) return "Graphics";
    if (g.count) return "Number";
    switch (g.kind) {
        case GKind::Rect:
            // From 0.99 up a rectangle is named a pill; 0.5 is still "Box", although the Corners
            // section marks it as Round.
            return g.round >= 0.99f ? "Pill" : "Box";
        case GKind::Ellipse:
            return "Circle";
        case GKind::Triangle:
            return "Triangle";
        case GKind::Diamond:
            return "Diamond";
        case GKind::Star:
            return "Star";
        case GKind::Line:
            // A point at either end is enough for "Arrow".
            return g.head_start || g.head_end ? "Arrow" : "Line";
    }
    // Reached when the kind holds a value outside the cases above.
    return "Box";
}

// Looks the font up by id, not by label. An id the table doesn't hold gets the label of the first
// font, and an empty table gives an empty view, so the Font chip can be built whatever the style
// says.
std::string_view font_label(const std::string& font) {
    const auto table = builtin_font_table();
    for (const BuiltinFont& f : table)
        if (f.id == font) return f.label;
    return table.empty() ? std::string_view() : table.front().label;
}

// The group's sections side by side, wrapping onto more rows where the panel is narrow.
Box group() {
    return div().row().wrap().items(ui::Align::Start).gap_x(rem(1.0f)).gap_y(rem(0.5f));
}

}  // namespace

// The caption goes in as the first child of a column, so whatever the caller adds later lands
// below it.
Box graphics_section(std::string caption) {
    Box s = div();
    s.col().gap(rem(0.375f));
    s.child(div()
                .text_size(10.5f)
                .weight(600)
                .text_color(rgb(palette::text_dim))
                .child(ui::text(std::move(caption))));
    return s;
}

// For example 0.01 gives 3.6 and so "4". The finite test comes before the cast because turning NaN
// or infinity into an integer is undefined; those show as "0".
std::string thickness_text(float thick) {
    const double v = std::round(double(thick) * 360.0);
    return std::isfinite(v) ? std::to_string(static_cast<long long>(v)) : "0";
}

std::vector<Box> see_through_row(double opacity, ui::Ctx<Brevel>& cx) {
    // Whole percent, halves away from zero; NaN and below zero count as 0.
    const double r = std::round(opacity * 100.0);
    // Written as !(r > 0) rather than r <= 0 because comparisons with NaN are false, and this form
    // sends NaN to 0 as well. The upper test keeps the cast within what 32 bits can hold. An
    // opacity of 0.746 becomes 74.6, then 75, and marks the 75% chip; 0.6 becomes 60 and marks
    // none.
    const std::uint32_t shown = !(r > 0) ? 0u
                                : r >= double(std::numeric_limits<std::uint32_t>::max())
                                    ? std::numeric_limits<std::uint32_t>::max()
                                    : std::uint32_t(r);
    std::vector<Box> out;
    // The percentage is also the tail of the id, so a new step here makes a new command name that
    // the click handling has to know.
    for (std::uint32_t v : {100u, 75u, 50u, 25u}) {
        const std::string tip = v == 100 ? std::string("Solid: you can't see through it")
                                         : std::to_string(v) + "% solid: the video shows through";
        const std::string id = "gfx-see-" + std::to_string(v);
        Box b = text_tool_option_button(ui::ElementId(id), std::to_string(v) + "%", shown == v);
        attach_tip(b, key_label(tip));
        out.push_back(std::move(on_graphics_click(b, id, cx)));
    }
    return out;
}

// Reads the selection twice: the ids decide which sections appear, and the first graphic supplies
// the values shown in them. The three groups are then filled and added from top to bottom.
std::optional<Box> render_graphics_panel(Brevel& b, ui::Ctx<Brevel>& cx) {
    const std::vector<std::string> ids = selected_graphic_ids(b);
    const std::optional<SelectedGraphic> first = selected_graphics(b);
    // This test must stay ahead of the two references below, which point into the optional and are
    // valid until the function returns.
    if (!first) return std::nullopt;
    const core::Graphic& g = first->graphic;
    const core::TextStyle& style = first->style;
    const std::size_t n = ids.size();

    // These flags look at the whole selection, so a section appears as soon as one selected
    // graphic can use it, even if the first one can't. A line and a box together set has_line,
    // has_shape and has_box, and bring up both Corners and Arrow ends.
    bool has_shape = false, has_line = false, has_number = false, has_box = false;
    for (const std::string& id : ids) {
        // at() throws for an id the project doesn't hold, so the selected ids must name existing
        // clips. A clip that yields no graphic is skipped and sets no flag, though it still counts
        // in n.
        const auto each = core::graphic_of_clip(b.project.clips.at(id));
        if (!each) continue;
        const bool line = each->kind == GKind::Line;
        has_line |= line;
        has_number |= each->count;
        // Numbers are kept out of has_shape and has_box. A lone number built on a rectangle sets
        // has_number alone and so gets no Words, Outline, Thickness or Corners section.
        has_shape |= !line && !each->count;
        has_box |= each->kind == GKind::Rect && !each->count;
    }

    Box root = tagged_div("graphic-tools");
    ui::frame(root);
    root.w(ui::full())
        .shrink(1)
        .col()
        .gap(rem(0.5f))
        .py(rem(0.5f))
        .px_(rem(0.75f))
        .bg(rgb(palette::panel))
        .border(ui::Edges<float>{1, 0, 0, 0}, rgb(palette::border));

    // Header, words, font and the words' colour.
    Box one = group();
    one.child(div()
                  .text_size(12)
                  .weight(600)
                  .text_color(rgb(palette::text_muted))
                  .child(ui::text(header_of(n, g))));
    // The field appears when the open text edit belongs to this very clip and has an input.
    // Testing n first matters: with several selected, the field would show the words of just one
    // of them.
    if (n == 1 && b.text->text_edit && b.text->text_edit->clip_id == ids.front() &&
        b.text->text_edit->input) {
        Box field = tagged_div("text-words");
        field.w(px(260)).shrink(0);
        // The input belongs to the text state and is merely shown here, which is how typing
        // survives the panel being rebuilt.
        field.child(ui::view_element(ui::view_of(cx.app(), b.text->text_edit->input)));
        one.child(std::move(field));
    }
    {
        std::vector<Box> font;
        font.push_back(option("gfx-font", "Font: " + std::string(font_label(style.font)), false,
                              "The look of the words inside. Click to try the next one.", cx));
        font.push_back(option("text-smaller", "A\u2212", false, "Smaller words", cx));
        font.push_back(option("text-bigger", "A+", false, "Bigger words", cx));
        Box r = chip_row(true);
        for (Box& b : font) r.child(std::move(b));
        one.child(std::move(r));
    }
    // A selection without shapes gets no separate word colours; when it holds a number, the Colour
    // section below shows the word colour instead.
    if (has_shape) {
        std::vector<Box> swatches;
        for (const char* hex : kWordColours)
            swatches.push_back(word_colour_swatch(hex, style.color, cx));
        one.child(section_with("Words", std::move(swatches)));
    }
    root.child(std::move(one));

    // Colours, line, corners, ends and see-through.
    Box two = group();
    {
        // The heading is also passed to each swatch, so swatch and caption agree on whether this
        // is a fill or a colour.
        const char* heading = has_shape ? "Fill" : "Colour";
        std::optional<std::string> current;
        // Picks which stored colour the swatches are compared with. Numbers without shapes use the
        // word colour, and this is tested first, so it also holds when a line leads the selection.
        // Otherwise a leading line uses its stroke and other kinds their fill. With a line first
        // and a box second the heading is "Fill" while the mark follows the line's stroke.
        if (!has_shape && has_number)
            current = style.color;
        else if (g.kind == GKind::Line)
            current = g.stroke;
        else
            current = g.fill;
        std::vector<Box> swatches;
        for (const NamedColour& c : kColours)
            swatches.push_back(graphic_fill_swatch(c.hex, c.name, heading, current, cx));
        if (has_shape) {
            // Having no fill is an empty optional, not a colour value. The mark stays off as soon
            // as the selection contains a number.
            Box none = no_colour_swatch("gfx-fill-none", !g.fill && !has_number,
                                        "No fill: you see through it");
            swatches.push_back(std::move(on_graphics_click(none, "gfx-fill-none", cx)));
        }
        two.child(section_with(heading, std::move(swatches)));
    }
    if (has_shape) {
        std::vector<Box> swatches;
        for (const NamedColour& c : kColours)
            swatches.push_back(graphic_outline_swatch(c.hex, c.name, g.stroke, cx));
        // As with the fill, an unset stroke means no outline, and then this swatch carries the
        // mark.
        Box none = no_colour_swatch("gfx-outline-none", !g.stroke, "No outline");
        swatches.push_back(std::move(on_graphics_click(none, "gfx-outline-none", cx)));
        two.child(section_with("Outline", std::move(swatches)));
    }
    if (has_shape || has_line) {
        std::vector<Box> parts;
        parts.push_back(option("gfx-thinner", "\u2212", false, "Thinner line", cx));
        Box shown = div().text_size(12).text_color(rgb(palette::text_bright));
        // A plain readout between the two buttons, without a click of its own; it shows the first
        // graphic's value even when the others differ.
        shown.child(ui::text(thickness_text(g.thick)));
        parts.push_back(std::move(shown));
        parts.push_back(option("gfx-thicker", "+", false, "Thicker line", cx));
        two.child(section_with("Thickness", std::move(parts)));
    }
    if (has_box) {
        std::vector<Box> parts;
        // Both chips test the same limit of 0.05, so a rounding of 0.04 marks Square, and 0.05
        // itself marks Round.
        parts.push_back(option("gfx-square", "Square", g.round < 0.05f, "Sharp corners", cx));
        parts.push_back(
            option("gfx-round", "Round", g.round >= 0.05f, "Soft, rounded corners", cx));
        two.child(section_with("Corners", std::move(parts)));
    }
    if (has_line) {
        std::vector<Box> parts;
        // The three end chips cover no points, end alone and both. A line with a point just at its
        // start matches none of them, so no end chip is marked.
        parts.push_back(option("gfx-ends-none", "None", !g.head_start && !g.head_end,
                               "A plain line, no points", cx));
        parts.push_back(
            option("gfx-ends-end", "End", !g.head_start && g.head_end, "A point at the end", cx));
        parts.push_back(option("gfx-ends-both", "Both", g.head_start && g.head_end,
                               "A point at both ends", cx));
        // Independent of the three chips before it, so it can be marked together with any of them.
        parts.push_back(option("gfx-dashed", "Dashed", g.dashed, "Turn the line into dashes", cx));
        two.child(section_with("Arrow ends", std::move(parts)));
    }
    // Added without testing a flag, since opacity applies to whatever kind is selected.
    two.child(section_with("See-through", see_through_row(first->opacity, cx)));
    root.child(std::move(two));

    // Animation, order, copy and delete, lining up.
    Box three = group();
    {
        std::vector<Box> parts;
        // The label carries the current animation's name, and the chip is marked whenever that
        // isn't None.
        parts.push_back(option("anim-in", "In: " + std::string(anim_name(style.anim_in)),
                               style.anim_in != core::Anim::None,
                               "How it comes in. Pick one and the preview plays it.", cx));
        parts.push_back(option("anim-out", "Out: " + std::string(anim_name(style.anim_out)),
                               style.anim_out != core::Anim::None,
                               "How it goes away. Pick one and the preview plays it.", cx));
        three.child(section_with("Animation", std::move(parts)));
    }
    {
        std::vector<Box> parts;
        parts.push_back(option("gfx-forward", "Forward", false,
                               "Move in front of the other graphics and titles it overlaps", cx));
        parts.push_back(option("gfx-back", "Back", false,
                               "Move behind the other graphics and titles it overlaps", cx));
        three.child(section_with("Order", std::move(parts)));
    }
    {
        Box r = chip_row(true);
        r.child(option("gfx-duplicate", "Duplicate", false, "Make a copy next to it", cx));
        r.child(option("gfx-delete", "Delete", false, "Remove it (Delete key)", cx));
        three.child(std::move(r));
    }
    // Lining up and sequencing need something to relate to, so a single graphic doesn't get this
    // section.
    if (n >= 2) {
        ui::App* app = &cx.app();
        std::vector<Box> parts =
            align_buttons([weak = cx.weak(), app](std::uint8_t mode, ui::Window& w) {
                weak.update(
                    *app,
                    [&](Brevel& v, ui::Ctx<Brevel>& lcx) {
                        // Calls the command directly with the mode, unlike the other buttons here,
                        // which go through on_graphics_click by id. The notify asks for the render
                        // that shows the result.
                        align_graphics(v, mode);
                        lcx.notify();
                    },
                    &w);
            });
        parts.push_back(option("gfx-sequence", "One after another", false,
                               "Make them appear one by one, 0.4 seconds apart, in the order "
                               "they start. Then plays it.",
                               cx));
        three.child(section_with("Line up", std::move(parts)));
    }
    root.child(std::move(three));
    return root;
}

}  // namespace tavelin::app
