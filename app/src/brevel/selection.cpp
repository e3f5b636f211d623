/*
 * Keeps the selection as one primary clip in selected_clip and a set of further ones in
 * selected_clips, with a range and a gap beside them. Ids can outlive their clips, so
 * selected_clip_ids filters the list it returns, while prune_selection repairs the stored
 * selection itself.
 */
#include <algorithm>
#include <cmath>

#include "brevel/selection.h"

#include "brevel/brevel.h"

namespace tavelin::app {

void Brevel::select_clip(std::string id) {
    selection_range.reset();
    selected_gap.reset();
    selected_clips.clear();
    selected_clip = std::move(id);
}

void Brevel::select_clip_range(std::string anchor, std::string other) {
    // select_clip clears selection_range, so it has to run before the new range is set. When the
    // anchor is already the primary, the further clips stay selected.
    if (!selected_clip || *selected_clip != anchor) select_clip(anchor);
    selection_range = std::make_pair(std::move(anchor), std::move(other));
}

void append_selected_ids(std::vector<std::string>& ids, const Brevel& b) {
    for (const auto& id : b.selected_clips)
        if (!b.selected_clip || id != *b.selected_clip) ids.push_back(id);
}

void retain_existing_clip_ids(std::vector<std::string>& ids, const Brevel& b) {
    std::erase_if(ids, [&](const std::string& id) { return !b.project.clips.contains(id); });
}

std::vector<std::string> Brevel::selected_clip_ids() const {
    std::vector<std::string> ids;
    if (selected_clip) ids.push_back(*selected_clip);
    append_selected_ids(ids, *this);
    retain_existing_clip_ids(ids, *this);
    return ids;
}

void Brevel::select_forward() {
    // The small margin lets a clip that starts a rounding error before the playhead count: at
    // playhead 2.0 the threshold is 1.999999, so a start of 1.9999995 is taken.
    const double threshold = playhead - 0.000001;
    std::vector<std::pair<double, std::string>> found;
    for (const auto& [id, clip] : project.clips) {
        const double start = clip.start();
        if (std::isnan(start)) continue;
        if (start >= threshold) found.emplace_back(start, id);
    }
    // Clips with the same start keep the id order of the project's map, so the primary is the
    // lowest id among the earliest.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::strong_order(a.first, b.first) < 0;
    });
    selected_clips.clear();
    if (found.empty()) {
        selected_clip.reset();
        return;
    }
    selected_clip = found.front().second;
    for (std::size_t i = 1; i < found.size(); ++i) selected_clips.insert(found[i].second);
}

void Brevel::prune_selection() {
    if (selected_clip && !project.clips.contains(*selected_clip)) selected_clip.reset();
    std::erase_if(selected_clips,
                  [&](const std::string& id) { return !project.clips.contains(id); });
    // The primary is never also one of the further clips.
    if (selected_clip) selected_clips.erase(*selected_clip);
    // When the primary is gone the first further clip takes its place, so further clips are not
    // left without a primary.
    if (!selected_clip && !selected_clips.empty()) {
        selected_clip = *selected_clips.begin();
        selected_clips.erase(selected_clips.begin());
    }
}

void Brevel::clear_selection() {
    selected_clip.reset();
    selected_clips.clear();
    selection_range.reset();
    selected_gap.reset();
}

}  // namespace tavelin::app
