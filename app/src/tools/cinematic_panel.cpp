// The Cinematic tool's panel. Every chip runs one command of the view; the clip's
// "cinematic" key is kept in step by those commands.
#include "tools/cinematic_panel.h"

#include <array>
#include <cmath>

#include "brevel/click_notify.h"
#include "brevel/clip_records.h"
#include "brevel/look_commands.h"
#include "inspector/colour_commands.h"
#include "inspector/masks.h"
#include "inspector/tool_settings.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tools/tool_panel.h"

namespace tavelin::app {

namespace {

struct BlurChoice {
    const char* id;
    const char* label;
    float amount;
};
// The order matters: background_blur_choice() returns the position plus one, and the panel marks
// chips by that number. The amounts must stay more than 0.02 apart, or one mask could match two
// entries.
constexpr std::array<BlurChoice, 3> kBlurs = {{{"cinematic-blur-soft", "Soft", 0.35f},
                                               {"cinematic-blur-medium", "Medium", 0.6f},
                                               {"cinematic-blur-strong", "Strong", 0.9f}}};

struct Finish {
    const char* id;
    const char* label;
    const char* tip;
    CinematicElement element;
};
constexpr std::array<Finish, 4> kFinishes = {{
    {"cinematic-colour", "Film colour",
     "Teal shadows, warm highlights, softer contrast and darker corners.",
     CinematicElement::FilmGrade},
    {"cinematic-glow", "Glow", "Bright parts bloom softly.", CinematicElement::Glow},
    {"cinematic-grain", "Grain", "Moving film texture.", CinematicElement::Grain},
    {"cinematic-bars", "Film bars", "Black bars along the top and bottom, like a widescreen film.",
     CinematicElement::Bars},
}};

struct FilmLook {
    const char* id;
    const char* label;
    const char* tip;
};
// The position in this table is the code given to apply_film_look() and compared with
// selected_film_look(). Reordering the rows would make chips apply and mark other looks.
constexpr std::array<FilmLook, 4> kFilmLooks = {{
    {"cinematic-look-warm-print", "Warm Print",
     "Apply Warm Print tone curve with highlight roll-off and skin tone protection."},
    {"cinematic-look-soft-film", "Soft Film",
     "Apply Soft Film tone curve with highlight roll-off and skin tone protection."},
    {"cinematic-look-teal-orange", "Teal & Orange",
     "Apply Teal & Orange tone curve with highlight roll-off and skin tone protection."},
    {"cinematic-look-classic-bw", "Classic B&W",
     "Apply Classic B&W tone curve with highlight roll-off and skin tone protection."},
}};

struct Gauge {
    const char* id;
    const char* label;
    core::GrainGauge gauge;
};
constexpr std::array<Gauge, 3> kGauges = {
    {{"cinematic-grain-35mm", "35mm Fine", core::GrainGauge::Gauge35mm},
     {"cinematic-grain-16mm", "16mm Indie", core::GrainGauge::Gauge16mm},
     {"cinematic-grain-8mm", "8mm Vintage", core::GrainGauge::Gauge8mm}}};

struct Ratio {
    const char* id;
    const char* label;
    core::FilmBarRatio ratio;
};
constexpr std::array<Ratio, 4> kRatios = {
    {{"cinematic-ratio-239", "2.39:1", core::FilmBarRatio::Scope239},
     {"cinematic-ratio-200", "2.00:1", core::FilmBarRatio::Univisium200},
     {"cinematic-ratio-185", "1.85:1", core::FilmBarRatio::Flat185},
     {"cinematic-ratio-43", "4:3", core::FilmBarRatio::Academy43}}};

struct Log {
    const char* id;
    const char* label;
    core::LogProfile profile;
};
constexpr std::array<Log, 3> kLogs = {
    {{"cinematic-log-apple-log", "Apple Log", core::LogProfile::AppleLog},
     {"cinematic-log-sony-slog3", "Sony S-Log3", core::LogProfile::SonySLog3},
     {"cinematic-log-canon-clog3", "Canon C-Log3", core::LogProfile::CanonCLog3}}};

// Takes the chip by value and hands it back, so a tip can be added while the chip is being built.
ui::Box tipped(ui::Box chip, const char* tip) {
    attach_tip(chip, key_label(tip));
    return chip;
}

}  // namespace

// Three kinds of answer: 0 for no background blur, 1 to 3 for a preset in kBlurs, and empty for a
// background blur whose amount matches no preset. An amount of 0.605 is within 0.01 of Medium and
// gives 2, while 0.5 gives an empty answer.
std::optional<std::uint8_t> background_blur_choice(const core::Clip& clip) {
    const auto mask = read_clip_mask(clip);
    // The person mask must be inverted, so that the effect falls on everything but the person. A
    // blur on the person, or a mask of another shape, counts as no background blur and gives 0.
    const bool blur = mask && mask->shape == core::MaskShape::Person &&
                      mask->effect == core::MaskEffect::Blur && mask->invert;
    if (!blur) return 0;
    for (std::size_t i = 0; i < kBlurs.size(); ++i)
        if (std::abs(mask->amount - kBlurs[i].amount) < 0.01f)
            return static_cast<std::uint8_t>(i + 1);
    return std::nullopt;
}

// A missing key or one that isn't a number reads as 180 degrees, so the panel marks the 180° chip
// for a clip that has never been given an angle.
double shutter_angle_of(const core::Clip& clip) {
    const core::Json* v = clip.extra().find("shutterAngle");
    return v && v->is_number() ? v->get<double>() : 180.0;
}

// Builds the panel from top to bottom, reading the state of each chip from the clip or from the
// view's selected_… helpers. The clicks don't update the chips themselves: they run a command on
// the view, and the marks are worked out afresh the next time this function runs. With `compact`
// set, it stops after the Look row.
void add_cinematic_section(ui::Box& panel, Brevel& view, const ToolClip& tool, bool compact,
                           ui::Ctx<Brevel>& cx) {
    // Local to this call, so handlers must capture values taken from it and not the clip itself.
    const core::Clip clip(tool.clip);

    const core::Json* flag = clip.extra().find("cinematic");
    // A missing key or one that isn't a boolean counts as off. This flag marks only the main chip;
    // the parts below are each judged by their own settings.
    const bool on = flag && flag->is_boolean() && flag->get<bool>();
    ui::Box whole = tipped(tool_chip("cinematic-on", on ? "On" : "Turn on", on),
                           "Everything at once: the background behind the person goes softly out "
                           "of focus, with film colour, glow, grain and film bars. Click again to "
                           "take it all off, or switch the parts on and off one by one.");
    whole.self_align(ui::Align::Start);
    whole.on_click(on_click_notify(cx, [](Brevel& v) { toggle_cinematic(v); }));
    panel.child(std::move(whole));

    panel.child(tool_divider());
    panel.child(effects_panel_caption("Background"));
    ui::Box blurs = tool_chip_row();
    const auto blur = background_blur_choice(clip);
    // `blur` is optional, and an empty one equals no number. A background blur of a custom amount
    // therefore marks neither Sharp nor any of the three presets.
    ui::Box sharp = tool_chip("cinematic-blur-off", "Sharp", blur == 0);
    sharp.on_click(on_click_notify(cx, [](Brevel& v) { set_background_blur(v, false, 0.0f); }));
    blurs.child(std::move(sharp));
    for (std::size_t i = 0; i < kBlurs.size(); ++i) {
        // The shift by one matches background_blur_choice(): Medium is at index 1 and is marked
        // when the choice is 2.
        ui::Box c = tool_chip(kBlurs[i].id, kBlurs[i].label, blur == i + 1);
        attach_tip(c, key_label("How far out of focus the background behind the person goes (the "
                                "person is found automatically)."));
        c.on_click(on_click_notify(
            cx, [amount = kBlurs[i].amount](Brevel& v) { set_background_blur(v, true, amount); }));
        blurs.child(std::move(c));
    }
    panel.child(std::move(blurs));

    panel.child(tool_divider());
    ui::Box finishes = tool_chip_row();
    for (const Finish& f : kFinishes) {
        // These chips are independent of each other, so several can be marked at once, unlike the
        // blur and look rows.
        ui::Box c =
            tipped(tool_chip(f.id, f.label, clip_cinematic_element_on(clip, f.element)), f.tip);
        c.on_click(on_click_notify(cx, [e = f.element](Brevel& v) { toggle_film_finish(v, e); }));
        finishes.child(std::move(c));
    }
    panel.child(std::move(finishes));

    panel.child(tool_divider());
    panel.child(effects_panel_caption("Look"));
    const std::uint8_t film_look = selected_film_look(view);
    ui::Box looks = tool_chip_row();
    for (std::size_t i = 0; i < kFilmLooks.size(); ++i) {
        // A code outside the table's positions matches no row and leaves every look unmarked.
        const bool chosen = film_look == i;
        ui::Box c =
            tipped(tool_chip(kFilmLooks[i].id, kFilmLooks[i].label, chosen), kFilmLooks[i].tip);
        // The chosen look's chip takes it off.
        const std::uint8_t code = chosen ? kNoFilmLook : static_cast<std::uint8_t>(i);
        // The code is fixed while the row is built: the Soft Film chip sends 1 when unchosen and
        // kNoFilmLook when chosen. The panel must be rebuilt after a click for the next one to
        // send the right code.
        c.on_click(on_click_notify(cx, [code](Brevel& v) { apply_film_look(v, code); }));
        looks.child(std::move(c));
    }
    panel.child(std::move(looks));

    // Added before the early return, since a compact panel needs this button to be opened up. Its
    // second argument tells whether the longer form is showing. In advanced mode there is no
    // button, but `compact` still decides what is shown.
    if (!view.advanced_mode) panel.child(more_toggle_button("tool-more", !compact, cx));
    if (compact) return;

    panel.child(tool_divider());
    panel.child(effects_panel_caption("Strength"));
    ui::Box strengths = tool_chip_row();
    const float strength = selected_film_strength(view);
    for (const auto& [id, label, value] : {std::tuple{"cinematic-strength-50", "50%", 0.5f},
                                           std::tuple{"cinematic-strength-80", "80%", 0.8f},
                                           std::tuple{"cinematic-strength-100", "100%", 1.0f}}) {
        // The nearest strength is marked within 0.08: 0.75 marks 80%, while 0.65 marks nothing.
        // The closest two values are 0.2 apart, so two chips can't be marked together.
        ui::Box c = tool_chip(id, label, std::abs(strength - value) < 0.08f);
        c.on_click(on_click_notify(cx, [value](Brevel& v) { set_film_strength(v, value); }));
        strengths.child(std::move(c));
    }
    panel.child(std::move(strengths));

    panel.child(tool_divider());
    panel.child(effects_panel_caption("Gauge"));
    const auto grade = read_clip_grade(clip);
    ui::Box gauges = tool_chip_row();
    for (const Gauge& g : kGauges) {
        // A clip without a readable grade marks no gauge.
        ui::Box c = tool_chip(g.id, g.label, grade && grade->grain_gauge == g.gauge);
        c.on_click(
            on_click_notify(cx, [gauge = g.gauge](Brevel& v) { set_grain_gauge(v, gauge); }));
        gauges.child(std::move(c));
    }
    // Sits in the gauge row but is a switch of its own, so it can be marked beside a gauge.
    // Amounts up to 0.001 count as off.
    ui::Box halation =
        tipped(tool_chip("cinematic-halation", "Halation", grade && grade->halation > 0.001f),
               "Warm red-orange edge glow around specular highlights.");
    halation.on_click(on_click_notify(cx, [](Brevel& v) { toggle_halation(v); }));
    gauges.child(std::move(halation));
    panel.child(std::move(gauges));

    panel.child(tool_divider());
    panel.child(effects_panel_caption("Bars"));
    const std::uint8_t ratio = selected_bars_ratio(view);
    ui::Box ratios = tool_chip_row();
    for (const Ratio& r : kRatios) {
        // The ratio comes back as a bare number, so it is compared with the enum's underlying
        // value; a number that belongs to none of the four marks no chip.
        ui::Box c = tool_chip(r.id, r.label, ratio == static_cast<std::uint8_t>(r.ratio));
        c.on_click(on_click_notify(cx, [value = r.ratio](Brevel& v) { set_bars_ratio(v, value); }));
        ratios.child(std::move(c));
    }
    panel.child(std::move(ratios));
    panel.child(effects_panel_caption("Reframe"));
    const float offset = selected_bars_offset(view);
    ui::Box reframes = tool_chip_row();
    for (const auto& [id, label, value] : {std::tuple{"cinematic-reframe-up", "Up", -0.4f},
                                           std::tuple{"cinematic-reframe-center", "Center", 0.0f},
                                           std::tuple{"cinematic-reframe-down", "Down", 0.4f}}) {
        // An offset of -0.3 is within 0.15 of Up and marks it; -0.2 is 0.2 away from both Up and
        // Center and marks neither. The windows don't meet, as the values are 0.4 apart.
        ui::Box c = tool_chip(id, label, std::abs(offset - value) < 0.15f);
        c.on_click(on_click_notify(cx, [value](Brevel& v) { set_bars_offset(v, value); }));
        reframes.child(std::move(c));
    }
    panel.child(std::move(reframes));

    panel.child(tool_divider());
    const core::Json* blur_key = clip.extra().find("motionBlur");
    ui::Box motion = tool_chip_row();
    ui::Box mb = tipped(tool_chip("cinematic-motion-blur", "Motion blur",
                                  blur_key && blur_key->is_boolean() && blur_key->get<bool>()),
                        "Natural shutter motion blur on animations, keyframes and speed ramps. "
                        "Shows fully when paused and in the export.");
    // The command takes no target value, so the same call is made whether the chip is marked or
    // not.
    mb.on_click(on_click_notify(cx, [](Brevel& v) { set_motion_blur(v); }));
    motion.child(std::move(mb));
    const double shutter = shutter_angle_of(clip);
    for (const auto& [id, label, value] :
         {std::tuple{"cinematic-shutter-90", "90\u00B0", 90.0},
          std::tuple{"cinematic-shutter-180", "180\u00B0", 180.0},
          std::tuple{"cinematic-shutter-360", "360\u00B0", 360.0}}) {
        // Angles are stored as floating point, so they are matched within one degree instead of
        // exactly. An angle such as 120 marks no chip.
        ui::Box c = tool_chip(id, label, std::abs(shutter - value) < 1.0);
        // `value` is captured as a copy, because the loop's names refer to a list that ends with
        // the loop.
        c.on_click(on_click_notify(cx, [value](Brevel& v) { set_shutter_angle(v, value); }));
        motion.child(std::move(c));
    }
    panel.child(std::move(motion));
    panel.child(effects_panel_caption("Shows fully when paused and in the export"));

    panel.child(tool_divider());
    panel.child(effects_panel_caption("Log footage"));
    const std::uint8_t log = selected_log_profile(view);
    ui::Box logs = tool_chip_row();
    // An action rather than a state, so it is never drawn as chosen, and the command's return
    // value is dropped.
    ui::Box detect = tipped(tool_chip("cinematic-log-auto", "Auto detect", false),
                            "Auto-detect Apple Log, Sony S-Log3, or Canon C-Log3 from camera "
                            "metadata.");
    detect.on_click(on_click_notify(cx, [](Brevel& v) { (void)auto_detect_log_profile(v); }));
    logs.child(std::move(detect));
    for (const Log& l : kLogs) {
        // Also decides what a click sends: an empty value for the current profile, the row's own
        // profile for the others. With no match, every chip is unmarked and each one sets its
        // profile.
        const bool current = log == static_cast<std::uint8_t>(l.profile);
        ui::Box c = tool_chip(l.id, l.label, current);
        // The chip of the clip's own profile takes it off.
        const std::optional<core::LogProfile> value =
            current ? std::nullopt : std::optional(l.profile);
        c.on_click(on_click_notify(cx, [value](Brevel& v) { set_log_profile(v, value); }));
        logs.child(std::move(c));
    }
    panel.child(std::move(logs));
}

}  // namespace tavelin::app
