/*
 * Answers each question by walking the project's collections afresh, with nothing cached. The clip
 * pointers handed out point into project.clips, so they hold only while those clips stay in place.
 */
#include "brevel/project_queries.h"

#include <algorithm>

namespace tavelin::app {

double timeline_length(const core::Project& project) {
    double end = 0.0;
    for (const auto& [id, clip] : project.clips) end = std::max(end, clip.end());
    return end;
}

std::optional<std::string> main_track_of(const core::Project& project) {
    for (auto it = project.tracks.rbegin(); it != project.tracks.rend(); ++it)
        if (it->kind == core::TrackKind::Video) return it->id;
    return std::nullopt;
}

std::vector<const core::Clip*> track_clips_in_order(const core::Project& project,
                                                    const std::string& track_id) {
    std::vector<const core::Clip*> out;
    for (const auto& [id, clip] : project.clips)
        if (clip.track_id() == track_id) out.push_back(&clip);
    // The sort must be stable: the clips arrive in id order, and that is what settles equal
    // starts.
    std::stable_sort(out.begin(), out.end(), [](const core::Clip* a, const core::Clip* b) {
        return a->start() < b->start();
    });
    return out;
}

}  // namespace tavelin::app
