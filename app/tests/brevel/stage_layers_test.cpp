// What the stage asks the preview engine for at the playhead: every layer of the plan the export
// draws there, copies included, with the values the export's compositor draws it with.
#include <gtest/gtest.h>

#include <algorithm>

#include "brevel/layer_plan.h"
#include "brevel/layers.h"
#include "engine/commands.h"
#include "engine/state.h"
#include "stage_fixture.h"
#include "tavelin/core/edit/compound.h"
#include "tavelin/core/edit/framing.h"
#include "tavelin/media/effect_ease.h"
#include "tavelin/media/frame_plan.h"

namespace tavelin::app::test {
namespace {

core::MediaClip& media_of(Brevel& b, const std::string& id) {
    return *b.project.clips.at(id).as<core::MediaClip>();
}

std::vector<std::string> ids_of(const std::vector<PreviewLayer>& layers) {
    std::vector<std::string> out;
    for (const PreviewLayer& l : layers) out.push_back(l.id);
    return out;
}

const PreviewLayer* find(const std::vector<PreviewLayer>& layers, const std::string& id) {
    auto it = std::find_if(layers.begin(), layers.end(),
                           [&](const PreviewLayer& l) { return l.id == id; });
    return it == layers.end() ? nullptr : &*it;
}

// "v" from 0 to 5 s and "w" from 5 to 10 s on the main track, both with a blurred background,
// w coming in over v by a one-second transition of the kind.
void two_with_a_transition(Brevel& b, const char* kind) {
    media_of(b, "v").duration = 5;
    const std::string track = media_of(b, "v").track_id;
    core::MediaClip w = media_clip("w", track, 5, 5);
    w.source_in = 2;
    w.transition_in =
        core::Json::parse(std::string(R"({"kind": ")") + kind + R"(", "duration": 1.0})");
    b.project.clips.emplace("w", core::Clip(std::move(w)));
    for (const char* id : {"v", "w"}) (void)b.project.clips.at(id).set_extra("blurFill", true);
}

TEST(StageLayers, EveryPlanLayerOnScreenIsAskedForCopiesIncludedUnderTheirOwnIds) {
    StageView s;
    two_with_a_transition(s.b, "dissolve");
    struct Case {
        double t;
        std::vector<std::string> ids;
    };
    for (const Case& c : {Case{4.0, {"v:bg", "v"}}, Case{5.5, {"v:out:bg", "v:out", "w:bg", "w"}},
                          Case{6.0, {"w:bg", "w"}}}) {
        s.b.playhead = c.t;
        EXPECT_EQ(ids_of(stage_preview_layers(s.b)), c.ids) << c.t;
    }
    s.b.playhead = 5.5;
    const auto layers = stage_preview_layers(s.b);
    const PreviewLayer* held = find(layers, "v:out");
    const PreviewLayer* fill = find(layers, "w:bg");
    const PreviewLayer* in = find(layers, "w");
    ASSERT_TRUE(held && fill && in);
    // The clip left goes on from where it ended; the one coming in plays from its in-point.
    EXPECT_DOUBLE_EQ(held->source_time, 5.5);
    EXPECT_DOUBLE_EQ(in->source_time, 2.5);
    // Every side carries the transition's state at the playhead, as the export works it out.
    const LayerPlan plan = build_render_layers(s.b.project);
    int sides = 0;
    for (const LayerItem& item : plan) {
        const std::string id =
            stage_layer_element_id(item.clip_id, item.is_outgoing, item.is_fill_backdrop);
        const PreviewLayer* l = find(layers, id);
        if (!l || !item.layer.transition) continue;
        const media::TransitionState want = media::transition_state_at(*item.layer.transition, 5.5);
        EXPECT_EQ(l->transition.fade, want.fade) << id;
        EXPECT_EQ(l->transition.dx, want.dx) << id;
        EXPECT_DOUBLE_EQ(l->source_time, media::source_time_for_export(item.layer, 5.5)) << id;
        ++sides;
    }
    EXPECT_EQ(sides, 4);
    EXPECT_LT(find(layers, "w")->transition.fade, 1.0f);
    // The fill is the clip blurred and darkened; the clip itself is neither.
    EXPECT_GT(fill->blur, 0.0f);
    EXPECT_EQ(in->blur, 0.0f);
    EXPECT_LT(fill->look.exposure, in->look.exposure);
}

TEST(StageLayers, TheStageBoxesAndTheOpacityComeFromTheLayerItsPictureIs) {
    StageView s;
    two_with_a_transition(s.b, "slide");
    media_of(s.b, "w").transform.opacity = 0.5;
    s.b.playhead = 5.5;
    const auto layers = stage_layers_at_playhead(s.b);
    ASSERT_EQ(layers.size(), 4u);
    const LayerPlan plan = build_render_layers(s.b.project);
    for (const StageMediaLayer& l : layers) {
        auto item = std::find_if(plan.begin(), plan.end(), [&](const LayerItem& i) {
            return stage_layer_element_id(i.clip_id, i.is_outgoing, i.is_fill_backdrop) ==
                   l.element_id;
        });
        ASSERT_NE(item, plan.end()) << l.element_id;
        const auto state = media::layer_state_at(item->layer, 5.5);
        ASSERT_TRUE(state);
        EXPECT_DOUBLE_EQ(l.transform.opacity, state->opacity) << l.element_id;
        EXPECT_FLOAT_EQ(l.box.cx, float(state->x) * 960) << l.element_id;
        EXPECT_FLOAT_EQ(l.box.cy, float(state->y) * 540) << l.element_id;
    }
    // The fill, larger than the frame, slides in with its clip.
    EXPECT_EQ(layers[2].element_id, "w:bg");
    EXPECT_GT(layers[2].box.w, 960);
    EXPECT_FLOAT_EQ(layers[2].box.cx, layers[3].box.cx);
    EXPECT_NE(layers[3].box.cx, 480);
    EXPECT_NE(layers[1].box.cx, 480);
    EXPECT_LT(layers[3].transform.opacity, 0.5 + 1e-9);
    // Only the clips themselves are boxes to press: the one leaving ended at the cut.
    const auto boxes = preview_layer_boxes(s.b);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].id, "w");
}

TEST(StageLayers, TheClipsOwnValuesReachTheEngineAsTheExportUsesThem) {
    StageView s;
    core::Clip& clip = s.b.project.clips.at("v");
    (void)clip.set_extra("flipH", true);
    media_of(s.b, "v").crop.left = 0.2;
    (void)clip.set_extra("fadeToBlack", 4.0);
    (void)clip.set_extra("steady", core::Json::parse(R"({"zoom": 1.2})"));
    clip.set_keyframe("steadyX", 0.0, 0.01);
    clip.set_keyframe("steadyX", 10.0, 0.03);
    clip.set_keyframe("steadyY", 0.0, -0.01);
    core::Mask more;
    more.x = 0.7f;
    (void)clip.set_extra("moreMasks", core::Json::array({core::json::to_value(more)}));
    clip.set_keyframe("maskX1", 0.0, 0.7);
    clip.set_keyframe("maskX1", 10.0, 0.7);
    (void)clip.set_extra("bubble", core::Json::object());
    media_of(s.b, "v").transform.opacity = 0.5;
    s.b.playhead = 8.0;

    const auto layers = stage_layers_at_playhead(s.b);
    ASSERT_EQ(layers.size(), 1u);
    const StageMediaLayer& l = layers[0];
    const PreviewLayer& p = l.preview;
    EXPECT_TRUE(p.flip);
    // Mirrored, the crop's sides change places, as the export cuts it.
    EXPECT_DOUBLE_EQ(p.crop.right, 0.2);
    EXPECT_DOUBLE_EQ(p.crop.left, 0.0);
    // Half opacity, and half-way into a four-second fade to black.
    EXPECT_NEAR(l.transform.opacity, 0.25, 1e-6);
    ASSERT_TRUE(p.steady);
    EXPECT_NEAR(p.steady->x, 0.026, 1e-9);
    EXPECT_DOUBLE_EQ(p.steady->zoom, 1.2);
    ASSERT_EQ(p.extra_masks.size(), 1u);
    EXPECT_FLOAT_EQ(p.extra_masks[0].x, 0.7f);
    ASSERT_TRUE(p.bubble);
    EXPECT_NE(*p.bubble, media::BubbleShape::Off);
}

// Finding the person in every picture is too slow to play: while playing the engine keeps the
// clip's person map and makes it again a few times a second; paused, each picture gets its own.
TEST(StageLayers, APersonMaskKeepsItsMapBetweenPicturesOnlyWhilePlaying) {
    struct Case {
        const char* mask;
        bool playing;
        bool kept;
    };
    for (const Case& c : {Case{R"({"shape": "person", "effect": "blur"})", true, true},
                          Case{R"({"shape": "person", "effect": "blur"})", false, false},
                          Case{R"({"shape": "rect", "effect": "blur"})", true, false}}) {
        StageView s;
        (void)s.b.project.clips.at("v").set_extra("mask", core::Json::parse(c.mask));
        s.b.playing = c.playing;
        s.b.playhead = 2.0;
        const auto layers = stage_layers_at_playhead(s.b);
        ASSERT_EQ(layers.size(), 1u) << c.mask;
        ASSERT_TRUE(layers[0].preview.mask) << c.mask;
        EXPECT_EQ(layers[0].preview.keep_mask_state, c.kept) << c.mask << " " << c.playing;
    }
}

TEST(StageLayers, AnAdjustmentLayerAboveActsOnEveryPictureUnderItWhileItRuns) {
    StageView s;
    core::ensure_adjustment_asset(s.b.project);
    const std::string main = media_of(s.b, "v").track_id;
    core::Track upper = core::Track::create(core::TrackKind::Video, "Upper");
    core::Track top = core::Track::create(core::TrackKind::Video, "Top");
    s.b.project.tracks.insert(s.b.project.tracks.begin(), {top, upper});
    s.b.project.clips.emplace("u", core::Clip(media_clip("u", upper.id, 0, 10)));
    core::MediaClip adj = media_clip("adj", top.id, 2, 4, std::string(core::kAdjustmentAssetId));
    adj.extra.put("look", core::Json::parse(R"({"filter": "bw", "strength": 1})"));
    s.b.project.clips.emplace("adj", core::Clip(std::move(adj)));
    for (double t : {1.0, 3.0, 6.5}) {
        s.b.playhead = t;
        const auto layers = stage_preview_layers(s.b);
        ASSERT_EQ(ids_of(layers), (std::vector<std::string>{"v", "u"})) << t;
        const bool under = t >= 2 && t < 6;
        const LayerPlan plan = build_render_layers(s.b.project);
        ASSERT_FALSE(plan.empty());
        ASSERT_FALSE(plan[0].layer.adjustments.empty());
        const media::ClipColor& grey = plan[0].layer.adjustments[0]->color;
        for (const PreviewLayer& l : layers) {
            ASSERT_EQ(l.adjustments.size(), under ? 1u : 0u) << l.id << " at " << t;
            if (!under) continue;
            ASSERT_TRUE(l.adjustments[0].color);
            EXPECT_EQ(*l.adjustments[0].color, grey);
            EXPECT_NE(l.adjustments[0].color->look, core::Look{});
        }
    }
}

// The clip "v" packed into a compound clip with a title over it.
std::string compound_with_a_title(Brevel& b) {
    core::Project& p = b.project;
    p.clips.emplace("t", core::Clip(text_clip("t", p, "Inside")));
    auto made = core::make_compound_clip(p, {"v", "t"});
    EXPECT_TRUE(made);
    return made ? *made : std::string();
}

TEST(StageLayers, WhatACompoundClipHoldsIsOnTheStageAndPressesSelectTheCompound) {
    StageView s;
    const std::string compound = compound_with_a_title(s.b);
    ASSERT_FALSE(compound.empty());
    const auto layers = stage_layers_at_playhead(s.b);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_NE(layers[0].id, compound);
    EXPECT_EQ(layers[0].owner, compound);
    EXPECT_EQ(layers[0].preview.source, "/nowhere/a.mp4");
    const auto titles = stage_title_layers(s.b, s.b.playhead);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].text, "Inside");
    // The picture's box and the title's both stand for the compound.
    const auto boxes = preview_layer_boxes(s.b);
    ASSERT_EQ(boxes.size(), 2u);
    for (const LayerBox& box : boxes) EXPECT_EQ(box.id, compound);
    // A press on a corner of the picture, away from the title, selects the compound clip.
    stage_pointer_down(s.b, ui::Point{100 + 40, 50 + 40}, 1, false);
    EXPECT_EQ(s.b.selected_clip, compound);
}

