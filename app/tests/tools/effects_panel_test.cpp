// The Effects panel and the effect controls: which chips and rows each kind shows, which are
// chosen for the stored values, and what their clicks store in a drawn window.
#include <gtest/gtest.h>

#include "brevel/clip_records.h"
#include "brevel/shown_window.h"
#include "inspector/effect_controls.h"
#include "panel_ids.h"
#include "tavelin/media/effect.h"
#include "tools/state.h"
#include "tools/tool_panel.h"
#include "tools_fixture.h"

namespace tavelin::app::test {
namespace {

using K = core::ClipEffectKind;
// Renders the effects tool panel and the effect control rows for a project with one clip, and
// compares the ids that are shown, chosen or dimmed with fixed lists. The table tests build a new
// Panel for each case, so nothing stored by one case reaches the next. A case either stores its
// effect on the clip and draws the whole panel, or hands the effect straight to the controls. The
// last test clicks chips in a drawn window instead, and reads back the clip's stored effect and
// the number of undo steps.
constexpr ContextTool kEffects = ContextTool::Effects;

struct Panel {
    ViewFixture f;
    // Refers into f, so f has to stay declared above it: members are built in declaration order.
    Brevel& b = f.b();
    Panel() {
        b.project = tool_project();
        add_media(b.project, "v", kMain, "vid", 0, 4);
        select(b, {"v"});
    }
    // Writes the effect's JSON straight into the clip, with no click and no undo step. A panel()
    // call made afterwards draws from it; ids taken earlier do not change.
    void put(const core::ClipEffect& e) {
        (void)b.project.clips.at("v").set_extra("effect", core::json::to_value(e));
    }
    // Draws the panel anew from the present state at each call. If the tool gives no panel the ids
    // stay empty, so a comparison fails instead of reading a missing element.
    PanelIds panel() {
        PanelIds ids;
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
            if (auto p = render_tool_panel(v, kEffects, cx)) ids = ids_of(*p);
        });
        return ids;
    }
    // Takes the effect as an argument, so a test can try values without storing them on the clip
    // first.
    PanelIds controls(const core::ClipEffect& e) {
        PanelIds ids;
        f.with([&](Brevel&, ui::Ctx<Brevel>& cx) { ids = ids_of(effect_controls_section(e, cx)); });
        return ids;
    }
};

// Full strength is why the cases below expect the 100% chip unless they set a strength themselves.
core::ClipEffect of(K kind) {
    return media::effect_with_kind(kind, 1.0f);
}

TEST(EffectsPanel, SimpleModeShowsTheEightCommonEffectsUntilMore) {
    Panel p;
    // Nothing is stored on the clip yet, so this is the panel of a clip without an effect: None,
    // eight kinds and four strengths make the 13 ids.
    const auto compact = p.panel();
    EXPECT_EQ(compact.starting("effect-"),
              (std::vector<std::string>{"effect-none", "effect-glitch", "effect-vhs",
                                        "effect-camera-shake", "effect-light-leak",
                                        "effect-old-film", "effect-rgb-split", "effect-zoom-blur",
                                        "effect-sparkle", "effect-str-25%", "effect-str-50%",
                                        "effect-str-75%", "effect-str-100%"}));
    EXPECT_TRUE(compact.has("tool-more"));
    EXPECT_EQ(compact.chosen_starting("effect-"), std::vector<std::string>{"effect-none"});
    // No effect: strength dimmed and unchosen, every speed dimmed.
    EXPECT_EQ(compact.dimmed.size(), 8u);

    p.b.tools->tool_panel_more = true;
    const auto full = p.panel();
    std::vector<std::string> kinds;
    // The strength chips share the "effect-" prefix with the kinds, so they and None are taken out
    // before counting.
    for (const auto& id : full.starting("effect-"))
        if (id != "effect-none" && !id.starts_with("effect-str-")) kinds.push_back(id);
    // Has to stop the test on failure, as the lines below index up to 29.
    ASSERT_EQ(kinds.size(), 30u);
    EXPECT_EQ(kinds[8], "effect-film-burn");
    EXPECT_EQ(kinds[14], "effect-bw-flash");
    EXPECT_EQ(kinds[22], "effect-mirror");
    EXPECT_EQ(kinds[29], "effect-magic-particles");

    // The More flag is cleared first, so that the full list seen next can only come from Advanced
    // mode.
    p.b.tools->tool_panel_more = false;
    p.b.advanced_mode = true;
    const auto advanced = p.panel();
    EXPECT_FALSE(advanced.has("tool-more"));
    EXPECT_TRUE(advanced.has("effect-magic-particles"));
}

