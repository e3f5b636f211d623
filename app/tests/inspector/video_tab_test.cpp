// The Video tab and the rows it shares: the Transition in and Blend chips, Fit and Fill, the
// slider rows' keyframe controls, the tab's order and its clicks in a drawn window, the Speed
// and Audio rows the clip tools serve, and a press on a track that the panel behind it never
// receives.
#include <gtest/gtest.h>

#include "brevel/clip_records.h"
#include "brevel/shown_window.h"
#include "brevel/stage_fixture.h"
#include "inspector/inspector.h"
#include "inspector/sliders.h"
#include "inspector/state.h"
#include "shell/theme.h"
#include "tavelin/core/project/clip_fit.h"
#include "tools/tool_panel.h"
#include "tools/tools_fixture.h"

namespace tavelin::app::test {
namespace {

using core::Direction;
using core::TransitionKind;

// Returns the first box with the id, looking at the box itself and then depth first through its
// children. The pointer leads into the given tree, so the tree must be held in a variable wherever
// the result is read.
const ui::Box* find(const ui::Box& box, std::string_view id) {
    if (box.element_id() && box.element_id()->text() == id) return &box;
    for (const auto& kid : box.kids())
        if (const auto* b = dynamic_cast<const ui::Box*>(kid.get()))
            if (const ui::Box* hit = find(*b, id)) return hit;
    return nullptr;
}

// Appends ids in drawing-tree order, parents before children, so positions in the list can be
// compared with the order of the chips. It adds to what the list already holds; a caller that
// reuses a list clears it first.
void collect(const ui::Box& box, std::vector<std::string>& out) {
    if (box.element_id()) out.push_back(box.element_id()->text());
    for (const auto& kid : box.kids())
        if (const auto* b = dynamic_cast<const ui::Box*>(kid.get())) collect(*b, out);
}

// Joins the text of all nested boxes in order with nothing between the pieces, so a chip's arrow
// and word read as one label.
std::string text_of(const ui::Box& box) {
    std::string out;
    for (const auto& kid : box.kids()) {
        if (const auto* t = dynamic_cast<const ui::TextElement*>(kid.get())) out += t->content();
        if (const auto* b = dynamic_cast<const ui::Box*>(kid.get())) out += text_of(*b);
    }
    return out;
}

// The accent border is the mark of a chosen chip, so these tests see the choice as the user does
// and not through the clip's data.
bool chosen(const ui::Box& chip) {
    return chip.style.border_color == rgb(palette::accent);
}

// Interactivity may be null on a box that has no handlers, so it is tested before the click inside
// it.
bool clickable(const ui::Box& box) {
    return box.interactivity() && box.interactivity()->click;
}

// The chosen ids among those that start with the prefix.
std::vector<std::string> chosen_of(const ui::Box& root, std::string_view prefix) {
    std::vector<std::string> ids, out;
    collect(root, ids);
    // Each id was collected from this same tree, so find cannot come back empty here.
    for (const auto& id : ids)
        if (id.starts_with(prefix) && chosen(*find(root, id))) out.push_back(id);
    return out;
}

// A clip on the main track, one on the overlay track above it, and one on the text track.
struct Rows : ::testing::Test {
    // The fixture has to be declared before b, which is a reference into it.
    ViewFixture f;
    Brevel& b = f.b();
    void SetUp() override {
        b.project = tool_project();
        // The clip starts at 4 s and not at 0, so a mix-up of time within the clip and time on the
        // timeline shows up in the keyframe test.
        add_media(b.project, "v", kMain, "vid", 4, 4);
        add_media(b.project, "over", kLocked, "vid", 0, 8);
        add_text(b.project, "t", 0, 2);
        select(b, {"v"});
    }
    core::Clip& clip(const char* id) { return b.project.clips.at(id); }
    // Meant for the media clips; the text clip "t" is not a core::MediaClip and must go through
    // clip() instead.
    core::MediaClip& m(const char* id) { return *clip(id).as<core::MediaClip>(); }
    // Runs a row builder inside the view's context and hands back the column it filled. Every row
    // helper below goes through it, so rows can be inspected as plain trees with no window drawn.
    template <class F>
    ui::Box build(F f_) {
        ui::Box column = ui::div();
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) { f_(v, column, cx); });
        return column;
    }
    ui::Box transition_row(const char* id) {
        return build([&](Brevel& v, ui::Box& c, ui::Ctx<Brevel>& cx) {
            transition_in_row(c, v.project.clips.at(id), cx);
        });
    }
    ui::Box video_tab(const char* id) {
        return build([&](Brevel& v, ui::Box& c, ui::Ctx<Brevel>& cx) {
            append_video_tab(v, c, v.project.clips.at(id), cx);
        });
    }
    // slider_row returns the row instead of appending it, so it is put into the column here and
    // searched the same way as the others.
    ui::Box row(InspectorSlider s, const char* id) {
        return build([&](Brevel& v, ui::Box& c, ui::Ctx<Brevel>& cx) {
            c.child(slider_row(v, s, v.project.clips.at(id), cx));
        });
    }
};

