/*
 * Checks how a project's clips become the ordered list of layers that gets drawn, and how such a
 * layer looks at a given time. build_clip_layer turns one clip and its stored keys into a layer;
 * build_render_layers runs over the tracks and adds backdrops, held copies for transitions and the
 * adjustments from tracks above. Tests start from project_with_clips, whose 2-second clips c100,
 * c101 and so on follow each other, and change one thing at a time. Later parts compare plans for
 * a time window with the plan of the whole timeline, then check the transition and frame geometry
 * on its own.
 */
#include "brevel/layers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <tuple>

#include "brevel/clip_records.h"
#include "brevel/layer_placement.h"
#include "brevel/stage.h"
#include "brevel_fixture.h"
#include "engine/commands.h"
#include "tavelin/core/motion/cursor_overlay.h"
#include "tavelin/core/motion/focus_view.h"
#include "tavelin/media/cursor_track_file.h"
#include "tavelin/media/frame_plan.h"

namespace tavelin::app {
namespace {

using test::media;
using test::project_with_clips;

core::Json parse(const char* text) {
    return core::Json::parse(text);
}

// The ASSERT leaves this helper only, not the calling test, which goes on with the key unset. An
// unknown clip id throws from at().
void set_key(core::Project& p, const std::string& id, const char* key, const char* json) {
    ASSERT_TRUE(p.clips.at(id).set_extra(key, parse(json)));
}

TEST(BuildRenderLayers, OneLayerPerMediaClipInStartOrder) {
    core::Project p = project_with_clips(3);
    // c102 still starts at 4, so moving c100 from 0 to 5 gives the order c101, c102, c100. Start
    // time decides, not the id.
    media(p, "c100").start = 5.0;  // now last
    auto plan = build_render_layers(p);
    ASSERT_EQ(plan.size(), 3u);
    EXPECT_EQ(plan[0].clip_id, "c101");
    EXPECT_EQ(plan[2].clip_id, "c100");
    EXPECT_EQ(plan[0].layer.path, "/nowhere/a.mp4");
    EXPECT_FALSE(plan[0].layer.transition);
}

TEST(BuildRenderLayers, HiddenTracksDisabledClipsAndNoAssetsGiveNothing) {
    core::Project p = project_with_clips(2);
    // "disabled" leaves out this clip alone; the other still gives its layer.
    set_key(p, "c100", "disabled", "true");
    EXPECT_EQ(build_render_layers(p).size(), 1u);
    core::Project hidden = project_with_clips(2);
    for (auto& t : hidden.tracks) t.hidden = true;
    EXPECT_TRUE(build_render_layers(hidden).empty());
    core::Project bare = project_with_clips(2);
    // The clips stay but their asset can no longer be found, so there is no file to draw.
    bare.assets.clear();
    EXPECT_TRUE(build_render_layers(bare).empty());
    core::Project sound = project_with_clips(1);
    sound.assets.begin()->second.kind = core::AssetKind::Audio;
    EXPECT_TRUE(build_render_layers(sound).empty());
}

TEST(BuildRenderLayers, TouchingClipsWithASlideHoldTheFirstClip) {
    core::Project p = project_with_clips(2);
    // A gap below one frame still counts as touching; otherwise clips placed with rounding errors
    // would lose their paired transition.
    media(p, "c101").start = 2.0 + 0.01;  // within a frame of the first clip's end
    media(p, "c100").source_in = 1.0;
    media(p, "c101").transition_in = parse(R"({"kind": "slide", "duration": 0.5})");
    auto plan = build_render_layers(p);
    // Three layers for two clips: c100 itself, c100 again as the outgoing side, then c101. The
    // held copy comes before c101 so that the new clip is drawn over it.
    ASSERT_EQ(plan.size(), 3u);
    EXPECT_EQ(plan[0].clip_id, "c100");
    EXPECT_FALSE(plan[0].is_outgoing);
    const media::RenderLayer& held = plan[1].layer;
    EXPECT_EQ(plan[1].clip_id, "c100");
    EXPECT_TRUE(plan[1].is_outgoing);
    // The copy starts with c101 and lasts as long as the transition, not as long as c100.
    EXPECT_DOUBLE_EQ(held.start, 2.01);
    EXPECT_DOUBLE_EQ(held.duration, 0.5);
    // The source begins at 1.0 and the clip plays 2 s, so the copy shows second 3.0.
    EXPECT_DOUBLE_EQ(held.source_in, 3.0);  // where the first clip ended
    ASSERT_TRUE(held.transition);
    EXPECT_TRUE(held.transition->outgoing);
    EXPECT_EQ(held.transition->direction, media::Direction::Left);
    ASSERT_TRUE(plan[2].layer.transition);
    EXPECT_FALSE(plan[2].layer.transition->outgoing);
    EXPECT_EQ(plan[2].layer.transition->kind, core::TransitionKind::Slide);
}

TEST(BuildRenderLayers, TransitionKindsDirectionsAndLengths) {
    struct Case {
        const char* json;
        double gap;
        core::TransitionKind kind;
        media::Direction dir;
        double duration;
    };
    using K = core::TransitionKind;
    using D = media::Direction;
    // With no direction given, fade and slide use Left, wipe and blinds use Right. A length of 9
    // is cut to 2.0 and 0.001 is raised to one frame, 1/30 s. With a gap of 0.5 s there is no
    // picture to fade from, so a fade becomes a dissolve.
    const Case cases[] = {
        {R"({"kind": "fade", "duration": 0.5})", 0.0, K::Fade, D::Left, 0.5},
        {R"({"kind": "fade", "duration": 0.5})", 0.5, K::Dissolve, D::Left, 0.5},
        {R"({"kind": "wipe", "duration": 9})", 0.0, K::Wipe, D::Right, 2.0},
        {R"({"kind": "blinds", "duration": 0.001})", 0.0, K::Blinds, D::Right, 1.0 / 30},
        {R"({"kind": "slide", "duration": 0.5, "direction": "up"})", 0.0, K::Slide, D::Up, 0.5},
    };
    for (const Case& c : cases) {
        core::Project p = project_with_clips(2);
        media(p, "c101").start += c.gap;
        media(p, "c101").transition_in = parse(c.json);
        auto plan = build_render_layers(p);
        const auto& tr = plan.back().layer.transition;
        ASSERT_TRUE(tr) << c.json;
        EXPECT_EQ(tr->kind, c.kind) << c.json;
        EXPECT_EQ(tr->direction, c.dir) << c.json;
        EXPECT_NEAR(tr->duration, c.duration, 1e-12) << c.json;
        // With a gap no outgoing copy is made, which leaves one layer for each clip.
        EXPECT_EQ(plan.size(), c.gap > 0 ? 2u : 3u) << c.json;
    }
    core::Project first = project_with_clips(1);
    // The first clip on a track has nothing before it, so its fade is a dissolve just as after a
    // gap.
    media(first, "c100").transition_in = parse(R"({"kind": "fade", "duration": 0.5})");
    EXPECT_EQ(build_render_layers(first)[0].layer.transition->kind, K::Dissolve);
    core::Project junk = project_with_clips(2);
    // A transition that is not an object reads as none, and then no held copy is made either.
    media(junk, "c101").transition_in = parse("7");
    auto plan = build_render_layers(junk);
    EXPECT_EQ(plan.size(), 2u);
    EXPECT_FALSE(plan[1].layer.transition);
}

TEST(BuildRenderLayers, BlurFillPutsTheBackdropFirst) {
    core::Project p = project_with_clips(1);
    set_key(p, "c100", "blurFill", "true");
    // At 0.6 the clip leaves room around itself for the backdrop to show.
    media(p, "c100").transform.scale = 0.6;
    auto plan = build_render_layers(p);
    // The backdrop has to come first in the plan, since a later layer covers an earlier one. It
    // stays centred and keeps its own look, while the clip keeps its scale of 0.6.
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_TRUE(plan[0].is_fill_backdrop);
    EXPECT_FLOAT_EQ(plan[0].layer.blur, 0.022f);
    EXPECT_FLOAT_EQ(plan[0].layer.color.look.exposure, -0.25f);
    EXPECT_DOUBLE_EQ(plan[0].layer.x, 0.5);
    EXPECT_FALSE(plan[1].is_fill_backdrop);
    EXPECT_DOUBLE_EQ(plan[1].layer.scale, 0.6);
    // An amount of 0 takes away the blur, not the backdrop: plan[0] is still the backdrop layer.
    set_key(p, "c100", "blurFillAmount", "0");
    EXPECT_FLOAT_EQ(build_render_layers(p)[0].layer.blur, 0.0f);
}

TEST(BuildRenderLayers, TheBlurredBackdropCarriesNoPointer) {
    tavelin::test::TempDir dir;
    core::CursorTrack track;
    track.samples = {{0.0, 0.1, 0.1}, {1.0, 0.5, 0.5}};
    // Writes the recorded pointer positions to a file named after the video. No video is made, as
    // building layers here needs just the path.
    ASSERT_TRUE(media::write_cursor_track_file(dir.path() / "Screen.mp4", track));
    core::Project p = project_with_clips(1);
    // The asset's "cursorTrack" entry is what leads the builder to the pointer file.
    p.assets.begin()->second.extra.put(
        "cursorTrack", core::Json(media::cursor_track_path(dir.path() / "Screen.mp4").string()));
    core::CursorFx fx;
    fx.click = core::ClickFx::Ripple;
    fx.highlight = true;
    core::write_cursor_fx(fx, p.clips.at("c100"));
    set_key(p, "c100", "blurFill", "true");
    media(p, "c100").transform.scale = 0.6;
    auto plan = build_render_layers(p);
    ASSERT_EQ(plan.size(), 2u);
    ASSERT_TRUE(plan[0].is_fill_backdrop);
    EXPECT_FALSE(plan[0].layer.cursor) << "drawn again, enlarged and blurred, behind the clip";
    EXPECT_TRUE(plan[1].layer.cursor);
}

// Sets many keys on one clip and checks that each reaches its field of the layer. The keys are
// independent, so a value that draws nothing, such as the grade here, must not stop the others
// from being read.
TEST(BuildClipLayer, ReadsTheClipsKeys) {
    core::Project p = project_with_clips(1);
    // The asset's kind, not a key of the clip, makes the layer a still.
    p.assets.begin()->second.kind = core::AssetKind::Image;
    set_key(p, "c100", "flipH", "true");
    set_key(p, "c100", "look", R"({"filter": "bw", "strength": 1})");
    set_key(p, "c100", "grade", R"({"grain_size": 2})");
    set_key(p, "c100", "lut", R"("/luts/a.cube")");
    set_key(p, "c100", "effect", R"("glitch")");
    set_key(p, "c100", "blend", R"("screen")");
    set_key(p, "c100", "mask", R"({"shape": "rect", "effect": "colour"})");
    // Together with flipH this crop changes sides: 0.1 off the left of the source is 0.1 off the
    // right of the mirrored picture.
    media(p, "c100").crop.left = 0.1;
    set_key(p, "c100", "fadeToBlack", "9");
    auto l = build_clip_layer(p, p.clips.at("c100"));
    ASSERT_TRUE(l);
    EXPECT_TRUE(l->still);
    EXPECT_TRUE(l->flip);
    EXPECT_DOUBLE_EQ(l->crop.right, 0.1);
    EXPECT_DOUBLE_EQ(l->crop.left, 0.0);
    // The 9 s asked for are cut to the clip's length of 2 s.
    EXPECT_DOUBLE_EQ(l->fade_out, 2.0);
    EXPECT_FALSE(l->color.grade);  // only a grain size: nothing to draw
    EXPECT_EQ(l->color.lut, "/luts/a.cube");
    // "glitch" is no effect the reader knows, so the layer has none.
    EXPECT_FALSE(l->effect);
    EXPECT_EQ(l->blend, media::BlendMode::Screen);
    ASSERT_TRUE(l->mask);
    EXPECT_EQ(l->mask->mask.effect, core::MaskEffect::Colour);
    EXPECT_DOUBLE_EQ(l->shutter_angle, 180.0);
    // "bw" makes a grey picture: the look is not neutral.
    EXPECT_NE(l->color.look, core::Look{});

    core::MediaClip adj = media(p, "c100");
    // This asset id marks an adjustment, which has no picture of its own and so gives no clip
    // layer.
    adj.asset_id = "adjustment-layer";
    EXPECT_FALSE(build_clip_layer(p, core::Clip(adj)));
}

TEST(BuildClipLayer, ThePictureFadesToBlackOnlyByItsOwnKey) {
    struct Case {
        const char* key;  // "fadeToBlack", or none
        double sound_fade;
        double fade_out;
    };
    // The clip lasts 4 s, so "9" becomes 4 and "-1" becomes 0. A number in quotes is no number and
    // gives 0. The sound's fade plays no part: 2 s of it without the key leave the picture at 0,
    // and 3 s beside a key of 1.5 leave 1.5.
    for (const Case& c : std::initializer_list<Case>{
             {"9", 0, 4}, {"-1", 0, 0}, {R"("2")", 0, 0}, {nullptr, 2, 0}, {"1.5", 3, 1.5}}) {
        core::Project p = project_with_clips(1);
        media(p, "c100").duration = 4;
        media(p, "c100").fade_out = c.sound_fade;
        if (c.key) set_key(p, "c100", "fadeToBlack", c.key);
        auto l = build_clip_layer(p, p.clips.at("c100"));
        ASSERT_TRUE(l);
        EXPECT_DOUBLE_EQ(l->fade_out, c.fade_out)
            << (c.key ? c.key : "none") << " " << c.sound_fade;
    }
}

TEST(BuildClipLayer, SteadyingGreenScreenAndFurtherMasks) {
    core::Project p = project_with_clips(1);
    core::Clip& clip = p.clips.at("c100");
    set_key(p, "c100", "steady", R"({"zoom": 1.1})");
    EXPECT_FALSE(build_clip_layer(p, clip)->steady) << "no steadyX keyframes";
    // Steadying takes both the zoom key and steadyX keyframes; either one alone gives none.
    clip.set_keyframe("steadyX", 0.0, 0.01);
    clip.set_keyframe("steadyX", 1.0, 0.02);
    clip.set_keyframe("steadyY", 0.0, -0.01);
    auto l = build_clip_layer(p, clip);
    ASSERT_TRUE(l->steady);
    EXPECT_DOUBLE_EQ(l->steady->zoom, 1.1);
    ASSERT_EQ(l->steady->x.size(), 2u);
    // The lanes are marked linear, so the picture is steadied straight from one key to the next
    // with no easing.
    EXPECT_TRUE(l->steady->x[0].linear && l->steady->x[1].linear && l->steady->y[0].linear);
    // No zoom, a bare number instead of an object, and a zoom in quotes: each makes the whole
    // record unreadable, although the keyframes are still there.
    for (const char* bad : {"{}", "1.1", R"({"zoom": "1.1"})"}) {
        set_key(p, "c100", "steady", bad);
        EXPECT_FALSE(build_clip_layer(p, clip)->steady) << bad;
    }

    EXPECT_FALSE(build_clip_layer(p, clip)->chroma_key);
    set_key(p, "c100", "chromaKey", R"({"g": 255})");
    EXPECT_EQ(build_clip_layer(p, clip)->chroma_key, read_clip_chroma_key(clip));

    // The lanes are named by place in the list, counted from 1: element 0 reads maskX1 and element
    // 2 reads maskX3. Dropping the 7 in the middle must not renumber the mask after it, or it
    // would follow another mask's movement.
    set_key(p, "c100", "moreMasks",
            R"([{"shape": "rect"}, 7, {"shape": "ellipse", "effect": "blur"}])");
    clip.set_keyframe("maskX3", 0.0, 0.25);
    clip.set_keyframe("maskX1", 0.0, 0.75);
    l = build_clip_layer(p, clip);
    ASSERT_EQ(l->more_masks.size(), 2u) << "the number is no mask";
    EXPECT_EQ(l->more_masks[0].mask.shape, core::MaskShape::Rect);
    ASSERT_EQ(l->more_masks[0].x.size(), 1u);
    EXPECT_DOUBLE_EQ(l->more_masks[0].x[0].value, 0.75);
    EXPECT_EQ(l->more_masks[1].mask.effect, core::MaskEffect::Blur);
    ASSERT_EQ(l->more_masks[1].x.size(), 1u) << "the third element keeps its own lanes";
    EXPECT_DOUBLE_EQ(l->more_masks[1].x[0].value, 0.25);
    // A null entry is skipped, and the mask after it still reads the lanes of its own place.
    set_key(p, "c100", "moreMasks", R"([null, {"shape": "ellipse"}])");
    clip.set_keyframe("maskX2", 0.0, 0.4);
    l = build_clip_layer(p, clip);
    ASSERT_EQ(l->more_masks.size(), 1u);
    ASSERT_EQ(l->more_masks[0].x.size(), 1u);
    EXPECT_DOUBLE_EQ(l->more_masks[0].x[0].value, 0.4);
    // A single object is not taken as a list of one.
    set_key(p, "c100", "moreMasks", R"({"shape": "rect"})");
    EXPECT_TRUE(build_clip_layer(p, clip)->more_masks.empty());

    // Mask lanes need a position lane; a scale lane alone moves nothing.
    set_key(p, "c100", "mask", R"({"shape": "rect"})");
    // The mask is drawn but stays put, and the scale lane is dropped along with the empty position
    // lanes.
    clip.set_keyframe("maskScale", 0.0, 2.0);
    l = build_clip_layer(p, clip);
    ASSERT_TRUE(l->mask);
    EXPECT_TRUE(l->mask->x.empty() && l->mask->y.empty() && l->mask->scale.empty());
}

// Prepared pointer data is shared through a cache keyed by the track file and the settings. The
// test fills it from two threads at once, then compares pointers: equal ones mean the data was
// reused and not built again.
TEST(BuildClipLayer, CursorEffectsComeFromOneSharedCache) {
    tavelin::test::TempDir dir;
    core::CursorTrack track;
    track.samples = {{0.0, 0.1, 0.1}, {1.0, 0.5, 0.5}, {2.0, 0.9, 0.2}};
    ASSERT_TRUE(media::write_cursor_track_file(dir.path() / "Screen.mp4", track));
    core::Project p = project_with_clips(2);
    p.assets.begin()->second.extra.put(
        "cursorTrack", core::Json(media::cursor_track_path(dir.path() / "Screen.mp4").string()));
    core::CursorFx still;
    // Hiding the pointer while it rests adds nothing to the picture by itself, so no overlay is
    // made.
    still.hide_still = true;
    core::write_cursor_fx(still, p.clips.at("c100"));
    EXPECT_FALSE(build_clip_layer(p, p.clips.at("c100"))->cursor) << "hiding alone draws nothing";
    core::CursorFx fx;
    fx.smooth = true;
    fx.click = core::ClickFx::Ripple;
    core::write_cursor_fx(fx, p.clips.at("c100"));
    core::write_cursor_fx(fx, p.clips.at("c101"));
    // Each thread writes its own pointer, and both are read after the joins, so the test itself
    // shares no result between running threads.
    std::shared_ptr<const core::CursorOverlaySource> a, b;
    std::thread one([&] { a = build_clip_layer(p, p.clips.at("c100"))->cursor; });
    std::thread two([&] { b = build_clip_layer(p, p.clips.at("c101"))->cursor; });
    one.join();
    two.join();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->samples.size(), 3u);
    // Compares the shared pointers, not their contents. Two clips with the same file and settings
    // must get the very same object.
    EXPECT_EQ(build_clip_layer(p, p.clips.at("c100"))->cursor,
              build_clip_layer(p, p.clips.at("c101"))->cursor)
        << "one entry for one file and one setting";

