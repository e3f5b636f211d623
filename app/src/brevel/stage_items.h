#pragma once
// The items the stage draws at the playhead: each layer on screen paired with the preview
// picture that arrived for it. The window draws this list, the blend preview composes it and
// the automation port counts it.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QImage;

namespace tavelin::app {

// One entry of the render plan: a clip's id, or that id followed by ":bg" (its background
// layer) or ":out" (its outgoing copy during a transition).
struct PlanLayer {
    std::string id;
    double start = 0;
    double duration = 0;
};

// What the stage reads of a layer's state evaluated at a time.
struct LayerValues {
    float size = 0;
    std::array<float, 2> level{0, 0};
    uint8_t bars_kind = 0;
    float bars_amount = 0;
    // The drawing value that takes the cinematic bars' inset.
    double inset_value = 0;
    uint8_t flags = 0;
    // 0 normal, then screen, multiply, overlay, add, darken, soft light.
    uint8_t blend = 0;
    // Copies drawn at these offsets (fractions of the frame) and averaged.
    std::vector<std::pair<double, double>> repeats;
};

struct StageLayer {
    std::string id;
    LayerValues values;
};

struct StagePicture {
    std::string layer_id;
    std::shared_ptr<const QImage> image;
    std::array<float, 4> placement{0, 0, 0, 0};
};

struct StageItem {
    // The layer's size value times its first level value.
    float scaled_size = 0;
    // The bars' ratio: 0 none, then "2.39", "2.00", "1.85", "4:3".
    uint8_t bars_kind = 0;
    // One bar's height as a share of the frame height.
    float bars_offset = 0;
    uint8_t blend = 0;
    std::vector<std::pair<double, double>> repeats;
    std::shared_ptr<const QImage> image;
    std::array<float, 4> placement{0, 0, 0, 0};
    LayerValues values;
    // A background drawn together with the item after it (its own clip).
    bool merged = false;
    uint8_t flags = 0;
    // Where the item came from: its layer's and its picture's places in the lists given.
    std::size_t layer = 0;
    std::size_t picture = 0;
};

// The layers on screen at t (start included, end excluded), evaluated, in plan order.
std::vector<StageLayer> stage_layers_at(
    const std::vector<PlanLayer>& plan, double t,
    const std::function<std::optional<LayerValues>(const PlanLayer&, double)>& evaluate);

// The stage's items; empty while no stage picture is asked for. frame_w and frame_h are the
// project frame's size on the stage.
std::vector<StageItem> stage_item_boxes(const std::vector<StageLayer>& layers,
                                        const std::vector<StagePicture>& pictures,
                                        bool picture_requested, float frame_w, float frame_h);

}  // namespace tavelin::app
