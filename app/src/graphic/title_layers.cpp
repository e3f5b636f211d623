#include "graphic/title_layers.h"

#include <algorithm>

namespace tavelin::app {

std::vector<const core::TextClip*> title_layers_at(const core::Project& project, double t) {
    std::vector<const core::TextClip*> out;
    // Tracks run top to bottom in the list; the bottom one draws first.
    for (auto track = project.tracks.rbegin(); track != project.tracks.rend(); ++track) {
        if (track->hidden) continue;
        std::vector<const core::TextClip*> here;
        for (const auto& [id, clip] : project.clips) {
            const auto* text = clip.as<core::TextClip>();
            if (!text || text->track_id != track->id) continue;
            if (text->start <= t && t < text->end() && !text->text.empty()) here.push_back(text);
        }
        std::stable_sort(here.begin(), here.end(),
                         [](auto* a, auto* b) { return a->start < b->start; });
        out.insert(out.end(), here.begin(), here.end());
    }
    return out;
}

}  // namespace tavelin::app