    core::CursorFx large = fx;
    large.size = core::CursorSize::Large;
    core::write_cursor_fx(large, p.clips.at("c101"));
    const auto other = build_clip_layer(p, p.clips.at("c101"))->cursor;
    ASSERT_TRUE(other);
    EXPECT_NE(other, a) << "another setting of the same file is prepared apart";
    // Preparing the larger pointer did not push out or replace the earlier entry.
    EXPECT_EQ(build_clip_layer(p, p.clips.at("c100"))->cursor, a);
}

// An outgoing copy is one still moment, so anything that moves over time has to be frozen at the
// clip's end. The expected view is worked out from the clip's own layer at 2.0 and compared with
// the copy.
TEST(BuildRenderLayers, TheHeldCopyStaysWhereTheClipEnded) {
    core::Project p = project_with_clips(2);
    p.assets.begin()->second.width = 1920;
    p.assets.begin()->second.height = 1080;
    media(p, "c101").transition_in = parse(R"({"kind": "slide", "duration": 0.5})");
    core::FocusZoom z;
    z.id = "z";
    z.start = 1.0;
    // Ends after the 2 s clip does, so the zoom is still on at the cut. With zoom_out at 0 there
    // is no way back to soften it.
    z.end = 5.0;
    z.x = 0.5;
    z.y = 0.5;
    z.w = 0.25;
    z.h = 0.25;
    z.zoom_in = 0.2;
    z.zoom_out = 0.0;
    media(p, "c100").focus_zooms = std::vector<core::FocusZoom>{z};
    core::Clip& first = p.clips.at("c100");
    set_key(p, "c100", "steady", R"({"zoom": 1.2})");
    first.set_keyframe("steadyX", 0.0, 0.0);
    first.set_keyframe("steadyX", 2.0, 0.04);
    auto own = build_clip_layer(p, first);
    ASSERT_TRUE(own && own->focus_plan);
    // The time is counted from the clip's start, so 2.0 is its end. The second argument is the
    // clip's own placement, which the zoom works on.
    const core::PictureView end =
        core::focus_view_at(*own->focus_plan, {own->x, own->y, own->scale}, 2.0);
    auto plan = build_render_layers(p);
    ASSERT_EQ(plan.size(), 3u);
    const media::RenderLayer& held = plan[1].layer;
    ASSERT_TRUE(plan[1].is_outgoing);
    // The zoom is already contained in the copy's fixed position and scale; keeping the plan as
    // well would apply it twice.
    EXPECT_FALSE(held.focus_plan);
    EXPECT_DOUBLE_EQ(held.scale, end.scale);
    EXPECT_DOUBLE_EQ(held.x, end.x);
    EXPECT_GT(held.scale, own->scale) << "the zoom was on at the clip's end";
    ASSERT_TRUE(held.steady);
    // The two steadyX keys shrink to a single one with the last value, 0.04, which holds for the
    // whole copy.
    ASSERT_EQ(held.steady->x.size(), 1u);
    EXPECT_DOUBLE_EQ(held.steady->x[0].value, 0.04);
    EXPECT_DOUBLE_EQ(held.steady->zoom, 1.2);
}

// A zoom on a box given by its top-left corner and size as fractions of the picture: 0.8, 0.75,
// 0.2, 0.25 reaches exactly to the bottom-right corner. The ramps on both sides are short, so that
// the middle of the span shows the full zoom.
core::FocusZoom zoom_box(const char* id, double start, double end, double x, double y, double w,
                         double h) {
    core::FocusZoom z;
    z.id = id;
    z.start = start;
    z.end = end;
    z.x = x;
    z.y = y;
    z.w = w;
    z.h = h;
    z.zoom_in = z.zoom_out = 0.1;
    return z;
}

TEST(BuildClipLayer, ABubbleFadesWhileAZoomUnderItLooksAtWhatItHides) {
    // A landscape screen recording c100 with a zoom on the bottom-right corner (where the
    // bubble sits) and one on the top-left; the camera c101 plays over it as a bubble.
    core::Project p = project_with_clips(3);
    // Frame and picture are both 16:9, so places in the picture match places in the frame and the
    // corner zoom really lies under the bubble.
    p.settings.aspect = core::Aspect::preset(core::Aspect::Kind::Landscape);
    auto& a = p.assets.begin()->second;
    a.width = 1920;
    a.height = 1080;
    // Put at the front of the list, which makes it the upper track; c101 is moved to it below.
    p.tracks.insert(p.tracks.begin(), core::Track::create(core::TrackKind::Video, "Camera"));
    media(p, "c100").focus_zooms = {{zoom_box("corner", 0.2, 0.8, 0.8, 0.75, 0.2, 0.25),
                                     zoom_box("far", 1.0, 1.6, 0.0, 0.0, 0.3, 0.3)}};
    media(p, "c101").start = 0;
    media(p, "c101").track_id = p.tracks.front().id;
    set_key(p, "c101", "bubble", "{}");
    // Zooms of a clip that plays later, or that is a bubble itself, are never under it.
    media(p, "c102").start = 5;
    media(p, "c102").focus_zooms = media(p, "c100").focus_zooms;

    auto camera = build_clip_layer(p, p.clips.at("c101"));
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->bubble, core::Bubble::Shape::Circle);
    // One entry for one clip underneath, c100. The zooms on c102 start after the bubble has ended
    // and add none.
    ASSERT_EQ(camera->zoom_fades.size(), 1u);
    // One flag for each zoom, in their order: the corner zoom hides the bubble, the far one does
    // not.
    EXPECT_EQ(camera->zoom_fades[0].hide, (std::vector<bool>{true, false}));
    // The end of c100, on the timeline.
    EXPECT_DOUBLE_EQ(camera->zoom_fades[0].end, 2.0);
    // At 0.5 the corner zoom, which runs from 0.2 to 0.8, is past its ramp, so the bubble is fully
    // gone. At 1.3 the far zoom holds and the bubble stays.
    EXPECT_NEAR(media::clip_view_at(*camera, 0.5).opacity, 0.0, 1e-6);  // the corner zoom holds
    EXPECT_DOUBLE_EQ(media::clip_view_at(*camera, 1.3).opacity, 1.0);   // the far one
    EXPECT_DOUBLE_EQ(media::clip_view_at(*camera, 1.9).opacity, 1.0);

