/*
 * Builds the chips that set a text's animation, loop, accent and vertical position, the picker
 * card that holds the animation chips, and the handlers they run. The handlers share state in
 * b.text: an open flag for each of the two choosers, the side whose animation picker is open, and
 * the hovered animation with the playhead to return to. Hovering an animation chip starts a
 * preview, leaving it or closing the picker puts the playhead back, and clicking it sets the
 * animation and forgets the return point. Rendering reads the same state, so a handler's change
 * shows up on the next draw.
 */
#include "text/text_chips.h"

#include <array>
#include <cctype>
#include <chrono>
#include <cmath>

#include "brevel/click_notify.h"
#include "brevel/timeline.h"
#include "brevel/typed_text.h"
#include "brevel/view_clock.h"
#include "export_dialog/dialog_widgets.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "text/state.h"
#include "text/text_edit.h"
#include "text/text_style_edits.h"

namespace tavelin::app {

using core::Accent;
using core::Anim;
using core::Loop;
using ui::Box;
using ui::div;
using ui::px;

namespace {

// Indexed by the numeric value of Anim, so the order must follow the enum and not kPickerOrder. A
// new enum value needs its name at the matching position.
constexpr std::array<std::string_view, 18> kAnimNames{
    "none",         "fade",      "pop",     "slide",     "typewriter", "word by word",
    "letters rise", "bounce",    "drop",    "zoom",      "wipe",       "draws on",
    "letters pop",  "words pop", "blur in", "from left", "from right", "glitch"};
constexpr std::array<std::string_view, 7> kLoopNames{"none",  "pulse",   "float", "wiggle",
                                                     "shake", "flicker", "drift"};
constexpr std::array<std::string_view, 4> kAccentNames{"none", "underline", "side bar", "frame"};
// The picker's order: similar entrances side by side.
constexpr std::array kPickerOrder{Anim::None,       Anim::Fade,  Anim::Pop,       Anim::PopWords,
                                  Anim::PopLetters, Anim::Slide, Anim::SlideLeft, Anim::SlideRight,
                                  Anim::Typewriter, Anim::Words, Anim::Rise,      Anim::Bounce,
                                  Anim::Drop,       Anim::Zoom,  Anim::Blur,      Anim::Wipe,
                                  Anim::Draw,       Anim::Glitch};

Box menu_chip(const std::string& id, std::string_view name, bool current) {
    Box b = tagged_div(ui::ElementId(id));
    b.py(px(4)).px_(px(8)).radius(5).text_size(12).cursor(ui::Cursor::PointingHand);
    if (current) b.bg(rgb(palette::surface)).weight(600);
    hover_bg_surface(b);
    b.child(ui::text(std::string(name)));
    return b;
}

}  // namespace

std::string_view anim_name(Anim a) {
    // The remainder keeps an out-of-range value inside the table: 20 % 18 = 2 shows "pop".
    return kAnimNames[std::size_t(a) % kAnimNames.size()];
}
std::string_view loop_name(Loop l) {
    return kLoopNames[std::size_t(l) % kLoopNames.size()];
}
std::string_view accent_name(Accent a) {
    return kAccentNames[std::size_t(a) % kAccentNames.size()];
}

std::string id_part(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c == ' ') c = '-';
    return out;
}

// A press on the chooser's own button also counts as a press outside the open chooser and closes
// it first. Without the check on that record, the click that follows would open it again at once.
void click_chooser_button(Brevel& b, std::uint8_t chooser, ui::Point at) {
    if (const auto& r = b.text->picker_outside_press; r && r->chooser == chooser) {
        // With no clock the age is taken as an hour, so the record is too old to swallow a click.
        const auto age = b.clock ? b.clock->now() - r->time : std::chrono::hours(1);
        if (age < std::chrono::milliseconds(1500) && std::abs(at.x - r->x) < 4.0f &&
            std::abs(at.y - r->y) < 4.0f) {
            b.text->picker_outside_press.reset();
            return;
        }
    }
    // Any chooser value other than 1 is treated as the accent chooser.
    bool& mine = chooser == 1 ? b.text->text_motion_picker_open : b.text->text_accent_picker_open;
    bool& other = chooser == 1 ? b.text->text_accent_picker_open : b.text->text_motion_picker_open;
    mine = !mine;
    // The two choosers are never left open together by a click: opening one closes the other.
    if (mine) other = false;
}