TEST_F(Rows, TransitionInShowsItsKindsThenDirectionAndLengthWhereTheyApply) {
    struct Case {
        std::optional<core::TransitionIn> stored;
        std::vector<std::string> kind, direction, length;
    };
    using V = std::vector<std::string>;
    // A stored transition without a direction shows its kind's default: right for Wipe and Blinds,
    // left for Slide. A stored direction, such as Up, takes its place.
    const Case cases[] = {
        // Without a transition: None chosen, no direction or Length row.
        {std::nullopt, V{"insp-transition-none"}, V{}, V{}},
        {core::TransitionIn{TransitionKind::Wipe, 0.5, std::nullopt}, V{"insp-transition-wipe"},
         V{"insp-transition-right"}, V{"insp-transition-len-0.5"}},
        {core::TransitionIn{TransitionKind::Blinds, 2, std::nullopt}, V{"insp-transition-blinds"},
         V{"insp-transition-right"}, V{"insp-transition-len-2"}},
        {core::TransitionIn{TransitionKind::Slide, 1, std::nullopt}, V{"insp-transition-slide"},
         V{"insp-transition-left"}, V{"insp-transition-len-1"}},
        {core::TransitionIn{TransitionKind::Wipe, 1.5, Direction::Up}, V{"insp-transition-wipe"},
         V{"insp-transition-up"}, V{"insp-transition-len-1.5"}},
        // A length between the offered ones chooses none of them; Fade has no direction.
        {core::TransitionIn{TransitionKind::Fade, 0.3, std::nullopt}, V{"insp-transition-fade"},
         V{}, V{}},
        {core::TransitionIn{TransitionKind::CrossZoom, 0.25, std::nullopt},
         V{"insp-transition-cross-zoom"}, V{}, V{"insp-transition-len-0.25"}},
    };
    // Direction chips share the "insp-transition-" start with the kind chips, so they can be told
    // apart only by this list.
    const char* directions[] = {"insp-transition-left", "insp-transition-right",
                                "insp-transition-up", "insp-transition-down"};
    for (const Case& c : cases) {
        if (c.stored)
            m("v").transition_in = core::transition_in_to_json(*c.stored);
        else
            m("v").transition_in.reset();
        const ui::Box r = transition_row("v");
        const std::string what = c.stored ? transition_label(std::uint8_t(c.stored->kind)) : "-";
        std::vector<std::string> ids;
        collect(r, ids);
        std::vector<std::string> kinds, picked_direction, picked_length;
        for (const auto& id : ids) {
            const bool is_direction =
                std::find(std::begin(directions), std::end(directions), id) != std::end(directions);
            // Of the chips, those not chosen are passed over; the rest are sorted into length,
            // direction and, as whatever remains, kind.
            if (!chosen(*find(r, id))) continue;
            if (id.starts_with("insp-transition-len-"))
                picked_length.push_back(id);
            else if (is_direction)
                picked_direction.push_back(id);
            else
                kinds.push_back(id);
        }
        // Comparing whole lists also catches two kinds shown chosen at once, which a look at the
        // expected chip alone would miss.
        EXPECT_EQ(kinds, c.kind) << what;
        EXPECT_EQ(picked_direction, c.direction) << what;
        EXPECT_EQ(picked_length, c.length) << what;
        const bool moving = c.stored && core::takes_direction(c.stored->kind);
        // One direction chip speaks for the row: it must be there exactly when the kind takes a
        // direction, chosen or not.
        EXPECT_EQ(find(r, "insp-transition-down") != nullptr, moving) << what;
        // The length chips come with any stored transition. Fade at 0.3 s therefore draws them,
        // with none of them chosen.
        EXPECT_EQ(find(r, "insp-transition-len-0.5") != nullptr, c.stored.has_value()) << what;
        if (c.stored) {
            EXPECT_NE(text_of(r).find("Length"), std::string::npos) << what;
        }
    }
}

