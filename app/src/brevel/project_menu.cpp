// Renaming a project: the field opened from Home's project menu or from the project's name in
// the top bar, and the command behind it.
#include <algorithm>
#include <cmath>

#include "brevel/brevel.h"
#include "brevel/deferred_focus.h"
#include "brevel/home_commands.h"
#include "brevel/typed_text.h"
#include "qa/qa_registry.h"
#include "shell/theme.h"

namespace tavelin::app {

// Only sets state: the next render_project_rename finds the input empty and builds a new one
// holding the current name. Without an id the target is the open project.
void start_rename(Brevel& view, std::optional<std::string> id, float x, float y) {
    view.home->project_menu.reset();
    view.home->rename = ProjectRename{std::move(id), x, y};
    view.home->project_rename_input = {};
}

// A blank name changes nothing. Without an id the new name is an edit of the open project; with
// one, the stored file is rewritten even when that project is also the open one.
void rename_project(Brevel& view, const std::optional<std::string>& id, std::string_view text) {
    const std::string name = trim_white_space(text);
    if (name.empty()) return;
    if (!id) {
        view.edit([&](core::Project& p) { p.name = name; });
        return;
    }
    // The card shows the name at once; the stored file is renamed on the save thread, after
    // the saves queued before, and the lists are read again once it is.
    if (*id == view.project.id) view.project.name = name;
    rename_listed_project(view, *id, name);
    // The task runs later on another thread, so it takes copies of the folder, id and name. What
    // touches the view waits in the function it returns.
    view.run_on_save_task(
        [dir = view.projects_dir, id = *id, name]() -> std::function<void(Brevel&)> {
            if (ProjectStore{dir}.rename(id, name))
                return [](Brevel& b) { reread_project_lists(b); };
            // The card already shows the new name, so a failed rename reads the lists again to
            // bring back what is stored.
            return [](Brevel& b) {
                b.show_status_str("Couldn't rename that project.");
                reread_project_lists(b);
            };
        });
}

// True means the field was closed and the view must be drawn again. The id tells this field from
// one closed or replaced since the event was queued, so a late Blur after Submit is dropped.
bool on_project_rename_event(Brevel& view, std::uint64_t field_id, TextInputEvent e,
                             ui::Window* window) {
    if (!view.home->project_rename_input || view.home->project_rename_input.id() != field_id)
        return false;
    if (e == TextInputEvent::Changed) return false;
    // The text is read before the input is let go, and the input is let go before the focus moves,
    // so a Blur caused by that move finds no field to act on.
    const std::string text = view.home->project_rename_input.read().model.text();
    const std::optional<ProjectRename> target = std::exchange(view.home->rename, std::nullopt);
    view.home->project_rename_input = {};
    // After a Blur the focus is already where the user put it and is not taken back.
    if (window && e != TextInputEvent::Blur) window->focus(view.focus_handle);
    if (!target || e == TextInputEvent::Cancel) return true;
    if (e == TextInputEvent::Submit) {
        rename_project(view, target->id, text);
        return true;
    }
    // Leaving the field renames only when something new was typed.
    const std::string trimmed = trim_white_space(text);
    if (trimmed.empty()) return true;
    std::string current;
    if (!target->id) {
        current = view.project.name;
    } else {
        for (const auto& p : view.home->recent_projects)
            if (p.id == *target->id) current = p.name;
    }
    // With "Demo" stored, leaving the field at " Demo " renames nothing. A listed id no longer
    // found leaves current empty, so whatever was typed counts as new.
    if (trimmed != current) rename_project(view, target->id, text);
    return true;
}

std::optional<ui::Box> render_project_rename(Brevel& view, ui::Ctx<Brevel>& cx) {
    using ui::px;
    if (!view.home->rename) return std::nullopt;
    // Built once per rename and kept for later renders; building it on each one would lose what
    // the user has typed.
    if (!view.home->project_rename_input) {
        std::string current = view.project.name;
        if (view.home->rename->id) {
            current.clear();
            for (const auto& p : view.home->recent_projects)
                if (p.id == *view.home->rename->id) current = p.name;
        }
        view.home->project_rename_input = make_text_input(cx.app(), current, "Project name");
        ui::App* app = &cx.app();
        ui::Weak<Brevel> weak = cx.weak();
        ui::Window* window = cx.window();
        // Kept by value, since project_rename_input may hold another field by the time a queued
        // event runs.
        const std::uint64_t id = view.home->project_rename_input.id();
        view.home->project_rename_input.update(
            cx.app(), [&](TextInputView& v, ui::Ctx<TextInputView>&) {
                // Reported after the field's own update, so the view is never updated inside it.
                v.model.on_event = [app, weak, window, id](TextInputEvent e) {
                    ui::detail::queue_effect(*app, [app, weak, window, id, e] {
                        weak.update(
                            *app,
                            [&](Brevel& b, ui::Ctx<Brevel>& bcx) {
                                if (on_project_rename_event(b, id, e, window)) bcx.notify();
                            },
                            window);
                    });
                };
            });
        defer_focus(
            cx,
            [](Brevel& b) -> const ui::Entity<TextInputView>& {
                return b.home->project_rename_input;
            },
            id);
    }
    const ui::Size viewport = cx.window() ? cx.window()->viewport() : ui::Size{0, 0};
    // The lower bound is applied last, so it wins in a small window: a width of 200 gives a limit
    // of -70 and the box sits at 4. At a width of 800, a click at 700 puts it at 530, and its 260
    // end 10 before the edge.
    auto place = [](float at, float limit) { return std::max(std::min(at, limit), 4.0f); };
    ui::Box box = ui::div();
    box.id("project-rename-box")
        .absolute()
        .left(px(place(view.home->rename->x, viewport.w - 270.0f)))
        .top(px(place(view.home->rename->y, viewport.h - 60.0f)))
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
    field.child(ui::view_element(ui::view_of(cx.app(), view.home->project_rename_input)));
    box.child(std::move(field));
    return box;
}

}  // namespace tavelin::app
