#pragma once
// One output frame composed from the layers visible at its time: each layer's picture brought
// into shape (crop, steadying, key, colour, effects, masks, bubble, mirror, transition, turn,
// size, blur) and drawn at its place with its opacity and blend mode.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <variant>
#include <vector>

#include "tavelin/media/frame.h"
#include "tavelin/media/frame_ops.h"
#include "tavelin/media/frame_plan.h"
#include "tavelin/media/render_layer.h"
#include "tavelin/media/scale_frame.h"

struct AVFrame;

namespace tavelin::media {

// A decoded frame shared with the decoder, still to be converted.
struct DecodedPicture {
    std::shared_ptr<const AVFrame> frame;
    std::int32_t rotation = 0;
    double time = 0.0;
    CropRectF rect;  // the part to convert, fractions of the frame
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// A picture the item owns, a shared still, or a decoded video frame.
using LayerPicture = std::variant<BgraFrame, std::shared_ptr<const BgraFrame>, DecodedPicture>;

struct LayerFrame {
    LayerPicture picture;
    FramePlan plan;
    std::size_t layer = 0;      // index into the RenderLayer list
    std::uint32_t divisor = 1;  // 1, 2, 4 or 8: decoded at 1/divisor of its size
    // The source's pixel format carries alpha, so opacity has to be looked at.
    bool source_alpha = false;
};

using SpareCanvases = std::vector<std::vector<std::uint8_t>>;
using ScalerCache = std::map<std::size_t, ScalerSet>;
// Titles, captions and graphics: canvas pixels, width, height, frame time.
using DrawCallback =
    std::function<void(std::span<std::uint8_t>, std::uint32_t, std::uint32_t, double)>;

struct Canvas {
    BgraFrame picture;
    bool painted = false;
};

BgraFrame compose_layers(const std::vector<RenderLayer>& layers, std::vector<LayerFrame>& items,
                         double t, std::uint32_t width, std::uint32_t height,
                         const DrawCallback& draw, SpareCanvases& spares, ScalerCache& scalers);

// `covered`: canvas pixels that an opaque layer drawn next will cover. When this layer is the
// canvas's first and fills it, those pixels may be left transparent black.
void compose_frame(const std::vector<RenderLayer>& layers, LayerFrame& item, std::uint32_t width,
                   std::uint32_t height, double t, Canvas& canvas, SpareCanvases& spares,
                   ScalerCache& scalers, const PixelWindow* covered = nullptr);

// Draws the picture centred at (cx, cy) canvas pixels, only inside the reveal rectangle.
void draw_layer(std::span<std::uint8_t> canvas, std::uint32_t width, std::uint32_t height,
                const BgraFrame& picture, const RevealRect& reveal, double cx, double cy,
                float alpha, BlendMode mode);

struct Offset {
    double dx = 0.0;  // fractions of the frame
    double dy = 0.0;
};

std::vector<Offset> motion_blur_offsets(const RenderLayer& layer, double t, std::uint32_t width,
                                        std::uint32_t height);

// The mean of the layer drawn at each offset over the canvas as it was before it.
void draw_layer_motion_blurred(std::span<std::uint8_t> canvas, std::uint32_t width,
                               std::uint32_t height, const BgraFrame& picture,
                               const RevealRect& reveal, double cx, double cy, float alpha,
                               BlendMode mode, const std::vector<Offset>& offsets);

std::uint8_t blend_channel(BlendMode mode, std::uint8_t canvas, std::uint8_t picture);

}  // namespace tavelin::media
