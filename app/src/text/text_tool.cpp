/*
 * Builds the panel beside the stage from the view's current state on each call. render_text_tool
 * tries its contents in a fixed order: bleep controls, the graphics panel, the words being edited,
 * then the open tool's panel; it gives nothing when none applies. For words it stacks the field,
 * the position chips and the extras, then adds the rows of render_text_style_rows. Font, size,
 * colour and switch clicks call the commands of text_style_edits, which read the stored style
 * again instead of using the one shown here. Open menus, the More switch and the scroll position
 * live in view.text.
 */
#include "text/text_tool.h"

#include <array>
#include <cctype>
#include <string>

#include "brevel/click_notify.h"
#include "export_dialog/dialog_widgets.h"
#include "graphic/graphics_panel.h"
#include "input/text_input_view.h"
#include "inspector/bleep_section.h"
#include "library/captions_drawer.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/marks.h"
#include "shell/option_chip_rows.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "text/builtin_fonts.h"
#include "text/state.h"
#include "text/text_chips.h"
#include "text/text_renderer.h"
#include "text/text_style_edits.h"
#include "tools/tool_panel.h"
#include "tools/tracking.h"

namespace tavelin::app {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

namespace {

// Each entry must be "#" and six hex digits: swatch parses what follows the "#" as a number, and
// colour_row makes the element id from it, as "#ffd400" gives "colour-ffd400". A repeated colour
// would give two swatches of a row the same id.
constexpr std::array<const char*, 7> kColours{"#ffffff", "#ffd400", "#ff3b30", "#34c759",
                                              "#32d4ff", "#a259ff", "#000000"};
struct Placement {
    const char* label;
    double y;
};
// The y values are compared with and written to the clip's transform.y, which grows downward, so
// Top has the smallest.
constexpr std::array<Placement, 3> kPlacements{{{"Top", 0.2}, {"Middle", 0.5}, {"Bottom", 0.75}}};

// Stored colours may differ from kColours in letter case: "#FFD400" matches "#ffd400", while a
// short form such as "#fff" fails on length. The casts matter because std::tolower is undefined
// for a negative char other than EOF.
bool same_ascii_case_blind(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The radius is half the 22 px side, which makes a circle. The border keeps its 2 px width in both
// states and only its colour tells the selected one, so selecting moves nothing in the row.
Box swatch(const std::string& id, const char* colour, bool selected) {
    Box b = tagged_div(ui::ElementId(id));
    b.size(px(22))
        .radius(11)
        .shrink(0)
        .bg(ui::Color::rgb(std::uint32_t(std::stoul(colour + 1, nullptr, 16))))
        .border(2, rgb(selected ? palette::accent_light : palette::border_strong))
        .cursor(ui::Cursor::PointingHand);
    return b;
}

Box with_tip_text(Box b, const char* tip) {
    attach_tip(b, key_label(tip));
    return b;
}

// selected affects only the look; f does the work and must decide from the view it is handed,
// since the style read for this render may be out of date by the time of the click.
template <class F>
Box option(const std::string& id, std::string label, bool selected, ui::Ctx<Brevel>& cx, F f) {
    Box b = text_tool_option_button(ui::ElementId(id), std::move(label), selected);
    b.on_click(on_click_notify(cx, f));
    return b;
}

// An empty kind sets the colour of the letters; "hl", "hlbox" and "box" go to
// set_text_highlight_colour, where "box" falls to the last case, the background. With no current
// colour, or one outside kColours, no swatch is marked.
Box colour_row(const std::string& prefix, const std::optional<std::string>& current,
               std::string_view kind, ui::Ctx<Brevel>& cx) {
    Box r = chip_row(true);
    for (const char* c : kColours) {
        const bool selected = current && same_ascii_case_blind(*current, c);
        Box s = swatch(prefix + (c + 1), c, selected);
        // The handler runs after this call has returned, so it holds its own strings; capturing
        // the string_view kind could leave it pointing at text that is gone.
        const std::string colour = c;
        const std::string k(kind);
        s.on_click(on_click_notify(cx, [colour, k](Brevel& v) {
            if (k.empty())
                set_text_colour(v, colour);
            else
                set_text_highlight_colour(v, k, colour);
        }));
        r.child(std::move(s));
    }
    return r;
}

// The motion and accent lists float under their buttons; a release outside closes them.
Box chooser_menu(std::uint8_t chooser, ui::Ctx<Brevel>& cx) {
    // The menu is placed absolutely, 32 px below the top of the relative box that holds its
    // button, so opening it does not push the rows below.
    Box menu = div();
    menu.absolute()
        .top(px(32))
        .left(px(0))
        .col()
        .gap(px(2))
        .p(px(4))
        .radius(8)
        .border(1, rgb(palette::border))
        .bg(rgb(palette::raised))
        .shadows({ui::Shadow{0, 8, 24, 0, ui::Color::rgba(0x00000073)}})
        .occlude();
    // The button lies outside the menu, so a release on it counts as outside too. That is why the
    // button's click handler has to look at picker_outside_press as well.
    menu.on_up_outside(ui::MouseButton::Left,
                       cx.listener<ui::MouseUpEvent>([chooser](Brevel& b, const ui::MouseUpEvent& e,
                                                               ui::Window&, ui::Ctx<Brevel>& lcx) {
                           press_outside_chooser(b, chooser, e.position);
                           lcx.notify();
                       }));
    return menu;
}

Box chooser_button(std::uint8_t chooser, std::string label, bool selected, const char* tip,
                   ui::Ctx<Brevel>& cx) {
    // 1 stands for motion and 0 for accent; the same numbers go to chooser_menu,
    // press_outside_chooser and click_chooser_button, so they must agree everywhere.
    const char* id = chooser == 1 ? "text-motion" : "text-accent";
    Box b = with_tip_text(text_tool_option_button(id, std::move(label), selected), tip);
    b.on_click(cx.listener<ui::ClickEvent>(
        [chooser](Brevel& v, const ui::ClickEvent& e, ui::Window&, ui::Ctx<Brevel>& lcx) {
            // Read before the call below, which may clear the record. Only set before and empty
            // after skips the redraw; a click with no record, or one that leaves it set, still
            // redraws.
            const bool was_consumed = v.text->picker_outside_press.has_value();
            click_chooser_button(v, chooser, e.position);
            // A click that only consumed the press's record redraws nothing.
            if (!(was_consumed && !v.text->picker_outside_press)) lcx.notify();
        }));
    return b;
}

Box extras(Brevel& view, const core::TextStyle& style, ui::Ctx<Brevel>& cx) {
    Box out = div().col().gap(px(6));
    out.child(tool_divider());
    Box motion = div().relative();
    motion.child(chooser_button(1, "Motion: " + std::string(loop_name(style.motion)),
                                style.motion != core::Loop::None,
                                "Movement that carries on while the title shows: pulse, float, "
                                "wiggle, shake or flicker.",
                                cx));
    if (view.text->text_motion_picker_open) {
        Box menu = chooser_menu(1, cx);
        // Casts 0 to 6 straight to core::Loop, so the list follows the enum's numbering; a value
        // of 7 or more would not be listed until this bound is raised. The accent list below
        // depends on its own bound of 4 in the same way.
        for (std::uint8_t v = 0; v < 7; ++v)
            menu.child(text_motion_chip(core::Loop(v), style.motion, cx));
        motion.child(ui::deferred(std::move(menu), 1));
    }
    Box accent = div().relative();
    accent.child(chooser_button(0, "Accent: " + std::string(accent_name(style.accent)),
                                style.accent != core::Accent::None,
                                "A line, side bar or frame that draws itself on as the title "
                                "comes in.",
                                cx));
    if (view.text->text_accent_picker_open) {
        Box menu = chooser_menu(0, cx);
        for (std::uint8_t v = 0; v < 4; ++v)
            menu.child(text_accent_chip(core::Accent(v), style.accent, cx));
        accent.child(ui::deferred(std::move(menu), 1));
    }
    out.child(chip_row(true).child(std::move(motion)).child(std::move(accent)));
    out.child(render_follow_controls(view, cx));
    return out;
}

}  // namespace

// Gives nothing without a selected clip, for an id no longer in the project, or for a clip
// stage_text_style reads no style from. The rows show the primary clip's style, though a click may
// change more clips: every caption for a caption, or all selected graphics when the primary is one
// of several.
std::optional<Box> render_text_style_rows(Brevel& view, bool compact, ui::Ctx<Brevel>& cx) {
    if (!view.selected_clip) return std::nullopt;
    auto it = view.project.clips.find(*view.selected_clip);
    if (it == view.project.clips.end()) return std::nullopt;
    const std::optional<core::TextStyle> read = stage_text_style(it->second);
    if (!read) return std::nullopt;
    // Refers into read, which must outlive it; the references in kinds below lean on the same
    // object.
    const core::TextStyle& style = *read;
    const bool caption = it->second.as<core::CaptionClip>() != nullptr;

    Box rows = div().col().gap(px(8));
    Box fonts = chip_row(true);
    for (const BuiltinFont& f : builtin_font_table()) {
        const std::string fid(f.id);
        Box chip = option("font-" + fid, std::string(f.label), style.font == fid, cx,
                          [fid](Brevel& v) { set_text_font(v, fid); });
        // Sets the chip in its own typeface, so the row doubles as a sample of the fonts.
        chip.family(std::string(f.family)).weight(f.weight);
        fonts.child(std::move(chip));
    }
    rows.child(std::move(fonts));
    // Each press scales the stored size by 1.15 within 0.015 and 0.2: 0.06 grows to 0.069, while
    // 0.19 would reach 0.2185 and stops at 0.2.
    rows.child(
        chip_row(true)
            .child(option("text-smaller", "A\u2212", false, cx,
                          [](Brevel& v) { make_text_smaller(v); }))
            .child(option("text-bigger", "A+", false, cx, [](Brevel& v) { make_text_bigger(v); })));
    rows.child(colour_row("colour-", style.color, "", cx));
    // The short form ends here, with fonts, size and letter colour only; the caption note at the
    // end is left out too.
    if (compact) return rows;

    struct Kind {
        const char* kind;
        const char* label;
        const std::optional<std::string>& value;
    };
    const Kind kinds[] = {{"hl", "Spoken word", style.highlight},
                          {"hlbox", "Word box", style.highlight_box},
                          {"box", "Box", style.background}};
    for (const Kind& k : kinds) {
        // A colour row appears only for a look the style already has, so its swatches recolour and
        // never switch it on. Pressing Box on a style without one stores "#000000", and the next
        // render shows the Box row with black marked.
        if (!k.value) continue;
        rows.child(text_line(k.label, 11, palette::text_dim));
        rows.child(colour_row(std::string(k.kind) + "-", k.value, k.kind, cx));
    }
    rows.child(chip_row(true)
                   .child(option("text-box", "Box", style.background.has_value(), cx,
                                 [](Brevel& v) { toggle_text_box(v); }))
                   .child(option("text-outline", "Outline", style.outline, cx,
                                 [](Brevel& v) { toggle_text_outline(v); }))
                   .child(option("text-shadow", "Shadow", style.shadow, cx,
                                 [](Brevel& v) { toggle_text_shadow(v); }))
                   .child(option("text-caps", "CAPS", style.uppercase, cx,
                                 [](Brevel& v) { toggle_text_caps(v); })));
    Box anim_in = with_tip_text(option("anim-in", "In: " + std::string(anim_name(style.anim_in)),
                                       style.anim_in != core::Anim::None, cx,
                                       [](Brevel& v) { click_anim_button(v, true); }),
                                "How it comes in: pick from every animation; the preview plays it");
    Box anim_out =
        with_tip_text(option("anim-out", "Out: " + std::string(anim_name(style.anim_out)),
                             style.anim_out != core::Anim::None, cx,
                             [](Brevel& v) { click_anim_button(v, false); }),
                      "How it goes out: pick from every animation; the preview plays it");
    rows.child(chip_row(true)
                   .child(std::move(anim_in))
                   .child(text_tool_divider())
                   .child(std::move(anim_out)));
    // Matches the commands, which restyle every caption in the project when the primary clip is
    // one.
    if (caption) rows.child(text_line("Applies to all captions", 11.5f, palette::text_dim));
    return rows;
}

namespace {

// What the column holds below its fold is shown by the thumb on its right edge, as the
// inspector shows it.
Box with_scroll_thumb(Box column, const ui::ScrollHandle& scroll) {
    // The thumb is a child of this outer box and not of the scrolling column, so it stays at the
    // edge while the content moves. Both boxes have a least height of 0, which lets them shrink
    // below their content; otherwise there would be nothing to scroll.
    Box area = div();
    area.relative().w(ui::full()).min_h(px(0)).shrink(1.0f).col().child(std::move(column));
    if (auto thumb = scrollbar_thumb(scroll, "text-tool-scrollbar-thumb"))
        area.child(std::move(*thumb));
    return area;
}

}  // namespace

std::optional<Box> render_text_tool(Brevel& view, ui::Ctx<Brevel>& cx) {
    // Stays null when nothing is selected or the selected id is no longer in the project; the
    // bleep branch and the style reading below both test it.
    const core::Clip* primary = nullptr;
    if (view.selected_clip)
        if (auto it = view.project.clips.find(*view.selected_clip); it != view.project.clips.end())
            primary = &it->second;

    Box column = tagged_div("text-tool");
    // Under the frame it fits the stage's text tool area and scrolls inside it.
    column.min_h(px(0)).scroll_y(view.text->text_tool_scroll);
    column.w(ui::full())
        .shrink(1.0f)
        .col()
        .gap(px(10))
        .p(rem(0.75f))
        .radius(10)
        .bg(rgb(palette::panel))
        .border(1, rgb(palette::border));

    if (primary && primary->as<core::BleepClip>()) {
        // Advanced mode's inspector, always beside the stage, holds the bleep section already.
        if (view.advanced_mode) return std::nullopt;
        column.child(text_line("Bleep", 12, palette::text_muted));
        // A copy: the chips' edits replace the clip the section reads.
        const core::BleepClip bleep = *primary->as<core::BleepClip>();
        for (Box& part : render_bleep_section(view, bleep, cx)) column.child(std::move(part));
        return with_scroll_thumb(std::move(column), view.text->text_tool_scroll);
    }

    // Selected graphics are styled in their own panel.
    if (auto panel = render_graphics_panel(view, cx)) return panel;

    // The field's clip is looked up by id on each render, as it may have been deleted or replaced
    // since the field was bound; a clip that is neither text nor caption is refused as well.
    const core::Clip* edited = nullptr;
    if (view.text->text_edit)
        if (auto it = view.project.clips.find(view.text->text_edit->clip_id);
            it != view.project.clips.end() &&
            (it->second.as<core::TextClip>() || it->second.as<core::CaptionClip>()))
            edited = &it->second;
    if (!edited) {
        // The tool panel is a fallback for when no words are being edited, and advanced mode does
        // not show it here.
        if (view.advanced_mode || view.context_tool == ContextTool::None) return std::nullopt;
        auto panel = render_tool_panel(view, view.context_tool, cx);
        if (!panel) return std::nullopt;
        column.child(std::move(*panel));
        return with_scroll_thumb(std::move(column), view.text->text_tool_scroll);
    }

    const bool caption = edited->as<core::CaptionClip>() != nullptr;
    // edited passed the kind test above, so a clip that is not a caption is a text and the second
    // cast finds it.
    const double y = caption ? edited->as<core::CaptionClip>()->transform.y
                             : edited->as<core::TextClip>()->transform.y;
    // Advanced mode shows everything whatever the More switch says, which is why the switch is
    // left out there.
    const bool full = view.advanced_mode || view.text->text_tool_more;
    // The style comes from the primary clip, the words and position from the one bound to the
    // field. begin_text_edit keeps the two the same.
    std::optional<core::TextStyle> style = primary ? stage_text_style(*primary) : std::nullopt;

    Box top = div().col().gap(px(8));
    top.child(text_line(caption ? "Caption" : "Text", 12, palette::text_muted));
    Box field = tagged_div("text-words");
    field.child(ui::view_element(ui::view_of(cx.app(), view.text->text_edit->input)));
    top.child(std::move(field));
    Box places = chip_row(true);
    for (const Placement& p : kPlacements) places.child(text_position_chip(p.label, p.y, y, cx));
    top.child(std::move(places));
    // Motion, accent and follow controls are for texts only; a caption goes without them even in
    // the full form.
    if (!caption && full && style) top.child(extras(view, *style, cx));
    if (!view.advanced_mode)
        top.child(more_toggle_button("text-more", view.text->text_tool_more, cx));
    column.child(std::move(top));

    // A diagram has no editable words, so it gets no notice about letters.
    const std::optional<std::string> words = clip_editable_text(*edited);
    if (words && text_has_unsupported_script(*words))
        column.child(unsupported_letters_notice("text-letters"));
    // compact is the reverse of full: with More closed outside advanced mode, only the short rows
    // follow.
    if (auto rows = render_text_style_rows(view, !full, cx)) column.child(std::move(*rows));
    return with_scroll_thumb(std::move(column), view.text->text_tool_scroll);
}

}  // namespace tavelin::app
