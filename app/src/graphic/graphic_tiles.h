#pragma once
// The Infographic drawer's pieces: a gallery tile that adds or is dragged onto the preview, a
// layout card that adds a whole layout, the chip that follows the pointer while dragging, the
// category chips and the walk that lays out one category's tiles.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "brevel/brevel.h"
#include "graphic/graphic_gallery.h"
#include "ui/image.h"
#include "ui/ui.h"

namespace tavelin::app {

// What a dragged gallery tile carries.
struct DraggedGraphic {
    std::string name;
    std::string label;
    ui::AnyElement render(ui::Window& window) const;
};

using GalleryPictures = std::map<std::string, std::shared_ptr<const ui::Picture>, std::less<>>;

ui::Box gfx_add_tile(const GalleryEntry& entry, std::shared_ptr<const ui::Picture> picture,
                     ui::Ctx<Brevel>& cx);
ui::Box gfx_template_card(bool tall, core::DiagramKind kind,
                          std::shared_ptr<const ui::Picture> picture, ui::Ctx<Brevel>& cx);
// A tile let go over the stage: its sample where it was let go, as fractions of the frame;
// nothing outside the frame.
void drop_graphic_on_stage(Brevel& b, const DraggedGraphic& dragged, ui::Point window_p);

// The chip of a category; its click makes it the view's graphics tab.
ui::Box graphics_tab(GraphicGroup group, bool current, ui::Ctx<Brevel>& cx);
// The tiles of the gallery entries of one group, in gallery order, with their pictures.
std::vector<ui::Box> graphic_tile_for_group(GraphicGroup group, const GalleryPictures& pictures,
                                            ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
