#include "brevel/edit_words.h"

#include <algorithm>
#include <vector>

namespace tavelin::app {

bool trim_selected_to_playhead(Brevel& view, bool end) {
    const core::Project& project = view.project;
    const double t = view.playhead;
    // A playhead on a clip's edge doesn't make it a target.
    auto under = [t](const core::Clip& c) { return c.start() < t - 1e-9 && c.end() > t + 1e-9; };
    std::optional<std::string> target;
    if (view.selected_clip)
        if (auto it = project.clips.find(*view.selected_clip);
            it != project.clips.end() && under(it->second))
            target = *view.selected_clip;
    if (!target) {
        const auto main = project.main_track_id();
        std::vector<const core::Clip*> candidates;
        for (const auto& [id, clip] : project.clips)
            if (clip.as<core::MediaClip>() && under(clip)) candidates.push_back(&clip);
        std::stable_sort(candidates.begin(), candidates.end(), [&](const auto* a, const auto* b) {
            return main && a->track_id() == *main && b->track_id() != *main;
        });
        if (candidates.empty()) return false;
        target = candidates.front()->id();
    }
    const auto edge = end ? core::TrimEdge::End : core::TrimEdge::Start;
    view.edit([&](core::Project& p) { (void)p.trim_clips_to_time(*target, edge, t); });
    if (!end)
        if (auto it = project.clips.find(*target); it != project.clips.end())
            view.seek_to(it->second.start());
    view.selected_clip = *target;
    return true;
}

void set_mark_in(Brevel& view) {
    const double t = view.playhead;
    view.edit([t](core::Project& p) {
        (void)core::json::set_open_key(p, "markIn", core::Json(t));
        // An Out at or before the new In would leave an empty range.
        if (const auto* out = p.extra.find("markOut");
            out && out->is_number() && out->get<double>() <= t)
            p.extra.erase("markOut");
    });
}

void set_mark_out(Brevel& view) {
    const double t = view.playhead;
    view.edit([t](core::Project& p) {
        (void)core::json::set_open_key(p, "markOut", core::Json(t));
        if (const auto* in = p.extra.find("markIn");
            in && in->is_number() && in->get<double>() >= t)
            p.extra.erase("markIn");
    });
}

void clear_marks(Brevel& view) {
    view.edit([](core::Project& p) {
        p.extra.erase("markIn");
        p.extra.erase("markOut");
    });
}

}  // namespace tavelin::app
