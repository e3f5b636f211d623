#include "brevel/brevel.h"
#include "brevel/edit_words.h"
#include "brevel/snapshot_words.h"
#include "brevel/stage.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "inspector/grading.h"
#include "inspector/sound_view.h"
#include "inspector/state.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>

#include "tavelin/core/edit/compound.h"
#include "tavelin/core/edit/queries.h"
#include "tavelin/core/transcript/timeline_words.h"
#include "tavelin/media/audio/mix_builder.h"
#include "tools/state.h"  // an edit ends the framing offer

namespace tavelin::app {

ProjectSnapshot Brevel::take_snapshot() const {
    // What undo last restored is the project itself; else the newest undo entry differs from
    // the project only by the last edit: share the rest.
    const ProjectSnapshot* base = restored_snapshot    ? &*restored_snapshot
                                  : undo_stack.empty() ? nullptr
                                                       : &undo_stack.back();
    return ProjectSnapshot::take(project, base);
}

void Brevel::push_undo(ProjectSnapshot snapshot, bool trim) {
    restored_snapshot.reset();
    if (trim && undo_stack.size() >= UNDO_LIMIT) {
        while (undo_stack.size() >= UNDO_LIMIT) undo_stack.pop_front();
    }
    undo_stack.push_back(std::move(snapshot));
}

void Brevel::trim_undo_stack() {
    while (undo_stack.size() > UNDO_LIMIT) undo_stack.pop_front();
}

void Brevel::restart_sound_if_playing() {
    if (!playing || !playback) return;
    if (play_speed == 1.0 && !playback_muted)
        playback->play(
            core::with_flattened(
                project, [](const core::Project& p) { return media::build_preview_mix(p); }),
            playhead);
}

bool Brevel::commit_change(ProjectSnapshot snapshot, bool bleeps, bool trim,
                           const core::Project* words_before) {
    after_edit_steps(snapshot, bleeps, words_before);
    const auto change = snapshot.compare(project);
    bool committed = false;
    if (change.changed && !change.writable) {
        // A number that is not finite would make the project impossible to save: the change
        // is refused where it enters, not found later by the save.
        project = snapshot.restore();
        show_status("That change gave a value that isn't a number, so it wasn't made.");
    } else if (change.changed) {
        push_undo(std::move(snapshot), trim);
        redo_stack.clear();
        ++edit_revision;
        committed = true;
        // The offer was about the clips as they were.
        tools->framing_offer.reset();
    }
    prune_selection();
    return committed;
}

void Brevel::commit_held_drag() {
    if (slider_drag) finish_drag_edit();
    commit_key_graph_drag(*this);
    commit_speed_ramp_drag(*this);
    commit_grading_drags(*this);
    (void)commit_stage_drag(*this);
    if (!timeline->clip_press) return;
    if (timeline->clip_press->moved) {
        (void)end_timeline_drag(*this);
    } else {
        timeline->clip_press.reset();
        timeline->snap_line.reset();
    }
}

void Brevel::cancel_held_drag() {
    if (slider_drag) {
        project = slider_drag->second.restore();
        slider_drag.reset();
    }
    if (inspector->key_graph_drag)
        project = std::exchange(inspector->key_graph_drag, std::nullopt)->snapshot.restore();
    (void)cancel_speed_ramp_drag(*this);
    cancel_grading_drags(*this);
    (void)cancel_stage_drag(*this);
    (void)cancel_clip_press(*this);
}

namespace {

bool has_caption_clips(const core::Project& p) {
    return std::any_of(p.clips.begin(), p.clips.end(),
                       [](const auto& e) { return e.second.template as<core::CaptionClip>(); });
}

bool word_bound(const core::Clip& clip) {
    const auto* b = clip.as<core::BleepClip>();
    return b && b->word_bound();
}

// Stops at the first one, where word_bound_bleep_ids lists every id of a long project.
bool has_word_bound_bleep(const core::Project& p) {
    return std::any_of(p.clips.begin(), p.clips.end(),
                       [](const auto& e) { return word_bound(e.second); });
}

bool word_steps_apply(const core::Project& p, bool bleeps) {
    return has_caption_clips(p) || (bleeps && has_word_bound_bleep(p));
}

// What the word steps read of a project: words are placed from the media clips, the tracks
// and the transcripts alone, and the bleep step looks up nothing but bleeps. Taken from the
// live project just before a change, restoring the whole project from the snapshot would cost
// a copy of it; the transcripts are compared against the snapshot. The same walk lists the
// ids of the word-bound bleeps when asked, which spares the bleep step a walk of its own, and
// every clip for the caption step's.
template <class P>
core::Project clips_and_tracks(P& p, bool bleeps,
                               std::vector<std::string>* word_bound_bleeps = nullptr,
                               core::ClipNodes* nodes = nullptr) {
    core::Project out;
    out.tracks = p.tracks;
    if (nodes) nodes->reserve(p.clips.size());
    for (auto it = p.clips.begin(); it != p.clips.end(); ++it) {
        const std::string& id = it->first;
        const core::Clip& clip = it->second;
        if constexpr (!std::is_const_v<P>)
            if (nodes) nodes->push_back(it);
        if (word_bound_bleeps && word_bound(clip)) word_bound_bleeps->push_back(id);
        if (clip.as<core::MediaClip>() || (bleeps && clip.as<core::BleepClip>()))
            out.clips.emplace_hint(out.clips.end(), id, clip);
    }
    return out;
}

// Bit for bit, so a NaN or a signed zero never passes for the old value.
template <class T>
bool bits_same(T a, T b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Everything a clip's words on the timeline depend on.
bool same_word_timing(const core::Clip& a, const core::Clip& b) {
    const auto* x = a.as<core::MediaClip>();
    const auto* y = b.as<core::MediaClip>();
    if (!x || !y) return x == y;
    return bits_same(x->start, y->start) && bits_same(x->duration, y->duration) &&
           bits_same(x->source_in, y->source_in) && bits_same(x->speed, y->speed) &&
           bits_same(x->volume, y->volume) && x->audio_muted == y->audio_muted &&
           x->reversed == y->reversed && x->speed_ramp == y->speed_ramp &&
           x->track_id == y->track_id && x->asset_id == y->asset_id &&
           core::is_freeze_frame(a) == core::is_freeze_frame(b);
}

// True when the edit cannot have moved, added or removed a word: then both word steps would
// find the same words before and after and do nothing.
bool same_word_inputs(const core::Project& before, const core::Project& after) {
    if (before.tracks.size() != after.tracks.size()) return false;
    for (std::size_t i = 0; i < after.tracks.size(); ++i)
        if (before.tracks[i].id != after.tracks[i].id ||
            before.tracks[i].muted != after.tracks[i].muted)
            return false;
    auto b = before.clips.begin();
    for (const auto& [id, clip] : after.clips) {
        if (!clip.as<core::MediaClip>()) continue;
        while (b != before.clips.end() && !b->second.as<core::MediaClip>()) ++b;
        if (b == before.clips.end() || b->first != id || !same_word_timing(b->second, clip))
            return false;
        ++b;
    }
    while (b != before.clips.end() && !b->second.as<core::MediaClip>()) ++b;
    return b == before.clips.end();
}

}  // namespace

core::Project words_before(const core::Project& project) {
    return clips_and_tracks(project, true);
}

void Brevel::edit(const std::function<void(core::Project&)>& op) {
    // A drag still held is its own step, so the edit's undo can't take the drag with it.
    commit_held_drag();
    ProjectSnapshot snapshot = take_snapshot();
    selected_gap.reset();
    std::optional<core::Project> before;
    if (word_steps_apply(project, true)) before = words_before(project);
    op(project);
    commit_change(std::move(snapshot), true, true, before ? &*before : nullptr);
    restart_sound_if_playing();
}

void Brevel::after_edit_steps(const ProjectSnapshot& snapshot, bool bleeps,
                              const core::Project* words_before) {
    if (!word_steps_apply(project, bleeps)) return;
    // Both steps compare with the project as it was; what they change joins this undo step.
    if (words_before && same_transcripts(snapshot, project)) {
        // Words are placed from these alone, so the walks below skip the other clips.
        std::vector<std::string> anchored;
        core::ClipNodes nodes;
        core::Project inputs = clips_and_tracks(project, false, &anchored, &nodes);
        if (same_word_inputs(*words_before, inputs)) return;
        // The last edit's lists (after it, or before it when it was undone) are this edit's
        // words before when nothing they were placed from has changed since.
        std::shared_ptr<WordsMemo> last = std::move(words_memo);
        const bool same_text = last && holds_transcripts(snapshot, last->transcripts);
        WordsMemo::Lists* known = nullptr;
        core::TimelineWordLists* spare = last ? &last->before.words : nullptr;
        if (same_text) {
            if (same_word_inputs(last->after.inputs, *words_before)) {
                known = &last->after;
            } else if (same_word_inputs(last->before.inputs, *words_before)) {
                known = &last->before;
                spare = &last->after.words;
            }
        }
        auto memo = std::make_shared<WordsMemo>();
        memo->stored = same_text ? last->stored : core::make_stored_words_cache();
        auto words = core::edit_word_lists_keeping_transcripts(
            *words_before, inputs, project.transcripts, *memo->stored,
            known ? &known->words : nullptr, spare);
        // Inputs that compare the same as these words' are as good as a copy of them.
        memo->before.inputs =
            known ? std::move(known->inputs) : clips_and_tracks(*words_before, false);
        last.reset();
        memo->transcripts = held_transcripts(snapshot);
        memo->after.inputs = std::move(inputs);
        word_steps_with(*this, words, *words_before, bleeps, &anchored, &nodes);
        memo->before.words = std::move(words.before);
        memo->after.words = std::move(words.after);
        words_memo = std::move(memo);
        return;
    }
    words_memo.reset();
    word_steps_after_edit(*this, snapshot.restore(), bleeps);
}

void word_steps_after_edit(Brevel& view, const core::Project& before, bool bleeps) {
    if (!word_steps_apply(view.project, bleeps)) return;
    word_steps_with(view, core::edit_word_lists(before, view.project), before, bleeps);
}

void word_steps_with(Brevel& view, const core::EditWordLists& words, const core::Project& before,
                     bool bleeps, const std::vector<std::string>* word_bound_bleeps,
                     const core::ClipNodes* nodes) {
    core::Project& project = view.project;
    const bool captions = has_caption_clips(project);
    const bool anchored =
        bleeps && (word_bound_bleeps ? !word_bound_bleeps->empty() : has_word_bound_bleep(project));
    if (captions) rechunk_captions_with(view, words, nodes);
    if (anchored)
        core::resync_bleeps_to_words(before, project, words.before.all, words.after.all,
                                     word_bound_bleeps);
}

void Brevel::finish_drag_edit() {
    if (!slider_drag) return;
    auto drag = std::move(*slider_drag);
    slider_drag.reset();
    if (commit_change(std::move(drag.second), false, false)) restart_sound_if_playing();
}

void Brevel::undo() {
    cancel_held_drag();
    if (undo_stack.empty()) return;
    ProjectSnapshot back = std::move(undo_stack.back());
    undo_stack.pop_back();
    redo_stack.push_back(ProjectSnapshot::take(project, &back));
    project = back.restore();
    restored_snapshot = std::move(back);
    mark_edited_and_resync();
}

void Brevel::redo() {
    cancel_held_drag();
    if (redo_stack.empty()) return;
    ProjectSnapshot next = std::move(redo_stack.back());
    redo_stack.pop_back();
    undo_stack.push_back(ProjectSnapshot::take(project, &next));
    project = next.restore();
    restored_snapshot = std::move(next);
    mark_edited_and_resync();
}

void Brevel::mark_edited_and_resync() {
    ++edit_revision;
    selected_gap.reset();
    if (selected_clip && !project.clips.contains(*selected_clip)) clear_selection();
    const double d = project.duration();
    if (playhead > d) playhead = d;
    if (playhead < 0.0) playhead = 0.0;
    restart_sound_if_playing();
}

}  // namespace tavelin::app