    auto screen = build_clip_layer(p, p.clips.at("c100"));
    ASSERT_TRUE(screen && screen->focus_plan);
    EXPECT_EQ(screen->focus_plan->zooms.size(), 2u);
    EXPECT_FALSE(screen->bubble);
    EXPECT_TRUE(screen->zoom_fades.empty());

    // Once c100 is a bubble itself, its zooms no longer fill the frame and cannot hide the
    // camera's.
    set_key(p, "c100", "bubble", R"({"size": "S"})");
    EXPECT_TRUE(build_clip_layer(p, p.clips.at("c101"))->zoom_fades.empty());
    // "off" is a readable shape and is kept as such, with no fades. That differs from "star"
    // below, which leaves no bubble value at all.
    set_key(p, "c101", "bubble", R"({"shape": "off"})");
    auto full = build_clip_layer(p, p.clips.at("c101"));
    EXPECT_EQ(full->bubble, core::Bubble::Shape::Off);
    EXPECT_TRUE(full->zoom_fades.empty());
    set_key(p, "c101", "bubble", R"({"shape": "star"})");  // unreadable: no bubble
    EXPECT_FALSE(build_clip_layer(p, p.clips.at("c101"))->bubble);
}

// A picture of unknown size is fitted as 16 × 9: it fills a wide frame, and a tall one across.
TEST(BuildClipLayer, AZoomedPictureOfUnknownSizeIsFittedAsSixteenByNine) {
    core::Project p = project_with_clips(1);
    auto& a = p.assets.begin()->second;
    a.width.reset();
    a.height.reset();
    media(p, "c100").focus_zooms = {{zoom_box("z", 0.2, 0.8, 0.5, 0.5, 0.2, 0.2)}};
    struct Case {
        core::Aspect::Kind kind;
        double w, h;
    };
    // In the 1080 × 1920 portrait frame the picture spans the width and is 1080 × 9 / 16 = 607.5
    // px high, which is about 0.316 of the frame.
    const Case cases[] = {{core::Aspect::Kind::Landscape, 1.0, 1.0},
                          {core::Aspect::Kind::Portrait, 1.0, 1080.0 * 9 / 16 / 1920}};
    for (const Case& c : cases) {
        p.settings.aspect = core::Aspect::preset(c.kind);
        auto l = build_clip_layer(p, p.clips.at("c100"));
        ASSERT_TRUE(l && l->focus_plan);
        EXPECT_NEAR(l->focus_plan->picture_width, c.w, 1e-9);
        EXPECT_NEAR(l->focus_plan->picture_height, c.h, 1e-9);
    }
}

