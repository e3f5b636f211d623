#pragma once
// Whether the view may open the desktop's file windows, and the stand-ins tests put in their
// place.
#include <filesystem>
#include <functional>
#include <string>

#include "ui/portal.h"

namespace tavelin::app {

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

}  // namespace tavelin::app
