// The Cinematic panel: which chips show as chosen for what the clip holds, and what the
// chips store when clicked in the window.
#include <gtest/gtest.h>

#include <algorithm>

#include "brevel/clip_records.h"
#include "brevel/shown_window.h"
#include "shell/theme.h"
#include "tools/cinematic_panel.h"
#include "tools/state.h"
#include "tools/tool_panel.h"
#include "tools_fixture.h"

namespace tavelin::app::test {
namespace {

constexpr ContextTool kCinematic = ContextTool::Cinematic;

// Collects chosen chips from what is drawn, not from the model: a box counts when its id starts
// with "cinematic-" and its border has the accent colour. Changing how a chosen chip is drawn
// therefore breaks these tests. Elements other than boxes end the walk, and ids are added to `out`
// without clearing it.
void chosen_ids(const ui::Element* e, std::vector<std::string>& out) {
    const auto* box = dynamic_cast<const ui::Box*>(e);
    if (!box) return;
    if (box->element_id() && box->element_id()->text().starts_with("cinematic-") &&
        box->style.border_color == rgb(palette::accent))
        out.push_back(box->element_id()->text());
    for (const auto& kid : box->kids()) chosen_ids(kid.get(), out);
}

struct Cinematic {
    ViewFixture f;
    Brevel& b = f.b();
    Cinematic() {
        b.project = tool_project();
        add_media(b.project, "v", kMain, "vid", 0, 4);
        select(b, {"v"});
        // With advanced mode on, the longer part of the panel is drawn without opening it through
        // "tool-more", so its chips can be checked as well.
        b.advanced_mode = true;
    }
    // Gives the stored clip itself, so a test can put in values that no chip would store.
    core::Clip& clip() { return b.project.clips.at("v"); }
    std::vector<std::string> chosen() {
        std::vector<std::string> ids;
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
            if (auto panel = render_tool_panel(v, kCinematic, cx)) chosen_ids(&*panel, ids);
        });
        // Sorted, so the tests do not depend on the order of the chips; the expected lists must be
        // in alphabetical order too.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

// The kind of mask the panel reads as background blur. Shape, effect and inversion stay fixed, so
// the cases differ in the amount alone.
core::Mask person_blur(float amount) {
    core::Mask m;
    m.shape = core::MaskShape::Person;
    m.effect = core::MaskEffect::Blur;
    m.invert = true;
    m.amount = amount;
    return m;
}

// A clip with nothing stored still has a chosen chip in these four groups, because the panel falls
// back to defaults for missing values.
TEST(CinematicPanel, AClipWithoutSettingsShowsSharpTheDefaultStrengthAndShutter) {
    Cinematic c;
    EXPECT_EQ(c.chosen(),
              (std::vector<std::string>{"cinematic-blur-off", "cinematic-reframe-center",
                                        "cinematic-shutter-180", "cinematic-strength-80"}));
}

// Stored values may come from elsewhere than the chips. Where a value matches no chip, none is
// chosen, so the panel does not claim a setting the clip does not have.
TEST(CinematicPanel, EachStoredValueChoosesItsChipOrNone) {
    struct Case {
        const char* what;
        std::function<void(core::Clip&)> set;
        std::vector<std::string> expected;
    };
    // The chips chosen in the longer part while nothing there is stored. Cases that touch only
    // other settings add their own ids to these.
    const std::vector<std::string> rest_default = {
        "cinematic-reframe-center", "cinematic-shutter-180", "cinematic-strength-80"};
    // Joins two lists and sorts them, since chosen() returns its ids sorted and the comparison is
    // exact.
    auto with = [](std::vector<std::string> ids, const std::vector<std::string>& more) {
        ids.insert(ids.end(), more.begin(), more.end());
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    const Case cases[] = {
        {"a person blur of 0.35", [](core::Clip& k) { set_clip_mask_key(k, person_blur(0.35f)); },
         with({"cinematic-blur-soft"}, rest_default)},
        {"a person blur of 0.5 chooses no blur chip",
         [](core::Clip& k) { set_clip_mask_key(k, person_blur(0.5f)); }, rest_default},
        {"a drawn mask reads as sharp",
         [](core::Clip& k) {
             // A rectangle is a mask but not a person blur, so the blur group shows sharp, the
             // same as with no mask at all.
             core::Mask m;
             m.shape = core::MaskShape::Rect;
             set_clip_mask_key(k, m);
         },
         with({"cinematic-blur-off"}, rest_default)},
        {"a shutter of 270 chooses none",
         [](core::Clip& k) { (void)k.set_extra("shutterAngle", core::Json(270)); },
         {"cinematic-blur-off", "cinematic-reframe-center", "cinematic-strength-80"}},
        {"ratio, offset, log and strength from the look",
         [](core::Clip& k) {
             // One look feeds several groups at once: bars, ratio, offset, log profile and
             // strength. The offset of 0.45 chooses the down chip and the strength of 0.55 the
             // chip that ends in 50, so neither default stays chosen.
             core::ClipLook look;
             look.adjust.bars = 1.0f;
             look.adjust.bars_ratio = core::FilmBarRatio::Flat185;
             look.adjust.bars_y_offset = 0.45f;
             look.adjust.log_profile = core::LogProfile::SonySLog3;
             look.adjust.film_strength = 0.55f;
             set_clip_look(k, look);
         },
         {"cinematic-bars", "cinematic-blur-off", "cinematic-log-sony-slog3", "cinematic-ratio-185",
          "cinematic-reframe-down", "cinematic-shutter-180", "cinematic-strength-50"}},
        {"motion blur on, a 16 mm grade with halation",
         [](core::Clip& k) {
             (void)k.set_extra("motionBlur", core::Json(true));
             // The grain amount and its gauge light a chip each. Motion blur has its own chip and
             // leaves the default shutter chosen, as no angle is stored.
             core::Grade g;
             g.grain = 0.28f;
             g.grain_gauge = core::GrainGauge::Gauge16mm;
             g.halation = 0.35f;
             set_clip_grade(k, g);
         },
         with({"cinematic-blur-off", "cinematic-grain", "cinematic-grain-16mm",
               "cinematic-halation", "cinematic-motion-blur"},
              rest_default)},
    };
    for (const Case& k : cases) {
        // A new fixture for each case, so nothing stored by one case can light a chip in the next.
        Cinematic c;
        k.set(c.clip());
        EXPECT_EQ(c.chosen(), k.expected) << k.what;
    }
}

// The toggle must be the last box with an id in the compact panel. Chips of the longer part are
// left out altogether rather than drawn unchosen, so the defaults for strength, shutter and
// reframe do not show up either.
TEST(CinematicPanel, CompactEndsAfterThePartsWithTheMoreToggle) {
    Cinematic c;
    c.b.advanced_mode = false;
    std::vector<std::string> ids;
    c.f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
        auto panel = render_tool_panel(v, kCinematic, cx);
        std::function<void(const ui::Element*)> walk = [&](const ui::Element* e) {
            const auto* box = dynamic_cast<const ui::Box*>(e);
            if (!box) return;
            if (box->element_id()) ids.push_back(box->element_id()->text());
            for (const auto& kid : box->kids()) walk(kid.get());
        };
        walk(&*panel);
    });
    EXPECT_EQ(ids.back(), "tool-more");
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "cinematic-shutter-360"), 0);
    EXPECT_EQ(c.chosen(), std::vector<std::string>{"cinematic-blur-off"});
    // The open state lives in the tools' state and not in the clip. Setting it brings back the
    // same four chosen chips that advanced mode shows.
    c.b.tools->tool_panel_more = true;
    EXPECT_EQ(c.chosen(),
              (std::vector<std::string>{"cinematic-blur-off", "cinematic-reframe-center",
                                        "cinematic-shutter-180", "cinematic-strength-80"}))
        << "the longer part follows";
}

