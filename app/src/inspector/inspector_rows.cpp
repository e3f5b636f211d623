/*
 * Builds the inspector's chips and rows as ui boxes from the clip they are given, without keeping
 * any state here. A row reads the clip's current value and makes one chip per choice; the chip
 * compares its own value with the current one to decide whether it is drawn selected. The blend
 * and transition chips all start from choice_chip and add a click listener that runs a command on
 * the view. A click does not restyle the box: the selection is worked out again when the row is
 * next built from the clip.
 */
#include "inspector/inspector_rows.h"

#include <cmath>
#include <iterator>

#include "brevel/click_notify.h"
#include "brevel/clip_records.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/core/edit/queries.h"
#include "tavelin/media/render_layer.h"
#include "tools/tool_panel.h"

namespace tavelin::app {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

// The key ends up in the chip's element id, the label on the chip and the tip in its tooltip, so
// rewording a label or tip leaves the id alone.
struct BlendChoice {
    const char* key;
    const char* label;
    const char* tip;
};
// In the order of the blend modes the renderer knows.
constexpr BlendChoice kBlends[] = {
    {"normal", "Normal", "The clip covers what is under it."},
    {"screen", "Screen",
     "Lightens: black disappears and light adds to what is under. Good for light leaks, glow, "
     "fire and sparks."},
    {"multiply", "Multiply",
     "Darkens: white disappears and dark parts darken what is under. Good for shadows and "
     "textures."},
    {"overlay", "Overlay",
     "Adds contrast: the light parts of what is under get lighter, the dark parts darker."},
    {"add", "Add",
     "Adds the colours together, like two lights shining on one wall. Brighter than Screen."},
    {"darken", "Darken", "Keeps the darker of the clip and what is under it, colour by colour."},
    {"softlight", "Soft light",
     "A gentle Overlay: lightens or darkens softly. Good for a tint or texture."},
};

// Lowers the letters and turns spaces into hyphens, so "Soft Wipe" gives
// "insp-transition-soft-wipe". Kind and direction chips share this prefix, so a kind label and a
// direction name must not reduce to the same text.
std::string insp_transition_id(std::string_view part) {
    std::string id = "insp-transition-";
    // The cast matters because tolower is undefined for negative values, which a plain char holds
    // for non-ASCII bytes where char is signed.
    for (char c : part) id += c == ' ' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
    return id;
}

Box choice_chip(std::string id, std::string label, bool selected) {
    Box b = tagged_div(ui::ElementId(std::move(id)));
    b.py(px(6))
        .px_(rem(0.75f))
        .border(1, rgb(selected ? palette::accent : palette::border))
        .radius(6)
        .text_size(12)
        .cursor(ui::Cursor::PointingHand);
    // Selection changes only the colours of border and background, so a chip keeps its size when
    // it is picked.
    b.bg(selected ? rgba(palette::accent_tint) : rgb(palette::raised));
    b.child(ui::text(std::move(label)));
    return b;
}

Box section_label(std::string text) {
    Box b = div();
    b.text_size(11)
        .weight(600)
        .text_color(rgb(palette::text_dim))
        .m(ui::Edges<ui::Len>{rem(0.5f), px(0), px(0), px(0)})
        .child(ui::text(std::move(text)));
    return b;
}

// There is no default case, so a compiler that warns about unhandled enum values points here when
// a tab is added. A value outside the enum gives an empty label.
const char* inspector_tab_label(InspectorTab tab) {
    switch (tab) {
        case InspectorTab::Video:
            return "Video";
        case InspectorTab::Colour:
            return "Colour";
        case InspectorTab::Speed:
            return "Speed";
        case InspectorTab::Audio:
            return "Audio";
    }
    return "";
}

Box inspector_tab_button(InspectorTab tab, bool current) {
    static constexpr const char* kIds[] = {"tab-video", "tab-colour", "tab-speed", "tab-audio"};
    // The mask keeps the index inside the four ids: Speed is 2 and gives "tab-speed", while a
    // fifth tab with value 4 would wrap round to "tab-video".
    Box b = tagged_div(kIds[std::size_t(tab) & 3]);
    // Growing from a zero basis shares the width equally between the tabs, however long their
    // labels are.
    b.grow(1).basis(px(0)).py(px(5)).radius(6).text_size(12).text_center().cursor(
        ui::Cursor::PointingHand);
    if (current) {
        b.bg(rgb(palette::surface)).text_color(rgb(palette::text_bright));
    } else {
        b.text_color(rgb(palette::text_muted));
        hover_text_bright(b);
    }
    b.child(ui::text(inspector_tab_label(tab)));
    return b;
}

Box transition_kind_chip(core::TransitionKind kind, const core::TransitionIn& current,
                         ui::Ctx<Brevel>& cx) {
    const auto k = static_cast<std::uint8_t>(kind);
    Box c = choice_chip(insp_transition_id(transition_label(k)), transition_label(k),
                        kind == current.kind);
    // The kind and length are captured by value, because the reference to the current transition
    // may no longer be valid when the click comes.
    c.on_click(on_click_notify(cx, [kind, length = current.duration](Brevel& v) {
        set_transition_in(v, kind, false, length);
    }));
    return c;
}

Box transition_direction_chip(core::Direction direction, const core::TransitionIn& current,
                              ui::Ctx<Brevel>& cx) {
    // Starting at the first entry means there is something to show even if no entry matches; the
    // click still sends the direction that was asked for.
    const TransitionDirectionChoice* choice = &transition_directions().front();
    for (const auto& d : transition_directions())
        if (d.direction == direction) choice = &d;
    Box c = choice_chip(insp_transition_id(choice->name), choice->label,
                        direction == shown_transition_direction(current));
    c.on_click(
        on_click_notify(cx, [direction](Brevel& v) { set_transition_direction(v, direction); }));
    return c;
}

Box transition_length_chip(double seconds, const core::TransitionIn& current, ui::Ctx<Brevel>& cx) {
    const std::string text = transition_length_text(seconds);
    Box c = choice_chip("insp-transition-len-" + text, text + "s",
                        std::abs(current.duration - seconds) < 1e-6);
    c.on_click(on_click_notify(cx, [kind = current.kind, seconds](Brevel& v) {
        set_transition_in(v, kind, false, seconds);
    }));
    return c;
}

Box blend_mode_chip(std::uint8_t mode, std::uint8_t current, ui::Ctx<Brevel>& cx) {
    // A mode past the table borrows the texts of entry 0, but the comparison and the click below
    // keep using the mode as given.
    const BlendChoice& b = kBlends[mode < std::size(kBlends) ? mode : 0];
    Box c = choice_chip(std::string("insp-blend-") + b.key, b.label, mode == current);
    attach_tip(c, key_label(b.tip));
    c.on_click(on_click_notify(cx, [mode](Brevel& v) { set_blend_mode(v, mode); }));
    return c;
}

void blend_row(Box& column, const core::Clip& clip, ui::Ctx<Brevel>& cx) {
    // The parsed mode becomes a number that is compared with positions in kBlends. The table must
    // therefore keep the renderer's order, or the wrong chip lights up and a click sets another
    // mode than its label says.
    const auto current =
        static_cast<std::uint8_t>(media::parse_blend_mode(core::blend_mode(clip).value_or("")));
    column.child(section_label("Blend"));
    Box row = chip_row();
    for (std::uint8_t m = 0; m < std::size(kBlends); ++m)
        row.child(blend_mode_chip(m, current, cx));
    column.child(std::move(row));
}

void transition_in_row(Box& column, const core::Clip& clip, ui::Ctx<Brevel>& cx) {
    const auto* m = clip.as<core::MediaClip>();
    // Leaves before the title is added, so a clip that is not a media clip gets no empty section.
    if (!m) return;
    const core::TransitionIn current = transition_in_or_none(*m);
    column.child(section_label("Transition in"));
    Box kinds = chip_row();
    // Walks the enum by number, which needs the kinds to run without gaps from 0 and TvOff to be
    // the last; a kind added after it would get no chip.
    for (int k = 0; k <= int(core::TransitionKind::TvOff); ++k)
        kinds.child(transition_kind_chip(static_cast<core::TransitionKind>(k), current, cx));
    column.child(std::move(kinds));
    if (core::takes_direction(current.kind)) {
        Box directions = chip_row();
        for (const auto& d : transition_directions())
            directions.child(transition_direction_chip(d.direction, current, cx));
        column.child(std::move(directions));
    }
    // Everything below depends on a transition being set, so a control meant to show for None too
    // has to be added above this point.
    if (current.kind == core::TransitionKind::None) return;
    Box lengths = chip_row();
    lengths.items(ui::Align::Center);
    Box label = div();
    label.w(px(64)).shrink(0).text_size(12).text_color(rgb(palette::text_muted));
    label.child(ui::text("Length"));
    lengths.child(std::move(label));
    for (double l : transition_lengths()) lengths.child(transition_length_chip(l, current, cx));
    column.child(std::move(lengths));
}

}  // namespace tavelin::app