void press_outside_chooser(Brevel& b, std::uint8_t chooser, ui::Point at) {
    bool& open = chooser == 1 ? b.text->text_motion_picker_open : b.text->text_accent_picker_open;
    // A press while the chooser is closed leaves no record; otherwise the next click on its button
    // would be swallowed.
    if (!open) return;
    open = false;
    if (b.clock)
        b.text->picker_outside_press =
            TextState::PickerOutsidePress{b.clock->now(), chooser, at.x, at.y};
}

void click_anim_button(Brevel& b, bool entrance) {
    const std::uint8_t side = entrance ? 1 : 0;
    // The value 2 means that no picker is open. With the exit picker open (0), a click on the
    // entrance button switches to 1, and a second click closes it with 2.
    b.text->anim_picker = b.text->anim_picker == side ? 2 : side;
}

// Entering a chip records it and plays its animation; leaving it ends the preview.
void hover_anim_choice(Brevel& b, std::uint8_t side, Anim a, bool over, ui::Ctx<Brevel>& cx) {
    if (over) {
        // Moving from chip to chip keeps the time the first preview found.
        if (!b.text->anim_preview_return) b.text->anim_preview_return = b.playhead;
        b.text->anim_hover_preview = {side, std::uint8_t(a)};
        preview_clip_animation(b, side == 1, cx);
        return;
    }
    // When the pointer moves to another chip, the new chip's enter may arrive before this leave.
    // The record then names the new chip, and its preview must go on.
    if (b.text->anim_hover_preview.side != side ||
        b.text->anim_hover_preview.anim != std::uint8_t(a))
        return;
    end_animation_hover(b);
}

void click_anim_choice(Brevel& b, std::uint8_t side, Anim a, ui::Ctx<Brevel>& cx) {
    // The preview ends where it is: the user sees the look they chose.
    b.text->anim_hover_preview.side = 2;
    // With the side at 2 and no return point, the leave event that follows matches nothing in
    // hover_anim_choice, so the playhead is not pulled back.
    b.text->anim_preview_return.reset();
    // The animation is set before the preview starts, so the play shows the clip with its new
    // style. The picker stays open for another choice.
    set_text_animation(b, side == 1, a);
    preview_clip_animation(b, side == 1, cx);
}

// After a hover this returns the playhead; after a click there is no return point left, so the
// playhead stays where it is.
void close_anim_picker(Brevel& b) {
    b.text->anim_picker = 2;
    end_animation_hover(b);
}

std::string text_drawer_words(const Brevel& b, std::string_view name) {
    if (name == "My brand") {
        // A brand name that is empty after trimming falls through to the general words at the end.
        std::string brand = trim_white_space(b.text->brand_kit.name);
        if (!brand.empty()) return brand;
    }
    if (name == "Like") return "\U0001F44D Like";
    if (name == "Follow") return "\u2764 Follow";
    if (name == "Subscribe") return "\U0001F514 Subscribe";
    return "Your text here";
}

Box anim_choice_chip(std::uint8_t side, Anim a, Anim current, ui::Ctx<Brevel>& cx) {
    // The id comes from the shown name, for example "anim-choice-word-by-word", so renaming an
    // animation changes its chip's id as well.
    const std::string id = "anim-choice-" + id_part(anim_name(a));
    Box b = option_chip(ui::ElementId(id), std::string(anim_name(a)), a == current);
    // This listener is not wrapped in on_click_notify, so it has to ask for the redraw itself.
    b.on_hover(cx.listener<bool>(
        [side, a](Brevel& v, const bool& over, ui::Window&, ui::Ctx<Brevel>& lcx) {
            hover_anim_choice(v, side, a, over, lcx);
            lcx.notify();
        }));
    b.on_click(on_click_notify(
        cx, [side, a](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            click_anim_choice(v, side, a, lcx);
        }));
    return b;
}