TEST_F(Rows, TransitionChipsCarryTheirIdsAndLabels) {
    // Slide is stored so that the direction and length chips are built too; without a transition
    // the labels checked below would not be there.
    m("v").transition_in = core::transition_in_to_json({TransitionKind::Slide, 0.5, {}});
    const ui::Box r = transition_row("v");
    std::vector<std::string> ids;
    collect(r, ids);
    // Guards the fixed positions read next, the last of which is 27. A kind added or moved ahead
    // of them shifts these positions.
    ASSERT_GE(ids.size(), 28u);
    EXPECT_EQ(ids[0], "insp-transition-none");
    EXPECT_EQ(ids[10], "insp-transition-cross-zoom");
    EXPECT_EQ(ids[13], "insp-transition-rgb-split");
    EXPECT_EQ(ids[27], "insp-transition-tv-off");
    for (const auto& [id, label] : std::vector<std::pair<const char*, const char*>>{
             {"insp-transition-cross-zoom", "Cross zoom"},
             {"insp-transition-slide-over", "Slide over"},
             {"insp-transition-len-0.25", "0.25s"},
             {"insp-transition-len-1", "1s"},
             {"insp-transition-len-1.5", "1.5s"},
             {"insp-transition-left", "\u2190 Left"},
             {"insp-transition-down", "\u2193 Down"}}) {
        const ui::Box* chip = find(r, id);
        ASSERT_TRUE(chip) << id;
        EXPECT_EQ(text_of(*chip), label);
        EXPECT_TRUE(clickable(*chip)) << id;
    }
}

TEST_F(Rows, BlendShowsOnlyOverAnotherVideoTrackWithTheClipsMode) {
    // The main track has no video track after it; the overlay track has the main one.
    EXPECT_TRUE(chosen_of(video_tab("v"), "insp-blend-").empty());
    // The tab is a temporary that is gone after this statement, so the pointer is compared with
    // null and never followed.
    EXPECT_EQ(find(video_tab("v"), "insp-blend-normal"), nullptr);
    struct Case {
        std::optional<const char*> stored;
        const char* shown;
    };
    // Stored modes are matched by key, not by label: "softlight" chooses its chip, while "Soft
    // light" is unknown and shows as Normal, just like a clip with nothing stored.
    const Case cases[] = {{std::nullopt, "insp-blend-normal"},
                          {"normal", "insp-blend-normal"},
                          {"multiply", "insp-blend-multiply"},
                          {"softlight", "insp-blend-softlight"},
                          {"Soft light", "insp-blend-normal"}};
    for (const Case& c : cases) {
        // Nothing stored means the key is absent, so it is erased; otherwise the mode from the
        // previous case would linger.
        if (c.stored)
            m("over").extra.put("blend", core::Json(*c.stored));
        else
            m("over").extra.erase("blend");
        const ui::Box tab = video_tab("over");
        EXPECT_EQ(chosen_of(tab, "insp-blend-"), std::vector<std::string>{c.shown})
            << c.stored.value_or("-");
    }
    const ui::Box tab = video_tab("over");
    std::vector<std::string> ids;
    collect(tab, ids);
    std::vector<std::string> modes;
    for (const auto& id : ids)
        if (id.starts_with("insp-blend-")) modes.push_back(id);
    // Checks the full set of modes and the order in which they are offered.
    EXPECT_EQ(modes, (std::vector<std::string>{"insp-blend-normal", "insp-blend-screen",
                                               "insp-blend-multiply", "insp-blend-overlay",
                                               "insp-blend-add", "insp-blend-darken",
                                               "insp-blend-softlight"}));
    const ui::Box* soft = find(tab, "insp-blend-softlight");
    EXPECT_EQ(text_of(*soft), "Soft light");
    EXPECT_TRUE(soft->interactivity()->tooltip);
}

