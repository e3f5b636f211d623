#pragma once
// Whether the view may open the desktop's file windows, and the stand-ins tests put in their
// place.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ui/portal.h"

namespace tavelin::ui {
template <class T>
class Ctx;
class Window;
}  // namespace tavelin::ui

namespace tavelin::app {

class Brevel;

struct PickerState {
    bool file_pickers_allowed = false;
    // Stand-ins for the desktop's file windows: tests set them to record what was asked and
    // answer; the program leaves them empty and asks the desktop.
    std::function<void(const ui::PickOptions&, std::function<void(ui::PickedPaths)>)>
        open_picker_seam;
    std::function<void(const std::filesystem::path& folder, const std::string& name,
                       std::function<void(ui::PickedPath)>)>
        save_picker_seam;
};

// Every open-file window of the view goes through here. Nothing happens while pickers are not
// allowed; the desktop's failure shows the one failure notice and a cancel does nothing;
// chosen paths reach on_chosen in an update of the view of their own. The parent is the
// view's window unless one is given.
using ChosenPaths =
    std::function<void(Brevel&, ui::Ctx<Brevel>&, std::vector<std::filesystem::path>)>;
void pick_files(Brevel& view, ui::PickOptions options, ChosenPaths on_chosen,
                ui::Window* parent = nullptr);
// A window whose prompt is its title and its button; the chosen files are imported.
void pick_files_to_import(Brevel& view, const std::string& prompt, bool several,
                          ui::Window* parent = nullptr);

}  // namespace tavelin::app