TEST(StageLayers, TheOwnerOfAFlattenedIdIsTheProjectsClipThatHoldsIt) {
    core::Project p = stage_project();
    struct Case {
        const char* id;
        std::optional<std::string> owner;
    };
    for (const Case& c : {Case{"v", "v"}, Case{"v/inner", "v"}, Case{"v/a/b", "v"},
                          Case{"gone/inner", std::nullopt}, Case{"gone", std::nullopt}})
        EXPECT_EQ(stage_owner_of(p, c.id), c.owner) << c.id;
}

TEST(StageLayers, OneRenderWorksTheStageOutOnceAndANewPlayheadAgain) {
    StageView s;
    {
        const LayerPlanRender render(s.b);
        const auto first = stage_evaluation(s.b);
        (void)stage_preview_layers(s.b);
        (void)preview_layer_boxes(s.b);
        (void)stage_shown_layers(s.b);
        (void)show_selection_handles(s.b);
        EXPECT_EQ(stage_evaluation(s.b), first);
        s.b.playhead = 2.0;
        const auto moved = stage_evaluation(s.b);
        EXPECT_NE(moved, first);
        EXPECT_DOUBLE_EQ(moved->key.playhead, 2.0);
    }
    // Outside a render the plan is made afresh, and with it the stage.
    const auto a = stage_evaluation(s.b);
    EXPECT_NE(stage_evaluation(s.b), a);
}