TEST_F(Rows, FitAndFillAreChosenFromTheStoredScale) {
    b.project.settings.aspect = aspect("9:16");
    const double fill = core::clip_fill_scale(b.project, m("v"));
    // Fill must lie well away from 1 and 2, or the cases below would run together. A 16:9 picture
    // in a 9:16 frame, for example, needs 16/9 x 16/9, about 3.16.
    ASSERT_GT(fill, 3);
    struct Case {
        double scale;
        std::vector<std::string> shown;
    };
    using V = std::vector<std::string>;
    // The match allows for small rounding: 1.0009 still counts as Fit, but 0.002 above the fill
    // scale counts as neither, and so does 2.
    for (const Case& c : {Case{1.0, V{"insp-fit"}}, Case{1.0009, V{"insp-fit"}},
                          Case{fill, V{"insp-fill"}}, Case{fill + 0.002, V{}}, Case{2.0, V{}}}) {
        m("v").transform.scale = c.scale;
        // The shortened prefix "insp-fi" covers both chips, so a case also fails when the wrong
        // one of the two is chosen.
        EXPECT_EQ(chosen_of(video_tab("v"), "insp-fi"), c.shown) << c.scale;
    }
    // A keyframed size plays no part: the stored one is read.
    m("v").transform.scale = fill;
    // Both keyframes hold sizes other than the fill scale, so the chip could not show Fill if it
    // followed them.
    clip("v").set_keyframe("scale", 0, 1.0);
    clip("v").set_keyframe("scale", 2, 2.0);
    EXPECT_EQ(chosen_of(video_tab("v"), "insp-fi"), V{"insp-fill"});
    // A portrait picture in a portrait frame fills it at 1: only Fit shows chosen.
    m("v").asset_id = "photo";
    m("v").transform.scale = 1;
    // Fit and Fill are the same size for this picture, so both would match at 1; the next check
    // settles that Fit wins.
    EXPECT_NEAR(core::clip_fill_scale(b.project, m("v")), 1.0, 1e-9);
    EXPECT_EQ(chosen_of(video_tab("v"), "insp-fi"), V{"insp-fit"});
}

TEST_F(Rows, ASliderRowsDiamondAndArrowsFollowItsKeyframes) {
    // Keyframe times count from the clip's start, so with the clip at 4 s these two stand at 5 and
    // 7 s on the timeline.
    clip("v").set_keyframe("scale", 1, 1.0);
    clip("v").set_keyframe("scale", 3, 2.0);
    struct Case {
        double local;
        const char* glyph;
        bool prev, next;
    };
    // Between the two, on the first, within 1/60 s of the second, past both.
    for (const Case& c : {Case{2, "\u25C7", true, true}, Case{1, "\u25C6", false, true},
                          Case{3.01, "\u25C6", true, false}, Case{4, "\u25C7", true, false}}) {
        // Adds the clip's start to get timeline time: local 3.01 is 7.01, which is 0.01 s past the
        // second keyframe and within the 1/60 s, about 0.0167 s, that still counts as on it.
        b.playhead = 4 + c.local;
        const ui::Box r = row(InspectorSlider::Scale, "v");
        const ui::Box* diamond = find(r, "key-scale");
        ASSERT_TRUE(diamond);
        // The filled diamond means the playhead is on a keyframe, the hollow one that it is not.
        EXPECT_EQ(text_of(*diamond), c.glyph) << c.local;
        EXPECT_TRUE(clickable(*diamond));
        ASSERT_TRUE(find(r, "key-prev-scale"));
        // An arrow with nowhere to go is still drawn and just loses its click, which is why find
        // can be followed here. On the second keyframe the back arrow leads to the first and not
        // to the keyframe already reached.
        EXPECT_EQ(clickable(*find(r, "key-prev-scale")), c.prev) << c.local;
        EXPECT_EQ(clickable(*find(r, "key-next-scale")), c.next) << c.local;
        EXPECT_EQ(text_of(*find(r, "key-prev-scale")), "\u2039");
    }
    // A setting without keyframes has its diamond only; rows with no keyframe list none.
    const ui::Box x = row(InspectorSlider::X, "v");
    EXPECT_TRUE(find(x, "key-x"));
    // The arrows appear once the setting has a keyframe; the size's keyframes above do not bring
    // them to x.
    EXPECT_FALSE(find(x, "key-prev-x"));
    EXPECT_TRUE(find(row(InspectorSlider::Volume, "v"), "key-volume"));
    EXPECT_TRUE(find(row(InspectorSlider::Rotation, "v"), "key-rotation"));
    std::vector<std::string> ids;
    collect(row(InspectorSlider::CropLeft, "v"), ids);
    // The slider's own id is the whole list, so a crop row has no diamond and no arrows. The text
    // row below is the same.
    EXPECT_EQ(ids, std::vector<std::string>{"slider-crop-left"});
    ids.clear();
    collect(row(InspectorSlider::TextY, "t"), ids);
    EXPECT_EQ(ids, std::vector<std::string>{"slider-text-y"});
}

