// The frame after an edit shows the project as the edit left it: the timeline's boxes and
// gaps, and the titles and captions on the stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brevel/stage.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "brevel/timeline_tools.h"
#include "graphic/title_layers.h"
#include "stage_fixture.h"
#include "timeline_fixture.h"

namespace tavelin::app {
namespace {

using test::TimelineWindow;

// Main-track clips whose ids do not run in time order: "0" (9..12) sorts first, then A (0..3)
// and B (5..8); gaps 3..5 and 8..9.
core::Project clips_out_of_id_order() {
    core::Project p = test::two_clips_with_a_gap();
    p.markers.clear();
    p.clips.at("B").as<core::MediaClip>()->transition_in = core::Json();
    p.clips.emplace("0", core::Clip(test::media_clip("0", p.clips.at("A").track_id(), 9, 3)));
    return p;
}

// Finds a clip by its time, for the half of a split whose id the test can't know beforehand. The
// start may be off by rounding, so it is compared within 1e-9. An empty string means that no clip
// starts there; if several do, the first in id order is returned.
std::string clip_starting_at(const core::Project& p, double t) {
    for (const auto& [id, clip] : p.clips)
        if (std::abs(clip.start() - t) < 1e-9) return id;
    return {};
}

// Those clips in a window, the zoom fitted to them.
struct OutOfOrderTimeline : TimelineWindow {
    OutOfOrderTimeline() {
        b().project = clips_out_of_id_order();
        // The fit is left for a frame to carry out. The first redraw does that and the second
        // places the boxes with the zoom that came of it.
        b().timeline->fit_timeline_pending = true;
        redraw();
        redraw();
    }
};

TEST(FrameAfterEdit, ASplitThenUndoRedrawsTheClipsAndGapsEachLeaves) {
    OutOfOrderTimeline tw;
    Brevel& b = tw.b();
    // Zoom and origin are read once, before the edits. The checks after the split and the undo use
    // the same numbers, so they also fail if an edit shifts or rescales the timeline.
    const float zoom = b.timeline->pixels_per_second;
    const float x0 = time_x(b, 0.0);
    // A box is drawn 2 pixels narrower than its time, and a pixel either way is allowed for
    // rounding.
    auto expect_box = [&](const std::string& id, double start, double d) {
        const ui::Rect r = tw.at("clip-" + id);
        EXPECT_NEAR(r.x, x0 + start * zoom, 1.0) << id;
        EXPECT_NEAR(r.w, d * zoom - 2.0, 1.0) << id;
    };
    auto expect_gaps = [&] {
        // Gaps are counted in time order, whatever order the ids take.
        EXPECT_NEAR(tw.at("gap-1-0").x, x0 + 3 * zoom, 1.0);
        EXPECT_NEAR(tw.at("gap-1-1").x, x0 + 8 * zoom, 1.0);
        // Two gaps and no third. A walk in id order would meet the clip at 9 first and find other
        // gaps.
        EXPECT_FALSE(tw.has("gap-1-2"));
    };
    expect_box("B", 5, 3);
    expect_gaps();

    // Inside B, which runs from 5 to 8, so the split has to give two halves of 1.5 seconds each.
    b.playhead = 6.5;
    tw.f.with([](Brevel& v, ui::Ctx<Brevel>& cx) {
        run_timeline_tool(v, kToolSplit);
        // The notify asks for a new frame; without it the redraw has no reason to build the
        // timeline again.
        cx.notify();
    });
    tw.redraw();
    const std::string second = clip_starting_at(b.project, 6.5);
    ASSERT_FALSE(second.empty());
    expect_box("B", 5, 1.5);
    expect_box(second, 6.5, 1.5);
    expect_box("0", 9, 3);
    expect_gaps();

    tw.f.with([](Brevel& v, ui::Ctx<Brevel>& cx) {
        v.undo();
        cx.notify();
    });
    tw.redraw();
    expect_box("B", 5, 3);
    // The second half must vanish from the frame and not just from the project.
    EXPECT_FALSE(tw.has("clip-" + second));
    expect_gaps();
}

TEST(FrameAfterEdit, AnEditMovingAClipToAnotherTrackRedrawsItInThatRow) {
    OutOfOrderTimeline tw;
    Brevel& b = tw.b();
    const ui::Rect before = tw.at("clip-B");
    // Made outside the edit so that the new track and the clip moved to it share one id.
    const core::Track audio = core::Track::create(core::TrackKind::Audio, "Audio 2");
    tw.f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
        v.edit([&](core::Project& p) {
            p.tracks.push_back(audio);
            p.clips.at("B").as<core::MediaClip>()->track_id = audio.id;
        });
        cx.notify();
    });
    tw.redraw();
    const ui::Rect after = tw.at("clip-B");
    EXPECT_NEAR(after.x, before.x, 1.0);
    // The new track is last in the list and its row lies further down, by more than 20 pixels.
    EXPECT_GT(after.y, before.y + 20);
    // Its old place on the main track is a gap now: 3..9 as one.
    EXPECT_NEAR(tw.at("gap-1-0").x, time_x(b, 3.0), 1.0);
    // With B gone from the row the clips left there are 0 to 3 and 9 to 12, so one gap of 6
    // seconds replaces the two.
    EXPECT_NEAR(tw.at("gap-1-0").w, 6 * b.timeline->pixels_per_second, 1.0);
    EXPECT_FALSE(tw.has("gap-1-1"));
}

