#pragma once
// Home, its project lists and menus, the menu bar and the format chooser and menu.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "brevel/home_state.h"
#include "ui/ui.h"

namespace tavelin::app {

class Brevel;
enum class TextInputEvent : std::uint8_t;

ui::Box render_home(Brevel& view, ui::Ctx<Brevel>& cx);

// Home's lists, read on the pool while Home shows and they are stale.
void maybe_read_home_lists(Brevel& view, ui::Ctx<Brevel>& cx);
void on_project_lists_read(Brevel& view, std::vector<ProjectSummary> recent,
                           std::vector<ProjectSummary> deleted);
// After a change Home made itself: the lists are read again before Home is drawn next,
// and a read already under way (which may predate the change) is dropped.
void reread_project_lists(Brevel& view);
// A cover picture from the thumbnails thread for each recent project that lacks one.
void request_project_covers(Brevel& view);
// The listing task's body: the projects folder, then "Recently deleted".
std::pair<std::vector<ProjectSummary>, std::vector<ProjectSummary>> load_project_lists(
    const std::filesystem::path& projects_dir,
    const std::function<std::vector<ProjectSummary>(const std::filesystem::path&)>& list);

// The stored project of that id, opened; a notice when it can't be read.
void open_project_by_id(Brevel& view, const std::string& id);
void restore_project(Brevel& view, const std::string& id);
void delete_project(Brevel& view, const std::string& id);
void duplicate_project(Brevel& view, const std::string& id);
// The renamed card shows its new name at once, and a listing under way is dropped; the
// lists are read again once the stored file is renamed.
void rename_listed_project(Brevel& view, const std::string& id, const std::string& name);

std::optional<ui::Box> render_menu_bar(Brevel& view, ui::Ctx<Brevel>& cx);
std::optional<ui::Box> render_open_menu(Brevel& view, ui::Ctx<Brevel>& cx);
std::optional<ui::Box> render_format_chooser(Brevel& view, ui::Ctx<Brevel>& cx);
std::optional<ui::Box> render_project_menu(Brevel& view, ui::Ctx<Brevel>& cx);

// The rename field for a stored project, or for the open one without an id; the menu
// closes and an earlier rename is dropped.
void start_rename(Brevel& view, std::optional<std::string> id, float x, float y);
// Trimmed; an empty name does nothing. The open project's rename is one undo step.
void rename_project(Brevel& view, const std::optional<std::string>& id, std::string_view text);
// The rename field's event; true when the view changed.
bool on_project_rename_event(Brevel& view, std::uint64_t field_id, TextInputEvent e,
                             ui::Window* window);
std::optional<ui::Box> render_project_rename(Brevel& view, ui::Ctx<Brevel>& cx);

ui::Box render_format_button(Brevel& view, bool in_top_bar, bool compact, ui::Ctx<Brevel>& cx);
// The layer under the open format menu that takes a press anywhere else and closes it.
std::optional<ui::Box> render_format_menu_catcher(Brevel& view, ui::Ctx<Brevel>& cx);
// False when the menu was not open.
bool close_format_menu(Brevel& view);

}  // namespace tavelin::app