// Starting values shared by Tab and Behind: the editor screen in Advanced mode.
const std::map<std::string, std::string> kAdvanced{{"BREVEL_SCREEN", "editor"},
                                                   {"BREVEL_MODE", "advanced"}};

// The stage project's video clip in 9:16, selected in an Advanced-mode window, the playhead
// 2 s into it.
struct Tab : Shown {
    // The project is set after the window is already open, so the closing redraw is what gives the
    // elements bounds for this clip.
    Tab() : Shown(kAdvanced, {1440, 1200}) {
        b().project = stage_project();
        b().project.settings.aspect = aspect("9:16");
        b().project.assets.at("asset-1").has_audio = true;
        b().select_clip("v");
        b().playhead = 2;
        redraw();
    }
    Brevel& b() { return f.b(); }
    core::Clip& clip() { return b().project.clips.at("v"); }
    // The reference is fetched anew on each use, so a test sees the clip as the last press left
    // it.
    core::MediaClip& m() { return *clip().as<core::MediaClip>(); }
    // Scrolls the inspector so the element stands in the window, then clicks it.
    void press(const char* id) {
        // Starts from the top each time, so the position read next does not depend on where an
        // earlier press left the scroll.
        b().inspector->inspector_scroll.set_offset(0);
        redraw();
        const ui::Rect r = at(id);
        // A failed assertion leaves just this helper and not the test that called it, so the
        // checks after the press still run.
        ASSERT_GT(r.w, 0) << id;
        const ui::Rect panel = at("inspector");
        if (r.bottom() > panel.bottom() - 4) {
            // A negative offset moves the content up, here until the element is 40 below the
            // panel's top: with the panel at 100 and the element at 1300 the offset is -1160, and
            // the element lands at 140.
            b().inspector->inspector_scroll.set_offset(-(r.y - panel.y - 40));
            // The click needs the element's new place, which is known only after drawing again.
            redraw();
        }
        click(id);
    }
};

TEST(VideoTab, HoldsItsSectionsInOrderDownTheColumn) {
    Tab s;
    // Each entry is the first or marking element of its row, and each must start strictly lower
    // than the one before it, so two entries on the same row would fail.
    const char* order[] = {
        "insp-fit",         "zoom-slow-in",      "zoom-remove",      "slider-x",
        "slider-y",         "slider-zoom",       "slider-rotation",  "slider-opacity",
        "keyframe-toggle",  "animate-none",      "animate-out-none", "insp-transition-none",
        "slider-crop-left", "slider-crop-right", "slider-crop-top",  "slider-crop-bottom",
        "key-graph",        "steady-off",        "pin-follow",       "framing-fit"};
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(s.at(order[i - 1]).y, s.at(order[i]).y) << order[i];
    // Fit and Fill share a row, so they are compared by x instead.
    EXPECT_EQ(s.at("insp-fit").y, s.at("insp-fill").y);
    EXPECT_LT(s.at("insp-fit").x, s.at("insp-fill").x);
    for (const char* id :
         {"keyframe-prev", "keyframe-next", "key-x", "key-scale", "key-opacity", "key-rotation"})
        EXPECT_TRUE(s.has(id)) << id;
    // A single video track: no Blend row.
    EXPECT_FALSE(s.has("insp-blend-normal"));
}

