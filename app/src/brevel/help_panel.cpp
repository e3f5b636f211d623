/*
 * Builds the shortcut sheet from the current keymap: a line of preset chips, then sections of
 * command rows with their key chips, then the mouse rows, dealt out over two scrolling columns.
 * Nothing is cached between renders except the fixed mouse table. Which chip is waiting for a key
 * is held by the Brevel view, and a chip compares its own id and slot with that to choose its
 * look. Click handlers keep copies of ids and positions, change the keymap or the recording
 * through the view, and then notify so that the sheet is built again with fresh positions.
 */
#include "brevel/help_panel.h"

#include "brevel/brevel.h"
#include "shell/tooltips.h"

namespace tavelin::app {

namespace {

using namespace ui;

// Colours are 0xRRGGBB, as Color::rgb takes them. For Color::rgba they must be shifted left by
// eight bits to make room for the alpha byte.
constexpr std::uint32_t kAccent = 0x7C5CFF;
constexpr std::uint32_t kBorder = 0x2A2E37;
constexpr std::uint32_t kRaised = 0x1C1F25;
constexpr std::uint32_t kMuted = 0x9AA0AD;
constexpr std::uint32_t kDim = 0x646A78;
constexpr std::uint32_t kText = 0xECEEF3;
constexpr std::uint32_t kChipBg = 0x252932;
constexpr std::uint32_t kChipBorder = 0x3A3F4B;
// Describes what the chips' click and right-click handlers do, so it has to change along with
// them.
constexpr const char* kHint =
    "Click a key, then press the one you want instead. + adds another key; right-click a key to "
    "take it away. A key already used elsewhere moves to the new command.";
constexpr const char* kChipTip =
    "Click, then press the new key. Right-click to take this key away.";

Box tip_box(Box box, std::string tip) {
    return std::move(box.tooltip([tip = std::move(tip)](Window&, App& a) {
        struct TipView {
            std::string text;
            AnyElement render(Window&, Ctx<TipView>&) {
                return div().p(px(6)).bg(Color::rgb(kRaised)).child(ui::text(text));
            }
        };
        // The builder may run once per showing, so the text is copied into the new view and the
        // closure keeps its own.
        return view_of(a, a.make<TipView>(TipView{tip}));
    }));
}

// Serves both kinds of chip: slot.replace holds the position of a bound key, or is empty for the
// chip that adds one. The label is dropped while the chip is recording.
Box key_chip(const Brevel& view, Ctx<Brevel>& cx, const std::string& id, ShortcutSlot slot,
             std::string label, const char* tip) {
    // Id and slot must both match, because one command has several chips: while position 1 is
    // being recorded, the chip at position 0 keeps its label.
    const bool recording = view.shortcut_recording && view.shortcut_recording->first == id &&
                           view.shortcut_recording->second == slot;
    // For an id of x, position 0 gives key-x-0 and the adding chip gives key-x-add, so the chips
    // of one command don't share an element id.
    const std::string element_id =
        "key-" + id + "-" + (slot.replace ? std::to_string(*slot.replace) : "add");
    // While recording, the fill is the accent with alpha 0x24: 0x7C5CFF shifted by eight bits and
    // joined with 0x24 is 0x7C5CFF24, about 14 % opaque.
    Box chip = div()
                   .id(element_id)
                   .px_(px(6))
                   .py(px(2))
                   .radius(4)
                   .text_size(12)
                   .bg(recording ? Color::rgba(kAccent << 8 | 0x24) : Color::rgb(kChipBg))
                   .border(1, Color::rgb(recording ? kAccent : kChipBorder))
                   .child(text(recording ? "Press a key\u2026" : std::move(label)));
    chip.on_click(cx.listener<ClickEvent>(
        [id, slot](Brevel& b, const ClickEvent&, Window& w, Ctx<Brevel>& lcx) {
            b.start_shortcut_recording(id, slot, w, w.app());
            lcx.notify();
        }));
    // The adding chip has no key to take away, so it gets no right-click handler; the test also
    // guards the dereference in the capture.
    if (slot.replace)
        chip.on_down(MouseButton::Right, cx.listener<MouseDownEvent>(
                                             [id, p = *slot.replace](Brevel&, const MouseDownEvent&,
                                                                     Window& w, Ctx<Brevel>& lcx) {
                                                 // The position p comes from the list this render
                                                 // read, so the chips have to be rebuilt after the
                                                 // removal, which the notify asks for.
                                                 Brevel::remove_shortcut_binding(id, p, w.app());
                                                 lcx.notify();
                                             }));
    return tip_box(std::move(tag(chip, element_id)), tip);
}

Box section(std::string_view title, std::vector<Box> rows) {
    std::string upper(title);
    // Changes plain ASCII letters byte by byte and leaves other bytes alone, so UTF-8 sequences in
    // a title stay whole: "Mouse" becomes "MOUSE".
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    Box s = div().col().gap(px(4));
    s.child(div().text_size(11).weight(600).text_color(Color::rgb(kDim)).child(text(upper)));
    for (auto& r : rows) s.child(std::move(r));
    return s;
}

}  // namespace

const std::vector<std::pair<std::string_view, std::string_view>>& mouse_help_rows() {
    // Built on the first call and kept for the whole run; the views point at string literals, so
    // callers may hold on to them.
    static const std::vector<std::pair<std::string_view, std::string_view>> rows = {
        {"\u21e7 or \u2318 + click", "Select several clips"},
        {"Drag on empty space", "Select clips in a box"},
        {"\u2325 + drag", "On a clip: drag a copy. On a cut: roll"},
        {"\u2325\u2318 + drag", "Slip the clip (other footage, same place)"},
        {"Right-click", "More actions for clips, gaps, tracks and media"},
        {"Click the time", "Go to a time you type"},
        {"Drag a clip's ends", "Trim"},
        {"\u2318 + scroll", "Zoom the timeline"},
    };
    return rows;
}

AnyElement render_help_panel(const Brevel& view, Ctx<Brevel>& cx) {
    const Keymap& km = keymap_of(cx.app());
    // An optional index: empty when the keymap matches no preset. An empty value equals no i
    // below, so then no chip gets the accent border.
    const auto active = active_shortcut_preset(km);

    Box line = div().row().gap(px(6)).items(Align::Center);
    line.child(div().text_size(12.5f).text_color(Color::rgb(kMuted)).child(text("Keys:")));
    const auto& presets = shortcut_presets();
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const std::string id = "keys-preset-" + std::to_string(i);
        Box chip = div()
                       .id(id)
                       .px_(px(8))
                       .py(px(3))
                       .radius(5)
                       .text_size(12)
                       .bg(Color::rgb(kRaised))
                       .border(1, Color::rgb(active == i ? kAccent : kBorder))
                       .child(text(std::string(presets[i].label)));
        chip.on_click(
            cx.listener<ClickEvent>([i](Brevel& b, const ClickEvent&, Window& w, Ctx<Brevel>& lcx) {
                // Must come before the preset is applied: a recording left open would refer to a
                // key position in the bindings that are about to be replaced.
                b.cancel_shortcut_recording(w.app());
                apply_shortcut_preset(i, w.app());
                lcx.notify();
            }));
        line.child(std::move(tag(chip, id)));
    }
    if (!active)
        line.child(div().text_size(12).text_color(Color::rgb(kDim)).child(text("Your own set")));

