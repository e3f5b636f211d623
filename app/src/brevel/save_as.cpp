// Save As and Open through the desktop's file windows, and the save on the spot they lead to.
#include <QStandardPaths>
#include <QString>
#include <filesystem>

#include "brevel/brevel.h"
#include "brevel/picker_failure.h"
#include "brevel/pickers.h"
#include "brevel/project_file.h"
#include "tavelin/core/project/timestamp.h"
#include "ui/portal.h"

namespace tavelin::app {

namespace fs = std::filesystem;

namespace {

// Where Save As opens: beside the project's file, else in the documents folder.
fs::path save_as_folder(const core::Project& project) {
    if (const auto* file = project.extra.find("projectFile"); file && file->is_string()) {
        const fs::path parent = fs::path(file->get<std::string>()).parent_path();
        if (!parent.empty()) return parent;
    }
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!docs.isEmpty()) return fs::path(docs.toStdString());
    std::error_code ec;
    const fs::path tmp = fs::temp_directory_path(ec);
    return ec ? fs::path("/tmp") : tmp;
}

}  // namespace

bool Brevel::save_project_now() {
    // The save written now covers what a waiting autosave would have.
    autosave_task = {};
    const std::uint64_t revision = edit_revision;
    write_view_state();
    // Only a change moves the project up Home's list.
    if (has_unsaved_edits()) project.updated_at = core::now_timestamp();
    const core::Result<void> result = save_queue_->save_now(copy_for_save());
    if (!result) {
        // Never counted as saved: the next edit or the top bar's retry tries again.
        save_failed = true;
        return false;
    }
    save_failed = false;
    last_saved_at = core::local_time_of_day();
    if (revision > saved_revision) saved_revision = revision;
    return true;
}

void Brevel::save_project_to_file(fs::path path) {
    if (path.extension() != ".tavelin") path.replace_extension(".tavelin");
    const std::string shown = path.string();
    std::optional<core::Json> before;
    if (const auto* old = project.extra.find("projectFile")) before = *old;
    project.extra.put("projectFile", core::Json(shown));
    if (!save_project_now()) {
        if (before)
            project.extra.put("projectFile", std::move(*before));
        else
            project.extra.erase("projectFile");
        show_status("Couldn't save to " + shown + ".");
        return;
    }
    show_status("Saved as " + path.filename().string() +
                ". It keeps itself up to date as you edit; double-click it to carry on later.");
}

void Brevel::save_project(ui::Window* window, ui::Ctx<Brevel>& cx) {
    const auto* file = project.extra.find("projectFile");
    if (!file || !file->is_string()) {
        save_project_as(window, cx);
        return;
    }
    const std::string path = file->get<std::string>();
    if (!save_project_now()) {
        show_status("Couldn't save to " + path + ".");
        return;
    }
    const std::string name = fs::path(path).filename().string();
    show_status("Saved to " + (name.empty() ? path : name));
}

void Brevel::save_project_as(ui::Window* window, ui::Ctx<Brevel>& cx) {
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
        ui::PickOptions{
            .title = "Open", .accept_label = "Open", .directories = false, .multiple = false},
        [](Brevel& b, ui::Ctx<Brevel>&, std::vector<fs::path> paths) {
            b.open_path(paths.front());
        },
        window);
}

}  // namespace tavelin::app