// The panel in the window: compact until "More…", its blur chips one step each.
TEST(CinematicPanelShown, TheChipsStoreWhatTheySay) {
    Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = s.f.b();
    b.project = tool_project();
    add_media(b.project, "v", kMain, "vid", 0, 4);
    b.select_clip("v");
    b.select_tool(kCinematic);
    s.redraw();
    ASSERT_TRUE(s.has("cinematic-blur-off"));
    EXPECT_FALSE(s.has("cinematic-shutter-360")) << "compact in Simple mode";
    // Opens the longer part in the window. The step count further down is still 1 after the first
    // blur click, so opening it is not an undo step.
    s.click("tool-more");
    EXPECT_TRUE(s.has("cinematic-shutter-360"));
    s.click("cinematic-blur-medium");
    const auto mask = read_clip_mask(b.project.clips.at("v"));
    ASSERT_TRUE(mask);
    EXPECT_FLOAT_EQ(mask->amount, 0.6f);
    EXPECT_EQ(b.undo_stack.size(), 1u);
    // Sharp removes the mask instead of storing a blur of zero, and that removal is a step of its
    // own.
    s.click("cinematic-blur-off");
    EXPECT_FALSE(read_clip_mask(b.project.clips.at("v")));
    EXPECT_EQ(b.undo_stack.size(), 2u);
}

