// Renaming a project: the field opened from Home's project menu or from the project's name in
// the top bar, and the command behind it.
#include <algorithm>
#include <cmath>

#include "brevel/brevel.h"
#include "brevel/deferred_focus.h"
#include "qa/qa_registry.h"
#include "shell/theme.h"

namespace tavelin::app {

void Brevel::start_rename(std::optional<std::string> id, float x, float y) {
    project_menu.reset();
    rename = ProjectRename{std::move(id), x, y};
    project_rename_input = {};
}

void Brevel::rename_project(const std::optional<std::string>& id, std::string_view text) {
    const std::string name = trim_white_space(text);
    if (name.empty()) return;
    if (!id) {
        edit([&](core::Project& p) { p.name = name; });
        return;
    }
    if (!ProjectStore{projects_dir}.rename(*id, name)) {
        show_status("Couldn't rename that project.");
        return;
    }
    // The stored copy of the open project was renamed under it: no undo step for that.
    if (*id == project.id) project.name = name;
    rename_listed_project(*id, name);
}

bool Brevel::on_project_rename_event(std::uint64_t field_id, TextInputEvent e, ui::Window* window) {
    if (!project_rename_input || project_rename_input.id() != field_id) return false;
    if (e == TextInputEvent::Changed) return false;
    const std::string text = project_rename_input.read().model.text();
    const std::optional<ProjectRename> target = std::exchange(rename, std::nullopt);
    project_rename_input = {};
    if (window && e != TextInputEvent::Blur) window->focus(focus_handle);
    if (!target || e == TextInputEvent::Cancel) return true;
    if (e == TextInputEvent::Submit) {
        rename_project(target->id, text);
        return true;
    }
    // Leaving the field renames only when something new was typed.
    const std::string trimmed = trim_white_space(text);
    if (trimmed.empty()) return true;
    std::string current;
    if (!target->id) {
        current = project.name;
    } else {
        for (const auto& p : recent_projects)
            if (p.id == *target->id) current = p.name;
    }
    if (trimmed != current) rename_project(target->id, text);
    return true;
}

std::optional<ui::Box> Brevel::render_project_rename(ui::Ctx<Brevel>& cx) {
    using ui::px;
    if (!rename) return std::nullopt;
    if (!project_rename_input) {
        std::string current = project.name;
        if (rename->id) {
            current.clear();
            for (const auto& p : recent_projects)
                if (p.id == *rename->id) current = p.name;
        }
        project_rename_input = make_text_input(cx.app(), current, "Project name");
        ui::App* app = &cx.app();
        ui::Weak<Brevel> view = cx.weak();
        ui::Window* window = cx.window();
        const std::uint64_t id = project_rename_input.id();
        project_rename_input.update(cx.app(), [&](TextInputView& v, ui::Ctx<TextInputView>&) {
            // Reported after the field's own update, so the view is never updated inside it.
            v.model.on_event = [app, view, window, id](TextInputEvent e) {
                ui::detail::queue_effect(*app, [app, view, window, id, e] {
                    view.update(
                        *app,
                        [&](Brevel& b, ui::Ctx<Brevel>& bcx) {
                            if (b.on_project_rename_event(id, e, window)) bcx.notify();
                        },
                        window);
                });
            };
        });
        defer_focus(
            cx,
            [](Brevel& b) -> const ui::Entity<TextInputView>& { return b.project_rename_input; },
            id);
    }
    const ui::Size view = cx.window() ? cx.window()->viewport() : ui::Size{0, 0};
    auto place = [](float at, float limit) { return std::max(std::min(at, limit), 4.0f); };
    ui::Box box = ui::div();
    box.id("project-rename-box")
        .absolute()
        .left(px(place(rename->x, view.w - 270.0f)))
        .top(px(place(rename->y, view.h - 60.0f)))
        .w(px(260))
        .p(ui::rem(0.375f))
        .radius(10)
        .bg(rgb(palette::raised))
        .border(1, rgb(palette::border_strong))
        .occlude();
    qa_tag(box, "project-rename-box");
    ui::Box field = ui::div();
    field.w(ui::full());
    qa_tag(field, "rename-project");
    field.child(ui::view_element(ui::view_of(cx.app(), project_rename_input)));
    box.child(std::move(field));
    return box;
}

}  // namespace tavelin::app