TEST(ClipNeedsBlurFill, OnlyAnimatedClipsThatLeaveRoom) {
    core::Project p = project_with_clips(1);
    auto& a = p.assets.begin()->second;
    a.width = 1080;
    a.height = 1920;  // fills a portrait frame
    core::Clip& c = p.clips.at("c100");
    EXPECT_FALSE(clip_needs_blur_fill(p, c));
    // Growing from 1.0 to 1.2 keeps the frame covered, so animation alone is no reason for a
    // backdrop.
    c.replace_keyframes("scale", {{0.0, 1.0, false}, {2.0, 1.2, false}});
    EXPECT_FALSE(clip_needs_blur_fill(p, c));
    // Turning a picture that just fits swings its corners inwards and uncovers the frame's.
    c.replace_keyframes("rotation", {{0.0, 0.0, false}, {2.0, 0.6, false}});
    EXPECT_TRUE(clip_needs_blur_fill(p, c));
}

TEST(ClipRecords, UnreadableValuesReadAsNone) {
    core::Project p = project_with_clips(1);
    core::Clip& c = p.clips.at("c100");
    ASSERT_TRUE(c.set_extra("effect", parse(R"("glitch")")));
    EXPECT_FALSE(read_clip_effect(c));
    // A straight line from 0,0 to 1,1 changes no value, so it reads as no curves. The red curve
    // below lifts 0.5 to 0.8 and is kept.
    ASSERT_TRUE(c.set_extra("curves", parse(R"({"master": [[0, 0], [1, 1]]})")));
    EXPECT_FALSE(read_clip_curves(c));
    ASSERT_TRUE(c.set_extra("curves", parse(R"({"red": [[0, 0], [0.5, 0.8], [1, 1]]})")));
    EXPECT_TRUE(read_clip_curves(c));
    // No look is stored on this clip, so the strength is the default of 1.
    EXPECT_FLOAT_EQ(clip_look(c).strength, 1.0f);
}

}  // namespace
}  // namespace tavelin::app