// Simple mode, where the stage shows the tool panel, with its longer part open; tall enough
// for every chip.
struct CinematicShown {
    // The second argument is the window's size. A click needs its chip on screen, and with the
    // longer part open the panel is much taller.
    Shown s{std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}, {1280, 1600}};
    Brevel& b = s.f.b();
    CinematicShown() {
        b.project = tool_project();
        add_media(b.project, "v", kMain, "vid", 0, 4);
        b.select_clip("v");
        b.select_tool(kCinematic);
        s.redraw();
        // Comes after the redraw, which puts the toggle on screen. The tests can then click chips
        // of either part at once.
        s.click("tool-more");
    }
    core::Clip& clip() { return b.project.clips.at("v"); }
    // A missing key and a value that is not a boolean both read as false, so turning the look off
    // may remove the key or store false.
    bool flag() {
        const core::Json* v = clip().extra().find("cinematic");
        return v && v->is_boolean() && v->get<bool>();
    }
    // Renders the panel again and returns the text directly inside the box with this id. It gives
    // an empty string when there is no such box, so a missing chip fails the comparison instead of
    // crashing.
    std::string label(const char* id) {
        std::string out;
        std::function<void(const ui::Element*)> walk = [&](const ui::Element* e) {
            const auto* box = dynamic_cast<const ui::Box*>(e);
            if (!box) return;
            if (box->element_id() && box->element_id()->text() == id)
                for (const auto& kid : box->kids())
                    if (const auto* t = dynamic_cast<const ui::TextElement*>(kid.get()))
                        out = t->content();
            for (const auto& kid : box->kids()) walk(kid.get());
        };
        s.f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
            if (auto panel = render_tool_panel(v, kCinematic, cx)) walk(&*panel);
        });
        return out;
    }
};

// The flag alone would not prove that the look is on, so the mask and the four elements are asked
// for one by one. All of it goes on as a single undo step, and the second click takes away the
// flag and the mask.
TEST(CinematicPanelShown, TurnOnPutsTheWholeLookOnAndTakesItOffAgain) {
    CinematicShown t;
    EXPECT_EQ(t.label("cinematic-on"), "Turn on");
    t.s.click("cinematic-on");
    EXPECT_TRUE(t.flag());
    EXPECT_EQ(t.label("cinematic-on"), "On");
    const auto mask = read_clip_mask(t.clip());
    ASSERT_TRUE(mask);
    EXPECT_TRUE(is_cinematic_blur_mask(*mask));
    for (auto e : {CinematicElement::FilmGrade, CinematicElement::Glow, CinematicElement::Grain,
                   CinematicElement::Bars})
        EXPECT_TRUE(clip_cinematic_element_on(t.clip(), e)) << int(e);
    EXPECT_EQ(t.b.undo_stack.size(), 1u);
    t.s.click("cinematic-on");
    EXPECT_FALSE(t.flag());
    EXPECT_FALSE(read_clip_mask(t.clip()));
    EXPECT_EQ(t.label("cinematic-on"), "Turn on");
}

