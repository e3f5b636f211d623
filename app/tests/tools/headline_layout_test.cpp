// The headline layout: the main track's pictures and the two lines it puts on, the same
// command taking it off again, and the framing offer's and the Fit & Fill panel's ways in.
#include <gtest/gtest.h>

#include "tavelin/core/motion/motion_presets.h"
#include "tavelin/core/records/text_style.h"
#include "text/state.h"
#include "tools/framing_offer.h"
#include "tools/headline_layout.h"
#include "tools/panel_ids.h"
#include "tools/state.h"
#include "tools/tool_panel.h"
#include "tools/tools_fixture.h"

namespace tavelin::app {
namespace {

using test::add_media;
using test::kMain;
using test::select;

// Applies the headline layout to a small project and reads back what it wrote: the picture's place
// and blurred copy, and text clips marked with a "layout" value. Those marks are what the tests
// find the lines by. Calling the command directly works as a switch, on and then off, with one
// undo step each time, while the framing offer can only put it on. The last test reads the Fit &
// Fill panel to see whether its chip is drawn as chosen.
constexpr const char* kMessage =
    "Headline layout: type your headline now. Click the line at the bottom to change it too, or "
    "delete it.";

// A 1920 × 1080 video "v" (0-4 s) with a zoom-in preset on the main track of a 9:16 project,
// and a photo on the locked track.
struct Headline : ::testing::Test {
    test::ViewFixture f;
    Brevel& b = f.b();
    void SetUp() override {
        b.project = test::tool_project();
        add_media(b.project, "v", kMain, "vid", 0, 4);
        // Gives the layout a motion preset to clear, so its removal and its return on undo can
        // both be seen.
        core::refresh_motion_preset(b.project.clips.at("v"), core::MotionPreset::ZoomIn);
        add_media(b.project, "over", test::kLocked, "photo", 0, 2);
        // The photo is selected on purpose: the layout has to work on the main track whatever is
        // selected.
        select(b, {"over"});
    }
    core::MediaClip& video() { return *b.project.clips.at("v").as<core::MediaClip>(); }
    // The layout's lines by their "layout" value.
    std::map<std::string, const core::TextClip*> lines() {
        std::map<std::string, const core::TextClip*> out;
        // The pointers lead into the project's own clips, so they hold only until those clips are
        // removed or replaced. Two clips with the same mark would count as one here.
        for (const auto& [id, clip] : b.project.clips)
            if (const auto* t = clip.as<core::TextClip>())
                if (const core::Json* k = t->extra.find("layout")) out[k->get<std::string>()] = t;
        return out;
    }
    std::size_t text_tracks() {
        return std::size_t(
            std::count_if(b.project.tracks.begin(), b.project.tracks.end(),
                          [](const core::Track& t) { return t.kind == core::TrackKind::Text; }));
    }
};

TEST_F(Headline, PutsTheVideoOnItsBlurredCopyWithTwoLines) {
    apply_headline_layout(b);
    EXPECT_DOUBLE_EQ(video().transform.x, 0.5);
    EXPECT_DOUBLE_EQ(video().transform.y, 0.5);
    // Scale 1 is the fitted size. In a 9:16 frame the 16:9 picture then covers about 0.34 to 0.66
    // of the height, clear of the lines at 0.17 and 0.8.
    EXPECT_DOUBLE_EQ(video().transform.scale, 1.0);
    EXPECT_EQ(*video().extra.find("blurFill"), core::Json(true));
    EXPECT_FALSE(video().extra.find("motionPreset"));
    EXPECT_FALSE(b.project.clips.at("over").extra().find("blurFill")) << "not on the main track";

    const auto l = lines();
    ASSERT_EQ(l.size(), 2u);
    const core::TextClip& head = *l.at("headline");
    const core::TextClip& action = *l.at("action");
    EXPECT_EQ(head.text, "Your headline here");
    EXPECT_EQ(action.text, "Follow for more");
    EXPECT_DOUBLE_EQ(head.start, 0);
    EXPECT_DOUBLE_EQ(head.duration, 4);
    EXPECT_DOUBLE_EQ(action.duration, 4);
    EXPECT_DOUBLE_EQ(head.transform.y, 0.17);
    EXPECT_DOUBLE_EQ(action.transform.y, 0.8);
    EXPECT_FLOAT_EQ(core::clip_text_style(head.style, core::default_text_style()).size, 0.062f);
    EXPECT_EQ(core::clip_text_style(action.style, core::default_text_style()).anim_in,
              core::Anim::None);
    // The headline ends up selected with its text field asking for focus, so typing replaces the
    // sample words at once.
    EXPECT_EQ(b.selected_clip, head.id);
    EXPECT_TRUE(b.text->text_edit_focus_wanted);
    EXPECT_EQ(b.status_message, kMessage);
    EXPECT_TRUE(headline_layout_on(b.project));

    EXPECT_EQ(b.undo_stack.size(), 1u);
    b.undo();
    EXPECT_FALSE(headline_layout_on(b.project));
    EXPECT_TRUE(video().extra.find("motionPreset")) << "one undo step restores it all";
}

TEST_F(Headline, TheScaleFollowsTheFramesShape) {
    b.project.settings.aspect = core::Aspect::preset(core::Aspect::Kind::Landscape);
    apply_headline_layout(b);
    // Here a fitted picture would fill the whole height. At 0.6 and centred it covers 0.2 to 0.8,
    // which leaves a band above and below for the lines.
    EXPECT_DOUBLE_EQ(video().transform.scale, 0.6);
}

TEST_F(Headline, CaptionsKeepTheSpaceBelow) {
    // A caption over just the first 2 of the 4 seconds is enough to leave the bottom line out.
    test::add_caption(b.project, "c", 0, 2);
    apply_headline_layout(b);
    const auto l = lines();
    EXPECT_EQ(l.size(), 1u);
    EXPECT_TRUE(l.contains("headline"));
}

TEST_F(Headline, LinesRunAtLeastASecond) {
    // With the photo gone nothing in the project lasts beyond 0.4 s, so the one-second minimum
    // alone sets the length.
    b.project.clips.erase("over");
    video().duration = 0.4;
    apply_headline_layout(b);
    for (const auto& [name, line] : lines()) {
        EXPECT_DOUBLE_EQ(line->start, 0) << name;
        EXPECT_DOUBLE_EQ(line->duration, 1) << name;
    }
}

TEST_F(Headline, TheSecondClickTakesItOff) {
    const std::size_t tracks = text_tracks();
    apply_headline_layout(b);
    EXPECT_GT(text_tracks(), tracks) << "the lines went on tracks of their own";
    // Cleared so that a message from the first call can't be taken for one from the second.
    b.status_message.reset();
    apply_headline_layout(b);
    EXPECT_TRUE(lines().empty());
    EXPECT_FALSE(video().extra.find("blurFill"));
    EXPECT_DOUBLE_EQ(video().transform.scale, 1.0);
    // Taking the layout off is an edit of its own, not an undo, so what was cleared on the way in
    // does not come back.
    EXPECT_FALSE(video().extra.find("motionPreset")) << "the cleared preset stays cleared";
    EXPECT_LT(text_tracks(), tracks + 1) << "emptied text tracks go";
    EXPECT_FALSE(b.status_message) << "taking off says nothing";
    EXPECT_EQ(b.undo_stack.size(), 2u);
}

TEST_F(Headline, TheHeadlineAloneStillMarksItOn) {
    apply_headline_layout(b);
    // The id is copied, because the erase below destroys the clip that holds it.
    const std::string action = lines().at("action")->id;
    b.project.clips.erase(action);
    // One marked line left is enough for the layout to count as on, so this call removes it and
    // does not add a second set.
    apply_headline_layout(b);
    EXPECT_TRUE(lines().empty());
    EXPECT_FALSE(video().extra.find("blurFill"));
}

TEST_F(Headline, WithoutAVideoTrackNothingChangesButItSaysSo) {
    std::erase_if(b.project.tracks,
                  [](const core::Track& t) { return t.kind == core::TrackKind::Video; });
    // The media clips go along with their tracks, so no clip is left pointing at a track that
    // isn't there.
    std::erase_if(b.project.clips,
                  [](const auto& e) { return e.second.template as<core::MediaClip>(); });
    apply_headline_layout(b);
    // With nothing to change, no empty undo step is left behind.
    EXPECT_TRUE(b.undo_stack.empty());
    EXPECT_EQ(b.status_message, kMessage);
}

TEST_F(Headline, TheOfferPutsItOnButNeverOff) {
    b.tools->framing_offer = FramingOffer{{"v"}, true, b.undo_stack.size()};
    f.with([](Brevel& v, auto& cx) { apply_framing_offer(v, FramingChoice::Layout, cx); });
    EXPECT_FALSE(b.tools->framing_offer);
    EXPECT_TRUE(headline_layout_on(b.project));
    // The first choice used the offer up, so a new one is made at the present depth. A stale one
    // would be dropped unread and the check would prove nothing.
    b.tools->framing_offer = FramingOffer{{"v"}, true, b.undo_stack.size()};
    f.with([](Brevel& v, auto& cx) { apply_framing_offer(v, FramingChoice::Layout, cx); });
    EXPECT_TRUE(headline_layout_on(b.project));
    EXPECT_EQ(b.undo_stack.size(), 1u);
}

TEST_F(Headline, TheFitAndFillChipShowsItOn) {
    select(b, {"v"});
    // The panel is built anew on each call, so it shows the project as it is at that moment.
    auto chip = [&] {
        test::PanelIds ids;
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
            if (auto p = render_tool_panel(v, ContextTool::Framing, cx)) ids = test::ids_of(*p);
        });
        return ids;
    };
    EXPECT_TRUE(chip().has("framing-layout"));
    EXPECT_TRUE(chip().chosen_starting("framing-layout").empty());
    apply_headline_layout(b);
    // Applying the layout moved the selection to the headline, so the video is selected again
    // before its panel is read.
    select(b, {"v"});
    EXPECT_EQ(chip().chosen_starting("framing-layout"), std::vector<std::string>{"framing-layout"});
}

}  // namespace
}  // namespace tavelin::app
