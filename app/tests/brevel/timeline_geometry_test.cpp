#include <gtest/gtest.h>

#include "brevel/editor_layout.h"
#include "brevel/timeline_view.h"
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
        EXPECT_EQ(b.row_height(core::TrackKind::Video), c.video_row) << c.window;
        EXPECT_NEAR(timeline_height_for(c.advanced, c.window, c.user), c.panel, 0.01)
            << c.window << " " << c.advanced;
    }
}

TEST(TimelineGeometry, TrackAtYFindsTheBandGapIncludedAndNothingOutside) {
    ViewFixture f;
    Brevel& b = f.b();
    b.project = core::new_project("T");  // Text, Video 1, Audio 1
    place_timeline(b);
    b.timeline_top = 100.0f;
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
        EXPECT_EQ(b.track_at_y(c.y), c.track) << c.y;
    // Scrolled by 30 px the bands move up: Text 94..126, Video from 126.
    b.scroll_y = 30.0f;
    EXPECT_EQ(b.track_at_y(125.9f), t[0].id);
    EXPECT_EQ(b.track_at_y(126.0f), t[1].id);
    b.project.tracks.clear();
    EXPECT_EQ(b.track_at_y(130.0f), std::nullopt);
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
    b.fit_timeline_pending = true;
    b.fit_timeline_zoom();
    // An empty project is fitted as if it were 5 s long: (888 − 40) / 5.
    EXPECT_FLOAT_EQ(b.pixels_per_second, 169.6f);
    EXPECT_FALSE(b.fit_timeline_pending);
    b.project = test::two_clips_with_a_gap();
    b.pixels_per_second = 400.0f;
    b.playhead = 2.0;
    b.scroll_x = 50.0f;
    b.zoom_by(1.5f);
    EXPECT_EQ(b.pixels_per_second, 400.0f);
    EXPECT_EQ(b.scroll_x, 50.0f);
    // The content is 8 × 400 + 120 wide; 888 px show.
    b.scroll_x = 99999.0f;
    b.clamp_timeline_scroll();
    EXPECT_FLOAT_EQ(b.scroll_x, 8 * 400 + 120 - 888);
    // Ctrl + wheel keeps the time under the pointer where it is.
    b.scroll_x = 1000.0f;
    const float x = 600.0f;
    const double under = b.pointer_time(x);
    b.on_timeline_scroll_wheel(ui::ScrollWheelEvent{{x, 90}, {0, -5}, true, {.control = true}});
    EXPECT_FLOAT_EQ(b.pixels_per_second, 240.0f);
    EXPECT_NEAR(b.pointer_time(x), under, 1e-4);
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
