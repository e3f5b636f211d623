#pragma once
// The export's drawing of titles, captions and graphics over every frame: it owns a copy of
// the project and the export's own renderer, built once with the settings.
#include <memory>

#include "tavelin/core/project/project.h"
#include "tavelin/media/compositor.h"

namespace tavelin::app {

class TextRenderer;

// Whether the project has anything the callback would draw: a text clip with words or a
// graphic, or a caption with words. Without one a plain frame passes untouched.
bool project_has_texts(const core::Project& project);

media::DrawCallback draw_export_texts(std::shared_ptr<const core::Project> project,
                                      std::shared_ptr<const TextRenderer> renderer);

}  // namespace tavelin::app