namespace tavelin::app {
namespace {

// c100 (0..2) and c101 (2..4) on the main track, under a second video track of adjustments.
struct Adjusted {
    core::Project p;
    std::string main, upper;
    explicit Adjusted(int clips = 2) : p(test::project_with_clips(clips)) {
        main = p.clips.at("c100").track_id();
        // Looks for the place of the main track and inserts the new one there, which pushes the
        // main track down and leaves the new one above it. The main track must be in the list, as
        // the loop has no other end.
        std::size_t at = 0;
        while (p.tracks[at].id != main) ++at;
        upper = p.add_track(core::TrackKind::Video, at);
    }
    // Puts a clip straight into the project, by default an adjustment on the upper track. An id
    // already in the map is left as it is, since emplace does not overwrite.
    void add(const std::string& id, double start, double d, const char* asset = "adjustment-layer",
             const std::string& track = {}) {
        core::MediaClip c;
        c.id = id;
        c.track_id = track.empty() ? upper : track;
        c.asset_id = asset;
        c.start = start;
        c.duration = d;
        p.clips.emplace(id, core::Clip(c));
    }
    void key(const std::string& id, const char* k, core::Json v) {
        ASSERT_TRUE(p.clips.at(id).set_extra(k, std::move(v)));
    }
};

// Clips are added out of order so that the result shows the order is by id. Seven adjustments go
// in and six come out: adj-c alone is disabled by a real true. The text "yes" on adj-d does not
// count, nor does false on adj-g.
TEST(AdjustmentLayers, CollectedInIdOrderWithTheirTracksAndEnabledRule) {
    Adjusted a;
    a.add("adj-b", 1, 2);
    a.key("adj-b", "onlyTracks", core::Json::array({"t1", "t2"}));
    a.add("adj-a", 0, 1);
    a.add("adj-c", 0, 1);
    a.key("adj-c", "disabled", true);
    a.add("adj-d", 0, 1);
    a.key("adj-d", "disabled", "yes");
    a.add("adj-e", 0, 1);
    a.key("adj-e", "onlyTracks", "t1");
    a.add("adj-f", 0, 1);
    a.key("adj-f", "onlyTracks", core::Json::array({1, 2}));
    a.add("adj-g", 0, 1);
    a.key("adj-g", "disabled", false);
    a.add("pic", 0, 1, "asset-1");  // a look alone makes no adjustment layer
    a.key("pic", "look", core::Json::parse(R"({"filter": "vivid"})"));
    std::vector<CollectedAdjustment> got;
    collect_adjustment_layers(a.p, a.upper, 3, got);
    ASSERT_EQ(got.size(), 6u);
    // Only adj-b, at index 1, is limited to tracks. A plain string on adj-e and an array of
    // numbers on adj-f are no list of track ids and read as no limit.
    const std::vector<std::optional<std::set<std::string>>> only{
        {}, std::set<std::string>{"t1", "t2"}, {}, {}, {}, {}};
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].only_tracks, only[i]) << i;
        // The index is the 3 passed in, carried along as given and not looked up in the project.
        EXPECT_EQ(got[i].track_index, 3u);
    }
    // adj-b starts at 1 and lasts 2 s, so it ends at 3 on the timeline.
    EXPECT_EQ(got[1].layer->start, 1.0);
    EXPECT_EQ(got[1].layer->end, 3.0);
    got.clear();
    // The main track holds ordinary clips, so nothing is collected from it.
    collect_adjustment_layers(a.p, a.main, 0, got);
    EXPECT_TRUE(got.empty());
}

