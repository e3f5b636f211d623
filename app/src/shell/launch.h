#pragma once
// The launch step the application runs once it is ready: actions and key bindings, the quit
// steps, the speech models folder, the main window with the editor's view in it, and the
// task that opens the files handed to the program.
#include <filesystem>

#include "tavelin/core/channel.h"
#include "ui/ui.h"

namespace tavelin::app {

struct Quit : ui::UnitAction<Quit> {
    static constexpr std::string_view kName = "app::Quit";
};

void register_actions_and_bindings(ui::App& app);
// Clears every binding and makes them again.
void rebind_keys(ui::App& app);

// Opens the main window; a window that can't be opened stops the program with "open window".
void launch_app(ui::App& app, core::Receiver<std::filesystem::path> files);
// Lets go of the editor's view once the loop has ended, while the application's executor,
// which the view's tasks point into, still exists.
void drop_launched_view(ui::App& app);

}  // namespace tavelin::app