Box text_motion_chip(Loop value, Loop current, ui::Ctx<Brevel>& cx) {
    Box b =
        menu_chip("text-motion-" + id_part(loop_name(value)), loop_name(value), value == current);
    // Picking a value also closes the chooser, even when the value is the current one.
    b.on_click(on_click_notify(cx, [value](Brevel& v) {
        set_text_motion(v, value);
        v.text->text_motion_picker_open = false;
    }));
    return b;
}

Box text_accent_chip(Accent value, Accent current, ui::Ctx<Brevel>& cx) {
    Box b = menu_chip("text-accent-" + id_part(accent_name(value)), accent_name(value),
                      value == current);
    b.on_click(on_click_notify(cx, [value](Brevel& v) {
        set_text_accent(v, value);
        v.text->text_accent_picker_open = false;
    }));
    return b;
}

Box text_position_chip(std::string_view label, double y, double current, ui::Ctx<Brevel>& cx) {
    std::string id = "text-pos-";
    // tolower is undefined for negative values other than EOF, so each char is converted to
    // unsigned first.
    for (char c : label) id += char(std::tolower(static_cast<unsigned char>(c)));
    // Positions are compared with a tolerance because they are floating point: a current 0.805
    // marks the 0.8 chip, while 0.82 does not.
    const bool chosen = std::abs(current - y) < 0.01;
    Box b = tagged_div(ui::ElementId(id));
    b.py(px(5))
        .px_(ui::rem(0.625f))
        .radius(8)
        .border(1, rgb(chosen ? palette::accent : palette::border))
        .bg(chosen ? rgba(palette::accent_tint) : rgb(palette::raised))
        .text_size(12.5f)
        .cursor(ui::Cursor::PointingHand);
    b.child(ui::text(std::string(label)));
    b.on_click(on_click_notify(cx, [y](Brevel& v) { set_text_position_y(v, y); }));
    return b;
}

// Returns nothing when no picker is open, no clip is selected, the selected clip is gone from the
// project, or it yields no text style.
std::optional<Box> render_anim_picker(Brevel& b, ui::Ctx<Brevel>& cx) {
    if (b.text->anim_picker > 1 || !b.selected_clip) return std::nullopt;
    auto it = b.project.clips.find(*b.selected_clip);
    if (it == b.project.clips.end()) return std::nullopt;
    const std::optional<core::TextStyle> style = stage_text_style(it->second);
    if (!style) return std::nullopt;
    const std::uint8_t side = b.text->anim_picker;
    // Only the animation of the open side is marked as current; the other side's choice is not
    // shown.
    const Anim current = side == 1 ? style->anim_in : style->anim_out;

    Box card = tagged_div("anim-picker");
    card.max_w(ui::pct(96))
        .col()
        .gap(px(8))
        .p(ui::Edges<ui::Len>{px(12), px(16), px(12), px(16)})
        .radius(10)
        .bg(rgb(palette::surface))
        .border(1, rgb(palette::border_strong))
        .shadows({ui::Shadow{0, 10, 30, -6, ui::Color::rgba(0x00000066)}})
        .occlude();
    Box title = div().row().items(ui::Align::Center).text_size(13);
    title.child(div().flex1().child(ui::text(side == 1 ? "How it comes in" : "How it goes out")));
    Box x = icon_button("anim-picker-x", "x", true);
    x.on_click(on_click_notify(cx, [](Brevel& v) { close_anim_picker(v); }));
    title.child(std::move(x));
    card.child(std::move(title));
    Box chips = chip_row();
    // An animation missing from kPickerOrder could not be chosen here, even if it has a name.
    for (Anim a : kPickerOrder) chips.child(anim_choice_chip(side, a, current, cx));
    card.child(std::move(chips));

    Box row = div();
    // The row is out of the layout flow and pinned to both sides, which lets it centre the card
    // without moving anything else.
    row.absolute().bottom(px(10)).left(px(0)).right(px(0)).row().justify(ui::Justify::Center);
    row.child(ui::deferred(std::move(card), 2));
    return row;
}

}  // namespace tavelin::app
