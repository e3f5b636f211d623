#include <gtest/gtest.h>

#include "brevel/editor_layout.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "brevel/timeline_view.h"
#include "placed_timeline.h"
#include "timeline_fixture.h"

namespace tavelin::app {
namespace {

using test::place_timeline;
using test::ViewFixture;

TEST(TimelineGeometry, PanelHeightRowsAndUpperBoundFollowTheWindow) {
    struct Case {
        bool advanced;
        float window;
        std::optional<float> user;
        float video_row, panel;
    };
    for (const Case& c : {
             Case{false, 700, {}, 44, 189},       // compact: 0.27 × 700
             Case{false, 700, 9999.0f, 44, 384},  // the upper bound 700 − 316
             Case{true, 1200, {}, 60, 290}, Case{true, 1200, 9999.0f, 60, 884},
             Case{false, 400, 300.0f, 44, 140},  // room for the rest wins over the user
             Case{false, 0, {}, 60, 140},        // an unknown height is not compact
         }) {
        ViewFixture f;
        Brevel& b = f.b();
        b.window_height = c.window;
        EXPECT_EQ(row_height(b, core::TrackKind::Video), c.video_row) << c.window;
        EXPECT_NEAR(timeline_height_for(c.advanced, c.window, c.user), c.panel, 0.01)
            << c.window << " " << c.advanced;
    }
}

TEST(TimelineGeometry, TrackAtYFindsTheBandGapIncludedAndNothingOutside) {
    ViewFixture f;
    Brevel& b = f.b();
    b.project = core::new_project("T");  // Text, Video 1, Audio 1
    place_timeline(b);
    b.timeline->timeline_top = 100.0f;
    const auto& t = b.project.tracks;
    struct Case {
        float y;
        std::optional<std::string> track;
    };
    for (const Case& c :
         {Case{123.9f, {}},       // the ruler
          Case{124.0f, t[0].id},  // the gap above the first row
          Case{155.9f, t[0].id}, Case{156.0f, t[1].id}, Case{221.9f, t[1].id},
          Case{222.0f, t[2].id}, Case{263.9f, t[2].id}, Case{264.0f, {}}})  // past the last row
        EXPECT_EQ(track_at_y(b, c.y), c.track) << c.y;
    // Scrolled by 30 px the bands move up: Text 94..126, Video from 126.
    b.timeline->scroll_y = 30.0f;
    EXPECT_EQ(track_at_y(b, 125.9f), t[0].id);
    EXPECT_EQ(track_at_y(b, 126.0f), t[1].id);
    b.project.tracks.clear();
    EXPECT_EQ(track_at_y(b, 130.0f), std::nullopt);
}

TEST(TimelineGeometry, RulerStepsAndLabels) {
    struct Case {
        float zoom;
        double step;
        std::vector<std::string> first_labels;
    };
    for (const Case& c :
         {Case{400, 0.5, {"0:00.0", "0:00.5", "0:01.0"}},
          Case{10, 10, {"0:00", "0:10", "0:20", "0:30", "0:40", "0:50", "1:00", "1:10"}},
          Case{1, 120, {"0:00", "2:00"}}, Case{0.05f, 600, {"0:00", "10:00"}}}) {
        const RulerTicks r = ruler_ticks(c.zoom, 0.0f, 1000.0f);
        EXPECT_DOUBLE_EQ(r.step, c.step) << c.zoom;
        for (std::size_t i = 0; i < c.first_labels.size(); ++i)
            EXPECT_EQ(ruler_tick_label(static_cast<double>(i) * r.step, r.step), c.first_labels[i]);
    }
    // Ticks start at the scrolled time and cover at least 800 px.
    const RulerTicks r = ruler_ticks(100.0f, 250.0f, 300.0f);
    EXPECT_EQ(r.step, 1.0);
    EXPECT_EQ(r.first, 2);
    EXPECT_EQ(r.count, 8);
    EXPECT_EQ(marker_time_text(3725.4), "62:05");
}

TEST(TimelineGeometry, FitScrollClampAndWheel) {
    ViewFixture f;
    Brevel& b = f.b();
    b.project = core::new_project("T");
    place_timeline(b);
    b.timeline->fit_timeline_pending = true;
    fit_timeline_zoom(b);
    // An empty project is fitted as if it were 5 s long: (888 − 40) / 5.
    EXPECT_FLOAT_EQ(b.timeline->pixels_per_second, 169.6f);
    EXPECT_FALSE(b.timeline->fit_timeline_pending);
    b.project = test::two_clips_with_a_gap();
    b.timeline->pixels_per_second = 400.0f;
    b.playhead = 2.0;
    b.timeline->scroll_x = 50.0f;
    zoom_by(b, 1.5f);
    EXPECT_EQ(b.timeline->pixels_per_second, 400.0f);
    EXPECT_EQ(b.timeline->scroll_x, 50.0f);
    // The content is 8 × 400 + 120 wide; 888 px show.
    b.timeline->scroll_x = 99999.0f;
    clamp_timeline_scroll(b);
    EXPECT_FLOAT_EQ(b.timeline->scroll_x, 8 * 400 + 120 - 888);
    // Ctrl + wheel keeps the time under the pointer where it is.
    b.timeline->scroll_x = 1000.0f;
    const float x = 600.0f;
    const double under = pointer_time(b, x);
    on_timeline_scroll_wheel(b, ui::ScrollWheelEvent{{x, 90}, {0, -5}, true, {.control = true}});
    EXPECT_FLOAT_EQ(b.timeline->pixels_per_second, 240.0f);
    EXPECT_NEAR(pointer_time(b, x), under, 1e-4);
}

TEST(TimelineGeometry, FaceNumbers) {
    const StripFrames long_video = strip_frames(6000.0);
    EXPECT_EQ(long_video.step, 125.0);
    EXPECT_EQ(long_video.count, 48);
    const StripFrames short_video = strip_frames(30.0);
    EXPECT_EQ(short_video.step, 1.0);
    EXPECT_EQ(short_video.count, 30);
    EXPECT_EQ(strip_frames(0.0).count, 1);
    EXPECT_EQ(volume_strip_top(1.0, 60), 25.0f);
    EXPECT_EQ(volume_strip_top(2.0, 60), 0.0f);
    EXPECT_EQ(volume_strip_top(0.0, 60), 51.0f);
}

}  // namespace
}  // namespace tavelin::app

