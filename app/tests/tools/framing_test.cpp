// The Fit & Fill and Crop panels, and the framing offer after a picture of another shape.
#include <gtest/gtest.h>

#include <algorithm>

#include "brevel/open_tool.h"
#include "brevel/shown_window.h"
#include "brevel/stage.h"
#include "tavelin/core/project/clip_fit.h"
#include "tools/background_jobs.h"
#include "tools/framing_offer.h"
#include "tools/state.h"
#include "tools/tool_panel.h"
#include "tools_fixture.h"

namespace tavelin::app {
namespace {

using test::add_asset;
using test::add_media;
using test::kMain;
using test::select;

// Builds panels and the offer card as element trees in memory and walks them for ids, so a test
// asks which choices are there, not how they look. The offer lives in the tools state together
// with the undo depth it was made at, and that depth against the present undo stack decides
// whether it still counts. A test therefore makes its offer after the edits the offer should
// belong to. One test draws the whole editor instead, to measure where the strip or the card
// lands.
void collect_ids(const ui::Element* e, std::vector<std::string>& out) {
    const auto* box = dynamic_cast<const ui::Box*>(e);
    // Anything that is not a box ends the walk on that branch. A box without an id adds nothing,
    // but its children are still visited.
    if (!box) return;
    if (box->element_id()) out.push_back(box->element_id()->text());
    for (const auto& kid : box->kids()) collect_ids(kid.get(), out);
}

bool has(const std::vector<std::string>& ids, const char* id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The view fixture must be declared before the reference taken from it, since members are
// initialised in that order. The video fills 0-4 s of the main track and the photo 4-8 s, with the
// video selected.
struct FramingTools : ::testing::Test {
    test::ViewFixture f;
    Brevel& b = f.b();
    void SetUp() override {
        b.project = test::tool_project();  // 9:16
        add_media(b.project, "v", kMain, "vid", 0, 4);
        add_media(b.project, "p", kMain, "photo", 4, 4);
        select(b, {"v"});
    }
    core::MediaClip& m(const char* id) { return *b.project.clips.at(id).as<core::MediaClip>(); }
    std::vector<std::string> panel(ContextTool tool) {
        std::vector<std::string> ids;
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
            // A tool that gives no panel leaves the list empty, so an expected id then fails as
            // missing instead of crashing.
            if (auto p = render_tool_panel(v, tool, cx)) collect_ids(&*p, ids);
        });
        return ids;
    }
    std::vector<std::string> offer_card() {
        std::vector<std::string> ids;
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
            // Both places are tried, the strip on a tall stage and the card on a low one, so a
            // test that only cares about the choices need not set the stage's height first.
            for (const bool tall : {true, false})
                if (auto c = render_framing_offer(v, cx, tall)) collect_ids(&*c, ids);
        });
        return ids;
    }
    void offer(std::vector<std::string> ids, bool wider) {
        // The present undo depth is stored, so an offer made here starts out valid.
        b.tools->framing_offer = FramingOffer{std::move(ids), wider, b.undo_stack.size()};
    }
};

TEST_F(FramingTools, FitAndFillRowsForAVideoAndAPhoto) {
    auto ids = panel(ContextTool::Framing);
    for (const char* id :
         {"framing-follow", "framing-fit", "framing-blur", "framing-fill", "framing-rotate"})
        EXPECT_TRUE(has(ids, id)) << id;
    EXPECT_FALSE(has(ids, "blur-amount-medium")) << "no Blur row without the blurred copy";
    select(b, {"p"});
    ids = panel(ContextTool::Framing);
    EXPECT_FALSE(has(ids, "framing-follow")) << "a photo has no face to follow";
    EXPECT_TRUE(has(ids, "framing-fit"));

    select(b, {"v"});
    // Written straight into the clip, not through an edit, because only the panel's reading of it
    // matters here. The three strengths appear once this is true.
    m("v").extra.put("blurFill", core::Json(true));
    ids = panel(ContextTool::Framing);
    for (const char* id : {"blur-amount-light", "blur-amount-medium", "blur-amount-strong"})
        EXPECT_TRUE(has(ids, id)) << id;

    ids = panel(ContextTool::Crop);
    EXPECT_TRUE(has(ids, "crop-reset"));
}

TEST_F(FramingTools, FollowChipCountsWhileARunGoes) {
    EXPECT_EQ(follow_face_label(std::nullopt), "Follow the face");
    // The share is rounded, not cut: 0.376 is 37.6 % and shows as 38.
    EXPECT_EQ(follow_face_label(0.376), "Finding the face\u2026 38%");
    // A run at zero is not the same as no run: the chip already counts.
    EXPECT_EQ(follow_face_label(0.0), "Finding the face\u2026 0%");
}