// Text tracks "low" (last in the list) and "high" (first) around the project's own.
struct StageTracks {
    test::StageView s;
    std::string high = "high", low = "low";
    // The tracks get fixed ids in place of the generated ones, so the tests can name them. The
    // place in the list is what decides the drawing order: the first track is drawn on top.
    StageTracks() {
        core::Track h = core::Track::create(core::TrackKind::Text, "High");
        h.id = high;
        core::Track l = core::Track::create(core::TrackKind::Text, "Low");
        l.id = low;
        s.b.project.tracks.insert(s.b.project.tracks.begin(), h);
        s.b.project.tracks.push_back(l);
    }
    // A title lasts 5 seconds from its start, a caption 2. The tests' times are chosen around
    // these lengths.
    void title(const std::string& id, const std::string& track, double start, std::string text) {
        core::TextClip t = test::text_clip(id, s.b.project, std::move(text));
        t.track_id = track;
        t.start = start;
        t.duration = 5;
        s.b.project.clips.emplace(id, core::Clip(t));
    }
    void caption(const std::string& id, const std::string& track, double start,
                 std::vector<std::string> words) {
        core::CaptionClip c;
        c.id = id;
        c.track_id = track;
        c.start = start;
        c.duration = 2;
        // All words of a caption share the same times, as the tests look at the text as a whole.
        // Each string is moved out of the list, which is the function's own copy.
        for (auto& w : words) c.words.push_back({std::move(w), 0.0, 0.5, {}});
        s.b.project.clips.emplace(id, core::Clip(c));
    }
    // Gives the layers at the playhead as "id:text" in the order they are drawn, the bottom one
    // first, so one comparison covers which clips show, their order and their words.
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        for (const TitleLayer& l : stage_title_layers(s.b, s.b.playhead))
            out.push_back(l.clip_id + ":" + l.text);
        return out;
    }
};

TEST(FrameAfterEdit, EveryKindOfClipDrawsBottomTrackFirstAndByStartOnATrack) {
    StageTracks st;
    st.title("t1", st.high, 0.5, "high late");
    st.title("t0", st.high, 0.0, "high early");
    st.title("a", st.low, 0.0, "low");
    st.title("gone", st.low, 2.0, "not yet");
    st.caption("c9", st.high, 0.0, {"top", "line"});
    st.caption("c1", st.low, 0.5, {"bottom"});
    st.caption("c0", st.high, 3.0, {"later"});
    st.caption("empty", st.high, 0.0, {});
    // At 1 second the title that starts at 2 and the caption that starts at 3 are still to come.
    // On the low track the title from 0 goes before the caption from 0.5. On the high track three
    // clips start at 0 and follow in id order, c9, empty, t0, and then t1 from 0.5. The caption
    // without words still has its layer, with empty text.
    st.s.b.playhead = 1.0;
    // A caption on a track behind a title stays behind it; captions show in capitals.
    EXPECT_EQ(st.shown(), (std::vector<std::string>{"a:low", "c1:BOTTOM", "c9:TOP LINE",
                                                    "empty:", "t0:high early", "t1:high late"}));
    // A hidden track shows neither its titles nor its captions.
    st.s.b.project.find_track(st.high)->hidden = true;
    EXPECT_EQ(st.shown(), (std::vector<std::string>{"a:low", "c1:BOTTOM"}));
    // Asked straight from the project, without the view, the answer has the same two layers.
    EXPECT_EQ(title_layers_at(st.s.b.project, std::nullopt, 1.0).size(), 2u);
}

TEST(FrameAfterEdit, AnEditedCaptionShowsItsNewWordsOnTheNextFrame) {
    StageTracks st;
    st.caption("c", st.high, 0.0, {"old", "words"});
    st.s.b.playhead = 1.0;
    // Has the layers made once before the edit, so anything remembered from that time would show
    // up as the old words below.
    ASSERT_EQ(st.shown(), (std::vector<std::string>{"c:OLD WORDS"}));
    st.s.f.with([](Brevel& v, ui::Ctx<Brevel>& cx) {
        v.edit([](core::Project& p) {
            auto* c = p.clips.at("c").as<core::CaptionClip>();
            // The text and the track change in one edit while the id, start and length stay the
            // same, so the clip's id alone can't tell that its layer is out of date.
            c->words[1].text = "new";
            c->track_id = "low";
        });
        cx.notify();
    });
    EXPECT_EQ(st.shown(), (std::vector<std::string>{"c:OLD NEW"}));
    st.s.f.with([](Brevel& v, ui::Ctx<Brevel>& cx) {
        // The caption now runs from 2 to 4 and the playhead is still at 1, so nothing may be left
        // on the stage.
        v.edit([](core::Project& p) { p.clips.at("c").as<core::CaptionClip>()->start = 2.0; });
        cx.notify();
    });
    EXPECT_TRUE(st.shown().empty());
}

}  // namespace
}  // namespace tavelin::app
