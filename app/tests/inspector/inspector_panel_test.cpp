// The inspector as drawn in an Advanced-mode editor: what each kind of clip shows, the tabs a
// media clip offers, the Video tab's rows in order, and a press on a slider's track.
#include <gtest/gtest.h>

#include "brevel/home_commands.h"
#include "brevel/menu.h"
#include "brevel/shown_window.h"
#include "brevel/stage_fixture.h"
#include "brevel/stage_state.h"
#include "inspector/inspector.h"
#include "inspector/state.h"
#include "shell/theme.h"

namespace tavelin::app::test {
namespace {

using T = InspectorTab;

// Draws the whole editor in a 1440 x 1200 window and looks elements up by id to see what the
// inspector shows. Tests change the project or the selection through b(), then redraw, because ids
// and bounds describe the last drawn frame. Mouse events are sent at points worked out from those
// bounds, and the results are read from the project, the inspector's state and the undo stack. The
// rules for choosing tabs are also called directly, without a window.
const std::map<std::string, std::string> kAdvanced{{"BREVEL_SCREEN", "editor"},
                                                   {"BREVEL_MODE", "advanced"}};

// Replaces the project after the window has been set up, then adds a caption and a text clip to
// the stage project's own clips. The closing redraw() is needed for the new project to be the one
// on show. No clip is selected until a test calls select().
struct Inspector : Shown {
    Inspector() : Shown(kAdvanced, {1440, 1200}) {
        Brevel& b = f.b();
        b.project = stage_project();
        core::CaptionClip c;
        c.id = "cap";
        c.track_id = track_of_kind(b.project, core::TrackKind::Text);
        c.duration = 3;
        b.project.clips.emplace(c.id, core::Clip(c));
        b.project.clips.emplace("txt", core::Clip(text_clip("txt", b.project, "Hello")));
        redraw();
    }
    Brevel& b() { return f.b(); }
    void select(const char* id) {
        b().select_clip(id);
        redraw();
    }
};

core::Project with_asset(core::AssetKind kind, bool sound) {
    core::Project p = stage_project();
    auto& a = p.assets.at("asset-1");
    a.kind = kind;
    a.has_audio = sound;
    return p;
}

TEST(InspectorTabs, EachKindOfClipOffersItsOwn) {
    struct Case {
        core::AssetKind kind;
        bool sound;
        const char* asset;
        // Only true adds the "rangeEffect" key. Unset and false both leave the clip without it;
        // false merely marks the row as an adjustment layer with no effect.
        std::optional<bool> range_effect;
        std::vector<InspectorTab> tabs;
    };
    using K = core::AssetKind;
    // Audio follows the asset's sound flag, even on an image, and Speed is missing for images
    // alone. A clip whose asset is gone keeps the picture tabs but loses Audio. An adjustment
    // layer has the Video tab only while it carries a range effect.
    const Case cases[] = {
        {K::Video, true, "asset-1", {}, {T::Video, T::Colour, T::Speed, T::Audio}},
        {K::Video, false, "asset-1", {}, {T::Video, T::Colour, T::Speed}},
        {K::Audio, true, "asset-1", {}, {T::Speed, T::Audio}},
        {K::Audio, false, "asset-1", {}, {T::Speed}},
        {K::Image, false, "asset-1", {}, {T::Video, T::Colour}},
        {K::Image, true, "asset-1", {}, {T::Video, T::Colour, T::Audio}},
        {K::Video, true, "gone", {}, {T::Video, T::Colour, T::Speed}},
        {K::Video, true, "adjustment-layer", true, {T::Video, T::Colour, T::Speed}},
        {K::Video, true, "adjustment-layer", false, {T::Colour, T::Speed}},
    };
    for (const Case& c : cases) {
        // A fresh project for each row keeps one row's "rangeEffect" or asset id from reaching the
        // next.
        core::Project p = with_asset(c.kind, c.sound);
        core::Clip& clip = p.clips.at("v");
        clip.as<core::MediaClip>()->asset_id = c.asset;
        if (c.range_effect && *c.range_effect)
            (void)clip.set_extra("rangeEffect", core::Json::object());
        EXPECT_EQ(offered_tabs(p, clip), c.tabs) << int(c.kind) << c.sound << c.asset;
    }
}

TEST(InspectorTabs, AStoredTabNotOfferedShowsTheFirstAndStaysStored) {
    // The number is the tab's place among all tabs, not within the offered list: 3 is Audio. It is
    // not offered to the first clip, which falls back to Video, but is found in the second list
    // although that holds only two tabs.
    EXPECT_EQ(shown_tab({T::Video, T::Colour}, 3), T::Video);
    EXPECT_EQ(shown_tab({T::Speed, T::Audio}, 3), T::Audio);
    EXPECT_EQ(shown_tab({T::Speed, T::Audio}, 0), T::Speed);

    Inspector s;
    s.b().inspector->inspector_tab = 3;
    s.b().project.assets.at("asset-1").kind = core::AssetKind::Image;
    s.select("v");
    EXPECT_TRUE(s.has("slider-zoom"));
    // Falling back is a matter of display only. Since the 3 is kept, a clip that does offer Audio
    // would show that tab again.
    EXPECT_EQ(s.b().inspector->inspector_tab, 3);
}

TEST(InspectorPanel, NothingSelectedIsTheHelpInThePanelWithItsScrollbar) {
    Inspector s;
    EXPECT_TRUE(s.has("inspector"));
    EXPECT_TRUE(s.has("inspector-scrollbar"));
    for (const char* id : {"tab-video", "tab-speed", "slider-text-y", "slider-x"})
        EXPECT_FALSE(s.has(id)) << id;
    // The panel's column is 300 px at the window's right edge.
    const ui::Rect bar = s.at("inspector-scrollbar");
    EXPECT_NEAR(bar.right(), 1440, 1);
    EXPECT_NEAR(s.at("inspector").w, 299, 1);
}

TEST(InspectorPanel, TextAndCaptionClipsShowTheirHeightShapesNothing) {
    Inspector s;
    for (const char* id : {"cap", "txt"}) {
        s.select(id);
        EXPECT_TRUE(s.has("slider-text-y")) << id;
        EXPECT_FALSE(s.has("tab-video")) << id;
        EXPECT_FALSE(s.has("slider-x")) << id;
    }
}

TEST(InspectorPanel, AVideoClipsVideoTabHoldsItsRowsInOrder) {
    Inspector s;
    // Must come before select(), whose redraw decides which tabs are drawn.
    s.b().project.assets.at("asset-1").has_audio = true;
    s.select("v");
    for (const char* id : {"tab-video", "tab-colour", "tab-speed", "tab-audio"})
        EXPECT_TRUE(s.has(id)) << id;
    const char* order[] = {"slider-x",          "slider-y",        "slider-zoom",
                           "slider-rotation",   "slider-opacity",  "slider-crop-left",
                           "slider-crop-right", "slider-crop-top", "slider-crop-bottom",
                           "key-graph"};
    // Strictly less, so two rows drawn at the same height fail as well as two in the wrong order.
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(s.at(order[i - 1]).y, s.at(order[i]).y) << order[i];
    for (const char* id : {"graph-scale", "graph-opacity", "between-smooth", "between-hold"})
        EXPECT_TRUE(s.has(id)) << id;

    // A tab is a view field: no undo step; the Video rows go with it.
    s.click("tab-speed");
    EXPECT_EQ(s.b().inspector->inspector_tab, 2);
    EXPECT_FALSE(s.has("slider-zoom"));
    EXPECT_TRUE(s.b().undo_stack.empty());
}

TEST(InspectorPanel, APressOnATrackSetsTheValueUnderItAndTheReleaseMakesOneStep) {
    Inspector s;
    s.select("v");
    const ui::Rect track = s.at("slider-opacity");
    // The width is a divisor in the expected opacity below, so a collapsed track has to stop the
    // test here.
    ASSERT_GT(track.w, 50);
    EXPECT_EQ(s.b().inspector->slider_bounds.at(InspectorSlider::Opacity), track);
    // Half a pixel inside the left edge. On a track 200 px wide that gives 0.5 / 200 = 0.0025,
    // close to zero but still on the track.
    const QPointF left(track.x + 0.5, track.y + track.h / 2);
    s.mouse(QEvent::MouseButtonPress, left, Qt::LeftButton, Qt::LeftButton);
    EXPECT_NEAR(media(s.b().project, "v").transform.opacity, 0.5 / track.w, 1e-3);
    // 30 px above the track: once the drag has begun the pointer may leave the track, and only its
    // x counts, so half the width gives 0.5.
    const QPointF middle(track.x + track.w / 2, track.y - 30);
    s.mouse(QEvent::MouseMove, middle, Qt::NoButton, Qt::LeftButton);
    EXPECT_NEAR(media(s.b().project, "v").transform.opacity, 0.5, 1e-6);
    // The press and the move have already changed the opacity; the release ends the drag and
    // leaves both as one undo step.
    s.mouse(QEvent::MouseButtonRelease, middle, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(s.b().slider_drag);
    EXPECT_EQ(s.b().undo_stack.size(), 1u);
    // Still selected: the press went to the track alone.
    EXPECT_EQ(s.b().selected_clip, "v");
}

TEST(InspectorPanel, ATabIsTextAndTheCurrentOneSitsOnTheRaisedColour) {
    const ui::Box current = inspector_tab_button(T::Video, true);
    const ui::Box other = inspector_tab_button(T::Audio, false);
    // The background can hold one of several types, and get_if gives null when it is not a plain
    // colour, hence the check before it is read. std::monostate on the other tab means no
    // background at all.
    const ui::Color* bg = std::get_if<ui::Color>(&current.style.bg);
    ASSERT_TRUE(bg);
    EXPECT_EQ(*bg, rgb(0x252932));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(other.style.bg));
    EXPECT_EQ(current.style.text.color, rgb(palette::text_bright));
    EXPECT_EQ(other.style.text.color, rgb(palette::text_muted));
    EXPECT_EQ(current.style.border.top, 0);
}

TEST(ElementBounds, TheStageIsMeasuredEveryFrameSoAPointerOverItIsSeen) {
    Inspector s;
    ASSERT_TRUE(s.b().stage->stage_bounds);
    EXPECT_EQ(*s.b().stage->stage_bounds, s.at("stage"));
    const ui::Rect stage = s.at("stage");
    // No button is held, so this is a plain hover at the centre of the stage.
    s.mouse(QEvent::MouseMove, QPointF(stage.x + stage.w / 2, stage.y + stage.h / 2), Qt::NoButton,
            Qt::NoButton);
    EXPECT_TRUE(s.b().stage->pointer_over_stage);
}

TEST(ElementBounds, AMenuTitleMeasuredFirstGrowsTheListWithZeros) {
    ViewFixture f;
    Brevel& b = f.b();
    b.home->menu_title_x.clear();
    // Index 1 lies past the end of the emptied list, so slot 0 is filled with 0 and slot 1 takes
    // the x of 57. True reports a change; storing the same x again returns false.
    EXPECT_TRUE(store_menu_title_x(b, 1, {57, 0, 40, 30}));
    ASSERT_EQ(b.home->menu_title_x.size(), 2u);
    EXPECT_EQ(b.home->menu_title_x[0], 0.0f);
    EXPECT_EQ(b.home->menu_title_x[1], 57.0f);
    EXPECT_FALSE(store_menu_title_x(b, 1, {57, 0, 40, 30}));
}

}  // namespace
}  // namespace tavelin::app::test
