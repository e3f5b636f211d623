#pragma once
// The graphics', diagrams' and infographics' state, held by the view (Brevel::graphic).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "graphic/infographic_editor.h"

namespace tavelin::ui {
struct Picture;
}

namespace tavelin::app {

// The seven card pictures the Infographic drawer shows, drawn once per orientation of the
// project's frame.
struct LayoutThumbnails {
    bool tall = false;
    std::vector<std::shared_ptr<const ui::Picture>> pictures;
    // How many pictures were drawn while the view lived.
    std::size_t drawn = 0;
};

struct GraphicState {
    // The Infographic drawer's category: 0 shapes … 4 templates.
    std::uint8_t graphics_tab = 0;
    // None while no infographic is selected or before the first refresh.
    std::optional<InfographicEditor> infographic_editor;
    // A double click on an infographic on the stage: the next refresh gives its first field
    // the keys.
    bool infographic_focus_wanted = false;
    LayoutThumbnails layout_thumbnails;
};

}  // namespace tavelin::app
