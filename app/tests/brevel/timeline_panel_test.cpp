#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWindow>
#include <cmath>
#include <tuple>

#include "brevel/editor_layout.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "brevel/timeline_view.h"
#include "brevel_fixture.h"
#include "edit/edit_fixture.h"
#include "engine/state.h"
#include "tavelin/core/edit/compound.h"
#include "timeline_fixture.h"

namespace tavelin::app {
namespace {

using test::TimelineWindow;

TEST(TimelinePanel, ClipBoxesGapsMarkersAndHandlesStandWhereTheZoomPutsThem) {
    TimelineWindow tw;
    Brevel& b = tw.b();
    b.project = test::two_clips_with_a_gap();
    b.timeline->fit_timeline_pending = true;
    tw.redraw();
    tw.redraw();
    const float zoom = b.timeline->pixels_per_second;
    const float x0 = time_x(b, 0.0);
    // The fit: the 8 s project fills the visible width less 40 px.
    EXPECT_NEAR(zoom, (visible_content_width(b) - 40.0f) / 8.0f, 1e-3);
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
// The boxes drawn as gaps are the track's gaps: none for a space under a frame, none after the
// last clip, none between clips that overlap.
TEST(TimelinePanel, OnlyTheTracksGapsAreDrawn) {
    TimelineWindow tw;
    Brevel& b = tw.b();
    b.project = test::two_clips_with_a_gap();
    const std::string video = b.project.clips.at("A").track_id();
    b.project.clips.clear();
    for (const auto& [id, start, d] :
         {std::tuple{"P", 0.5, 0.5}, std::tuple{"Q", 1.02, 0.98}, std::tuple{"R", 3.0, 2.0},
          std::tuple{"S", 3.5, 0.5}, std::tuple{"T", 4.5, 1.0}})
        b.project.clips.emplace(id, core::Clip(test::media_clip(id, video, start, d)));
    b.timeline->fit_timeline_pending = true;
    tw.redraw();
    tw.redraw();
    const float zoom = b.timeline->pixels_per_second;
    ASSERT_TRUE(tw.has("gap-1-0"));
    EXPECT_NEAR(tw.at("gap-1-0").x, time_x(b, 0.0), 1.0);
    EXPECT_NEAR(tw.at("gap-1-0").w, 0.5f * zoom, 1.0);
    ASSERT_TRUE(tw.has("gap-1-1"));
    EXPECT_NEAR(tw.at("gap-1-1").x, time_x(b, 2.0), 1.0);
    EXPECT_NEAR(tw.at("gap-1-1").w, 1.0f * zoom, 1.0);
    EXPECT_FALSE(tw.has("gap-1-2"));
}

void press(TimelineWindow& tw, QPointF p, Qt::MouseButton button) {
    QMouseEvent down(QEvent::MouseButtonPress, p, p, button, button, {});
    QCoreApplication::sendEvent(tw.w->qwindow(), &down);
}

TEST(TimelinePanel, ALeftPressOnABeatTickJumpsThereAndARightPressRemovesIt) {
    TimelineWindow tw;
    Brevel& b = tw.b();
    b.project = test::two_clips_with_a_gap();
    b.timeline->fit_timeline_pending = true;
    tw.redraw();
    tw.redraw();
    b.playhead = 6.0;
    const ui::Rect r = tw.at("beat-0");
    ASSERT_GT(r.h, 0.0f);
    EXPECT_NEAR(r.x + r.w / 2, time_x(b, 1.0), 1.0);
    const QPointF tick(r.x + r.w / 2, r.y + r.h / 2);
    press(tw, tick, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(b.playhead, 1.0);
    EXPECT_FALSE(b.timeline->scrubbing_playhead) << "the press went no further than the tick";
    EXPECT_FALSE(b.timeline->pending_click);
    QMouseEvent up(QEvent::MouseButtonRelease, tick, tick, Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(tw.w->qwindow(), &up);
    tw.redraw();
    EXPECT_DOUBLE_EQ(b.playhead, 1.0);

    press(tw, tick, Qt::RightButton);
    ASSERT_EQ(b.project.markers.size(), 1u);
    EXPECT_EQ(b.project.markers[0].id, "m2");
    EXPECT_FALSE(b.timeline->context_menu) << "the track menu does not open under it";
}

// A compound that holds a clip of itself can't be played: its clip keeps its box but shows as
// missing media, with no picture, while a sound compound beside it shows its name and picture.
TEST(TimelinePanel, ACompoundHoldingItselfShowsAsMissingMedia) {
    TimelineWindow tw;
    Brevel& b = tw.b();
    core::Project p = test::two_clips_with_a_gap();
    for (const auto& [key, name] : {std::pair{"G", "Good"}, std::pair{"K", "Loop"}}) {
        core::Asset a;
        a.id = std::string("compound:") + key;
        a.name = name;
        a.kind = core::AssetKind::Video;
        a.duration = 3;
        a.src = "local:compound";
        p.assets.emplace(a.id, a);
    }
    test::media(p, "A").asset_id = "compound:G";
    test::media(p, "B").asset_id = "compound:K";
    p.extra.put("compounds", core::Json::parse(R"({
        "G": {"name": "Good", "tracks": [{"id": "t", "kind": "video", "name": "Video 1"}],
              "clips": [{"type": "media", "id": "g1", "trackId": "t", "assetId": "asset-1",
                         "start": 0, "duration": 3}]},
        "K": {"name": "Loop", "tracks": [{"id": "t", "kind": "video", "name": "Video 1"}],
              "clips": [{"type": "media", "id": "k1", "trackId": "t", "assetId": "compound:K",
                         "start": 0, "duration": 3}]}})"));
    b.project = p;
    auto picture = std::make_shared<ui::Picture>();
    picture->id = 7;
    picture->width = picture->height = 2;
    picture->bytes.assign(16, 0xFF);
    for (const char* key : {"compound:G", "compound:K"}) b.previews->thumbnail_cache[key] = picture;
    b.timeline->fit_timeline_pending = true;
    tw.redraw();
    tw.redraw();

    const std::set<std::string> refused = core::self_containing_compounds(b.project);
    ASSERT_EQ(refused, std::set<std::string>{"K"});
    EXPECT_EQ(clip_label(b.project, b.project.clips.at("A"), refused), "Good");
    EXPECT_EQ(clip_label(b.project, b.project.clips.at("B"), refused), "Missing media");
    // The white picture fills the face of A; B keeps the plain box colour.
    const QImage image = tw.w->draw_to_image();
    const qreal k = image.devicePixelRatio();
    auto lightness_in = [&](const char* id) {
        const ui::Rect r = tw.at(id);
        return image.pixelColor(int((r.x + 0.75 * r.w) * k), int((r.y + 0.75 * r.h) * k))
            .lightness();
    };
    ASSERT_TRUE(tw.has("clip-B"));
    EXPECT_GT(lightness_in("clip-A"), 200);
    EXPECT_LT(lightness_in("clip-B"), 120);
}

TEST(TimelinePanel, FacesShowKeyframeMarksUnderEightyOneAndNothingOnTinyClips) {
    for (int count : {80, 81}) {
        TimelineWindow tw;
        Brevel& b = tw.b();
        b.project = test::two_clips_with_a_gap();
        for (int i = 0; i < count; ++i) b.project.clips.at("A").set_keyframe("x", i * 0.03, 0.5);
        // A clip about 10 px wide, with a keyframe of its own.
        core::Clip tiny(test::media_clip("N", b.project.clips.at("A").track_id(), 3.2, 0.06));
        tiny.set_keyframe("x", 0.01, 0.5);
        b.project.clips.emplace("N", tiny);
        b.timeline->fit_timeline_pending = true;
        tw.redraw();
        tw.redraw();
        EXPECT_EQ(tw.has("keyframe-mark-0"), count == 80) << count;
        EXPECT_EQ(tw.has("keyframe-mark-79"), count == 80) << count;
        const ui::Rect n = tw.at("clip-N");
        EXPECT_NEAR(n.w, 0.06f * b.timeline->pixels_per_second - 2.0f, 0.5f);
        EXPECT_TRUE(tw.has("trim-start-N"));
        // N's only keyframe would be mark 0 of its face; with count 81 A shows none either.
        if (count == 81) {
            EXPECT_FALSE(tw.has("keyframe-mark-0"));
        }
    }
}

// 3,000 captions of 20 ms over a minute, zoomed to fit: each is under a pixel long. The row
// draws about one box for each few pixels, still covering the row without a hole, and every
// caption once zoomed in far enough to tell them apart; a selected caption is always drawn.
TEST(TimelinePanel, ThousandsOfCaptionsUnderAPixelDrawABoxForEachFewPixels) {
    namespace ct = core::testing;
    TimelineWindow tw;
    Brevel& b = tw.b();
    core::Project p = ct::blank_project();
    ct::add_track(p, "t", core::TrackKind::Text);
    ct::add_track(p, "v", core::TrackKind::Video);
    ct::add_asset(p, "a", core::AssetKind::Video, 60);
    ct::put(p, ct::media("c", "v", 0, 60, "a"));
    constexpr int kCaptions = 3000;
    const auto id_of = [](int i) {
        char id[16];
        std::snprintf(id, sizeof id, "clip-k%05d", i);
        return std::string(id);
    };
    for (int i = 0; i < kCaptions; ++i)
        ct::put(p, ct::caption(id_of(i).substr(5), "t", 0.02 * i, 0.02));
    b.project = std::move(p);
    b.timeline->fit_timeline_pending = true;
    tw.redraw();
    tw.redraw();
    const auto drawn = [&] {
        std::vector<std::pair<int, ui::Rect>> out;
        for (int i = 0; i < kCaptions; ++i)
            if (const auto r = tw.w->element_bounds(id_of(i))) out.emplace_back(i, *r);
        return out;
    };

    const float step = 0.02f * b.timeline->pixels_per_second;
    ASSERT_LT(step, 1.0f) << "the fit left each caption wider than a pixel";
    auto boxes = drawn();
    const float row = static_cast<float>(kCaptions) * step;
    EXPECT_LE(boxes.size(), static_cast<std::size_t>(row / 3.0f) + 2) << "boxes drawn over boxes";
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front().first, 0);
    EXPECT_GE(boxes.back().second.x + boxes.back().second.w, boxes.front().second.x + row - 4.0f);
    for (std::size_t k = 1; k < boxes.size(); ++k)
        ASSERT_LE(boxes[k].second.x, boxes[k - 1].second.x + boxes[k - 1].second.w)
            << "a hole before " << id_of(boxes[k].first);

    // One left out: selected, it is drawn where it starts.
    ASSERT_FALSE(tw.has(id_of(1501)));
    b.select_clip("k01501");
    tw.redraw();
    EXPECT_NEAR(tw.at(id_of(1501)).x, time_x(b, 0.02 * 1501), 1.0);

    b.clear_selection();
    b.timeline->pixels_per_second = 400;
    b.timeline->scroll_x = 0;
    tw.redraw();
    boxes = drawn();
    const int in_view = static_cast<int>(b.timeline->timeline_width / (0.02f * 400));
    ASSERT_GT(in_view, 100);
    ASSERT_GE(boxes.size(), static_cast<std::size_t>(in_view));
    for (int i = 0; i < in_view; ++i) EXPECT_EQ(boxes[i].first, i);
}

TEST(TimelinePanel, ASelectedClipShowsFadeAndVolumeHandles) {
    TimelineWindow tw;
    Brevel& b = tw.b();
    b.project = test::two_clips_with_a_gap();
    b.timeline->fit_timeline_pending = true;
    tw.redraw();
    EXPECT_FALSE(tw.has("fade-in-A"));
    b.select_clip("A");
    tw.redraw();
    // Handles are placed from the inside of the box's 2-px selected border.
    const ui::Rect box = tw.at("clip-A");
    const float inner_x = box.x + 2.0f, inner_y = box.y + 2.0f;
    // Without fades each handle sits 10 px from its end of the clip.
    EXPECT_NEAR(tw.at("fade-in-A").x - inner_x, 10.0f, 0.5f);
    EXPECT_NEAR(tw.at("fade-out-A").x - inner_x, box.w - 22.0f, 0.5f);
    // Volume 1 on a 60-px row: the strip's top is 25 px down.
    EXPECT_NEAR(tw.at("volume-line-A").y - inner_y, 25.0f, 0.5f);
    // A fade longer than half the clip stops its handle at the middle.
    b.project.clips.at("A").as<core::MediaClip>()->fade_in = 2.9;
    tw.redraw();
    EXPECT_NEAR(tw.at("fade-in-A").x - inner_x, (box.w) / 2.0f - 6.0f, 0.5f);
    // Unselected clips keep their line but show no handle.
    EXPECT_FALSE(tw.has("volume-line-B"));
}

}  // namespace
}  // namespace tavelin::app