TEST(VideoTab, ItsChipsAndDiamondsChangeTheClipOneStepEach) {
    Tab s;
    // The expected size is taken from the same function as the chip's rule, so the test holds for
    // whatever size the stage's video has.
    const double fill = core::clip_fill_scale(s.b().project, s.m());
    s.press("insp-fill");
    EXPECT_NEAR(s.m().transform.scale, fill, 1e-9);
    EXPECT_EQ(s.b().undo_stack.size(), 1u);
    s.press("insp-fit");
    EXPECT_EQ(s.m().transform.scale, 1.0);

    s.press("insp-transition-slide");
    auto t = transition_in_from_json(s.m());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->kind, TransitionKind::Slide);
    // Picking a kind on a clip without a transition starts it at half a second.
    EXPECT_EQ(t->duration, 0.5);
    s.press("insp-transition-up");
    s.press("insp-transition-len-1");
    // The earlier t is a copy from before the last two presses, so the transition is read again.
    // The direction surviving the change of length shows that a chip alters its own value and
    // keeps the rest.
    t = transition_in_from_json(s.m());
    EXPECT_EQ(t->duration, 1.0);
    EXPECT_EQ(t->direction, Direction::Up);
    s.press("insp-transition-none");
    // None removes the stored transition altogether and does not store a kind called none.
    EXPECT_FALSE(s.m().transition_in);
    // One step for each press so far: Fill, Fit, Slide, Up, the length and None.
    EXPECT_EQ(s.b().undo_stack.size(), 6u);

    // The diamond keys the size at the playhead; the arrows then reach the other keyframe.
    s.clip().set_keyframe("scale", 5, 2.0);
    // The keyframe at 5 s was written straight to the clip, so it adds no undo step, and the row
    // has to be drawn again to take it in.
    s.redraw();
    s.press("key-scale");
    EXPECT_TRUE(s.clip().has_keyframe_at("scale", 2));
    EXPECT_EQ(s.b().undo_stack.size(), 7u);
    s.press("key-next-scale");
    EXPECT_NEAR(s.b().playhead, 5, 1e-9);
    s.press("key-prev-scale");
    EXPECT_NEAR(s.b().playhead, 2, 1e-9);
    // Still seven: the arrows move the playhead, which is not an edit to undo.
    EXPECT_EQ(s.b().undo_stack.size(), 7u);
    // The Animate toggle takes the keyframes at the playhead away, then sets all five there.
    s.press("keyframe-toggle");
    // The toggle found a keyframe at the playhead, so it cleared that moment; the keyframe at 5 s
    // is not part of it.
    EXPECT_FALSE(s.clip().has_keyframe_at("scale", 2));
    s.press("keyframe-toggle");
    EXPECT_TRUE(s.clip().has_keyframe_at("x", 2));
    EXPECT_TRUE(s.clip().has_keyframe_at("opacity", 2));
    // The two toggles bring seven to nine, so setting several keyframes together still counts as
    // one step.
    EXPECT_EQ(s.b().undo_stack.size(), 9u);
}

TEST(VideoTab, TheSpeedAndAudioTabsHoldTheirClipToolRows) {
    Tab s;
    s.click("tab-speed");
    ASSERT_TRUE(s.has("insp-keep-pitch"));
    s.click("insp-keep-pitch");
    // The chip is stored under "pitchShift" among the extra values. The assertion comes first
    // because the next line follows the pointer.
    const core::Json* shift = s.m().extra.find("pitchShift");
    ASSERT_TRUE(shift);
    EXPECT_TRUE(shift->get<bool>());
    s.click("tab-audio");
    s.click("volume-key");
    // The keyframe lands at the playhead, which Tab set 2 s into the clip.
    EXPECT_TRUE(s.clip().has_keyframe_at("volume", 2));
    // One step for the pitch chip and one for the volume key; changing tabs adds none.
    EXPECT_EQ(s.b().undo_stack.size(), 2u);
}

