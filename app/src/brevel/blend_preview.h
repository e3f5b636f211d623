#pragma once
// The stage's one composed picture for items that blend with what lies under them or are
// drawn several times at small offsets: the window can only lay pictures over each other.
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "tavelin/core/records/look.h"
#include "tavelin/media/render_layer.h"
#include "tavelin/media/transition.h"
#include "ui/executor.h"
#include "ui/image.h"

namespace tavelin::app {

struct StageBars {
    core::FilmBarRatio ratio = core::FilmBarRatio::Classic;
    float strength = 0;
    bool operator==(const StageBars&) const = default;
};

// One picture on the stage: its centre as fractions of the frame, its displayed size in px.
struct StageBlendItem {
    std::shared_ptr<const ui::Picture> picture;
    float cx = 0.5f, cy = 0.5f;
    float w = 0, h = 0;
    float opacity = 1;
    media::BlendMode blend = media::BlendMode::Normal;
    // Copies drawn at these offsets (fractions of the frame) and averaged.
    std::vector<std::pair<double, double>> repeats;
    std::optional<StageBars> bars;
    // The part of the frame it shows in (a wipe, a crop region), as fractions.
    media::RevealRect region;
};

// The picture's box in displayed frame px.
struct CompositeLayer {
    std::shared_ptr<const ui::Picture> picture;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float opacity = 1;
    media::BlendMode blend = media::BlendMode::Normal;
    std::vector<std::pair<double, double>> repeats;
    std::optional<StageBars> bars;
    // Fractions of the canvas; the layer is drawn only inside.
    media::RevealRect region;
};

CompositeLayer stage_item_to_composite_layer(const StageBlendItem& item, float W, float H);

// The composed size for a frame shown at W × H on a screen of `scale` device px per px: the
// long side as shown in device px, kept within 540..960.
std::pair<std::uint32_t, std::uint32_t> blend_preview_size(float W, float H, double scale);

// The size a layer's picture is drawn at for the scales from its box's px to the canvas's:
// rounded, at least 1 × 1, and never more than 64,000,000 pixels.
std::pair<std::uint32_t, std::uint32_t> blend_layer_target(const CompositeLayer& layer, float sx,
                                                           float sy);

// Opaque black, then each layer drawn in its box scaled to width × height within its region
// (the first with the normal blend whatever its own), its copies averaged, its bars over the
// whole. A layer without pixels is left out. Straight BGRA.
std::shared_ptr<const ui::Picture> compose_blend_preview(const std::vector<CompositeLayer>& layers,
                                                         std::uint32_t width, std::uint32_t height,
                                                         float W, float H);

struct BlendPreviewCache {
    std::uint64_t key = 0;
    std::shared_ptr<const ui::Picture> picture;
    // Held so that a source's id can't come back on another picture while the key names it.
    std::vector<std::shared_ptr<const ui::Picture>> sources;
    // A composite is being made off the window's thread; the handle drops it with the view.
    bool composing = false;
    ui::TaskHandle job;
};

// What one composite is made from: the layers, its size, the frame's shown size and the key
// of them all.
struct BlendPreviewWork {
    std::uint64_t key = 0;
    std::vector<CompositeLayer> layers;
    std::uint32_t width = 0, height = 0;
    float W = 0, H = 0;
};

// None when no item blends or repeats: the stage draws them one by one.
std::optional<BlendPreviewWork> blend_preview_work(const std::vector<StageBlendItem>& items,
                                                   float W, float H, double scale);

// Puts the composite in the cache under the work's key; the one it replaces goes to `retired`.
void keep_blend_preview(BlendPreviewCache& cache, const BlendPreviewWork& work,
                        std::shared_ptr<const ui::Picture> picture,
                        std::vector<std::shared_ptr<const ui::Picture>>& retired);

class Brevel;

// The stage's items as render_blend_preview gives them, with the composite made off the
// window's thread: while it is being made the last one stands, and before the first the items
// come back as they are.
std::vector<StageBlendItem> stage_blend_preview(Brevel& view, std::vector<StageBlendItem> items,
                                                float W, float H);

// The items as the stage should draw them: unchanged when none blends or repeats, else one
// composed picture over the whole frame, made again only when an item changed. A replaced
// picture goes to `retired` for the window to release.
std::vector<StageBlendItem> render_blend_preview(
    std::vector<StageBlendItem> items, float W, float H, double scale, BlendPreviewCache& cache,
    std::vector<std::shared_ptr<const ui::Picture>>& retired);

class Brevel;

// The stage's items as render_blend_preview gives them, with the composite made off the
// window's thread: while it is being made the last one stands, and before the first the items
// come back as they are.
std::vector<StageBlendItem> stage_blend_preview(Brevel& view, std::vector<StageBlendItem> items,
                                                float W, float H);

}  // namespace tavelin::app
