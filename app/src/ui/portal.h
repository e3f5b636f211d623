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
// What the desktop said to a request to open something: success only once it answered that
// it did; a failure when there is no desktop to ask, the call failed, or the desktop declined.
using Opened = std::function<void(core::Result<void>)>;

// Asks the desktop to open the address with the user's program for it.
void open_url(App& app, Window* parent, const std::string& url, Opened done);
// Asks the desktop to show the path in the file manager, in the folder that holds it.
void reveal(App& app, Window* parent, const std::filesystem::path& path, Opened done);

namespace detail {
// Points the desktop services at the bus of that address instead of the session bus (empty:
// the session bus again), so that tests can run their own portal.
void use_desktop_bus(const std::string& address);
}  // namespace detail

}  // namespace tavelin::ui
