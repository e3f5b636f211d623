// Shorts from the ticked moments: each a copy of the open project cut to its moment, with the
// pauses and fillers cut, saved as a project of its own on Home.
#include <algorithm>

#include "brevel/brevel.h"
#include "brevel/home_commands.h"
#include "brevel/project_store.h"
#include "brevel/timeline_state.h"
#include "brevel/view_jobs.h"
#include "library/words_drawer.h"
#include "posts/commands.h"
#include "posts/moments_list.h"
#include "posts/moments_state.h"
#include "posts/moments_threads.h"
#include "posts/state.h"
#include "tavelin/core/project/ids.h"
#include "tavelin/core/project/timestamp.h"
#include "tools/state.h"  // the framing offer

namespace tavelin::app {

namespace {

// Turns ticked moments into projects of their own. make_chosen_moments decides whether that can
// happen now, must wait for a running search or needs a closer listening first;
// build_short_from_moment then cuts one project per tick and saves them off the window's thread.
// The cutting borrows the open view: project_from_moment swaps the copy in, cuts it and puts the
// editing state back. ticked_moments returns pointers into the moments list, so they hold only
// until that list changes.
std::vector<const Moment*> ticked_moments(const MomentsState& m) {
    std::vector<const Moment*> out;
    for (std::size_t i = 0; i < m.moments.size() && i < m.ticks.size(); ++i)
        if (m.ticks[i]) out.push_back(&m.moments[i]);
    return out;
}

// Strips every ellipsis character at the end, so two in a row both go; three plain dots are left
// alone. The size is that of the UTF-8 bytes, so no partial character remains.
std::string without_trailing_ellipsis(std::string name) {
    static const std::string dots = "\u2026";
    while (name.ends_with(dots)) name.resize(name.size() - dots.size());
    return name;
}

}  // namespace

core::Project project_from_moment(Brevel& view, const Moment& moment) {
    // Done before the snapshot, so kept holds the project as it is outside compound clips and the
    // restore doesn't undo this step.
    view.leave_all_compound_clips();
    // Everything of the editing state the cut below touches, to put back afterwards.
    core::Project kept = view.project;
    auto undo = std::exchange(view.undo_stack, {});
    auto redo = std::exchange(view.redo_stack, {});
    auto restored = std::exchange(view.restored_snapshot, std::nullopt);
    auto memo = std::exchange(view.words_memo, nullptr);
    auto offer = std::exchange(view.tools->framing_offer, std::nullopt);
    const auto clip = view.selected_clip;
    const auto clips = view.selected_clips;
    const auto range = view.selection_range;
    const double head = view.playhead;
    const float zoom = view.timeline->pixels_per_second;
    const float scroll = view.timeline->scroll_x;
    const auto edited = view.edit_revision;
    const auto saved = view.saved_revision;

    core::Project copy = view.project;
    copy.id = core::new_id();
    copy.name = without_trailing_ellipsis(moment.title);
    copy.created_at = copy.updated_at = core::now_timestamp();
    for (const char* key : {"projectFile", "view", "markIn", "markOut"}) copy.extra.erase(key);
    // The tail is cut first because that moves nothing before it. For a moment from 30 to 50 s in
    // a 120 s project, 50 to 121 goes, then 0 to 30, leaving 20 s. The other way round, moment.end
    // would no longer point at the same place. The extra second reaches past the last frame.
    copy.cut_time_ranges({{moment.end, copy.duration() + 1.0}});
    copy.cut_time_ranges({{0.0, moment.start}});
    // cut_pauses_and_fillers works on the view's open project, so the copy takes its place for the
    // length of that call.
    view.project = std::move(copy);
    (void)cut_pauses_and_fillers(view);
    core::Project made = std::exchange(view.project, std::move(kept));

    view.undo_stack = std::move(undo);
    view.redo_stack = std::move(redo);
    view.restored_snapshot = std::move(restored);
    view.words_memo = std::move(memo);
    view.tools->framing_offer = std::move(offer);
    view.selected_clip = clip;
    view.selected_clips = clips;
    view.selection_range = range;
    view.playhead = head;
    view.timeline->pixels_per_second = zoom;
    view.timeline->scroll_x = scroll;
    view.edit_revision = edited;
    view.saved_revision = saved;
    // Comes last, so that playback picks up the restored project and playhead, not the Short.
    view.restart_sound_if_playing();
    return made;
}

// One save at a time: while one is active this returns without calling then, so a caller that
// shows progress has to test the task first.
void build_short_from_moment(Brevel& view,
                             std::function<void(Brevel&, std::vector<core::Project>)> then) {
    if (view.posts->shorts_save_task.active()) return;
    std::vector<core::Project> shorts;
    const auto chosen = ticked_moments(view.posts->moments);
    for (const Moment* m : chosen) shorts.push_back(project_from_moment(view, *m));
    using Saved = std::vector<core::Project>;
    // Up to ten projects written: on the pool, and Home reads its lists again by itself.
    view.posts->shorts_save_task = start_view_job<Saved>(
        view, "Shorts saving",
        [dir = view.projects_dir, shorts = std::move(shorts)]() mutable {
            const ProjectStore store{dir};
            Saved saved;
            for (core::Project& p : shorts)
                if (store.save(p)) saved.push_back(std::move(p));
            return saved;
        },
        [asked = chosen.size(), then = std::move(then)](Brevel& v, Saved saved) {
            v.posts->shorts_save_task = {};
            MomentsState& moments = v.posts->moments;
            moments.made_count = saved.size();
            moments.made_ids.clear();
            for (const auto& p : saved) moments.made_ids.push_back(p.id);
            if (saved.size() < asked)
                moments.note = "Some Shorts couldn't be saved. Is the disk full?";
            reread_project_lists(v);
            if (then) then(v, std::move(saved));
        });
}

void make_chosen_moments(Brevel& view) {
    MomentsState& moments = view.posts->moments;
    const bool waiting = moments_busy(moments);
    if (moments.progress && !waiting && !moments_finding(moments)) return;
    if (waiting || moments_finding(moments)) {
        if (moments.ticked() > 0) {
            // Kept as start and end times, not as pointers or positions, because the list may be
            // replaced before the work is done.
            std::vector<std::pair<double, double>> queued;
            for (const Moment* m : ticked_moments(moments)) queued.emplace_back(m->start, m->end);
            moments.pending_make = std::move(queued);
            return;
        }
        if (moments.progress) return;
    }
    // The times belong to the project as it was when the moments were found. After an edit they
    // would cut other content, so the user gets the note instead.
    if (!moments.moments.empty() && moments.fingerprint &&
        moments_fingerprint(view.project) != *moments.fingerprint) {
        moments.note = kMomentsChangedNote;
        return;
    }
    // Words from the fast listening are heard again closely first; the Shorts follow.
    if (has_rough_transcript(view) && view.host_app()) {
        if (auto self = view.self().upgrade()) {
            ui::Ctx<Brevel> cx(*view.host_app(), self->cell(), nullptr);
            if (start_listening_for_moments(view, std::nullopt, cx)) return;
        }
    }
    build_short_from_moment(view);
}

}  // namespace tavelin::app
