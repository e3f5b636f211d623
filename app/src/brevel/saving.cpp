#include "brevel/brevel.h"
#include "brevel/float_text.h"
#include "brevel/home_state.h"
#include "brevel/project_store.h"
#include "brevel/timeline_state.h"
#include "qa/view_texts.h"
#include "tavelin/core/project/timestamp.h"
#include "text/state.h"
#include "text/template_commands.h"

namespace tavelin::app {

namespace {

constexpr double kAutosaveDelayMs = 600;
// After a failed save the next attempt waits longer, without a new message.
constexpr double kRetryDelayMs = 5000;

const char* const kSaveFailed =
    "Couldn't save your project. Check there is space on the disk; click \"Couldn't save\" at "
    "the top to try again.";

}  // namespace

std::string Brevel::save_status() const {
    bool empty = project.assets.empty() && project.clips.empty();
    return save_status_text(SaveState{edit_revision, saved_revision, save_failed, last_saved_at},
                            empty);
}

void Brevel::write_view_state() {
    write_view_state_into(project);
}

void Brevel::write_view_state_into(core::Project& target) const {
    core::Json view = core::Json::object();
    view["playhead"] = std::isfinite(playhead) ? playhead : 0.0;
    view["zoom"] = shortest_double_of(
        std::isfinite(timeline->pixels_per_second) ? timeline->pixels_per_second : 28.0f);
    view["scrollX"] =
        shortest_double_of(std::isfinite(timeline->scroll_x) ? timeline->scroll_x : 0.0f);
    view["mode"] = advanced_mode ? "advanced" : "simple";
    view["panel"] = std::string(panel_name(open_tool));
    target.extra.put("view", std::move(view));
}

core::Project Brevel::copy_for_save() const {
    // Inside a compound the open project is only its content: the file gets every level.
    core::Project copy = project_to_save();
    // Stamped by the save that takes the copy when there were edits; otherwise the time of the
    // last change stays.
    if (has_unsaved_edits()) copy.updated_at = project.updated_at;
    write_view_state_into(copy);
    return copy;
}

namespace {

// Only a change moves the project up Home's list: saving what was opened, or only the view
// state, keeps its time.
void stamp_if_changed(Brevel& b) {
    if (b.has_unsaved_edits()) b.project.updated_at = core::now_timestamp();
}

}  // namespace

bool Brevel::nothing_to_save() const {
    // A template preview is thrown away when it ends.
    if (text->templates.preview) return true;
    // Emptying a project that is stored is an edit worth saving.
    return project.clips.empty() && project.assets.empty() &&
           !ProjectStore::exists(projects_dir, project.id);
}

void Brevel::maybe_start_autosave(ui::Ctx<Brevel>& cx) {
    if (!project_open || autosave_task.active() || !has_unsaved_edits()) return;
    if (nothing_to_save()) {
        saved_revision = edit_revision;
        return;
    }
    const double delay = save_failed ? kRetryDelayMs : kAutosaveDelayMs;
    autosave_task = cx.after(std::chrono::duration<double, std::milli>(delay),
                             [](Brevel& b, ui::Ctx<Brevel>& acx) { b.submit_save(acx); });
}

void Brevel::autosave_if_dirty(ui::Ctx<Brevel>& cx) {
    if (!has_unsaved_edits()) return;
    autosave_task.cancel();
    submit_save(cx);
}

void Brevel::submit_save(ui::Ctx<Brevel>& cx) {
    (void)cx;
    // The task stays held while the save runs, so the render starts no second one.
    auto held = std::make_shared<ui::detail::TaskState>();
    autosave_task = ui::TaskHandle(held);
    stamp_if_changed(*this);
    save_queue_->submit(edit_revision, copy_for_save(), save_done(SaveOrigin{held, nullptr}));
}

SaveQueue::Done Brevel::save_done(SaveOrigin origin) const {
    if (!report_save_) return nullptr;
    return [report = report_save_, serial = project_serial_, origin = std::move(origin)](
               std::uint64_t r, core::Result<void> result) {
        report(serial, r, std::move(result), origin);
    };
}

void Brevel::on_save_result(std::uint64_t serial, std::uint64_t revision, core::Result<void> result,
                            const SaveOrigin& origin) {
    // Home waited for this save to list the project; a failed one is listed as it was stored.
    if (home->lists_wait_for_save == std::pair{serial, revision}) {
        home->lists_wait_for_save.reset();
        home->home_lists_stale = true;
    }
    const bool same_project = serial == project_serial_;
    // A save the user asked for says its own words.
    const bool quiet = static_cast<bool>(origin.then);
    if (!same_project) {
        // A project no longer open: its revisions are not this one's, but a failure is still
        // worth a word.
        if (!result && !quiet) show_status(save_failure_text(result, kSaveFailed));
    } else {
        // Only while its task is still the one held: a newer autosave may wait meanwhile.
        if (origin.autosave && !origin.autosave->cancelled) autosave_task = {};
        if (!result) {
            // The edits are still unsaved: the revision stays, and the next try comes later.
            if (!save_failed && !quiet) show_status(save_failure_text(result, kSaveFailed));
            save_failed = true;
        } else {
            save_failed = false;
            last_saved_at = core::local_time_of_day();
            if (revision > saved_revision) saved_revision = revision;
        }
    }
    if (origin.then) origin.then(*this, result, same_project);
}

void Brevel::save_draft() {
    if (refuse_preview_save()) return;
    if (project.clips.empty() && project.assets.empty()) {
        show_status("Nothing to save yet: add a video, photo or song first.");
        return;
    }
    // Saving a draft counts as a change of the project, edited or not.
    project.updated_at = core::now_timestamp();
    save_project_now([](Brevel& b, const core::Result<void>& result, bool) {
        b.show_status(result ? "Draft saved. Find it on Home \u2192 Recent projects and carry on "
                               "any time; nothing is exported until you choose Export."
                             : save_failure_text(result,
                                                 "Couldn't save the draft. Check there "
                                                 "is space on the disk."));
    });
}

void Brevel::save_before_quit() {
    autosave_task = {};
    if (!has_unsaved_edits() || nothing_to_save()) {
        save_queue_->wait_idle();
        return;
    }
    const std::uint64_t revision = edit_revision;
    stamp_if_changed(*this);
    auto result = save_queue_->save_now(copy_for_save());
    on_save_result(project_serial_, revision, std::move(result), SaveOrigin{});
    // Saves of other projects still queued are written before the program ends.
    save_queue_->wait_idle();
}

}  // namespace tavelin::app