TEST_F(FramingTools, TheNoFaceNoteLastsUntilTheNextEditForThatClipOnly) {
    // The note is a clip id paired with the edit revision it was made at. The photo fails on the
    // id, and after the edit below the video fails on the revision.
    b.tools->no_face_note = std::make_pair(std::string("v"), b.edit_revision);
    EXPECT_TRUE(shows_no_face_note(b, m("v")));
    EXPECT_FALSE(shows_no_face_note(b, m("p")));
    b.edit([](core::Project& p) { p.clips.at("v").as<core::MediaClip>()->transform.x = 0.4; });
    EXPECT_FALSE(shows_no_face_note(b, m("v")));
}

TEST_F(FramingTools, TheOfferGivesItsRowsByShape) {
    b.window_height = 800;
    b.window_width = 1200;
    offer({"v"}, true);
    EXPECT_EQ(framing_offer_rows(b),
              (std::vector<std::string>{"offer-follow", "offer-blur", "offer-fill", "offer-layout",
                                        "offer-keep"}));
    auto ids = offer_card();
    EXPECT_TRUE(has(ids, "framing-offer"));
    EXPECT_TRUE(has(ids, "offer-follow"));
    EXPECT_TRUE(has(ids, "offer-layout"));
    // A picture no wider than the frame has no room to slide sideways, so following goes, and the
    // headline layout goes with it.
    offer({"v"}, false);
    EXPECT_EQ(framing_offer_rows(b),
              (std::vector<std::string>{"offer-blur", "offer-fill", "offer-keep"}));

    // The headline layout only for a frame no wider than tall.
    struct Case {
        core::Aspect aspect;
        bool layout;
    };
    using K = core::Aspect::Kind;
    // The two custom shapes mark the limit: 1200 by 1000 is wider than tall and loses the layout,
    // while 1000 by 1000 is equal and keeps it.
    for (const Case& c :
         {Case{core::Aspect::preset(K::Square), true}, Case{core::Aspect::preset(K::Feed), true},
          Case{core::Aspect::preset(K::Landscape), false},
          Case{core::Aspect::custom(1200, 1000), false},
          Case{core::Aspect::custom(1000, 1000), true}}) {
        b.project.settings.aspect = c.aspect;
        offer({"v"}, true);
        EXPECT_EQ(has(framing_offer_rows(b), "offer-layout"), c.layout) << c.aspect.label();
    }
}

// On a tall stage the strip stands above the frame in exactly the room the frame's fit keeps
// for it (36 px and 8 under it); on a lower one the card lies over the stage, inside it, where
// its choices can be clicked.
TEST(FramingOfferPlace, AStripAboveATallFrameAndACardOverALowStage) {
    struct Case {
        ui::Size window;
        bool tall;
    };
    for (const Case& c : {Case{{1600, 1500}, true}, Case{{1280, 800}, false}}) {
        test::Shown s({{"BREVEL_SCREEN", "editor"}}, c.window);
        Brevel& b = s.f.b();
        s.f.with([&](Brevel& v, ui::Ctx<Brevel>&) {
            v.open_project(test::tool_project());
            add_media(v.project, "v", kMain, "vid", 0, 4);
            v.context_tool = ContextTool::None;
            v.open_tool = static_cast<std::uint8_t>(OpenTool::Media);
            // Made after the project is opened and filled, so the stored depth is that of the
            // stack the screen is drawn with.
            v.tools->framing_offer = FramingOffer{{"v"}, true, v.undo_stack.size()};
            return 0;
        });
        // The stage is measured on one paint and fitted on the next.
        s.redraw();
        s.redraw();
        // Makes sure the window size still gives the stage height this case is about. Without it a
        // change in the surrounding layout could send both cases down one branch.
        ASSERT_EQ(b.stage->stage_area.second >= 760, c.tall) << b.stage->stage_area.second;
        ASSERT_TRUE(s.has("framing-offer")) << c.tall;
        const ui::Rect offer = s.at("framing-offer");
        const ui::Rect frame = s.at("preview");
        if (c.tall) {
            EXPECT_FLOAT_EQ(offer.h, kFramingStripHeight);
            // Offer top to frame top is 36 + 8 = 44 px, which with the height above leaves a gap
            // of exactly 8.
            EXPECT_FLOAT_EQ(frame.y - offer.y, kFramingStripHeight + 8.0f);
            // From the stage's top it is 16 + 36 + 8 = 60 px.
            EXPECT_FLOAT_EQ(frame.y - s.at("stage").y, 16 + kFramingStripHeight + 8.0f)
                << "the stage's top padding, then the strip's room";
        } else {
            const ui::Rect stage = s.at("stage");
            EXPECT_GE(offer.y, stage.y);
            EXPECT_LE(offer.bottom(), stage.bottom()) << "wholly inside the stage";
            EXPECT_LE(offer.right(), stage.right());
            // The card reserves no room of its own, so the frame must still reach within 32 px of
            // the stage's bottom.
            EXPECT_GT(frame.bottom(), stage.bottom() - 32) << "the frame takes the stage's height";
        }
    }
}

