#pragma once
// Desktop services through the XDG portals over D-Bus: file pickers, opening web addresses and
// showing a file in the file manager. Answers arrive later, on the main thread.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tavelin/core/result.h"

namespace tavelin::ui {

class App;
class Window;

struct PickOptions {
    std::string title;
    // The text of the button that accepts: "Open", "Add", "Choose"…
    std::string accept_label = "Open";
    bool directories = false;
    bool multiple = false;
};

// Paths picked, nothing when the user cancelled, or why there is no picker.
using PickedPaths = core::Result<std::optional<std::vector<std::filesystem::path>>>;
using PickedPath = core::Result<std::optional<std::filesystem::path>>;

void pick_paths(App& app, Window* parent, const PickOptions& options,
                std::function<void(PickedPaths)> done);
void pick_new_path(App& app, Window* parent, const std::filesystem::path& folder,
                   const std::string& suggested_name, std::function<void(PickedPath)> done);
// Asks the desktop to open the address; fails only when there is no portal to ask.
core::Result<void> open_url(Window* parent, const std::string& url);
// Shows the folder holding the path in the file manager.
core::Result<void> reveal(Window* parent, const std::filesystem::path& path);

}  // namespace tavelin::ui
