/*
 * Checks how layers and pictures become the items the stage draws, on plain values without a
 * project or window. stage_layers_at picks the plan's layers that are on at a time and takes their
 * values from a callback; stage_item_boxes pairs layers with pictures and works out scale, bars
 * and merging. Items refer to their layer and picture by index, so the order of both inputs
 * matters.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "brevel/stage_items.h"

namespace tavelin::app {
namespace {

// level0 multiplies into an item's scaled size, and level1 helps decide whether a background
// merges with its clip.
LayerValues values(float size = 1, float level0 = 1, float level1 = 1) {
    LayerValues v;
    v.size = size;
    v.level = {level0, level1};
    return v;
}

StagePicture picture(std::string id, std::array<float, 4> placement = {0, 0, 0, 0}) {
    return {std::move(id), std::make_shared<QImage>(), placement};
}

// A layer is on from its start up to, but not including, its end: at 2.0 a has just ended, b
// begins and c is under way. The plan's order is kept.
TEST(StageLayers, AClipStartingAtThePlayheadIsOnAndOneEndingThereIsOff) {
    std::vector<PlanLayer> plan = {{"a", 0, 2}, {"b", 2, 3}, {"c", 1, 5}};
    auto eval = [](const PlanLayer&, double) { return std::optional<LayerValues>(values()); };
    auto at = stage_layers_at(plan, 2.0, eval);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[0].id, "b");
    EXPECT_EQ(at[1].id, "c");
}

TEST(StageItems, NoRequestedPictureGivesNoItems) {
    std::vector<StageLayer> layers = {{"a", values()}};
    EXPECT_TRUE(stage_item_boxes(layers, {picture("a")}, false, 100, 100).empty());
}

TEST(StageItems, PicturesAreFoundByIdThenWithoutOutThenByPositionWhenCountsMatch) {
    std::vector<StageLayer> layers = {{"x", values()}, {"a:out", values(2)}, {"b", values(3)}};
    // "b" has no picture of its own; with three layers and two pictures it gets none.
    auto items = stage_item_boxes(layers, {picture("x"), picture("a")}, true, 100, 100);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].scaled_size, 2);
    // Each item says which layer and which picture it was made of, for the stage to draw.
    EXPECT_EQ(items[1].layer, 1u);
    EXPECT_EQ(items[1].picture, 1u);
    // With equal counts a layer without its own picture takes the one at its position.
    items = stage_item_boxes(layers, {picture("zzz"), picture("x"), picture("a")}, true, 100, 100);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].picture, 1u) << "by id first";
    EXPECT_EQ(items[1].picture, 2u);
    EXPECT_EQ(items[2].scaled_size, 3);
    EXPECT_EQ(items[2].layer, 2u);
    // The layer b falls back to index 2, the picture a:out already took, so one picture can serve
    // two items.
    EXPECT_EQ(items[2].picture, 2u);
}

TEST(StageItems, CinematicBarsAddTheirInsetToTheDrawingValue) {
    // Size 0.5 times level 2 makes a scaled size of 1. The bars add a quarter to the given inset:
    // 0.25 + 0.25 = 0.5.
    LayerValues v = values(0.5f, 2);
    v.bars_kind = 2;  // 2.0 : 1
    v.bars_amount = 1;
    v.inset_value = 0.25;
    // A 100 x 100 frame: bars of (100 - 50) / 2 each, a quarter of the height.
    auto items = stage_item_boxes({{"a", v}}, {picture("a")}, true, 100, 100);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_DOUBLE_EQ(items[0].values.inset_value, 0.5);
    EXPECT_FLOAT_EQ(items[0].bars_offset, 0.25f);
    EXPECT_EQ(items[0].scaled_size, 1.0f);
    // Kinds 0 and 5 add no bars, so the inset keeps its given 0.25.
    for (uint8_t kind : {0, 5}) {
        v.bars_kind = kind;
        EXPECT_EQ(
            stage_item_boxes({{"a", v}}, {picture("a")}, true, 100, 100)[0].values.inset_value,
            0.25);
    }
    v.bars_kind = 1;
    v.size = 0;  // nothing to bar
    EXPECT_EQ(stage_item_boxes({{"a", v}}, {picture("a")}, true, 100, 100)[0].values.inset_value,
              0.25);
}

TEST(StageItems, ItemsCarryTheirBlendAndRepeatsToThePreview) {
    LayerValues screen = values();
    screen.blend = 1;
    screen.repeats = {{0.01, 0.0}, {-0.01, 0.02}};
    auto items = stage_item_boxes({{"a", values()}, {"b", screen}}, {picture("a"), picture("b")},
                                  true, 100, 100);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].blend, 0);
    EXPECT_TRUE(items[0].repeats.empty());
    EXPECT_EQ(items[1].blend, 1);
    EXPECT_EQ(items[1].repeats, screen.repeats);
    EXPECT_EQ(items[1].bars_offset, 0.0f);
}

TEST(StageItems, ABackgroundMergesOnlyDirectlyBeforeItsOwnClipWithMatchingPlacement) {
    // Placements match within a tolerance: numbers 0.2 apart still merge, while the case with one
    // number a whole unit off does not.
    const std::array<float, 4> square{10, 10, 10.2f, 10.2f};
    struct Case {
        std::vector<StageLayer> layers;
        std::array<float, 4> placement;
        bool merged;
    };
    // The first row merges; each later row breaks one condition: another clip's id, a layer in
    // between, a background with level1 at 1, a clip with level0 below 1, and placements that
    // differ or are NaN.
    const Case cases[] = {
        {{{"c:bg", values(1, 1, 0.5f)}, {"c", values(1, 1, 1)}}, square, true},
        {{{"c:bg", values(1, 1, 0.5f)}, {"d", values(1, 1, 1)}}, square, false},
        {{{"c:bg", values(1, 1, 0.5f)}, {"x", values()}, {"c", values()}}, square, false},
        {{{"c:bg", values(1, 1, 1.0f)}, {"c", values(1, 1, 1)}}, square, false},
        {{{"c:bg", values(1, 1, 0.5f)}, {"c", values(1, 0.5f, 1)}}, square, false},
        {{{"c:bg", values(1, 1, 0.5f)}, {"c", values(1, 1, 1)}}, {10, 10, 11, 10}, false},
        {{{"c:bg", values(1, 1, 0.5f)}, {"c", values(1, 1, 1)}}, {NAN, NAN, NAN, NAN}, false},
    };
    for (const auto& c : cases) {
        std::vector<StagePicture> pics;
        for (const auto& l : c.layers) pics.push_back(picture(l.id, c.placement));
        auto items = stage_item_boxes(c.layers, pics, true, 100, 100);
        // A merged background is marked but keeps its item, so items and layers stay equal in
        // number.
        ASSERT_EQ(items.size(), c.layers.size());
        EXPECT_EQ(items[0].merged, c.merged) << c.layers[1].id;
    }
}

}  // namespace
}  // namespace tavelin::app