TEST_F(FramingTools, TheCardShowsAtThePlaceTheStageAsksForAndWhileValid) {
    offer({"v"}, true);
    b.context_tool = ContextTool::None;
    b.open_tool = static_cast<std::uint8_t>(OpenTool::Media);
    // 759 and 760 are the two sides of the height limit. At each height exactly one of the two
    // places shows the offer, so it is never drawn twice.
    b.stage->stage_area = {900, 759};
    EXPECT_TRUE(framing_offer_shows(b, false));
    EXPECT_FALSE(framing_offer_shows(b, true));
    b.stage->stage_area = {900, 760};
    EXPECT_TRUE(framing_offer_shows(b, true));
    EXPECT_FALSE(framing_offer_shows(b, false));
    b.open_tool = static_cast<std::uint8_t>(OpenTool::Captions);
    EXPECT_FALSE(framing_offer_shows(b, true));
    // The open tool is still Captions, so it is the Framing context tool alone that brings the
    // offer back.
    b.context_tool = ContextTool::Framing;
    EXPECT_TRUE(framing_offer_shows(b, true)) << "Fit & Fill open";

    // Busy: hidden.
    b.tools->background_slots.face = FaceFollowSlot{SlotState::Running, nullptr, false, {}};
    b.tools->face_follow_progress = 0.2;
    EXPECT_FALSE(framing_offer_shows(b, true));
    b.tools->background_slots.face = FaceFollowSlot{};
    b.tools->face_follow_progress.reset();

    // Undo hides it and redo shows it again; an edit drops it.
    b.tools->framing_offer->undo_depth = 0;
    // Gives the stack one entry to undo. The offer made next stores depth 1: undo takes the stack
    // to 0 and the offer stops counting, redo returns it to 1 and it counts again.
    b.edit([](core::Project& p) { p.clips.at("p").as<core::MediaClip>()->transform.x = 0.4; });
    offer({"v"}, true);
    EXPECT_TRUE(framing_offer_valid(b));
    b.undo();
    EXPECT_FALSE(framing_offer_valid(b));
    EXPECT_TRUE(b.tools->framing_offer) << "undo keeps it held";
    b.redo();
    EXPECT_TRUE(framing_offer_valid(b));
    // An edit has to drop the offer for good. Depth alone could not tell: after an undo, a
    // different edit brings the stack back to the same size.
    b.edit([](core::Project& p) { p.clips.at("p").as<core::MediaClip>()->transform.x = 0.3; });
    EXPECT_FALSE(b.tools->framing_offer);
}

TEST_F(FramingTools, AChoiceAppliesToTheOfferedClipsInOneStep) {
    // An id with no clip behind it is passed over, and the other clip still gets the choice.
    offer({"v", "gone"}, true);
    f.with([](Brevel& v, auto& cx) { apply_framing_offer(v, FramingChoice::Fill, cx); });
    EXPECT_FALSE(b.tools->framing_offer);
    EXPECT_EQ(b.undo_stack.size(), 1u);
    EXPECT_NEAR(m("v").transform.scale, core::clip_fill_scale(b.project, m("v")), 1e-9);

    offer({"v"}, true);
    f.with([](Brevel& v, auto& cx) { apply_framing_offer(v, FramingChoice::Blur, cx); });
    EXPECT_EQ(*m("v").extra.find("blurFill"), core::Json(true));
    // Blur also undoes the enlargement that Fill left, since the blurred copy shows only around a
    // picture that is fitted.
    EXPECT_EQ(m("v").transform.scale, 1.0);
    EXPECT_EQ(b.undo_stack.size(), 2u);

    offer({"v"}, true);
    const core::Project before = b.project;
    f.with([](Brevel& v, auto& cx) { apply_framing_offer(v, FramingChoice::Keep, cx); });
    EXPECT_FALSE(b.tools->framing_offer);
    // Keep uses the offer up but leaves the project as it was.
    EXPECT_EQ(b.project, before);

    // After an undo any button only drops the offer.
    offer({"v"}, true);
    // The offer was made at depth 2 and the stack now holds 1, so Fill below must not touch the
    // project.
    b.undo();
    const core::Project undone = b.project;
    f.with([](Brevel& v, auto& cx) { apply_framing_offer(v, FramingChoice::Fill, cx); });
    EXPECT_FALSE(b.tools->framing_offer);
    EXPECT_EQ(b.project, undone);

    // Follow starts the face run on the offered clips.
    b.redo_stack.clear();
    offer({"v"}, true);
    f.with([](Brevel& v, auto& cx) { apply_framing_offer(v, FramingChoice::Follow, cx); });
    EXPECT_EQ(b.tools->background_slots.face.state, SlotState::Running);
    // Following runs as a background job, so it is stopped here and not left going when the test
    // ends.
    f.with([](Brevel& v, auto&) { cancel_background_job(v, BackgroundJob::FaceFollow); });
}

TEST_F(FramingTools, AnotherToolDropsTheOffer) {
    offer({"v"}, true);
    // Fit & Fill is itself a place where the offer shows, so opening it keeps the offer. Speed is
    // not.
    b.select_tool(ContextTool::Framing);
    EXPECT_TRUE(b.tools->framing_offer);
    b.select_tool(ContextTool::Speed);
    EXPECT_FALSE(b.tools->framing_offer);
}

}  // namespace
}  // namespace tavelin::app