TEST(AdjustmentLayers, ANeutralGradeIsNoGrade) {
    struct Case {
        float value, level;
        bool kept;
    };
    // Values of 0.0005 either way are too small to see and the grade is dropped. A level of -0.002
    // keeps it, which shows the size is compared and not the signed value, and 0.001 is already
    // enough.
    for (const Case c : {Case{0.0005f, -0.0005f, false}, Case{-0.0005f, -0.002f, true},
                         Case{0.0f, 0.001f, true}}) {
        Adjusted a;
        a.add("adj", 0, 1);
        core::Grade g;
        // Sets x and y of all three wheels, so that every one of them has to be near zero for the
        // grade to be dropped.
        for (core::Wheel* w : {&g.shadows, &g.mids, &g.highlights}) w->x = w->y = c.value;
        g.mids.level = c.level;
        a.key("adj", "grade", core::json::to_value(g));
        std::vector<CollectedAdjustment> got;
        collect_adjustment_layers(a.p, a.upper, 1, got);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].layer->color.grade.has_value(), c.kept) << c.level;
    }
}

TEST(AdjustmentLayers, LayersBelowThatOverlapCarryThemAndOnlyTracksLimitsThem) {
    Adjusted a;
    a.add("adj-all", 1.5, 1);  // over the cut between c100 and c101
    a.add("adj-late", 3.5, 1);
    a.key("adj-late", "onlyTracks", core::Json::array({"elsewhere"}));
    // Touching at 2.0 is no overlap. c100 therefore has adj-all alone, while c101 has adj-all and
    // adj-end.
    a.add("adj-end", 2.0, 1);  // starts where c100 ends: c101 only
    a.add("pic", 0, 4, "asset-1");
    const LayerPlan plan = build_render_layers(a.p);
    std::map<std::string, std::size_t> count;
    // Clips that give several layers would overwrite each other here; in this project each has
    // one.
    for (const auto& item : plan) count[item.clip_id] = item.layer.adjustments.size();
    EXPECT_EQ(count["c100"], 1u);
    EXPECT_EQ(count["c101"], 2u) << "adj-late names another track";
    EXPECT_EQ(count["pic"], 0u) << "never its own track";
    // Hidden, the track's adjustments act on nothing.
    a.p.find_track(a.upper)->hidden = true;
    for (const auto& item : build_render_layers(a.p)) EXPECT_TRUE(item.layer.adjustments.empty());
}

}  // namespace
}  // namespace tavelin::app