namespace tavelin::app {
namespace {

TEST(TimelineZoom, FitDividesTheUsableWidthByTheLengthOfAtLeastFiveSeconds) {
    struct Case {
        int clips;  // two seconds each
        float width;
        bool advanced;
        float zoom;
    };
    for (const Case& c : {Case{30, 1300, false, 1148.0f / 60.0f},  // ≈ 19.13
                          Case{1, 1300, false, 229.6f},            // 2 s counts as 5
                          Case{0, 600, true, 70.8f},               // (394 − 40) / 5
                          Case{0, 50, false, 12.0f},               // 100 px at the least
                          Case{0, 1, true, 12.0f}}) {
        test::ViewFixture f;
        Brevel& b = f.b();
        b.project = test::project_with_clips(c.clips);
        test::place_timeline(b);
        b.timeline->timeline_width = c.width;
        b.advanced_mode = c.advanced;
        b.timeline->fit_timeline_pending = true;
        b.timeline->scroll_x = 300.0f;
        // The fixture's playhead stands at 12 s; here it stays in view, so only the fit scrolls.
        b.playhead = 0.0;
        fit_timeline_zoom(b);
        EXPECT_NEAR(b.timeline->pixels_per_second, c.zoom, 1e-3) << c.clips << " " << c.width;
        EXPECT_FALSE(b.timeline->fit_timeline_pending);
        EXPECT_EQ(b.timeline->scroll_x, 0.0f) << "a fit starts at time 0";
        // A second fit keeps the zoom the user may have changed since.
        b.timeline->pixels_per_second = 55.0f;
        fit_timeline_zoom(b);
        EXPECT_EQ(b.timeline->pixels_per_second, 55.0f);
    }
    // Not laid out yet: nothing happens, and the fit stays pending.
    test::ViewFixture f;
    f.b().timeline->timeline_width = 0.0f;
    fit_timeline_zoom(f.b());
    EXPECT_TRUE(f.b().timeline->fit_timeline_pending);
    EXPECT_EQ(f.b().timeline->pixels_per_second, 28.0f);
}

TEST(TimelineZoom, CtrlWheelZoomsAroundThePointerWithinItsBounds) {
    struct Case {
        float zoom, dy, want;
    };
    for (const Case& c : {Case{100, 400, 200}, Case{300, 400, 400}, Case{100, -400, 50},
                          Case{1.5f, -400, 1}, Case{100, 20, 110}}) {
        test::ViewFixture f;
        Brevel& b = f.b();
        b.project = test::project_with_clips(30);
        test::place_timeline(b, c.zoom);
        b.timeline->scroll_x = std::min(400.0f, 60 * c.zoom - 500);
        clamp_timeline_scroll(b);
        const float x = 700.0f;
        const double under = pointer_time(b, x);
        on_timeline_scroll_wheel(
            b, ui::ScrollWheelEvent{{x, 90}, {0, c.dy}, false, {.control = true}});
        EXPECT_FLOAT_EQ(b.timeline->pixels_per_second, c.want) << c.zoom << " " << c.dy;
        // Where the clamp lets it, the time under the pointer stays there.
        if (b.timeline->scroll_x > 0.0f) {
            EXPECT_NEAR(pointer_time(b, x), under, 1e-3) << c.zoom << " " << c.dy;
        }
    }
}

TEST(TimelineScroll, WheelLinesAndShiftAndOverflowingRows) {
    test::ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(30);
    test::place_timeline(b);  // rows fit: 6 + 32 + 66 + 42 + 6 < 200 − 24
    b.timeline->scroll_x = 500.0f;
    // Three lines down are 48 px, and the rows fit, so they scroll across.
    on_timeline_scroll_wheel(b, ui::ScrollWheelEvent{{500, 90}, {0, 3}, true, {}});
    EXPECT_FLOAT_EQ(b.timeline->scroll_x, 452.0f);
    EXPECT_EQ(b.timeline->scroll_y, 0.0f);
    // Rows taller than the area: the wheel scrolls them, unless Shift is held.
    b.timeline->timeline_area_height = 100.0f;
    on_timeline_scroll_wheel(b, ui::ScrollWheelEvent{{500, 90}, {0, -10}, false, {}});
    EXPECT_FLOAT_EQ(b.timeline->scroll_x, 452.0f);
    EXPECT_FLOAT_EQ(b.timeline->scroll_y, 10.0f);
    on_timeline_scroll_wheel(b, ui::ScrollWheelEvent{{500, 90}, {0, -10}, false, {.shift = true}});
    EXPECT_FLOAT_EQ(b.timeline->scroll_x, 462.0f);
    EXPECT_FLOAT_EQ(b.timeline->scroll_y, 10.0f);
    // A sideways delta wins over the vertical one when only one axis scrolls.
    on_timeline_scroll_wheel(b, ui::ScrollWheelEvent{{500, 90}, {-4, -10}, false, {.shift = true}});
    EXPECT_FLOAT_EQ(b.timeline->scroll_x, 466.0f);
    // Clamped: the rows end at 6 + 32 + 66 + 42 + 6 − (100 − 24) = 70 px down.
    b.timeline->scroll_y = 1000.0f;
    clamp_timeline_scroll(b);
    EXPECT_FLOAT_EQ(b.timeline->scroll_y, 70.0f);
}

TEST(TimelineScroll, APlayheadMovedOutOfViewLandsAtOneFifth) {
    test::ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(30);
    test::place_timeline(b);  // 888 px show at 100 px/s
    b.playhead = 0.0;
    fit_timeline_zoom(b);
    EXPECT_EQ(b.timeline->scroll_x, 0.0f);
    b.seek_to(30.0);
    fit_timeline_zoom(b);
    EXPECT_FLOAT_EQ(b.timeline->scroll_x, 3000.0f - 0.2f * 888.0f);
    // Left alone, the user's scroll stays.
    b.timeline->scroll_x = 100.0f;
    fit_timeline_zoom(b);
    EXPECT_EQ(b.timeline->scroll_x, 100.0f);
    // Within usable − 40 the playhead is followed no further.
    b.timeline->scroll_x = 2200.0f;
    b.seek_to(30.4);
    fit_timeline_zoom(b);
    EXPECT_EQ(b.timeline->scroll_x, 2200.0f);
}

}  // namespace
}  // namespace tavelin::app
