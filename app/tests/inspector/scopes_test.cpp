// The video scope under the curves: the chips, the box's size for each kind, the scope data
// it is given, and the stage layer that is asked to measure its picture.
#include <gtest/gtest.h>

#include "brevel/shown_window.h"
#include "brevel/stage.h"
#include "brevel/stage_fixture.h"
#include "engine/state.h"
#include "inspector/grading.h"
#include "inspector/state.h"

namespace tavelin::app::test {
namespace {

// The editor screen in advanced mode, handed to the fixture when it is built.
const std::map<std::string, std::string> kAdvanced{{"BREVEL_SCREEN", "editor"},
                                                   {"BREVEL_MODE", "advanced"}};

// The project, the selected clip and the tab are set on a view that is already running, so the
// closing redraw is needed before has() or at() can find the scope chips.
struct Scopes : Shown {
    Scopes() : Shown(kAdvanced, {1440, 1600}) {
        b().project = stage_project();
        b().select_clip("v");
        b().inspector->inspector_tab = 1;
        redraw();
    }
    Brevel& b() { return f.b(); }
    // A chip that ends less than 4 px above the panel's bottom edge, or below it, is scrolled up
    // first, because a click there could miss it.
    void press(const char* id) {
        const ui::Rect r = at(id);
        const ui::Rect panel = at("inspector");
        if (r.bottom() > panel.bottom() - 4) {
            // Offsets go down as the content moves up. With the panel at y 100 and the chip at y
            // 900 the offset drops by 600, which leaves the chip 200 px under the panel's top.
            b().inspector->inspector_scroll.set_offset(b().inspector->inspector_scroll.offset() -
                                                       (r.y - panel.y - 200));
            // The click looks the chip up by its id, so the panel has to be laid out at the new
            // offset first.
            redraw();
        }
        click(id);
    }
};

TEST(ScopeBox, EachChipShowsItsBoxAndNoScopeTakesItAway) {
    Scopes s;
    EXPECT_FALSE(s.has("scope"));
    ASSERT_TRUE(s.has("scope-off"));
    // No picture has carried scope data yet: the empty box with its border.
    for (const auto& [chip, kind, height] :
         {std::tuple{"scope-wave", 0, 120.0f}, std::tuple{"scope-vector", 1, 184.0f},
          std::tuple{"scope-hist", 2, 120.0f}}) {
        SCOPED_TRACE(chip);
        s.press(chip);
        EXPECT_EQ(grading_state(s.b()).scope_kind, kind);
        ASSERT_TRUE(s.has("scope"));
        EXPECT_FLOAT_EQ(s.at("scope").h, height);
        EXPECT_FLOAT_EQ(s.at("scope").w, 200);
    }
    s.press("scope-off");
    EXPECT_EQ(grading_state(s.b()).scope_kind, kNoScope);
    EXPECT_FALSE(s.has("scope"));
    // The choice outlives the selection.
    s.press("scope-vector");
    // The chosen kind is read from the view's grading state and not from the clip, so losing the
    // selection must not reset it.
    s.b().clear_selection();
    s.b().select_clip("v");
    s.redraw();
    EXPECT_FLOAT_EQ(s.at("scope").h, 184);
}

// The second call passes the kind that is already set. It still has to clear the engine's
// remembered layers, since an early return for an unchanged kind would leave the old picture
// standing without scope data.
TEST(ScopeBox, ChoosingAScopeAgainSendsTheStagePictureAgain) {
    Scopes s;
    ASSERT_TRUE(s.b().previews->stage_engine);
    set_scope_kind(s.b(), 0);
    s.redraw();
    ASSERT_TRUE(s.b().previews->stage_engine->last_render_layers());
    set_scope_kind(s.b(), 0);
    EXPECT_FALSE(s.b().previews->stage_engine->last_render_layers());
}

TEST(ScopeData, OnlyTheSelectedClipsLayerMeasuresItsPictureWhileAScopeIsChosen) {
    StageView v;
    v.b.select_clip("v");
    // EXPECT_EQ does not stop the test, so the emptiness check keeps front() off an empty list.
    // The one layer is there with or without a selection; only its scopes flag changes.
    const auto flag = [&] {
        const auto layers = stage_preview_layers(v.b);
        EXPECT_EQ(layers.size(), 1u);
        return !layers.empty() && layers.front().scopes;
    };
    EXPECT_FALSE(flag());
    set_scope_kind(v.b, 2);
    EXPECT_TRUE(flag());
    v.b.clear_selection();
    EXPECT_FALSE(flag());
    v.b.select_clip("v");
    set_scope_kind(v.b, kNoScope);
    EXPECT_FALSE(flag());
}

TEST(ScopeData, TheBoxTakesTheFirstShownPictureThatCarriesSome) {
    StageView v;
    EXPECT_FALSE(shown_scopes(v.b));
    auto scopes = std::make_shared<const media::VideoScopes>();
    LayerPicture plain, measured;
    plain.id = "a";
    measured.id = "v";
    measured.scopes = scopes;
    // The first picture has no scope data and is passed over. The comparison below is of shared
    // pointers, so the box must get the very same object and not an equal copy.
    v.b.previews->stage_shown.pictures = {plain, measured};
    EXPECT_EQ(shown_scopes(v.b), scopes);
}

}  // namespace
}  // namespace tavelin::app::test
