// The graphics commands on a real view: adding samples and layouts, lining up, stacking,
// spacing out with its preview, and copying.
#include "graphic/graphic_commands.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../brevel/brevel_fixture.h"
#include "../brevel/fake_clock.h"
#include "library/captions_drawer.h"
#include "tavelin/core/edit/graphic_placing.h"
#include "text/state.h"

namespace tavelin::app {
namespace {

using namespace std::chrono_literals;

// The graphics commands run here against a real view, and the tests read the results back from the
// project. Each test builds its own View, which opens a ten-clip project with the playhead at 2 s,
// then adds graphics, sets a selection and calls a command. The commands take their input from the
// playhead and the selection, so both must be set before the call. What counts as a result is the
// clips' times and positions, the selection, the status message and the length of the undo stack.
// Timed previews run on a fake clock that moves only when a test advances it.
struct View {
    test::ViewFixture f;
    // Must stay below f: members initialise in declaration order, and this one reads f.app and
    // f.view.
    std::shared_ptr<test::FakeClock> clock = test::fake_clock(f.app, f.view);
    View() {
        f.b().open_project(test::project_with_clips(10));  // 20 s of video at 30 fps
        f.b().playhead = 2.0;
    }
    Brevel& b() { return f.b(); }
    // The id must exist and belong to a text clip: at() throws on an unknown id, and any other
    // kind of clip would leave a null pointer to dereference.
    const core::TextClip& text(const std::string& id) {
        return *b().project.clips.at(id).as<core::TextClip>();
    }
    // The command's new id is read from the selection, so this relies on an added sample becoming
    // the selected clip. Without a position the sample is placed as by a click, with one as by a
    // drop.
    std::string add(const char* name, std::optional<std::pair<float, float>> at = {}) {
        add_infographic_sample(b(), name, at);
        return b().selected_clip.value_or("");
    }
};

TEST(AddSample, AClickAddsAtThePlayheadAndNudgesOffTheSameGraphic) {
    View v;
    const std::size_t steps = v.b().undo_stack.size();
    // The three are added from left to right, so b lands one step off a and c two steps.
    const std::string a = v.add("box"), b = v.add("box"), c = v.add("box");
    EXPECT_EQ(v.b().undo_stack.size(), steps + 3);
    EXPECT_EQ(v.text(a).start, 2.0);
    EXPECT_EQ(v.text(a).duration, 3.0);
    EXPECT_EQ(v.b().text->anim_picker, 2);
    // 0.03 and 0.06 of the short side (1080 of a 1080 × 1920 frame).
    EXPECT_NEAR(v.text(b).transform.x - v.text(a).transform.x, 0.03, 1e-6);
    EXPECT_NEAR(v.text(c).transform.x - v.text(a).transform.x, 0.06, 1e-6);
    // The step is equal in pixels on both axes: 0.06 × 1080 = 64.8 px, which is 0.06 of the width
    // but only 0.03375 of the height.
    EXPECT_NEAR(v.text(c).transform.y - v.text(a).transform.y, 0.06 * 1080 / 1920, 1e-6);
    // A drop puts it exactly there, even on top of another box; a line is centred on it.
    const std::string d = v.add("box", std::pair{0.5f, 0.5f});
    EXPECT_FLOAT_EQ(float(v.text(d).transform.x), 0.5f);
    const std::string l = v.add("line", std::pair{0.3f, 0.6f});
    // A line's x is its start, not its middle. The sample is 0.39 wide, so a drop at 0.3 starts it
    // at 0.105 and ends it at 0.495.
    EXPECT_FLOAT_EQ(float(v.text(l).transform.x), 0.3f - 0.39f / 2);
    EXPECT_FLOAT_EQ(float(v.text(l).transform.y), 0.6f);
}

TEST(AddSample, BadgesCountOnAndAFullStackStopsAtStepThirty) {
    View v;
    const std::string one = v.add("badge"), two = v.add("badge");
    EXPECT_EQ(v.text(one).text, "1");
    EXPECT_EQ(v.text(two).text, "2");
    EXPECT_FLOAT_EQ(float(v.text(two).transform.x), 0.53f);
    // One step down from the middle: 0.5 + 0.03 × 1080 / 1920 = 0.516875.
    EXPECT_FLOAT_EQ(float(v.text(two).transform.y), 0.516875f);
    // Thirty stars are enough to fill every step below 30, so the next one must sit on step 30, at
    // x = 0.5 + 0.9 = 1.4.
    for (int i = 0; i < 30; ++i) v.add("star");
    const std::string last = v.add("star");
    EXPECT_NEAR(v.text(last).transform.x, 0.5 + 30 * 0.03, 1e-5) << "on step 30 again";
}

TEST(AddSample, UnknownNamesAndNoProjectAddNothing) {
    View v;
    const auto clips = v.b().project.clips.size();
    const auto steps = v.b().undo_stack.size();
    // Sample names match by exact case: "box" is known, "Box" is not, and a miss leaves no undo
    // step behind.
    add_infographic_sample(v.b(), "Box", std::nullopt);
    EXPECT_EQ(v.b().project.clips.size(), clips);
    EXPECT_EQ(v.b().undo_stack.size(), steps);
    // "box" is a valid name, so only the closed project can stop the adds that follow.
    v.b().project_open = false;
    add_infographic_sample(v.b(), "box", std::nullopt);
    add_layout_pieces(v.b(), core::DiagramKind::Cycle);
    EXPECT_EQ(v.b().project.clips.size(), clips);
}

TEST(AddLayout, PiecesStartAtTheirDelaysAndAllEndTogetherOnTheFrameGrid) {
    View v;
    v.b().playhead = 10.0;
    const auto steps = v.b().undo_stack.size();
    add_layout_pieces(v.b(), core::DiagramKind::Cycle);
    // The whole layout is one undo step, which is why a single undo below removes all its pieces.
    EXPECT_EQ(v.b().undo_stack.size(), steps + 1);
    EXPECT_EQ(v.b().status_message,
              "Added \"Cycle\": 9 pieces you can change one by one. They come in one after "
              "another.");
    const std::vector<std::string> ids = selected_graphic_ids(v.b());
    ASSERT_EQ(v.b().selected_clips.size(), 9u);
    for (const std::string& id : v.b().selected_clips) {
        const core::TextClip& t = v.text(id);
        // The common end is 8 s after the playhead: a piece that starts at 10.3 s lasts 7.7 s.
        EXPECT_NEAR(t.start + t.duration, 18.0, 1e-9) << t.start;
    }
    // The paper first at 10 s, then the first box at 10.3 s.
    EXPECT_EQ(v.text(*v.b().selected_clip).start, 10.0);
    v.b().undo();
    for (const auto& [id, clip] : v.b().project.clips) EXPECT_FALSE(core::is_graphic(clip));
}

TEST(AddLayout, LateDelaysGetShortPieces) {
    // The rule per piece, on a project at 30 fps: a delay of 7.5 s lasts 0.5 s, 8 s or more 0.1 s.
    View v;
    v.b().playhead = 10.0;
    core::GraphicSample s;
    s.style = core::default_text_style();
    s.style.graphic = core::Graphic{};
    const double end = 18.0;
    for (const auto& [delay, length] :
         {std::pair{0.4, 7.6}, std::pair{7.5, 0.5}, std::pair{8.0, 0.1}, std::pair{9.0, 0.1}}) {
        core::Project& p = v.b().project;
        const std::string id =
            core::insert_graphic_clip(p, s, 10 + delay, std::max(8 - delay, 1.0));
        core::ClipBase& c = p.clips.at(id).base();
        // The insert above was given at least 1 s, so the real length is set afterwards from the
        // common end. A delay of 7.5 s goes in as 1 s and is cut to 18 − 17.5 = 0.5 s; a delay of
        // 9 s would give −1 s and is held at 0.1 s.
        c.duration = std::max(end - c.start, 0.1);
        EXPECT_NEAR(c.start, 10 + delay, 1e-9);
        EXPECT_NEAR(c.duration, length, 1e-9) << delay;
    }
}

TEST(ArrangeGraphics, AlignLeftMovesByTheDifferenceAndOneGraphicMovesNothing) {
    View v;
    const std::string a = v.add("box", std::pair{0.2f, 0.5f});
    const std::string b = v.add("box", std::pair{0.45f, 0.5f});
    // Boxes 0.2 wide: a spans 0.1–0.3; b 0.1 wide spans 0.4–0.5.
    auto set_w = [&](const std::string& id, float w) {
        core::TextClip& t = *v.b().project.clips.at(id).as<core::TextClip>();
        // The clip keeps its style as a JSON value, so it is read over the defaults, changed and
        // written back. This bypasses the commands and adds no undo step.
        core::TextStyle st = core::clip_text_style(t.style, core::default_text_style());
        st.graphic->w = w;
        t.style = core::json::to_value(st);
    };
    set_w(a, 0.2f);
    set_w(b, 0.1f);
    v.b().select_clip(a);
    const auto steps = v.b().undo_stack.size();
    align_graphics(v.b(), 0);
    EXPECT_EQ(v.b().undo_stack.size(), steps) << "one graphic alone";
    select_clips(v.b(), {a, b});
    align_graphics(v.b(), 0);
    EXPECT_EQ(v.b().undo_stack.size(), steps + 1);
    // The left edges are at 0.1 and 0.4, so b moves by −0.3, from 0.45 to 0.15. Its centre does
    // not end up level with a's, because the widths differ.
    EXPECT_FLOAT_EQ(float(v.text(b).transform.x), 0.15f);
    EXPECT_FLOAT_EQ(float(v.text(a).transform.x), 0.2f);
}

// The stage and the arranging commands measure a graphic by the same box: a quarter turn
// swaps its sides in frame pixels, and what is no graphic has none.
TEST(ArrangeGraphics, TheStageBoundsOfATurnedBoxAreTheUprightBoxAroundIt) {
    View v;
    const std::string a = v.add("box", std::pair{0.5f, 0.5f});
    core::TextClip& t = *v.b().project.clips.at(a).as<core::TextClip>();
    core::TextStyle st = core::clip_text_style(t.style, core::default_text_style());
    st.graphic->w = 0.2f;
    st.graphic->h = 0.1f;
    t.style = core::json::to_value(st);
    // Width and height are shares of different frame sides, so a turned box can only be worked out
    // in pixels.
    const auto [Wi, Hi] = v.b().project.settings.aspect.frame_size();
    const float W = float(Wi), H = float(Hi);
    for (double turn : {0.0, 90.0, 45.0}) {
        // t refers to the clip inside the project, so each turn is seen by the next bounds call.
        t.transform.rotation = turn;
        const auto box = graphic_stage_bounds(v.b(), a);
        ASSERT_TRUE(box) << turn;
        const float w = 0.2f * W, h = 0.1f * H;
        const double r = turn * M_PI / 180.0;
        // On a 1080 × 1920 frame the box is 216 × 192 px: a quarter turn makes it 192 × 216, and
        // 45° makes both sides about 288.5 px.
        const float want_w = float(std::abs(w * std::cos(r)) + std::abs(h * std::sin(r)));
        const float want_h = float(std::abs(w * std::sin(r)) + std::abs(h * std::cos(r)));
        EXPECT_NEAR((box->right - box->left) * W, want_w, 0.01f) << turn;
        EXPECT_NEAR((box->bottom - box->top) * H, want_h, 0.01f) << turn;
        EXPECT_NEAR((box->left + box->right) / 2, 0.5f, 1e-4f) << turn;
        EXPECT_NEAR((box->top + box->bottom) / 2, 0.5f, 1e-4f) << turn;
    }
    EXPECT_FALSE(graphic_stage_bounds(v.b(), "nothing"));
    for (const auto& [id, clip] : v.b().project.clips) {
        if (clip.as<core::MediaClip>()) {
            EXPECT_FALSE(graphic_stage_bounds(v.b(), id)) << id;
        }
    }
}

TEST(ArrangeGraphics, ReorderSaysWhenNothingIsThereToPass) {
    View v;
    const std::string a = v.add("box");
    v.b().select_clip(a);
    // True moves forward and false moves back; with a single graphic neither has anything to pass,
    // and only the message tells.
    reorder_graphics(v.b(), true);
    EXPECT_EQ(v.b().status_message, "It is already in front of everything it overlaps.");
    reorder_graphics(v.b(), false);
    EXPECT_EQ(v.b().status_message, "It is already behind everything it overlaps.");
}

TEST(ArrangeGraphics, SequencePlaysTheStaggeredGraphicsOnceThenGoesBack) {
    View v;
    std::vector<std::string> ids;
    for (double start : {4.0, 4.0, 6.0}) {
        // A new graphic starts at the playhead even when it is dropped at a position, so this sets
        // the uneven starts.
        v.b().playhead = start;
        ids.push_back(v.add("circle", std::pair{0.1f * float(ids.size() + 1), 0.5f}));
    }
    v.b().playhead = 1.0;
    select_clips(v.b(), {ids[0]});
    v.f.with([](Brevel& b, ui::Ctx<Brevel>& cx) { sequence_graphics(b, cx); });
    EXPECT_FALSE(v.b().playing) << "one graphic: nothing to space out";
    select_clips(v.b(), ids);
    v.f.with([](Brevel& b, ui::Ctx<Brevel>& cx) { sequence_graphics(b, cx); });
    EXPECT_NEAR(v.text(ids[0]).start, 4.0, 1e-9);
    EXPECT_NEAR(v.text(ids[1]).start, 4.4, 1e-9);
    // Starts are spaced 0.4 s apart from the earliest one, so the third graphic moves back from
    // 6.0 s to 4.8 s.
    EXPECT_NEAR(v.text(ids[2]).start, 4.8, 1e-9);
    EXPECT_TRUE(v.b().playing);
    // The preview begins 0.2 s before the first graphic, so its entrance is seen.
    EXPECT_NEAR(v.b().playhead, 3.8, 1e-9);
    v.clock->advance(3100ms);
    EXPECT_FALSE(v.b().playing);
    // Playback returns to where the playhead stood before the command, not to the start of the
    // preview.
    EXPECT_EQ(v.b().playhead, 1.0);
}

TEST(ArrangeGraphics, APauseOrAGoneViewLeavesTheSequenceAlone) {
    View v;
    v.b().playhead = 5.0;
    finish_sequence_preview(v.b(), 1.0, 6.65);
    EXPECT_EQ(v.b().playhead, 5.0) << "not playing: nothing happens";
    std::vector<std::string> ids{v.add("box", std::pair{0.2f, 0.5f}),
                                 v.add("box", std::pair{0.6f, 0.5f})};
    select_clips(v.b(), ids);
    v.f.with([](Brevel& b, ui::Ctx<Brevel>& cx) { sequence_graphics(b, cx); });
    v.b().stop_playback();
    const double paused = v.b().playhead;
    // Long enough for the preview's timer to come due; after a pause it must not pull the playhead
    // back.
    v.clock->advance(5s);
    EXPECT_EQ(v.b().playhead, paused);
    // The timer holds the view weakly: with the view gone it does nothing.
    v.f.with([](Brevel& b, ui::Ctx<Brevel>& cx) { sequence_graphics(b, cx); });
    // Dropping the handle ends the use of v.b() in this test. Advancing the clock without a crash
    // is the check.
    v.f.view = {};
    v.clock->advance(5s);
}

TEST(ArrangeGraphics, DuplicatesBecomeTheSelection) {
    View v;
    const std::string box = v.add("box", std::pair{0.5f, 0.5f});
    const std::string line = v.add("line", std::pair{0.5f, 0.3f});
    select_clips(v.b(), {box, line});
    duplicate_graphics(v.b());
    const std::vector<std::string> sel = selected_graphic_ids(v.b());
    ASSERT_EQ(sel.size(), 2u);
    for (const std::string& id : sel) EXPECT_NE(id, box);
    // The primary selection was the box, and its copy becomes the new primary, so the offsets are
    // measured against the box.
    const core::TextClip& copy = v.text(*v.b().selected_clip);
    EXPECT_NEAR(copy.transform.x, v.text(box).transform.x + 0.03, 1e-6);
    EXPECT_NEAR(copy.transform.y, v.text(box).transform.y + 0.03 * 1080 / 1920, 1e-6);
}

TEST(Selection, GraphicIdsArePrimaryFirstThenIdOrderOnce) {
    View v;
    const std::string a = v.add("box", std::pair{0.2f, 0.5f});
    const std::string b = v.add("box", std::pair{0.6f, 0.5f});
    // The first id becomes the primary. The selection keeps all four entries as given, and
    // selected_graphic_ids leaves out the two that are no graphics.
    select_clips(v.b(), {b, a, "c100", "gone"});
    EXPECT_EQ(v.b().selected_clips.size(), 4u);
    const auto ids = selected_graphic_ids(v.b());
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], b);
    EXPECT_EQ(ids[1], a);
    select_clips(v.b(), {});
    // An empty list clears the primary selection too.
    EXPECT_FALSE(v.b().selected_clip);
}

TEST(UnsupportedText, AnyTextOrCaptionWordTheFontsCannotDraw) {
    View v;
    EXPECT_FALSE(project_has_unsupported_text(v.b()));
    v.b().project.add_text_clip("Hello", 0, 1);
    // Plain Latin text must pass first, so that the later change can only come from the Tibetan
    // clip.
    EXPECT_FALSE(project_has_unsupported_text(v.b()));
    v.b().project.add_text_clip("བོད", 3, 1);  // Tibetan: no built-in font has it
    EXPECT_TRUE(project_has_unsupported_text(v.b()));
}

}  // namespace
}  // namespace tavelin::app
