#pragma once
// The start-up requests that need a finished view: BREVEL_SHORT, BREVEL_OPEN with
// BREVEL_PANEL, and BREVEL_MENU "title". They run once, in that order, after the step that
// made the view.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "brevel/startup.h"
#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

struct StartupRequests {
    // Each list present only when it holds a path.
    std::optional<std::vector<std::filesystem::path>> short_files;
    std::optional<std::vector<std::filesystem::path>> open_files;
    std::optional<std::string> panel;
    // BREVEL_TOOL, only beside files to open and when not empty.
    std::optional<std::string> tool;
    bool title = false;
};

StartupRequests startup_requests_of(const StartupEnv& env);

// A new project with its format still open, then the files imported towards a Short.
void apply_short_request(Brevel& b, const std::vector<std::filesystem::path>& files);
// A new project with the files; the panel text (exact) opens "audio", "words" (listening
// starts 2 s later) or "stickers".
void apply_open_request(Brevel& b, const std::vector<std::filesystem::path>& files,
                        const std::optional<std::string>& panel, ui::Ctx<Brevel>& cx);
// The playhead at 2 s, the text drawer, and a "Your text here" clip there.
void apply_title_request(Brevel& b);

// BREVEL_TOOL's request: the first main-track clip selected and the named tool opened on it.
void on_start_tool_due(Brevel& b, const std::string& name, ui::Ctx<Brevel>& cx);
// `on_start_tool_due` with the name, once, 2 s from now on the view's clock.
void schedule_start_tool(Brevel& b, std::string name);

// Queues the requests of the view's start-up values to run after the current update.
void queue_startup_requests(ui::App& app, const ui::Entity<Brevel>& view, ui::Window* window);

}  // namespace tavelin::app