namespace tavelin::app {
namespace {

// Six 2-s clips on the main track with what makes a clip give more than one layer or carry
// others: a paired dissolve, a backdrop, a transition longer than its one-hundredth-of-a-
// second clip, a disabled clip; above them a track of adjustments and a picture, and a hidden
// track.
core::Project every_kind_of_layer() {
    // Six clips fill 0 to 12 s, and each change below aims at a different way for a plan to hold
    // more, or less, than one layer per clip.
    Adjusted a(6);
    core::Project& p = a.p;
    // c101 ends at 4.0 where c102 starts, so c101 is held for the fade.
    media(p, "c102").transition_in = parse(R"({"kind": "fade", "duration": 0.5})");
    set_key(p, "c103", "blurFill", "true");
    media(p, "c103").transform.scale = 0.6;
    media(p, "c104").start = 8.0;
    // The transition outlasts the clip it leads into. A window that opens just after c104 has
    // ended may still need the copies of c103, so clip times alone cannot decide what to build.
    media(p, "c104").duration = 0.01;
    media(p, "c104").transition_in = parse(R"({"kind": "slide", "duration": 0.5})");
    set_key(p, "c100", "disabled", "true");
    std::size_t at = 0;
    while (p.tracks[at].id != a.upper) ++at;
    // Inserted at the place of the upper track, so the hidden track lies above everything. Its
    // clip "gone" spans the whole timeline and would turn up in every window if hiding were
    // ignored.
    const std::string hidden = p.add_track(core::TrackKind::Video, at);
    p.find_track(hidden)->hidden = true;
    // Runs from 3 to 9, so some clips carry an adjustment, others carry none, and the count in
    // key_of can tell them apart.
    a.add("adj", 3.0, 6.0);
    a.add("pic", 1.0, 1.5, "asset-1");
    a.add("gone", 0.0, 12.0, "asset-1", hidden);
    // The move is needed because a.p is a member: returning it would copy it otherwise.
    return std::move(a.p);
}

using ItemKey = std::tuple<std::string, bool, bool, double, double, double, std::string,
                           std::optional<std::pair<double, double>>, std::size_t, float>;

// Boils an item down to values that compare with ==. The transition counts by start and length,
// and the adjustments by their number, so a layer built differently for a window shows up as
// another key.
ItemKey key_of(const LayerItem& item) {
    const media::RenderLayer& l = item.layer;
    std::optional<std::pair<double, double>> tr;
    if (l.transition) tr = std::pair{l.transition->start, l.transition->duration};
    return {item.clip_id,
            item.is_fill_backdrop,
            item.is_outgoing,
            l.start,
            l.duration,
            l.source_in,
            l.path,
            tr,
            l.adjustments.size(),
            l.blur};
}

// Times on the cuts, just before them and between them, as well as before the first clip and after
// the last, which ends at 12.
const double kTimes[] = {-1.0, 0.0,  1.0,  1.99, 2.0, 3.9999, 4.0,    4.4,  7.99,
                         8.0,  8.02, 8.04, 8.5,  9.9, 10.0,   11.999, 12.0, 13.0};

TEST(BuildRenderLayers, AWindowKeepsEveryItemThatReachesItUnchangedAndInOrder) {
    const core::Project p = every_kind_of_layer();
    // c100 is disabled and "gone" is hidden, so neither adds to the count: 1 + 2 + 2 + 3 + 1 + 1 =
    // 10.
    const LayerPlan whole = build_render_layers(p);
    // c101; c102 with c101 held; c103 and its backdrop; c104 with c103 held, backdrop and
    // all; c105; pic.
    ASSERT_EQ(whole.size(), 10u);
    for (double from : kTimes) {
        // A length of 0 asks for a single moment, 2 for a stretch ahead.
        for (double length : {0.0, 2.0}) {
            const double to = from + length;
            const LayerPlan part = build_render_layers(p, from, to);
            // In the whole plan's order, each one as the whole plan builds it.
            std::size_t next = 0;
            for (const LayerItem& item : part) {
                while (next < whole.size() && key_of(whole[next]) != key_of(item)) ++next;
                ASSERT_LT(next, whole.size()) << item.clip_id << " at " << from << ".." << to;
                ++next;
            }
            for (const LayerItem& item : whole) {
                // An item starting exactly at the window's end counts as reaching it; one ending
                // exactly at its start does not. The window may also return items that do not
                // reach it, as the test asks just that none be missing.
                const bool reaches = item.layer.start <= to && item.layer.end() > from;
                if (!reaches) continue;
                EXPECT_TRUE(
                    std::any_of(part.begin(), part.end(),
                                [&](const LayerItem& i) { return key_of(i) == key_of(item); }))
                    << item.clip_id << (item.is_outgoing ? " held" : "")
                    << (item.is_fill_backdrop ? " backdrop" : "") << " at " << from << ".." << to;
            }
        }
    }
    // Far from every clip nothing is built.
    EXPECT_TRUE(build_render_layers(p, 20.0, 22.0).empty());
}

// What the stage asks the preview engine for, at the playhead and ahead of it while playing,
// is the same from the plan near the playhead as from the whole timeline's.
TEST(StageLayers, ThePlanNearThePlayheadShowsWhatTheWholePlanShows) {
    test::ViewFixture f;
    Brevel& b = f.b();
    b.project = every_kind_of_layer();
    b.project_open = true;
    b.playing = true;
    // Looks ahead at normal and at triple speed, as the stretch to prefetch may depend on how fast
    // the playhead moves.
    for (double speed : {1.0, 3.0}) {
        b.play_speed = speed;
        for (double t : kTimes) {
            b.playhead = t;
            // Both answers are taken while no cached plan is set. The same calls are then repeated
            // with the whole timeline's plan in the cache.
            const auto near_layers = stage_preview_layers(b);
            const auto near_ahead = stage_prefetch(b);
            b.layer_plan_caching = true;
            b.layer_plan_cache = std::make_shared<const LayerPlan>(build_render_layers(b.project));
            EXPECT_EQ(near_layers, stage_preview_layers(b)) << t;
            EXPECT_EQ(near_ahead, stage_prefetch(b)) << t;
            // Clears the cache before the next time; otherwise the near plan would not be used
            // again and the whole plan would be compared with itself.
            b.layer_plan_caching = false;
            b.layer_plan_cache.reset();
        }
    }
}

}  // namespace
}  // namespace tavelin::app

