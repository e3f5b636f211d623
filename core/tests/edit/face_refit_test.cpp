// A clip that follows a face, fitted again when the frame changes shape, and the pinned flag.
#include <gtest/gtest.h>

#include "edit/edit_fixture.h"
#include "tavelin/core/edit/framing.h"
#include "tavelin/core/project/clip_fit.h"

using namespace tavelin::core;
using namespace tavelin::core::testing;

namespace {

// A 1920 × 1080 video "c" of 10 s following a face in a 9:16 frame, filled.
Project following() {
    Project p = four_tracks(false);
    p.settings.aspect = Aspect{};
    add_asset(p, "a", AssetKind::Video, 30);
    p.assets["a"].width = 1920;
    p.assets["a"].height = 1080;
    MediaClip& m = put(p, media("c", "M", 0, 10, "a"));
    // Needs the asset's size and the project's aspect, so it comes after both are set.
    m.transform.scale = clip_fill_scale(p, m);
    Json moments = Json::array();
    // 26 moments, 0.4 s apart from 0 to 10 s, with the second value rising from 0.3 to 0.55.
    for (int i = 0; i <= 25; ++i) moments.push_back(Json::array({0.4 * i, 0.3 + 0.01 * i}));
    m.extra.put("faceMoments", moments);
    // Keyframes are replaced on a copy, so the copy has to be written back to the project.
    Clip c(m);
    c.replace_keyframes("x", {{0, 0.9, true}, {10, 0.6, true}});
    p.clips["c"] = c;
    return p;
}

MediaClip& clip(Project& p) {
    return *p.clips.at("c").as<MediaClip>();
}

TEST(RefitFaceFollow, ANewShapeKeepsTheFacePathForItsWidth) {
    Project p = following();
    p.settings.aspect = Aspect::preset(Aspect::Kind::Square);
    MediaClip& m = clip(p);
    // The scale is fitted to the square first, since the limits checked below assume a filled
    // frame.
    m.transform.scale = clip_fill_scale(p, m);
    // False here does not mean untouched: the old key at 0.9 lies above the limit of 0.889 checked
    // below, so the path must have changed.
    EXPECT_FALSE(refit_face_follow(p, m));
    const auto keys = Clip(m).keyframes_of("x");
    ASSERT_FALSE(keys.empty());
    // Filled into a square, the picture is 16/9 frames wide, so its centre may run from 0.111 to
    // 0.889 before an edge shows.
    const double r = 16.0 / 9.0;
    for (const KeyPoint& k : keys) {
        EXPECT_GE(k.value, 1.0 - r / 2 - 1e-9);
        EXPECT_LE(k.value, r / 2 + 1e-9);
    }
    EXPECT_EQ(m.transform.x, keys.front().value);
    EXPECT_TRUE(m.extra.contains("faceMoments"));
}

TEST(RefitFaceFollow, NothingInsideTheClipCentresIt) {
    Project p = following();
    clip(p).source_in = 100;  // every moment lies before the clip's part of the file
    MediaClip& m = clip(p);
    EXPECT_TRUE(refit_face_follow(p, m));
    EXPECT_EQ(m.transform.x, 0.5);
    EXPECT_FALSE(Clip(m).has_keyframes("x"));
    EXPECT_FALSE(m.extra.contains("faceMoments"));
}

TEST(RefitFaceFollow, OnlyTheBooleanTruePins) {
    struct Case {
        Json pinned;
        bool refitted;
    };
    const Case cases[] = {
        {Json(true), false}, {Json(false), true}, {Json(1), true}, {Json("true"), true}};
    for (const Case& c : cases) {
        Project p = following();
        clip(p).extra.put("pinned", c.pinned);
        // Without a pin this leads to centring, which returns true, so the result tells whether
        // the pin stopped the refit.
        clip(p).source_in = 100;
        EXPECT_EQ(refit_face_follow(p, clip(p)), c.refitted) << c.pinned.dump();
        EXPECT_EQ(clip_is_pinned(p.clips.at("c")), !c.refitted) << c.pinned.dump();
    }
    Project p = following();
    // The pin is read from a text clip as well, not just from media.
    put(p, text("t", "T", 0, 2));
    EXPECT_FALSE(clip_is_pinned(p.clips.at("t")));
    ASSERT_TRUE(p.clips.at("t").set_extra("pinned", Json(true)));
    EXPECT_TRUE(clip_is_pinned(p.clips.at("t")));
}

}  // namespace
