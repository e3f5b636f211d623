// The effect controls of the inspector's Effects section and the tool panel's speed buttons.
#include "inspector/effect_controls.h"

#include <array>
#include <cctype>
#include <cmath>

#include "brevel/click_notify.h"
#include "inspector/effects.h"
#include "qa/qa_registry.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/media/effect.h"

namespace tavelin::app {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;
using Choices = std::vector<std::pair<const char*, float>>;
using S = media::EffectSetting;

namespace {

// In these tables the number is what a click stores and the label is also the source of the
// button's id, so labels in one row must still differ after id_part.
const Choices kSpeeds = {{"Slow", 0.5f}, {"Normal", 1.0f}, {"Fast", 1.5f}, {"Faster", 2.0f}};
const Choices kAmounts = {{"Fewer", 0.5f}, {"Normal", 1.0f}, {"More", 1.5f}, {"Lots", 2.0f}};
const Choices kSizes = {{"Small", 0.6f}, {"Normal", 1.0f}, {"Big", 1.5f}, {"Huge", 2.0f}};
const Choices kMixes = {{"25%", 0.25f}, {"50%", 0.5f}, {"75%", 0.75f}, {"100%", 1.0f}};
const Choices kFades = {{"Off", 0.0f}, {"0.3 s", 0.3f}, {"0.6 s", 0.6f}, {"1 s", 1.0f}};
// Smoke has its own angles because it rises: 180 degrees is straight up here, while 0 is straight
// down in the two tables below.
const Choices kSmokeWays = {{"Up left", 210.0f}, {"Straight up", 180.0f}, {"Up right", 150.0f}};
const Choices kRainWays = {{"Lean left", -25.0f}, {"Straight down", 0.0f}, {"Lean right", 25.0f}};
const Choices kOtherWays = {{"Blow left", -25.0f}, {"Straight down", 0.0f}, {"Blow right", 25.0f}};

// The centre is given as fractions of the picture, with y growing downwards: Top is 0.25 and
// Bottom 0.75.
struct Place {
    const char* label;
    float x, y;
};
constexpr std::array<Place, 5> kPlaces = {{{"Left", 0.25f, 0.5f},
                                           {"Middle", 0.5f, 0.5f},
                                           {"Right", 0.75f, 0.5f},
                                           {"Top", 0.5f, 0.25f},
                                           {"Bottom", 0.5f, 0.75f}}};

struct Swatch {
    const char* key;
    const char* label;
    std::array<std::uint8_t, 3> colour;
};
constexpr std::array<Swatch, 8> kPalette = {{{"white", "White", {0xff, 0xff, 0xff}},
                                             {"gold", "Gold", {0xff, 0xc8, 0x3c}},
                                             {"orange", "Orange", {0xff, 0x78, 0x1e}},
                                             {"red", "Red", {0xeb, 0x32, 0x32}},
                                             {"green", "Green", {0x3c, 0xdc, 0x5a}},
                                             {"cyan", "Cyan", {0x28, 0xd2, 0xff}},
                                             {"blue", "Blue", {0x3c, 0x78, 0xff}},
                                             {"pink", "Pink", {0xff, 0x64, 0xbe}}}};

// Lower case, blanks as dashes: "0.3 s" becomes "0.3-s".
std::string id_part(const char* label) {
    // Only blanks and capitals change, so "25%" stays as it is and "Straight up" becomes
    // "straight-up".
    std::string s(label);
    for (char& c : s) c = c == ' ' ? '-' : static_cast<char>(std::tolower(c));
    return s;
}

// The values in a row lie at least 0.25 apart, so this tolerance can never light two buttons at
// once, yet it forgives small rounding differences. A value between the choices, such as a speed
// of 1.2, lights none.
bool near(float a, float b) {
    return std::abs(a - b) < 0.01f;
}

// The limit itself is kept: with a limit of 1.5 the speeds Slow, Normal and Fast stay and Faster
// is left out.
Choices within(const Choices& all, float limit) {
    Choices kept;
    for (const auto& c : all)
        if (c.second <= limit) kept.push_back(c);
    return kept;
}

// Draws only; colour_row adds the click. The three bytes are packed as red, green, blue, so gold's
// ff, c8, 3c becomes 0xFFC83C. Selection changes the border's colour but not its width, so nothing
// shifts.
Box swatch(const Swatch& s, bool selected) {
    Box b = tagged_div(ui::ElementId(std::string("effectctl-colour-") + s.key));
    b.size(px(26))
        .radius(9999)
        .bg(rgb((std::uint32_t(s.colour[0]) << 16) | (std::uint32_t(s.colour[1]) << 8) |
                s.colour[2]))
        .border(2, rgb(selected ? palette::accent : palette::border))
        .cursor(ui::Cursor::PointingHand);
    attach_tip(b, key_label(s.label));
    return b;
}

// An effect without an angle is a state of its own, shown as "Default". An angle of 0 is a stored
// choice and lights "Straight down" for rain, not "Default".
Box direction_row(const core::ClipEffect& e, ui::Ctx<Brevel>& cx) {
    std::vector<Box> buttons;
    Box none = effect_choice_button("effectctl-angle-default", "Default", !e.angle);
    none.on_click(on_click_notify(cx, [](Brevel& v) { clear_clip_effect_angle(v); }));
    buttons.push_back(std::move(none));
    const Choices& ways = e.kind == core::ClipEffectKind::Smoke  ? kSmokeWays
                          : e.kind == core::ClipEffectKind::Rain ? kRainWays
                                                                 : kOtherWays;
    for (const auto& [label, angle] : ways) {
        Box b = effect_choice_button("effectctl-angle-" + id_part(label), label,
                                     e.angle && near(*e.angle, angle));
        // The angle is copied into the click, which runs long after this loop has ended.
        b.on_click(on_click_notify(cx, [a = angle](Brevel& v) { set_clip_effect_angle(v, a); }));
        buttons.push_back(std::move(b));
    }
    return effect_option_row("Direction", std::move(buttons));
}

Box place_row(const core::ClipEffect& e, ui::Ctx<Brevel>& cx) {
    std::vector<Box> buttons;
    Box none = effect_choice_button("effectctl-place-default", "Default", !e.centre);
    none.on_click(on_click_notify(cx, [](Brevel& v) { clear_clip_effect_centre(v); }));
    buttons.push_back(std::move(none));
    for (const Place& p : kPlaces) {
        // Both coordinates have to match, since Left, Middle and Right share the same y, and Top,
        // Middle and Bottom the same x.
        const bool on = e.centre && near((*e.centre)[0], p.x) && near((*e.centre)[1], p.y);
        Box b = effect_choice_button("effectctl-place-" + id_part(p.label), p.label, on);
        b.on_click(on_click_notify(cx, [p](Brevel& v) { set_clip_effect_centre(v, p.x, p.y); }));
        buttons.push_back(std::move(b));
    }
    return effect_option_row("Place", std::move(buttons));
}

Box colour_row(const core::ClipEffect& e, ui::Ctx<Brevel>& cx) {
    std::vector<Box> buttons;
    Box none = effect_choice_button("effectctl-colour-default", "Default", !e.colour);
    none.on_click(on_click_notify(cx, [](Brevel& v) { clear_clip_effect_colour(v); }));
    buttons.push_back(std::move(none));
    for (const Swatch& s : kPalette) {
        // An effect with no colour compares unequal to every swatch, so only "Default" is lit
        // then. The match is exact, byte for byte; a colour from outside the palette lights
        // nothing.
        Box b = swatch(s, e.colour == s.colour);
        b.on_click(
            on_click_notify(cx, [c = s.colour](Brevel& v) { set_clip_effect_colour(v, c); }));
        buttons.push_back(std::move(b));
    }
    return effect_option_row("Colour", std::move(buttons));
}

using K = core::ClipEffectKind;
using K = core::ClipEffectKind;
// Keep the size in step with the list. A longer list doesn't compile, but a shorter one would be
// filled up with entries whose label is null.
constexpr std::array<EffectChoice, 30> kChipOrder = {{
    {K::Glitch, "Glitch"},
    {K::Vhs, "VHS"},
    {K::CameraShake, "Shake"},
    {K::LightLeak, "Light leak"},
    {K::OldFilm, "Old film"},
    {K::RgbSplit, "RGB split"},
    {K::ZoomBlur, "Zoom blur"},
    {K::Sparkle, "Sparkle"},
    {K::FilmBurn, "Film burn"},
    {K::OldTv, "Old TV"},
    {K::ChromaticAberration, "Colour fringe"},
    {K::Ghost, "Ghost"},
    {K::Heartbeat, "Heartbeat"},
    {K::BlurPulse, "Blur pulse"},
    {K::BwFlash, "B&W flash"},
    {K::Strobe, "Strobe"},
    {K::Rain, "Rain"},
    {K::Snow, "Snow"},
    {K::NeonGlow, "Neon edges"},
    {K::Duotone, "Duotone"},
    {K::Posterize, "Posterize"},
    {K::Pixelate, "Pixelate"},
    {K::Mirror, "Mirror"},
    {K::MirrorFour, "Four mirrors"},
    {K::Lightning, "Lightning"},
    {K::ElectricSparks, "Electric sparks"},
    {K::Embers, "Embers"},
    {K::Smoke, "Smoke & fog"},
    {K::EnergyRing, "Energy ring"},
    {K::MagicParticles, "Magic particles"},
}};

}  // namespace

// The span looks into a constant array that lives as long as the program, so callers may keep it.
std::span<const EffectChoice> effect_chip_order() {
    return kChipOrder;
}

// Carries no click of its own; the caller adds one, or leaves it out for a button that is switched
// off. Refusing to shrink makes a full row wrap instead of squeezing its labels.
Box effect_choice_button(const std::string& id, std::string label, bool selected) {
    Box b = tagged_div(ui::ElementId(id));
    b.py(px(4))
        .px_(px(8))
        .radius(6)
        .border(1, rgb(selected ? palette::accent : palette::border))
        .bg(selected ? rgba(palette::accent_tint) : rgb(palette::raised))
        .text_size(12)
        .shrink(0)
        .cursor(ui::Cursor::PointingHand);
    b.child(ui::text(std::move(label)));
    return b;
}

// The fixed width of the label cell lines up the buttons of all rows. The buttons are moved into
// the row, which is why the list is taken by value.
Box effect_option_row(std::string label, std::vector<Box> buttons) {
    Box row = div();
    row.row().items(ui::Align::Center).gap(rem(0.375f));
    row.child(div()
                  .w(px(64))
                  .shrink(0)
                  .text_size(12)
                  .text_color(rgb(palette::text_muted))
                  .child(ui::text(std::move(label))));
    Box choices = div();
    choices.row().wrap().grow(1).gap(rem(0.375f));
    for (Box& b : buttons) choices.child(std::move(b));
    row.child(std::move(choices));
    return row;
}

std::vector<Box> effect_option_buttons(const EffectControl& control, const Choices& choices,
                                       float current, ui::Ctx<Brevel>& cx) {
    std::vector<Box> out;
    for (const auto& [label, value] : choices) {
        Box b = effect_choice_button("effectctl-" + std::string(control.id) + "-" + id_part(label),
                                     label, near(current, value));
        // The click keeps a reference to the control, so the control must outlive the button. The
        // value is copied because the list of choices may be a temporary, as the one made by
        // within is.
        b.on_click(on_click_notify(
            cx, [&control, v = value](Brevel& view) { edit_clip_effect_with(view, control, v); }));
        out.push_back(std::move(b));
    }
    return out;
}

std::vector<Box> effect_speed_choices(bool uses_speed, core::ClipEffectKind kind, float current,
                                      ui::Ctx<Brevel>& cx) {
    std::vector<Box> out;
    for (const auto& [label, value] : kSpeeds) {
        // Unlike the section's speed row, which leaves out speeds above the limit, this one keeps
        // all four in place. With a limit of 1.5, Faster is dimmed; for a kind without speed all
        // of them are.
        const bool enabled = uses_speed && value <= media::effect_speed_limit(kind);
        // A switched-off speed is never shown as selected, even when the effect still stores that
        // value.
        Box b = effect_choice_button("effectctl-speed-" + id_part(label), label,
                                     enabled && near(current, value));
        if (enabled)
            b.on_click(
                on_click_notify(cx, [v = value](Brevel& view) { set_clip_effect_speed(view, v); }));
        else
            b.opacity(0.4f).cursor(ui::Cursor::Arrow);
        out.push_back(std::move(b));
    }
    return out;
}

// Rows appear only for the settings the kind uses, in this fixed order. Direction, place and
// colour have builders of their own because they can also be unset; the other rows are a single
// number written through an effect control.
Box effect_controls_section(const core::ClipEffect& e, ui::Ctx<Brevel>& cx) {
    Box column = div();
    column.col().gap(rem(0.5f));
    const auto uses = [&](S s) { return media::effect_uses_setting(e.kind, s); };
    const float amount_limit = media::effect_amount_limit(e.kind);
    // Each row is named and set by its entry of the effect controls.
    const auto row = [&](std::string_view id, const Choices& choices, float current) {
        // The id must name an entry of the effect controls; its label heads the row and its setter
        // takes the clicks. Fade is the one whose id differs from the setting's name: "ease".
        const EffectControl& control = effect_control(id);
        return effect_option_row(std::string(control.label),
                                 effect_option_buttons(control, choices, current, cx));
    };
    if (uses(S::Speed))
        column.child(row("speed", within(kSpeeds, media::effect_speed_limit(e.kind)), e.speed));
    if (uses(S::Amount)) column.child(row("amount", within(kAmounts, amount_limit), e.amount));
    // Size shares the limit of the amount. With a limit of 1.5, Huge and Lots are both left out.
    if (uses(S::Size)) column.child(row("size", within(kSizes, amount_limit), e.size));
    if (uses(S::Direction)) column.child(direction_row(e, cx));
    if (uses(S::Place)) column.child(place_row(e, cx));
    if (uses(S::Colour)) column.child(colour_row(e, cx));
    if (uses(S::Mix)) column.child(row("mix", kMixes, e.mix));
    if (uses(S::Fade)) column.child(row("ease", kFades, e.ease));
    Box last = div();
    last.row().gap(rem(0.375f));
    if (uses(S::Reroll)) {
        Box reroll = effect_choice_button("effectctl-reroll", "Re-roll the look", false);
        attach_tip(reroll, key_label("Moves everything to new random places."));
        reroll.on_click(on_click_notify(cx, [](Brevel& v) { reroll_clip_effect(v); }));
        last.child(std::move(reroll));
    }
    // Offered for every kind, so this last row is never empty.
    Box reset = effect_choice_button("effectctl-reset", "Reset the effect", false);
    reset.on_click(on_click_notify(cx, [](Brevel& v) { reset_clip_effect_controls(v); }));
    last.child(std::move(reset));
    column.child(std::move(last));
    return column;
}

}  // namespace tavelin::app