    std::vector<Box> sections;
    // Groups keep the order in which they first appear, so entries of one group needn't be
    // adjacent: A, B, A gives A, B.
    std::vector<std::string_view> groups;
    for (const auto& e : shortcut_entries())
        if (std::find(groups.begin(), groups.end(), e.group) == groups.end())
            groups.push_back(e.group);
    for (auto group : groups) {
        std::vector<Box> rows;
        for (const auto& e : shortcut_entries()) {
            if (e.group != group) continue;
            const std::string id(e.id);
            Box row = div().row().gap(px(4)).items(Align::Center);
            row.child(div().w(px(150)).text_size(12.5f).child(text(std::string(e.label))));
            // The index in this list becomes the slot position that the chip's handlers pass back,
            // so chips must be made in this order with none skipped.
            const auto keys = km.bindings_for_action(e.id);
            for (std::size_t p = 0; p < keys.size(); ++p)
                row.child(key_chip(view, cx, id, ShortcutSlot{p}, keystroke_display_text(keys[p]),
                                   kChipTip));
            row.child(key_chip(view, cx, id, ShortcutSlot{}, "+", "Add another key for this"));
            rows.push_back(std::move(row));
        }
        sections.push_back(section(group, std::move(rows)));
    }
    std::vector<Box> mouse;
    for (const auto& [keys, what] : mouse_help_rows()) {
        Box row = div().row().gap(px(4));
        row.child(div()
                      .w(px(150))
                      .text_size(11.5f)
                      .text_color(Color::rgb(kText))
                      .child(text(shortcut_glyphs_to_words(keys))));
        row.child(
            div().text_size(12.5f).text_color(Color::rgb(kMuted)).child(text(std::string(what))));
        mouse.push_back(std::move(row));
    }
    sections.push_back(section("Mouse", std::move(mouse)));

    // The larger half of the sections goes in the left column.
    const std::size_t left_count = (sections.size() + 1) / 2;
    Box left = div().col().gap(px(12)).flex1(), right = div().col().gap(px(12)).flex1();
    // Five sections give a left_count of 3, so three go left and two right, with "Mouse" at the
    // end. The conditional picks one of the two boxes by reference, not a copy.
    for (std::size_t i = 0; i < sections.size(); ++i)
        (i < left_count ? left : right).child(std::move(sections[i]));

    Box sheet = div()
                    .id("shortcut-sheet")
                    .absolute()
                    .top(px(40))
                    .left(px(40))
                    .right(px(40))
                    .bottom(px(40))
                    .col()
                    .gap(px(10))
                    .p(px(16))
                    .bg(Color::rgb(0x15171C))
                    .occlude();
    sheet.child(std::move(line));
    sheet.child(div().text_size(12).text_color(Color::rgb(kDim)).child(text(kHint)));
    // The sections run taller than a laptop's window: they scroll under the lines above.
    Box scroll = div();
    // Without the zero minimum height a flex item won't shrink below its content, and the area
    // would grow past the sheet instead of scrolling.
    scroll.id("shortcut-sheet-scroll").flex1().min_h(px(0)).col().scroll_y();
    // The row must not shrink to the scroll area's height, or there would be nothing to scroll.
    scroll.child(div().row().shrink(0).gap(px(24)).child(std::move(left)).child(std::move(right)));
    sheet.child(std::move(tag(scroll, "shortcut-sheet-scroll")));
    return tag(sheet, "shortcut-sheet");
}

}  // namespace tavelin::app