TEST(EffectsPanel, ChosenChipsFollowTheStoredEffect) {
    struct Case {
        const char* what;
        core::ClipEffect effect;
        bool advanced;
        std::vector<std::string> chosen;
    };
    // 0.3 lies 0.05 from the 25% chip and 0.2 from the 50% one.
    core::ClipEffect weak = of(K::Glitch);
    weak.strength = 0.3f;
    // Black-and-white flash offers only slow and normal, so a stored 2.0 has no button that could
    // be chosen.
    core::ClipEffect fast_flash = of(K::BwFlash);
    fast_flash.speed = 2.0f;
    // The lists are whole and in panel order. A kind outside the compact list leaves every kind
    // chip unchosen, None included, while its strength and speed still show.
    const Case cases[] = {
        {"0.3 reads as 25%",
         weak,
         false,
         {"effect-glitch", "effect-str-25%", "effectctl-speed-normal"}},
        {"snow is not among the compact eight",
         of(K::Snow),
         false,
         {"effect-str-100%", "effectctl-speed-normal"}},
        {"snow in the full list",
         of(K::Snow),
         true,
         {"effect-snow", "effect-str-100%", "effectctl-speed-normal"}},
        {"mirror has no strength and no speed", of(K::Mirror), true, {"effect-mirror"}},
        {"a speed the kind can't play selects none",
         fast_flash,
         true,
         {"effect-bw-flash", "effect-str-100%"}},
    };
    for (const Case& c : cases) {
        Panel p;
        p.b.advanced_mode = c.advanced;
        p.put(c.effect);
        std::vector<std::string> chosen = p.panel().chosen;
        // Compares everything chosen in the panel, so one chip too many fails as surely as one
        // missing.
        EXPECT_EQ(chosen, c.chosen) << c.what;
    }
}

TEST(EffectsPanel, SpeedButtonsBeyondTheKindsLimitAreDimmed) {
    struct Case {
        K kind;
        std::vector<std::string> dimmed;
    };
    // Strobe stops at normal and lightning at fast. RGB split has no speed at all, so even slow
    // and normal are dimmed.
    const Case cases[] = {
        {K::Strobe, {"effectctl-speed-fast", "effectctl-speed-faster"}},
        {K::Lightning, {"effectctl-speed-faster"}},
        {K::Glitch, {}},
        {K::RgbSplit,
         {"effectctl-speed-slow", "effectctl-speed-normal", "effectctl-speed-fast",
          "effectctl-speed-faster"}},
    };
    for (const Case& c : cases) {
        Panel p;
        p.put(of(c.kind));
        const auto ids = p.panel();
        // Other chips may be dimmed too, so only the speed buttons are kept for the comparison.
        std::vector<std::string> dimmed;
        for (const auto& id : ids.dimmed)
            if (id.starts_with("effectctl-speed-")) dimmed.push_back(id);
        EXPECT_EQ(dimmed, c.dimmed) << media::clip_effect_kind_name(c.kind);
        // Dimmed buttons stay in place: the tool panel has four speeds whatever the kind, unlike
        // the control rows tested further down.
        EXPECT_EQ(ids.starting("effectctl-speed-").size(), 4u);
    }
}

