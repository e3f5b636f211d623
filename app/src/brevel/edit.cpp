#include "brevel/brevel.h"
#include "brevel/edit_words.h"
#include "brevel/snapshot_words.h"
#include "brevel/stage.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "tavelin/core/transcript/timeline_words.h"
#include "tavelin/core/edit/compound.h"
#include "tavelin/media/audio/mix_builder.h"

namespace tavelin::app {

ProjectSnapshot Brevel::take_snapshot() const {
    // The newest undo entry differs from the project only by the last edit: share the rest.
    return ProjectSnapshot::take(project, undo_stack.empty() ? nullptr : &undo_stack.back());
}

void Brevel::push_undo(ProjectSnapshot snapshot, bool trim) {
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
        playback->play(core::with_flattened(project,
                                            [](const core::Project& p) {
                                                return media::build_preview_mix(p);
                                            }),
                       playhead);
}

bool Brevel::commit_change(ProjectSnapshot snapshot, bool bleeps, bool trim) {
    after_edit_steps(snapshot, bleeps);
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
    }
    prune_selection();
    return committed;
}

void Brevel::commit_held_drag() {
    if (slider_drag) finish_drag_edit();
    (void)commit_stage_drag(*this);
    if (!clip_press) return;
    if (clip_press->moved) {
        (void)end_timeline_drag();
    } else {
        clip_press.reset();
        snap_line.reset();
    }
}

void Brevel::cancel_held_drag() {
    if (slider_drag) {
        project = slider_drag->second.restore();
        slider_drag.reset();
    }
    (void)cancel_stage_drag(*this);
    (void)cancel_clip_press();
}

namespace {

bool has_caption_clips(const core::Project& p) {
    return std::any_of(p.clips.begin(), p.clips.end(),
                       [](const auto& e) { return e.second.template as<core::CaptionClip>(); });
}

bool word_steps_apply(const core::Project& p, bool bleeps) {
    return has_caption_clips(p) || (bleeps && !p.word_bound_bleep_ids().empty());
}

// What the word steps read of the project as it was, taken from the live project just before
// an edit's change: restoring the whole project from the snapshot would cost a copy of it.
struct WordsBefore {
    core::TimelineWordLists words;
    // Only the bleeps: the bleep step looks up nothing else in the old project.
    core::Project bleeps;
};

WordsBefore words_before(const core::Project& p) {
    WordsBefore out{core::timeline_word_lists(p), {}};
    for (const auto& [id, clip] : p.clips)
        if (clip.as<core::BleepClip>())
            out.bleeps.clips.emplace_hint(out.bleeps.clips.end(), id, clip);
    return out;
}

// Set by edit() around its commit; a drag's commit restores the old project instead.
thread_local WordsBefore* edit_words_before = nullptr;

}  // namespace

void Brevel::edit(const std::function<void(core::Project&)>& op) {
    // A drag still held is its own step, so the edit's undo can't take the drag with it.
    commit_held_drag();
    ProjectSnapshot snapshot = take_snapshot();
    selected_gap.reset();
    std::optional<WordsBefore> before;
    if (word_steps_apply(project, true)) before = words_before(project);
    op(project);
    WordsBefore* const outer = edit_words_before;
    edit_words_before = before ? &*before : nullptr;
    commit_change(std::move(snapshot), true, true);
    edit_words_before = outer;
    restart_sound_if_playing();
}

void Brevel::after_edit_steps(const ProjectSnapshot& snapshot, bool bleeps) {
    if (!word_steps_apply(project, bleeps)) return;
    // Both steps compare with the project as it was; what they change joins this undo step.
    if (WordsBefore* before = std::exchange(edit_words_before, nullptr)) {
        core::EditWordLists words;
        words.before = std::move(before->words);
        words.after = core::timeline_word_lists(project);
        words.same_transcripts = same_transcripts(snapshot, project);
        word_steps_with(*this, words, before->bleeps, bleeps);
        return;
    }
    word_steps_after_edit(*this, snapshot.restore(), bleeps);
}

void word_steps_after_edit(Brevel& view, const core::Project& before, bool bleeps) {
    if (!word_steps_apply(view.project, bleeps)) return;
    word_steps_with(view, core::edit_word_lists(before, view.project), before, bleeps);
}

void word_steps_with(Brevel& view, const core::EditWordLists& words, const core::Project& before,
                     bool bleeps) {
    core::Project& project = view.project;
    const bool captions = has_caption_clips(project);
    const bool anchored = bleeps && !project.word_bound_bleep_ids().empty();
    if (captions) rechunk_captions_with(view, words);
    if (anchored) core::resync_bleeps_to_words(before, project, words.before.all, words.after.all);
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
    mark_edited_and_resync();
}

void Brevel::redo() {
    cancel_held_drag();
    if (redo_stack.empty()) return;
    ProjectSnapshot next = std::move(redo_stack.back());
    redo_stack.pop_back();
    undo_stack.push_back(ProjectSnapshot::take(project, &next));
    project = next.restore();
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
