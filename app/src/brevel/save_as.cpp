// Save As and Open through the desktop's file windows, and the save on the spot they lead to.
#include <QStandardPaths>
#include <QString>
#include <filesystem>

#include "brevel/brevel.h"
#include "brevel/picker_failure.h"
#include "brevel/pickers.h"
#include "brevel/project_file.h"
#include "tavelin/core/project/timestamp.h"
#include "text/state.h"
#include "ui/portal.h"

namespace tavelin::app {

namespace fs = std::filesystem;

namespace {

// Where Save As opens: beside the project's file, else in the documents folder.
fs::path save_as_folder(const core::Project& project) {
    // A missing entry, or one that isn't a string, counts as no file.
    if (const auto* file = project.extra.find("projectFile"); file && file->is_string()) {
        // A bare name has no parent: "film.tavelin" gives an empty path and falls through to the
        // documents folder, while "/videos/film.tavelin" gives "/videos".
        const fs::path parent = fs::path(file->get<std::string>()).parent_path();
        if (!parent.empty()) return parent;
    }
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!docs.isEmpty()) return fs::path(docs.toStdString());
    std::error_code ec;
    // The error_code form reports a failure instead of throwing, which leaves room for the fixed
    // fallback.
    const fs::path tmp = fs::temp_directory_path(ec);
    return ec ? fs::path("/tmp") : tmp;
}

}  // namespace

void Brevel::save_project_now(SaveThen then) {
    // The save written now covers what a waiting autosave would have.
    autosave_task = {};
    // Taken together with the copy below. If the project goes from revision 7 to 8 while the write
    // is under way, the result still speaks for 7 only.
    const std::uint64_t revision = edit_revision;
    // The view's state and the timestamp must be in place before copy_for_save, or the file would
    // lack them.
    write_view_state();
    // Only a change moves the project up Home's list.
    if (has_unsaved_edits()) project.updated_at = core::now_timestamp();
    core::Project copy = copy_for_save();
    // Without a way to report back later, the save runs inside this call, and its result is
    // handled before the call returns.
    if (!report_save_) {
        auto result = save_queue_->save_now(copy);
        on_save_result(project_serial_, revision, std::move(result), SaveOrigin{nullptr, then});
        return;
    }
    save_queue_->submit(revision, std::move(copy), save_done(SaveOrigin{nullptr, std::move(then)}));
}

// The job does its slow part on the save queue and returns a function to apply to the view, or an
// empty one when there is nothing to apply. That function runs on the main thread.
void Brevel::run_on_save_task(StoreJob job) {
    ui::App* app = host_app_;
    // With no application to post to, both halves run here, one after the other.
    if (!app) {
        if (auto apply = job()) apply(*this);
        return;
    }
    // Captures the weak handle and not this, as the view may be gone by the time the job runs.
    save_queue_->submit_job([app, self = self_, job = std::move(job)] {
        auto apply = job();
        if (!apply) return;
        app->post([app, self, apply = std::move(apply)] {
            self.update(*app, [&](Brevel& b, ui::Ctx<Brevel>& cx) {
                apply(b);
                cx.notify();
            });
        });
    });
}

// True means the save was refused and the user told, so the caller just returns.
bool Brevel::refuse_preview_save() {
    if (!text->templates.preview) return false;
    show_status("This is only a preview. Choose \u201CUse this template\u201D to make it yours.");
    return true;
}

void Brevel::save_project_to_file(fs::path path) {
    // The save window may answer after a preview began.
    if (refuse_preview_save()) return;
    // "film" and "film.mp4" both become "film.tavelin".
    if (path.extension() != ".tavelin") path.replace_extension(".tavelin");
    const std::string shown = path.string();
    // Left empty when there was no entry, so that a failure can tell putting back from erasing.
    std::optional<core::Json> before;
    if (const auto* old = project.extra.find("projectFile")) before = *old;
    // Set before the save, because the copy that gets written must already carry its new path.
    project.extra.put("projectFile", core::Json(shown));
    save_project_now([before, shown, name = file_name_string(path)](
                         Brevel& b, const core::Result<void>& result, bool same_project) {
        if (!result) {
            // Later saves go back to the file the project had, not on failing on this one.
            const core::Json* now = b.project.extra.find("projectFile");
            // Put back only if this is still the same project and still names this file. If a
            // second Save As has since chosen another file, a late failure of the first must not
            // undo it.
            if (same_project && now && now->is_string() && now->get<std::string>() == shown) {
                if (before)
                    b.project.extra.put("projectFile", *before);
                else
                    b.project.extra.erase("projectFile");
            }
            b.show_status(save_failure_text(result, "Couldn't save to " + shown + "."));
            return;
        }
        b.show_status("Saved as " + name +
                      ". It keeps itself up to date as you edit; double-click it to carry on "
                      "later.");
    });
}

void Brevel::save_project(ui::Window* window, ui::Ctx<Brevel>& cx) {
    if (refuse_preview_save()) return;
    const auto* file = project.extra.find("projectFile");
    // A project without a file of its own goes through Save As.
    if (!file || !file->is_string()) {
        save_project_as(window, cx);
        return;
    }
    // Copied out, as the callback may run after the project's entry has changed.
    const std::string path = file->get<std::string>();
    save_project_now([path](Brevel& b, const core::Result<void>& result, bool) {
        if (!result) {
            b.show_status(save_failure_text(result, "Couldn't save to " + path + "."));
            return;
        }
        b.show_status("Saved to " + file_name_string(fs::path(path)));
    });
}

void Brevel::save_project_as(ui::Window* window, ui::Ctx<Brevel>& cx) {
    if (refuse_preview_save()) return;
    leave_all_compound_clips();
    auto weak = cx.weak();
    ui::App* app = &cx.app();
    auto answer = [weak, app, window](ui::PickedPath picked) {
        // Queued, so a stand-in that answers at once does not update the view inside this
        // update; the desktop's answer comes later and runs straight away.
        ui::detail::queue_effect(*app, [weak, app, window, picked = std::move(picked)] {
            weak.update(
                *app,
                [&](Brevel& b, ui::Ctx<Brevel>& c) {
                    // Three answers: a failure is shown, a path is saved to, and an empty choice
                    // returns before the redraw, as nothing changed.
                    if (!picked)
                        b.show_status(picker_failure_text(picked.error().message));
                    else if (*picked)
                        b.save_project_to_file(**picked);
                    else
                        return;
                    c.notify();
                },
                window);
        });
    };
    const fs::path folder = save_as_folder(project);
    const std::string name = safe_file_name(project.name) + ".tavelin";
    if (pickers->save_picker_seam)
        pickers->save_picker_seam(folder, name, std::move(answer));
    else
        ui::pick_new_path(*app, window, folder, name, std::move(answer));
}

void Brevel::ask_open_project(ui::Window* window, ui::Ctx<Brevel>&) {
    pick_files(
        *this,
        ui::PickOptions{
            .title = "Open", .accept_label = "Open", .directories = false, .multiple = false},
        [](Brevel& b, ui::Ctx<Brevel>&, std::vector<fs::path> paths) {
            // The options ask for a single file, so only the first path is used.
            b.open_path(paths.front());
        },
        window);
}

}  // namespace tavelin::app
