#pragma once
// The infographic editor panel of the Infographic drawer, and the pictures of its layout cards.
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "brevel/brevel.h"
#include "graphic/infographic_editor.h"
#include "graphic/state.h"
#include "tavelin/core/project/frame_shape.h"
#include "ui/image.h"
#include "ui/ui.h"

namespace tavelin::app {

ui::Box infographic_section_heading(std::string text);
// "Box 1" or "Arrow 1" beside the field's text area.
ui::Box infographic_word_row(const InfographicField& field, ui::Ctx<Brevel>& cx);

// Each kind's default diagram fully in at 7.5 s, drawn at twice the size on black for the
// aspect and reduced to width × height.
std::vector<std::shared_ptr<const ui::Picture>> infographic_layout_thumbnails(
    std::span<const core::DiagramKind> kinds, std::uint32_t width, std::uint32_t height,
    const core::Aspect& aspect, const TextRenderer& renderer);

// The panel while an infographic is selected and its editor made; none otherwise.
std::optional<ui::Box> render_infographic_editor(Brevel& b, ui::Ctx<Brevel>& cx);

// The view's card pictures, drawn again when the frame's orientation changed.
const LayoutThumbnails& layout_thumbnails_of(Brevel& view);

}  // namespace tavelin::app
