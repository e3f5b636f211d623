#pragma once
// The stage's state, held by the view (Brevel::stage): what it keeps between renders.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "brevel/blend_preview.h"
#include "brevel/snapshot.h"
#include "tavelin/core/project/project.h"
#include "text/title_layer.h"
#include "ui/geometry.h"
#include "ui/image.h"

namespace tavelin::app {

struct StageEvaluation;

enum class ZoomBoxMode : std::uint8_t { Off, NewZoom, Redraw };

enum class StageDragKind : std::uint8_t {
    Move,
    CornerScale,
    Rotate,
    MaskMove,
    MaskCorner,
    GraphicCorner,
    GraphicEdge,
    LineEnd,
    LineBend,
};

struct StageDrag {
    std::string clip_id;
    // The undo step of the release, and the dragged clips as they were at the press: each
    // move starts them again from there and leaves the rest of the project alone.
    ProjectSnapshot snapshot;
    std::map<std::string, core::Clip> base;
    std::vector<std::pair<std::string, core::Transform>> others;
    StageDragKind kind = StageDragKind::Move;
    std::uint8_t second = 0;
    std::uint8_t index = 0;
    ui::Point press;
    core::Transform start;
    std::array<float, 4> mask_start{0.5f, 0.5f, 0.5f, 0.5f};
    float text_size = 0;
    bool moved = false;
};

struct StageTextCache {
    std::optional<std::vector<TitleLayer>> layers;  // compared by text_render_key_eq
    std::uint32_t width = 0, height = 0;
    std::shared_ptr<const ui::Picture> image;
};

// What the stage keeps between renders: its measured sizes, the drag or zoom box in
// progress, the picture of its titles. Never saved.
struct StageState {
    // The stage column's size as last painted; (0, 0) until then.
    std::pair<float, float> stage_area{0.0f, 0.0f};
    // The frame's top-left corner in window px as last painted.
    ui::Point stage_origin{};
    bool stage_hovered = false;
    std::optional<StageDrag> stage_drag;
    bool centre_guide_x = false;
    bool centre_guide_y = false;
    ZoomBoxMode zoom_box_mode = ZoomBoxMode::Off;
    // The zoom section's strength for the next slow zoom.
    double slow_zoom_amount = 1.2;
    // The zoom a Redraw aims again.
    std::string zoom_redraw_id;
    bool zoom_box_dragging = false;
    ui::Point zoom_box_start{}, zoom_box_end{};
    StageTextCache stage_text_cache;
    BlendPreviewCache blend_preview;
    // Pictures no longer shown, released from the windows by the next stage render.
    std::vector<std::shared_ptr<const ui::Picture>> images_to_release;
    // The stage column's window bounds as last painted, which the pointer handlers test against.
    std::optional<ui::Rect> stage_bounds;
    bool pointer_over_stage = false;
    // The stage at the playhead as last worked out, with the plan it came from.
    std::shared_ptr<const StageEvaluation> evaluation;
};

}  // namespace tavelin::app
