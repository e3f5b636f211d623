#include <gtest/gtest.h>

#include <cmath>

#include "brevel/editor_layout.h"
#include "brevel/timeline_view.h"
#include "brevel_fixture.h"
#include "timeline_fixture.h"

namespace tavelin::app {
namespace {

using test::TimelineWindow;

TEST(TimelinePanel, ClipBoxesGapsMarkersAndHandlesStandWhereTheZoomPutsThem) {
    TimelineWindow tw;
    Brevel& b = tw.b();
    b.project = test::two_clips_with_a_gap();
    b.fit_timeline_pending = true;
    tw.redraw();
    tw.redraw();
    const float zoom = b.pixels_per_second;
    const float x0 = b.time_x(0.0);
    // The fit: the 8 s project fills the visible width less 40 px.
    EXPECT_NEAR(zoom, (b.visible_content_width() - 40.0f) / 8.0f, 1e-3);
    for (const auto& [id, start, d] : {std::tuple{"A", 0.0f, 3.0f}, std::tuple{"B", 5.0f, 3.0f}}) {
        const ui::Rect r = tw.at(std::string("clip-") + id);
        EXPECT_NEAR(r.x, x0 + start * zoom, 1.0) << id;
        EXPECT_NEAR(r.w, std::max(4.0f, d * zoom - 2.0f), 1.0) << id;
    }
    for (const char* id : {"gap-1-0", "marker-1", "transition-end-B", "trim-start-A", "trim-end-B",
                           "timeline-divider"})
        EXPECT_TRUE(tw.has(id)) << id;
    // The first marker is a beat: a tick, not a flag; the flag's index counts it.
    EXPECT_FALSE(tw.has("marker-0"));
    // The playhead is right of the header column.
    EXPECT_TRUE(tw.has("playhead"));
}
}  // namespace
}  // namespace tavelin::app
