#pragma once
// A screen recording's pointer and click effects drawn over one of its pictures: the
// spotlight around a click, the glow around the pointer, click rings and the arrow itself.
#include <cstdint>

#include "tavelin/core/motion/cursor_overlay.h"
#include "tavelin/core/project/transform.h"
#include "tavelin/core/records/cursor_fx.h"
#include "tavelin/media/frame.h"

namespace tavelin::media {

// (x, y) place the picture's top-left pixel in a w x h reference area that shows the clip's
// whole cropped picture; crop is the part of the recorded screen cut from each side.
void draw_cursor_overlay(BgraFrame& picture, std::uint32_t x, std::uint32_t y, std::uint32_t w,
                         std::uint32_t h, const core::Crop& crop, const core::CursorFx& fx,
                         const core::CursorOverlay& overlay);

// The overlay of the track at time t, drawn.
void overlay_cursor(BgraFrame& picture, std::uint32_t x, std::uint32_t y, std::uint32_t w,
                    std::uint32_t h, const core::Crop& crop, double t,
                    const core::CursorOverlaySource& source);

double cursor_size_factor(core::CursorSize size);

// Sizes in reference pixels for a reference area w wide showing the cropped screen.
struct CursorGeometry {
    double screen_width = 0.0;  // of the whole recorded screen
    double arrow = 0.0;         // height of the pointer arrow
    double glow = 0.0;          // radius of the highlight
    double ring = 0.0;          // thickness of a click ring
};

CursorGeometry cursor_geometry(std::uint32_t w, const core::Crop& crop, core::CursorSize size);

}  // namespace tavelin::media