// One element is enough to raise the clip's cinematic flag, and taking off the last one lowers it.
// "blurFill" is the key of the blurred background command and must not appear at either click.
TEST(CinematicPanelShown, FilmColourIsTheCinematicGradeNeverTheBlurredBackdrop) {
    CinematicShown t;
    t.s.click("cinematic-colour");
    EXPECT_EQ(clip_look(t.clip()).filter, "cinematic");
    EXPECT_FALSE(t.clip().extra().find("blurFill"));
    EXPECT_TRUE(t.flag());
    t.s.click("cinematic-colour");
    EXPECT_FALSE(clip_look(t.clip()).filter);
    EXPECT_FALSE(t.clip().extra().find("blurFill"));
    EXPECT_FALSE(t.flag());
}

// The warm print is preset 0, a real choice, so "no film look" has to be an empty value and not
// zero. Replacing one look by another is one step, which makes four clicks four steps.
TEST(CinematicPanelShown, TheChosenFilmLookChipTakesItOffAndASecondClickPutsItBack) {
    CinematicShown t;
    t.s.click("cinematic-look-classic-bw");
    EXPECT_EQ(clip_look(t.clip()).adjust.film_look, core::FilmLookPreset(3));
    t.s.click("cinematic-look-classic-bw");
    EXPECT_FALSE(clip_look(t.clip()).adjust.film_look);
    t.s.click("cinematic-look-classic-bw");
    EXPECT_EQ(clip_look(t.clip()).adjust.film_look, core::FilmLookPreset(3));
    t.s.click("cinematic-look-warm-print");
    EXPECT_EQ(clip_look(t.clip()).adjust.film_look, core::FilmLookPreset(0))
        << "another replaces it";
    EXPECT_EQ(t.b.undo_stack.size(), 4u);
}

TEST(CinematicPanelShown, TheLongerPartsChipsStoreTheirValues) {
    CinematicShown t;
    core::Grade before;
    before.grain = 0.2f;
    set_clip_grade(t.clip(), before);
    ASSERT_TRUE(t.clip().extra().find("grade"));
    // A copy taken before the clicks, not a pointer into the clip, so there is something unchanged
    // to compare with afterwards.
    const core::Json grade = *t.clip().extra().find("grade");
    // The grade was set behind the window's back, so the panel is drawn again before its halation
    // chip is used.
    t.s.redraw();
    t.s.click("cinematic-halation");
    EXPECT_GT(read_clip_grade(t.clip())->halation, 0.001f);
    t.s.click("cinematic-halation");
    // The whole stored grade is compared, so the second click must clear the halation without
    // losing the grain of 0.2 or leaving extra keys.
    EXPECT_EQ(*t.clip().extra().find("grade"), grade) << "twice: as it was";

    // Three chips from different groups in a row. The ratio and the offset are parts of the same
    // look, so the second of them must keep what the first stored.
    t.s.click("cinematic-shutter-360");
    t.s.click("cinematic-ratio-43");
    t.s.click("cinematic-reframe-up");
    EXPECT_DOUBLE_EQ(shutter_angle_of(t.clip()), 360.0);
    EXPECT_EQ(clip_look(t.clip()).adjust.bars_ratio, core::FilmBarRatio(4));
    EXPECT_FLOAT_EQ(clip_look(t.clip()).adjust.bars_y_offset, -0.4f);
}

}  // namespace
}  // namespace tavelin::app::test