TEST(EffectControls, EachKindShowsTheRowsItUses) {
    struct Case {
        K kind;
        std::vector<std::string> prefixes;  // the row keys shown, in order
    };
    // Turns button ids into row names, folding neighbours of the same row into one. A row that
    // came up again after another would be listed twice, so the order is checked as well.
    auto rows_of = [](const PanelIds& ids) {
        std::vector<std::string> rows;
        for (const auto& id : ids.all) {
            // "effectctl-" is 10 characters long, so "effectctl-speed-slow" has its next hyphen at
            // 15 and gives the 5 characters "speed". An id with no further hyphen, such as
            // "effectctl-reset", runs to its end, because substr cuts a count that is too long.
            std::string row = id.substr(10, id.find('-', 10) - 10);
            if (rows.empty() || rows.back() != row) rows.push_back(row);
        }
        return rows;
    };
    const Case cases[] = {
        {K::Mirror, {"mix", "ease", "reset"}},
        {K::MirrorFour, {"mix", "ease", "reset"}},
        {K::RgbSplit, {"mix", "ease", "reset"}},
        {K::Glitch, {"speed", "ease", "reset"}},
        {K::Snow, {"speed", "amount", "size", "angle", "mix", "ease", "reroll", "reset"}},
        {K::Lightning, {"speed", "size", "place", "colour", "mix", "ease", "reroll", "reset"}},
    };
    for (const Case& c : cases) {
        Panel p;
        EXPECT_EQ(rows_of(p.controls(of(c.kind))), c.prefixes)
            << media::clip_effect_kind_name(c.kind);
    }
}

TEST(EffectControls, RowsOfferOnlyWhatTheKindAllows) {
    struct Case {
        K kind;
        const char* row;
        std::vector<std::string> ids;
    };
    // Here a choice the kind can't use is left out, not dimmed: strobe has two speed buttons in
    // this row but four in the tool panel. The angle row keeps Default first and names the other
    // three to suit the kind.
    const Case cases[] = {
        {K::BwFlash, "effectctl-speed-", {"effectctl-speed-slow", "effectctl-speed-normal"}},
        {K::Strobe, "effectctl-speed-", {"effectctl-speed-slow", "effectctl-speed-normal"}},
        {K::Lightning,
         "effectctl-speed-",
         {"effectctl-speed-slow", "effectctl-speed-normal", "effectctl-speed-fast"}},
        {K::Sparkle,
         "effectctl-amount-",
         {"effectctl-amount-fewer", "effectctl-amount-normal", "effectctl-amount-more"}},
        {K::MagicParticles,
         "effectctl-size-",
         {"effectctl-size-small", "effectctl-size-normal", "effectctl-size-big"}},
        {K::Embers,
         "effectctl-size-",
         {"effectctl-size-small", "effectctl-size-normal", "effectctl-size-big",
          "effectctl-size-huge"}},
        {K::Smoke,
         "effectctl-angle-",
         {"effectctl-angle-default", "effectctl-angle-up-left", "effectctl-angle-straight-up",
          "effectctl-angle-up-right"}},
        {K::Rain,
         "effectctl-angle-",
         {"effectctl-angle-default", "effectctl-angle-lean-left", "effectctl-angle-straight-down",
          "effectctl-angle-lean-right"}},
        {K::Snow,
         "effectctl-angle-",
         {"effectctl-angle-default", "effectctl-angle-blow-left", "effectctl-angle-straight-down",
          "effectctl-angle-blow-right"}},
        {K::Sparkle,
         "effectctl-ease-",
         {"effectctl-ease-off", "effectctl-ease-0.3-s", "effectctl-ease-0.6-s",
          "effectctl-ease-1-s"}},
    };
    for (const Case& c : cases) {
        Panel p;
        EXPECT_EQ(p.controls(of(c.kind)).starting(c.row), c.ids)
            << media::clip_effect_kind_name(c.kind) << " " << c.row;
    }
}

