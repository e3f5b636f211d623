/*
 * Tells whether a project has words or graphics to draw, and builds the callback that draws them
 * over an export frame. The callback holds shared ownership of the project and the renderer, so
 * both live as long as it does. For a frame it gathers the layers showing at time t and hands them
 * to draw_text_element, which changes the canvas in place.
 */
#include "text/export_texts.h"

#include <algorithm>

#include "graphic/title_layers.h"
#include "tavelin/core/records/text_style.h"
#include "text/draw_text.h"

namespace tavelin::app {

bool project_has_texts(const core::Project& project) {
    return std::any_of(project.clips.begin(), project.clips.end(), [](const auto& entry) {
        const core::Clip& c = entry.second;
        if (const auto* text = c.template as<core::TextClip>()) {
            // A sheet, a line, a shape or a diagram draws without any words.
            if (!text->text.empty() || (text->style.is_object() && text->style.contains("diagram")))
                return true;
            // The style is merged over the defaults only for a clip with neither words nor a
            // diagram, after the cheaper tests have failed.
            const core::TextStyle s =
                core::clip_text_style(text->style, core::default_text_style());
            return s.paper || s.graphic.has_value() || s.line.has_value();
        }
        const auto* caption = c.template as<core::CaptionClip>();
        return caption && !caption->words.empty();
    });
}

media::DrawCallback draw_export_texts(std::shared_ptr<const core::Project> project,
                                      std::shared_ptr<const TextRenderer> renderer) {
    return [project = std::move(project), renderer = std::move(renderer)](
               std::span<std::uint8_t> canvas, std::uint32_t w, std::uint32_t h, double t) {
        const std::vector<TitleLayer> layers = title_layers_at(*project, std::nullopt, t);
        if (layers.empty()) return;
        draw_text_element(*renderer, canvas, canvas.size(), w, h, layers);
    };
}

}  // namespace tavelin::app
