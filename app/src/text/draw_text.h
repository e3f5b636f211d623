#pragma once
// A frame's titles, captions, graphics, lines and paper drawn into a canvas of premultiplied
// BGRA bytes. Texts go through the renderer's cache of drawn texts, so a text that stays the
// same costs one blend of its cropped picture. Safe on several threads with one renderer.
#include <cstdint>
#include <span>
#include <vector>

#include "text/sprite_cache.h"
#include "text/text_renderer.h"
#include "text/title_layer.h"

namespace tavelin::app {

void draw_text_element(const TextRenderer& renderer, std::span<std::uint8_t> canvas,
                       std::size_t canvas_length, std::uint32_t W, std::uint32_t H,
                       const std::vector<TitleLayer>& layers);

// A new W × H picture of the layers, BGRA with straight alpha; empty when a side is 0.
std::vector<std::uint8_t> render_text_layers_image(const TextRenderer& renderer, std::uint32_t W,
                                                   std::uint32_t H,
                                                   const std::vector<TitleLayer>& layers);

// The text of one layer cropped to its painted pixels.
TextSprite render_text_sprite(const TextRenderer& renderer, std::uint32_t W, std::uint32_t H,
                              const TitleLayer& layer);

// A warm paper sheet over the whole canvas.
void draw_paper_background(std::span<std::uint8_t> canvas, std::size_t canvas_length,
                           std::uint32_t W, std::uint32_t H, float opacity);

}  // namespace tavelin::app