TEST(EffectControls, StoredValuesChooseTheirButtonsWithinAHundredth) {
    struct Case {
        const char* what;
        // Changes an effect that of() has just made, so a case names only the value it is about.
        std::function<void(core::ClipEffect&)> set;
        const char* row;
        std::vector<std::string> chosen;
    };
    const Case cases[] = {
        {"no angle chooses Default",
         [](core::ClipEffect&) {},
         "effectctl-angle-",
         {"effectctl-angle-default"}},
        {"an angle of 210",
         [](core::ClipEffect& e) { e.angle = 210.0f; },
         "effectctl-angle-",
         {"effectctl-angle-up-left"}},
        {"a centre near Left",
         [](core::ClipEffect& e) {
             // Only the second number differs from the next case: 0.505 is half a hundredth from
             // 0.5 and still chooses Left, while 0.52 is two hundredths off and chooses nothing.
             e.centre = std::array{0.25f, 0.505f};
         },
         "effectctl-place-",
         {"effectctl-place-left"}},
        {"a centre off every place",
         [](core::ClipEffect& e) {
             e.centre = std::array{0.25f, 0.52f};
         },
         "effectctl-place-",
         {}},
        {"a colour off the palette",
         [](core::ClipEffect& e) {
             e.colour = std::array<std::uint8_t, 3>{1, 2, 3};
         },
         "effectctl-colour-",
         {}},
        {"gold",
         [](core::ClipEffect& e) {
             e.colour = std::array<std::uint8_t, 3>{0xff, 0xc8, 0x3c};
         },
         "effectctl-colour-",
         {"effectctl-colour-gold"}},
        {"speed 1.005 is Normal",
         [](core::ClipEffect& e) { e.speed = 1.005f; },
         "effectctl-speed-",
         {"effectctl-speed-normal"}},
        {"speed 1.02 is none",
         [](core::ClipEffect& e) { e.speed = 1.02f; },
         "effectctl-speed-",
         {}},
    };
    for (const Case& c : cases) {
        // Smoke has no Place row; lightning has.
        core::ClipEffect e =
            of(std::string_view(c.row) == "effectctl-place-" ? K::Lightning : K::Smoke);
        c.set(e);
        Panel p;
        EXPECT_EQ(p.controls(e).chosen_starting(c.row), c.chosen) << c.what;
    }
}

// The panel in the window: a chip per step, the chosen kind's chip none.
TEST(EffectsPanelShown, ChipsSwitchTheEffectKeepingWhatTheNewKindUses) {
    Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = s.f.b();
    b.project = tool_project();
    add_media(b.project, "v", kMain, "vid", 0, 4);
    b.select_clip("v");
    b.select_tool(kEffects);
    // The project was replaced behind the window, so a frame must be drawn before there are chips
    // to click.
    s.redraw();
    s.click("effect-glitch");
    s.click("effect-str-25%");
    ASSERT_TRUE(read_clip_effect(b.project.clips.at("v")));
    // One step for the kind and one for the strength.
    EXPECT_EQ(b.undo_stack.size(), 2u);
    s.click("effect-vhs");
    auto e = read_clip_effect(b.project.clips.at("v"));
    EXPECT_EQ(e->kind, K::Vhs);
    // The strength set under glitch carries over to VHS, which uses one too.
    EXPECT_FLOAT_EQ(e->strength, 0.25f);
    EXPECT_EQ(b.undo_stack.size(), 3u);
    s.click("effect-vhs");
    EXPECT_EQ(b.undo_stack.size(), 3u) << "the chosen kind's chip does nothing";
    // VHS plays faster; strobe can't, and its dimmed Faster takes no click.
    s.click("effectctl-speed-faster");
    EXPECT_FLOAT_EQ(read_clip_effect(b.project.clips.at("v"))->speed, 2.0f);
    // Strobe is not in the compact list, so its chip exists only after More.
    s.click("tool-more");
    s.click("effect-strobe");
    // The 2.0 stored for VHS is beyond strobe's limit, so the switch itself brings the speed back
    // to 1.0.
    EXPECT_FLOAT_EQ(read_clip_effect(b.project.clips.at("v"))->speed, 1.0f);
    // Counted just before the click, so the check holds however many steps came earlier.
    const std::size_t steps = b.undo_stack.size();
    s.click("effectctl-speed-faster");
    EXPECT_EQ(b.undo_stack.size(), steps);
}

}  // namespace
}  // namespace tavelin::app::test