// The editor inside a box that counts the presses reaching it, as a panel behind would.
struct Behind {
    // The render callback below keeps a pointer to this object, so it must stay in place for as
    // long as the window can draw.
    ViewFixture f;
    ui::Window* w = nullptr;
    int presses = 0;
    Behind() : f(kAdvanced) {
        ui::WindowOptions o;
        o.size = {1440, 1200};
        // The window stays hidden; drawing to an image is enough to lay the elements out.
        o.show = false;
        auto view = f.view;
        w = f.app
                .open_window(o,
                             [view, this](ui::Window&, ui::App& a) {
                                 ui::AnyView inner = ui::view_of(a, view);
                                 // The outer view is a copy of the editor's view with its render
                                 // replaced. The inner one is captured by value and still draws
                                 // the editor, now as a child of the counting box.
                                 ui::AnyView outer = inner;
                                 outer.render = [inner, this](ui::Window& win) {
                                     ui::Box back = ui::div();
                                     back.w(ui::full())
                                         .h(ui::full())
                                         .on_down(ui::MouseButton::Left,
                                                  [this](const ui::MouseDownEvent&, ui::Window&) {
                                                      ++presses;
                                                  });
                                     // Being the parent is what lets the box see a press that the
                                     // editor's elements leave alone.
                                     back.child(inner.render(win));
                                     return ui::AnyElement(std::move(back));
                                 };
                                 return outer;
                             })
                ->get();
        f.b().project = stage_project();
        f.b().select_clip("v");
        // The project changed after the window opened, so it is marked for redrawing and drawn
        // once to make the new bounds readable.
        w->refresh();
        w->draw_to_image();
    }
    void press_at(ui::Rect r) {
        const QPointF p(r.x + r.w / 2, r.y + r.h / 2);
        // sendEvent handles the event before it returns, so events living on the stack are enough
        // and the press is fully dealt with before the release.
        QMouseEvent down(QEvent::MouseButtonPress, p, p, Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(w->qwindow(), &down);
        // The release ends the drag that the press began; the undo step checked in the test is
        // counted after it.
        QMouseEvent up(QEvent::MouseButtonRelease, p, p, Qt::LeftButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(w->qwindow(), &up);
        w->refresh();
        w->draw_to_image();
    }
};

TEST(InspectorSlider, APressOnATrackIsNotAlsoTakenByThePanelBehindIt) {
    Behind s;
    // An element that was not drawn gives an empty rectangle, and the width check then stops the
    // test before it presses at the origin.
    const ui::Rect track = s.w->element_bounds("slider-opacity").value_or(ui::Rect{});
    ASSERT_GT(track.w, 50);
    // A press in the panel's margin beside the track does reach the box behind it.
    const ui::Rect panel = s.w->element_bounds("inspector").value_or(ui::Rect{});
    // A strip 2 wide starting 3 inside the panel puts the press 4 from its left edge, level with
    // the middle of the track.
    s.press_at({panel.x + 3, track.y, 2, track.h});
    // This shows that the counter works at all; without it, an unchanged count after the press on
    // the track would prove nothing.
    ASSERT_EQ(s.presses, 1);
    s.press_at(track);
    EXPECT_EQ(s.presses, 1);
    // The middle of the track is half opacity, and the tolerance takes up the rounding to pixels.
    // The value also proves that the slider itself received the press.
    EXPECT_NEAR(s.f.b().project.clips.at("v").as<core::MediaClip>()->transform.opacity, 0.5, 0.02);
    // Press and release on the track make one step, and the press in the margin made none.
    EXPECT_EQ(s.f.b().undo_stack.size(), 1u);
}

}  // namespace
}  // namespace tavelin::app::test
