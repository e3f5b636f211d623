#include "graphic/title_layers.h"

#include <algorithm>

#include "graphic/track_buckets.h"

namespace tavelin::app {

std::vector<const core::TextClip*> title_layers_at(const core::Project& project, double t) {
    const auto by_track = clips_per_track<core::TextClip>(project, [t](const core::Clip& clip) {
        const auto* text = clip.as<core::TextClip>();
        return text && text->start <= t && t < text->end() && !text->text.empty() ? text : nullptr;
    });
    std::vector<const core::TextClip*> out;
    // Tracks run top to bottom in the list; the bottom one draws first.
    for (std::size_t i = project.tracks.size(); i-- > 0;) {
        if (project.tracks[i].hidden) continue;
        std::vector<const core::TextClip*> here = by_track[i];
        std::stable_sort(here.begin(), here.end(),
                         [](auto* a, auto* b) { return a->start < b->start; });
        out.insert(out.end(), here.begin(), here.end());
    }
    return out;
}

std::vector<const core::Clip*> caption_layers_at(const core::Project& project, double t) {
    const auto showing = clips_per_track<core::Clip>(project, [t](const core::Clip& clip) {
        const auto* c = clip.as<core::CaptionClip>();
        return c && c->start <= t && t < c->end() ? &clip : nullptr;
    });
    std::vector<const core::Clip*> out;
    for (std::size_t i = 0; i < project.tracks.size(); ++i)
        if (!project.tracks[i].hidden) out.insert(out.end(), showing[i].begin(), showing[i].end());
    return out;
}

}  // namespace tavelin::app
