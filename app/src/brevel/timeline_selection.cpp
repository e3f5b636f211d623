// Selecting many clips (select all, the box) and grouping them.
#include <algorithm>
#include <cmath>

#include "brevel/brevel.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "tavelin/core/project/ids.h"

namespace tavelin::app {

namespace {

// A list of ids as the selection: the first is the primary, the rest the further clips.
void select_list(Brevel& b, const std::vector<std::string>& ids) {
    // The old further clips are cleared before anything else, so an empty list leaves nothing
    // selected. The ids must not repeat, or the primary clip would also stand among the further
    // ones.
    b.selected_clips.clear();
    if (ids.empty()) {
        b.selected_clip.reset();
        return;
    }
    b.selected_clip = ids.front();
    for (std::size_t i = 1; i < ids.size(); ++i) b.selected_clips.insert(ids[i]);
}

}  // namespace

// A clip that is already selected is taken out, any other is added. When the primary goes, the
// first of the further clips takes its place, so there are never further clips without a primary:
// with A as primary and B and C further, toggling A leaves B as primary and C further.
void toggle_clip_in_selection(Brevel& view, const std::string& clip_id) {
    view.selected_gap.reset();
    if (view.selected_clip && *view.selected_clip == clip_id) {
        view.selected_clip.reset();
        if (!view.selected_clips.empty()) {
            view.selected_clip = *view.selected_clips.begin();
            view.selected_clips.erase(view.selected_clips.begin());
        }
        return;
    }
    // erase tells how many it removed, so a non-zero answer means the clip was a further one and
    // is now out.
    if (view.selected_clips.erase(clip_id)) return;
    if (!view.selected_clip)
        view.selected_clip = clip_id;
    else
        view.selected_clips.insert(clip_id);
}

void select_all_clips(Brevel& view) {
    std::vector<std::string> kept;
    for (const auto& [id, clip] : view.project.clips) {
        const core::Track* t = view.project.find_track(clip.track_id());
        // Clips on locked tracks are left out; a clip whose track can't be found is kept.
        if (!t || !t->locked) kept.push_back(id);
    }
    select_list(view, kept);
}

void update_box_selection(Brevel& view, float x, float y) {
    BoxSelection& s = view.timeline->box_selection;
    if (s.state == BoxSelection::State::None) return;
    s.x = x;
    s.y = y;
    if (s.state == BoxSelection::State::Pressed) {
        // The larger of the two distances counts: 3 px across and 3 down is still a press, 3
        // across and 4 down starts the box. Once dragging, the state stays so even if the pointer
        // comes back.
        if (std::max(std::abs(x - s.x0), std::abs(y - s.y0)) < 4.0f) return;
        s.state = BoxSelection::State::Dragging;
    }
    view.selected_gap.reset();
    const double ta = pointer_time(view, s.x0), tb = pointer_time(view, x);
    const double t_min = std::min(ta, tb), t_max = std::max(ta, tb);
    const float y_min = std::min(s.y0, y), y_max = std::max(s.y0, y);
    // The list is built anew on each move, from the kept clips plus those under the box, so a clip
    // drops out again when the box shrinks away from it.
    std::vector<std::string> list;
    if (s.kept) {
        list = *s.kept;
        std::sort(list.begin(), list.end());
    }
    float top = view.timeline->timeline_top + 24.0f - view.timeline->scroll_y;
    for (const auto& track : view.project.tracks) {
        const float h = row_height(view, track.kind);
        // In time a clip must truly overlap the box, so one that ends exactly at its left edge
        // isn't taken; in height touching is enough. A locked row gives no clips but still moves
        // top on for the rows below.
        if (top + 6.0f <= y_max && y_min <= top + 6.0f + h && !track.locked)
            for (const auto& [id, clip] : view.project.clips)
                if (clip.track_id() == track.id && clip.end() > t_min && clip.start() < t_max &&
                    std::find(list.begin(), list.end(), id) == list.end())
                    list.push_back(id);
        top += 6.0f + h;
    }
    select_list(view, list);
}

bool selection_has_group(const Brevel& view) {
    for (const auto& id : view.selected_clip_ids())
        if (view.project.clips.at(id).link_id()) return true;
    return false;
}

void group_selected_clips(Brevel& view) {
    const auto ids = view.selected_clip_ids();
    // Linked clips are drawn in first, so grouping one member of an old group moves the whole
    // group to the new id. A single clip with no links makes no group.
    const core::IdSet set = view.project.with_linked_clips(ids);
    if (set.size() <= 1) return;
    std::vector<std::string> moved(set.begin(), set.end());
    const std::string group = core::new_id();
    view.edit([&](core::Project& p) {
        for (const auto& id : set)
            if (auto it = p.clips.find(id); it != p.clips.end() && !p.clip_is_locked(id))
                it->second.set_link_id(group);
    });
    // The edit passes over locked clips, and this call gets the full set, those included.
    view.note_locked_targets(moved);
}

void ungroup_clips(Brevel& view) {
    const auto ids = view.selected_clip_ids();
    view.edit([&](core::Project& p) { p.ungroup_clips(ids); });
}

void select_focus_zoom(Brevel& view, const std::string& clip_id, const std::string& zoom_id) {
    // select_clip runs only if the clip isn't the primary already, which leaves a wider selection
    // around it alone. The zoom is stored last, so that it stands whatever select_clip changed.
    if (!view.selected_clip || *view.selected_clip != clip_id) view.select_clip(clip_id);
    view.timeline->selected_focus_zoom = std::make_pair(clip_id, zoom_id);
}

}  // namespace tavelin::app