TEST(StageLayers, ThePortListsEveryPictureTheStageDrawsFillsAndOutgoingCopiesIncluded) {
    StageView s;
    two_with_a_transition(s.b, "dissolve");
    s.b.playhead = 5.5;
    const auto layers = stage_preview_layers(s.b);
    s.b.previews->stage_engine->send_render_if_changed(layers);
    PreviewFrame reply{layers, {}};
    for (const PreviewLayer& l : layers) {
        LayerPicture p;
        p.id = l.id;
        p.picture = wrap_picture(media::blank_frame(2, 2));
        p.released = std::make_shared<std::atomic<bool>>(false);
        p.box_width = p.content_width = 2;
        p.box_height = p.content_height = 2;
        reply.pictures.push_back(std::move(p));
    }
    ASSERT_TRUE(on_stage_preview_reply(s.b, std::move(reply), s.f.app));
    const core::Json pictures = stage_pictures_json(s.b);
    ASSERT_EQ(pictures.size(), 4u);
    std::vector<std::string> ids, clips;
    for (const core::Json& p : pictures) {
        ids.push_back(p["id"].get<std::string>());
        clips.push_back(p["clip"].get<std::string>());
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"v:out:bg", "v:out", "w:bg", "w"}));
    EXPECT_EQ(clips, (std::vector<std::string>{"v", "v", "w", "w"}));
    EXPECT_EQ(stage_picture_count(s.b), 4u);
}

TEST(StageLayers, PlaybackAsksAheadForTheHeldCopyAndTheFillOfTheNextTransition) {
    StageView s;
    two_with_a_transition(s.b, "dissolve");
    // Another file for the clip coming in, so both files are asked for.
    core::Asset other = s.b.project.assets.at("asset-1");
    other.id = "asset-2";
    other.src = "/nowhere/b.mp4";
    s.b.project.assets.emplace(other.id, other);
    media_of(s.b, "w").asset_id = "asset-2";
    s.b.playing = true;
    s.b.playhead = 4.0;
    const auto items = stage_prefetch(s.b);
    // The held copy of v is asked for at v's last frame, w at its in-point.
    EXPECT_NE(std::find(items.begin(), items.end(), PrefetchItem{"/nowhere/a.mp4", 5.0}),
              items.end());
    EXPECT_NE(std::find(items.begin(), items.end(), PrefetchItem{"/nowhere/b.mp4", 2.0}),
              items.end());
}

}  // namespace
}  // namespace tavelin::app::test
