// Every change of the open project, and Home, goes through here: what belongs to the project
// being left ends before anything of the next one shows.
#include <utility>

#include "brevel/brevel.h"
#include "brevel/captions_commands.h"
#include "brevel/home_state.h"
#include "brevel/project_store.h"
#include "brevel/timeline_state.h"
#include "help/commands.h"
#include "inspector/state.h"
#include "library/media_bin.h"
#include "library/state.h"
#include "posts/commands.h"
#include "posts/state.h"
#include "tavelin/core/project/timestamp.h"
#include "text/state.h"
#include "tools/state.h"

namespace tavelin::app {

namespace {

// The analyses of the busy line were started on the project being left; what they still
// bring back is dropped with their handles and their raised flags.
void end_background_jobs(Brevel& b) {
    FaceFollowSlot& face = b.tools->background_slots.face;
    if (face.cancel) face.cancel->store(true);
    face = FaceFollowSlot{};
    b.tools->face_follow_progress.reset();
    BackgroundSlots& all = b.tools->background_slots;
    for (TaskSlot* slot :
         {&all.object_follow, &all.face_blur, &all.colour, &all.beat, &all.noise}) {
        if (slot->cancel) slot->cancel->store(true);
        *slot = TaskSlot{};
    }
    b.library->noise_task = {};
    b.tools->no_face_note.reset();
}

void end_posts_and_moments(Brevel& b) {
    stop_moments_writer(b);
    const bool quick_look = b.posts->moments.quick_look;
    b.posts->moments = MomentsState{};
    b.posts->moments.quick_look = quick_look;

    stop_writer(b);
    // A link left without a job still answers to the view; without its handle it can't.
    b.posts->task.reset();
    for (std::string& text : b.posts->post_texts) text.clear();
    b.posts->error.reset();
    b.posts->copied = false;
    b.posts->remembered.reset();

    // The chapters were found in the words of the project being left.
    LibraryState& library = *b.library;
    library.chapter_titles_task.reset();
    library.chapter_titles_running = false;
    library.chapter_titles_after_key = false;
    library.chapters_text.clear();
    library.chapters_note.reset();
    library.chapters_error.reset();
    library.chapters_copied = false;
    library.chapter_markers_added = false;
}

void end_waiting_imports(Brevel& b) {
    // Late probes of the project being left find another project open and are dropped.
    b.library->pending_imports = 0;
    b.tools->framing_offer.reset();
    TemplateUi& t = b.text->templates;
    t.pending_insert.reset();
    t.pending_project.reset();
    t.sample_request = SampleRequest{};
    t.sample_pictures_arriving = false;
    t.sample_insert.reset();
}

void end_tool_state(Brevel& b) {
    b.context_tool = ContextTool::None;
    b.tools->tool_panel_more = false;
    b.inspector->effect_scope_part = false;
    b.inspector->effect_scope_clip.reset();
    b.timeline->context_menu.reset();
    b.timeline->drop_target.reset();
    b.library->word_selection.reset();
    b.library->word_drag = false;
    b.library->word_review.items.reset();
    b.library->word_review.preview.reset();
    const std::uint64_t sound_generation = b.library->word_review.sound.generation + 1;
    b.library->word_review.sound = {};
    b.library->word_review.sound.generation = sound_generation;
    b.posts->podcast_panel.reset();
    b.posts->podcast_message.reset();
    b.posts->short_task = {};
    b.posts->short_import_wait = {};
    b.posts->short_tries = 0;
}

}  // namespace

void Brevel::leave_project(bool save_at_once) {
    TemplateUi& templates = text->templates;
    const bool preview = templates.preview.has_value();
    if (preview) {
        // The work put aside for the preview was saved when the preview began; only the loop
        // choice belongs to the user rather than to the preview.
        loop_playback = templates.preview->loop_before;
        templates.preview.reset();
        saved_revision = edit_revision;
    }
    leave_all_compound_clips();
    // Home lists what it shows at once, so there a project never stored counts as unsaved.
    const bool stored = ProjectStore::exists(projects_dir, project.id);
    const bool due =
        !preview && (save_at_once ? has_unsaved_edits() || (!stored && !nothing_to_save())
                                  : has_unsaved_edits() && !nothing_to_save());
    // A stored project left without an edit is written again only for its view state.
    const bool view_only = !preview && !due && project_open && stored;
    if (due || view_only) {
        autosave_task = {};
        // Only a change moves the project up Home's list.
        if (has_unsaved_edits()) project.updated_at = core::now_timestamp();
        // Written on the save thread beside the next project's saves; neither replaces the
        // other. Home reads its lists once this one is written.
        if (save_at_once && report_save_)
            home->lists_wait_for_save.emplace(project_serial_, edit_revision);
        save_queue_->submit(edit_revision, copy_for_save(), save_done(SaveOrigin{}));
    }
    play_speed = 1.0;
    stop_playback();
}

void Brevel::open_project(core::Project next) {
    leave_project(false);
    end_background_jobs(*this);
    end_posts_and_moments(*this);
    drop_listening_run(*this);
    end_waiting_imports(*this);
    end_tool_state(*this);
    posts->short_stage = 255;
    posts->podcast_import_waiting = false;
    // Home is not shown now; the next visit reads its lists afresh.
    home->lists_wait_for_save.reset();

    project = std::move(next);
    // Saves of the project left still report, but no longer about the open one.
    ++project_serial_;
    timeline->fit_timeline_pending = true;
    timeline->scroll_y = 0.0f;
    save_failed = false;
    last_saved_at.reset();
    autosave_task = {};
    edit_revision = 0;
    saved_revision = 0;
    undo_stack.clear();
    redo_stack.clear();
    restored_snapshot.reset();
    words_memo.reset();
    clear_selection();
    playhead = 0.0;
    project_open = true;

    start_tour_if_unseen(*this);
    restore_view_state(project);
    check_missing_files(*this);
    request_project_previews(*this);
    if (auto self = self_.upgrade(); self && host_app_)
        ui::detail::queue_notify(*host_app_, self->id());
}

}  // namespace tavelin::app
