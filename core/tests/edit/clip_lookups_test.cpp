/*
 * Checks helpers that read a project to place, frame or copy clips: carrying one clip's framing to
 * another, choosing the nearest of several times, shifting copies, finding a clip's track and
 * laying an effect over part of a clip. Every test starts from three_shapes(), where three
 * pictures lie end to end on track M at 0, 5 and 10 s. One is square, one taller and one of the
 * frame's own shape, so a scale that fills the frame for one need not do so for another.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "edit/edit_fixture.h"
#include "tavelin/core/edit/clip_lookups.h"
#include "tavelin/core/edit/framing.h"
#include "tavelin/core/project/clip_fit.h"

using namespace tavelin::core;
using namespace tavelin::core::testing;

namespace {

// A 16:9 project with a square picture "sq", a tall 9:16 one "tall" and a wide 16:9 one
// "wide", each on its own clip of the main track.
Project three_shapes() {
    Project p = four_tracks(false);
    p.settings.aspect = Aspect::preset(Aspect::Kind::Landscape);
    const struct {
        const char* id;
        std::uint32_t w, h;
        double start;
    } shapes[] = {{"sq", 1000, 1000, 0}, {"tall", 900, 1600, 5}, {"wide", 1600, 900, 10}};
    for (const auto& s : shapes) {
        add_asset(p, s.id, AssetKind::Image, 5);
        p.assets[s.id].width = s.w;
        p.assets[s.id].height = s.h;
        // Clip and asset share the same id, so "sq" names the picture in p.assets and its clip in
        // p.clips.
        put(p, media(s.id, "M", s.start, 5, s.id));
    }
    return p;
}

// The id must belong to a media clip. The reference leads into the project, so changes made
// through it are seen by the calls that follow.
MediaClip& clip(Project& p, const std::string& id) {
    return *p.clips.at(id).as<MediaClip>();
}

}  // namespace

TEST(CarryClipFraming, TheTargetMeetsTheFrameAsTheSourceDoes) {
    struct Case {
        const char* what;
        const char* source;
        // The source's scale as a multiple of its fill scale, or of 1 when at_fit.
        double factor;
        bool at_fit;
        bool fills_key, blur;
        const char* target;
        // The target's expected scale over its fill scale (or its fit scale when to_fit);
        // NAN: the target keeps its scale.
        double expected_factor;
        bool to_fit;
        bool expect_fills_key;
    };
    // For a square in a 16:9 frame the fill scale is 16/9, about 1.78, times the fit scale. The
    // last case, at 1.3 times fit, lies clearly between the two, so nothing is carried and the
    // target keeps its scale and its key.
    const Case cases[] = {
        {"at its fill scale with fillsFrame", "sq", 1.0, false, true, false, "tall", 1.0, false,
         true},
        {"a wide picture filling at scale 1 by its key alone", "wide", 1.0, false, true, false,
         "sq", 1.0, false, true},
        {"zoomed to 1.5 times its fill", "sq", 1.5, false, false, false, "tall", 1.5, false, true},
        {"blurred copy behind it at its fit scale", "sq", 1.0, true, true, true, "tall", 1.0, true,
         false},
        {"neither near fill nor fit", "sq", 1.3, true, false, false, "tall", NAN, false, true},
    };
    for (const Case& c : cases) {
        Project p = three_shapes();
        MediaClip& src = clip(p, c.source);
        const double fill = clip_fill_scale(p, src);
        src.transform.scale = c.at_fit ? c.factor * clip_fit_scale(p, src) : c.factor * fill;
        if (c.fills_key) src.extra.put("fillsFrame", Json(true));
        if (c.blur) src.extra.put("blurFill", Json(true));
        MediaClip& dst = clip(p, c.target);
        // The target begins with a scale that no case expects to be carried, with the key set and
        // with an offset, so a new scale, a removed key and an untouched position can each be told
        // apart.
        dst.transform.scale = 0.7;
        dst.extra.put("fillsFrame", Json(true));
        dst.transform.x = 0.2;
        carry_clip_framing(p, dst, src);
        // NaN is not equal even to itself, so a plain comparison could not pick out this case.
        if (std::isnan(c.expected_factor)) {
            EXPECT_DOUBLE_EQ(dst.transform.scale, 0.7) << c.what;
        } else {
            // The base is worked out for the target's own picture: the carry passes on the
            // relation to the frame, not the source's scale.
            const double base = c.to_fit ? clip_fit_scale(p, dst) : clip_fill_scale(p, dst);
            EXPECT_NEAR(dst.transform.scale, c.expected_factor * base, 1e-9) << c.what;
        }
        EXPECT_EQ(dst.extra.contains("fillsFrame"), c.expect_fills_key) << c.what;
        EXPECT_DOUBLE_EQ(dst.transform.x, 0.2) << c.what << ": the position is not the carry's";
    }
}

TEST(NearestTime, TiesKeepTheFirstVisitedAndTheLastValueWinsOnlyWhenStrictlyNearer) {
    Project p = three_shapes();  // edges 0, 5, 5, 10, 10, 15
    TimeCandidates edges;
    edges.clip_ids = {"tall", "wide"};  // 5, 10, 10, 15
    // The last value has to be strictly nearer to win. From 2.5 both 0 and 5 are 2.5 away, so 5
    // stays; from 2.4 the distances are 2.4 and 2.6, and 0 wins.
    edges.last = 0.0;
    EXPECT_DOUBLE_EQ(nearest_time(p, 7.5, edges, -1), 5.0) << "halfway: the earlier-visited";
    EXPECT_DOUBLE_EQ(nearest_time(p, 2.5, edges, -1), 5.0) << "0 is only as near";
    EXPECT_DOUBLE_EQ(nearest_time(p, 2.4, edges, -1), 0.0);
    EXPECT_DOUBLE_EQ(nearest_time(p, 40, edges, -1), 15.0);

    TimeCandidates order;
    order.values = {4.0};
    order.clip_ids = {"sq"};  // 0, 5
    order.more_values = {6.0};
    // From 5.5 the clip's end at 5 and the later value 6 are equally far, so the answer shows
    // which of them was visited first.
    EXPECT_DOUBLE_EQ(nearest_time(p, 5.5, order, -1), 5.0) << "the clip's end before more values";
    EXPECT_DOUBLE_EQ(nearest_time(p, 3.0, order, -1), 4.0) << "the first value starts the choice";
    // The last argument is what comes back when there is nothing to choose from.
    EXPECT_DOUBLE_EQ(nearest_time(p, 3.0, TimeCandidates{}, -1), -1.0) << "no candidates at all";
}

TEST(ShiftedClipCopies, CopiesEverythingAndMovesOnlyTheStartEvenBelowZero) {
    Project p = three_shapes();
    clip(p, "tall").extra.put("look", Json::object({{"filter", "warm"}}));
    Clip text_clip(text("t1", "T", 1, 2));
    const std::vector<Clip> in = {p.clips.at("tall"), text_clip};
    const std::vector<Clip> out = shifted_clip_copies(in, 3.0);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_DOUBLE_EQ(out[0].start(), 2.0);
    // 1 - 3 gives -2: the shift does not stop at zero, so a caller that needs valid starts must
    // see to that itself.
    EXPECT_DOUBLE_EQ(out[1].start(), -2.0);
    Clip back = out[0];
    // With the start put back, comparing whole clips covers every other field at once, the extra
    // values included.
    back.base().start = 5.0;
    EXPECT_EQ(back, in[0]) << "every other field copied";
    EXPECT_EQ(out[1].id(), "t1");
}

TEST(ClipTrackIndex, FindsTheTrackOrNoneOnceItIsGone) {
    Project p = three_shapes();
    // A copy, so it still names track M after that track has been erased. The lookup must then
    // give no index rather than that of a neighbour.
    const Clip c = p.clips.at("sq");
    EXPECT_EQ(clip_track_index(p.tracks, c), std::optional<std::size_t>(2));
    std::erase_if(p.tracks, [](const Track& t) { return t.id == "M"; });
    EXPECT_EQ(clip_track_index(p.tracks, c), std::nullopt);
}

TEST(AddEffectLayer, SitsOnTheNearestFreeTrackAboveOverTheClipsPartOnly) {
    Project p = three_shapes();
    ClipEffect glitch;
    // V (index 1) is above M and free: the layer goes there, cut to the clip's end.
    auto id = add_effect_layer(p, "tall", glitch, 6.01, 30);
    ASSERT_TRUE(id);
    const Clip& made = p.clips.at(*id);
    EXPECT_EQ(made.track_id(), "V");
    EXPECT_NEAR(made.start(), 6.0, 1e-9) << "snapped to a frame";
    EXPECT_NEAR(made.end(), 10.0, 1e-9);
    ASSERT_TRUE(made.extra().find("onlyTracks"));
    // The layer lies above M but names M as the only track it applies to.
    EXPECT_EQ(*made.extra().find("onlyTracks"), Json::array({"M"}));
    EXPECT_EQ(json::from_value<ClipEffect>(*made.extra().find("rangeEffect")).value(), glitch);

    // V is now taken over 6..10 (and T is a text track): a new track right above M.
    const std::size_t tracks = p.tracks.size();
    auto second = add_effect_layer(p, "tall", glitch, 7, 8);
    ASSERT_TRUE(second);
    ASSERT_EQ(p.tracks.size(), tracks + 1);
    // Lower indexes are higher up. The new track takes index 2, where M was, and pushes M to 3, so
    // the layer lies directly over it.
    EXPECT_EQ(p.tracks[2].id, p.clips.at(*second).track_id());
    EXPECT_EQ(p.tracks[3].id, "M");
}

TEST(AddEffectLayer, RefusesWhatItCannotCover) {
    Project p = three_shapes();
    put(p, text("t1", "T", 0, 3));
    ClipEffect e;
    EXPECT_FALSE(add_effect_layer(p, "gone", e, 0, 1));
    EXPECT_FALSE(add_effect_layer(p, "t1", e, 0, 1)) << "not a media clip";
    EXPECT_FALSE(add_effect_layer(p, "tall", e, 12, 20)) << "starts after the clip ends";
    auto layer = add_effect_layer(p, "tall", e, 5, 6);
    ASSERT_TRUE(layer);
    // Counted after the one layer that succeeds, so the last refusal must not leave a clip behind.
    const auto before = p.clips.size();
    EXPECT_FALSE(add_effect_layer(p, *layer, e, 5, 6)) << "an adjustment layer itself";
    EXPECT_EQ(p.clips.size(), before);
}