namespace tavelin::app {
namespace {

// A layer at (0.6, 0.4), scale 0.8, opacity 0.8, on from 0 to 10 s with a 1 s transition in.
media::RenderLayer placed_layer(std::optional<core::TransitionKind> kind) {
    media::RenderLayer layer;
    layer.duration = 10;
    layer.x = 0.6;
    layer.y = 0.4;
    layer.scale = 0.8;
    layer.opacity = 0.8f;
    // The transition covers 0 to 1 s, so in these tests the time is also the share of it that has
    // passed.
    if (kind) layer.transition = media::TransitionSide{0.0, 1.0, *kind, media::Direction::Right};
    return layer;
}

TEST(LayerState, TheTransitionMovesScalesAndFadesThePicture) {
    using K = core::TransitionKind;
    // opacity is the layer's 0.8 times motion_opacity: halfway through a dissolve that is 0.8 ×
    // 0.5 = 0.4. A slide leaves both alone and shifts x, at a quarter by 1 - 0.15625 = 0.84375 of
    // the frame's width. A zoom also scales, by 1.125 halfway.
    struct Case {
        std::optional<K> kind;
        double t;
        double x, y, scale;
        float opacity, motion_opacity;
    };
    // A slide comes in from the left: smoothstep(0.25) = 0.15625 of the way at a quarter.
    const Case cases[] = {
        {std::nullopt, 0.25, 0.6, 0.4, 0.8, 0.8f, 1.0f},
        {K::Slide, 0.25, 0.6 - 0.84375, 0.4, 0.8, 0.8f, 1.0f},
        {K::Slide, 1.0, 0.6, 0.4, 0.8, 0.8f, 1.0f},
        {K::Zoom, 0.5, 0.6, 0.4, 0.8 * 1.125, 0.4f, 0.5f},
        {K::Dissolve, 0.5, 0.6, 0.4, 0.8, 0.4f, 0.5f},
    };
    for (const Case& c : cases) {
        // The state is optional. The times used lie within the layer's 10 s, so there is one to
        // read.
        const media::LayerState p = *media::layer_state_at(placed_layer(c.kind), c.t);
        const int kind = c.kind ? int(*c.kind) : -1;
        EXPECT_NEAR(p.x, c.x, 1e-12) << kind;
        EXPECT_NEAR(p.y, c.y, 1e-12) << kind;
        EXPECT_NEAR(p.scale, c.scale, 1e-12) << kind;
        EXPECT_FLOAT_EQ(p.opacity, c.opacity) << kind;
        EXPECT_FLOAT_EQ(p.motion_opacity, c.motion_opacity) << kind;
        EXPECT_EQ(p.reveal, media::RevealRect{}) << kind;
    }
}

TEST(LayerState, TheViewIsTheClipsAtTheTimeAndAWipeGivesItsReveal) {
    media::RenderLayer layer = placed_layer(core::TransitionKind::Slide);
    layer.start = 2;
    // The transition has its own start on the timeline and must be moved along with the layer.
    layer.transition->start = 2;
    layer.keyframes = media::TransformLanes{};
    // Key times count from the clip's start. At 3.0 on the timeline the clip is 1 s old, halfway
    // between its keys: 0.2 + 0.5 × 0.4 = 0.4. The slide ran from 2 to 3 and adds no shift any
    // more.
    layer.keyframes->x = {{0.0, 0.2, true}, {2.0, 0.6, true}};
    const media::LayerState p = *media::layer_state_at(layer, 3.0);
    EXPECT_NEAR(p.x, 0.4, 1e-12) << "past the slide, halfway between the keys";
    EXPECT_EQ(p.motion.dx, 0.0);

    layer = placed_layer(core::TransitionKind::Wipe);
    const media::LayerState wipe = *media::layer_state_at(layer, 0.5);
    // A wipe uncovers the picture in place: x stays at 0.6, and halfway the revealed part ends
    // somewhere inside the frame.
    EXPECT_EQ(wipe.reveal, media::reveal_rect(wipe.motion));
    EXPECT_GT(wipe.reveal.x1, 0.0f);
    EXPECT_LT(wipe.reveal.x1, 1.0f);
    EXPECT_NEAR(wipe.x, 0.6, 1e-12);
}

TEST(FrameBandsOutside, TheFourBandsInOrderAndOnlyThoseLeft) {
    using Band = std::array<float, 4>;
    // Boxes and bands are left, top, right, bottom. The bands come as top, bottom, left, right,
    // where the side ones span just the height of the box, so that no two overlap. Around
    // 10,10,20,20 the left band is therefore 0,10,10,20. A band with no area is left out, so a box
    // covering the frame gives none.
    struct Case {
        Band box;
        std::vector<Band> bands;
    };
    const Case cases[] = {
        {{0, 0, 100, 100}, {}},
        {{-5, -5, 120, 130}, {}},
        {{10, 10, 20, 20},
         {{0, 0, 100, 10}, {0, 20, 100, 100}, {0, 10, 10, 20}, {20, 10, 100, 20}}},
        // Partly outside: held to the area first.
        {{-10, 50, 40, 150}, {{0, 0, 100, 50}, {40, 50, 100, 100}}},
        // Turned inside out: an empty box at its first corner, so no side bands.
        {{60, 60, 30, 30}, {{0, 0, 100, 60}, {0, 60, 100, 100}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frame_bands_outside(c.box, 100, 100), c.bands) << c.box[0] << " " << c.box[1];
    // An area without size has nothing outside the box, so no bands come back.
    EXPECT_TRUE(frame_bands_outside({0, 0, 0, 0}, 0, 0).empty());
}

}  // namespace
}  // namespace tavelin::app
