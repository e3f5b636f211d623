#pragma once
// The left rail's Infographic drawer: the category chips, the gallery tiles of the chosen
// category with their thumbnails, and the layout cards under "Templates".
#include <cstddef>
#include <memory>

#include "brevel/brevel.h"
#include "input/text_input_view.h"
#include "tavelin/core/project/frame_shape.h"
#include "ui/image.h"
#include "ui/ui.h"

namespace tavelin::app {

// The drawer; its search field is made the first time it is drawn for a view.
ui::Box render_infographic_drawer(Brevel& view, ui::Ctx<Brevel>& cx);
// The drawer's search field once drawn; none before.
ui::Entity<TextInputView>* infographic_search(Brevel& view);
// How many gallery thumbnails were made for the view: they are made again only for a new
// frame shape.
std::size_t gallery_thumbnails_drawn(const Brevel& view);

// A gallery entry's sample for the frame shape, fitted into 124.8 × 78.4 px in the middle of
// a 160 × 112 picture on the tile colour, reduced to 80 × 56. None for an unknown name.
std::shared_ptr<const ui::Picture> gallery_thumbnail(const TextRenderer& renderer,
                                                     std::string_view name,
                                                     const core::Aspect& aspect);

}  // namespace tavelin::app
