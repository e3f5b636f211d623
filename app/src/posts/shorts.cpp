// Shorts from the ticked moments: each a copy of the open project cut to its moment, with the
// pauses and fillers cut, saved as a project of its own on Home.
#include <algorithm>

#include "brevel/brevel.h"
#include "brevel/project_store.h"
#include "library/words_drawer.h"
#include "posts/moments_state.h"
#include "posts/moments_threads.h"
#include "tavelin/core/project/ids.h"
#include "tavelin/core/project/timestamp.h"

namespace tavelin::app {

namespace {

constexpr const char* kChanged =
    "The video was changed after these moments were found, so their times no longer fit. Find "
    "the best moments again.";

std::vector<const Moment*> ticked_moments(const MomentsState& m) {
    std::vector<const Moment*> out;
    for (std::size_t i = 0; i < m.moments.size() && i < m.ticks.size(); ++i)
        if (m.ticks[i]) out.push_back(&m.moments[i]);
    return out;
}

std::string without_trailing_ellipsis(std::string name) {
    static const std::string dots = "\u2026";
    while (name.ends_with(dots)) name.resize(name.size() - dots.size());
    return name;
}

}  // namespace

core::Project Brevel::project_from_moment(const Moment& moment) {
    leave_all_compound_clips();
    // Everything of the editing state the cut below touches, to put back afterwards.
    core::Project kept = project;
    auto undo = std::exchange(undo_stack, {});
    auto redo = std::exchange(redo_stack, {});
    auto restored = std::exchange(restored_snapshot, std::nullopt);
    auto memo = std::exchange(words_memo, nullptr);
    auto offer = std::exchange(framing_offer, std::nullopt);
    const auto clip = selected_clip;
    const auto clips = selected_clips;
    const auto range = selection_range;
    const double head = playhead;
    const float zoom = pixels_per_second;
    const float scroll = scroll_x;
    const auto edited = edit_revision;
    const auto saved = saved_revision;

    core::Project copy = project;
    copy.id = core::new_id();
    copy.name = without_trailing_ellipsis(moment.title);
    copy.created_at = copy.updated_at = core::now_timestamp();
    for (const char* key : {"projectFile", "view", "markIn", "markOut"}) copy.extra.erase(key);
    copy.cut_time_ranges({{moment.end, copy.duration() + 1.0}});
    copy.cut_time_ranges({{0.0, moment.start}});
    project = std::move(copy);
    (void)cut_pauses_and_fillers(*this);
    core::Project made = std::exchange(project, std::move(kept));

    undo_stack = std::move(undo);
    redo_stack = std::move(redo);
    restored_snapshot = std::move(restored);
    words_memo = std::move(memo);
    framing_offer = std::move(offer);
    selected_clip = clip;
    selected_clips = clips;
    selection_range = range;
    playhead = head;
    pixels_per_second = zoom;
    scroll_x = scroll;
    edit_revision = edited;
    saved_revision = saved;
    restart_sound_if_playing();
    return made;
}

std::vector<core::Project> Brevel::build_short_from_moment() {
    std::vector<core::Project> saved;
    const auto chosen = ticked_moments(moments);
    const ProjectStore store{projects_dir};
    for (const Moment* m : chosen) {
        core::Project short_project = project_from_moment(*m);
        if (store.save(short_project)) saved.push_back(std::move(short_project));
    }
    moments.made_count = saved.size();
    moments.made_ids.clear();
    for (const auto& p : saved) moments.made_ids.push_back(p.id);
    if (saved.size() < chosen.size())
        moments.note = "Some Shorts couldn't be saved. Is the disk full?";
    refresh_project_lists();
    return saved;
}

void Brevel::make_chosen_moments() {
    const bool waiting = moments_busy(moments);
    if (moments.progress && !waiting && !moments_finding(moments)) return;
    if (waiting || moments_finding(moments)) {
        if (moments.ticked() > 0) {
            std::vector<std::pair<double, double>> queued;
            for (const Moment* m : ticked_moments(moments)) queued.emplace_back(m->start, m->end);
            moments.pending_make = std::move(queued);
            return;
        }
        if (moments.progress) return;
    }
    if (!moments.moments.empty() && moments.fingerprint &&
        moments_fingerprint(project) != *moments.fingerprint) {
        moments.note = kChanged;
        return;
    }
    // Words from the fast listening are heard again closely first; the Shorts follow.
    if (has_rough_transcript() && host_app_) {
        if (auto self = self_.upgrade()) {
            ui::Ctx<Brevel> cx(*host_app_, self->cell(), nullptr);
            if (start_listening_for_moments(*this, std::nullopt, cx)) return;
        }
    }
    (void)build_short_from_moment();
}

}  // namespace tavelin::app
