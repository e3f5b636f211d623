/*
 * Turns the start-up values into requests and carries them out on the editor view once the current
 * update is done. queue_startup_requests reads the values, queues one effect, and applies the
 * requests there in a fixed order. The tool request and listening for the "words" panel wait two
 * more seconds on timers.
 */
#include "brevel/startup_requests.h"

#include <chrono>

#include "brevel/brevel.h"
#include "brevel/captions_commands.h"
#include "brevel/home_state.h"
#include "brevel/open_tool.h"
#include "brevel/view_clock.h"
#include "library/import.h"
#include "posts/state.h"
#include "tavelin/core/records/text_style.h"
#include "text/text_edit.h"

namespace tavelin::app {

namespace fs = std::filesystem;

namespace {

std::optional<std::vector<fs::path>> paths_of(const std::optional<std::string>& list) {
    if (!list) return std::nullopt;
    std::vector<fs::path> out;
    for (auto& entry : split_file_list(*list)) out.emplace_back(std::move(entry));
    // A list such as "," has no entries left after the split and counts as no request.
    if (out.empty()) return std::nullopt;
    return out;
}

constexpr std::uint8_t kMakeShortWaitingForImport = 0;

}  // namespace

StartupRequests startup_requests_of(const StartupEnv& env) {
    StartupRequests r;
    r.short_files = paths_of(env.short_files);
    r.open_files = paths_of(env.open_files);
    if (r.open_files) r.panel = env.panel;
    // The tool is kept with or without files to open; only the panel depends on them.
    if (env.tool && !env.tool->empty()) r.tool = env.tool;
    r.title = env.menu && *env.menu == "title";
    return r;
}

void apply_short_request(Brevel& b, const std::vector<fs::path>& files) {
    b.start_new_project(NewProjectRequest{});
    if (files.empty()) return;
    // Set before the import starts, so end_busy_with_status finds the flow waiting if the import
    // ends with a message.
    b.posts->short_stage = kMakeShortWaitingForImport;
    import_files(b, files);
}

void apply_open_request(Brevel& b, const std::vector<fs::path>& files,
                        const std::optional<std::string>& panel, ui::Ctx<Brevel>& cx) {
    b.start_new_project(NewProjectRequest{});
    import_files(b, files);
    // A panel name other than the three below leaves open_tool as it is.
    if (!panel) return;
    if (*panel == "audio") {
        b.open_tool = static_cast<std::uint8_t>(OpenTool::Audio);
    } else if (*panel == "stickers") {
        b.open_tool = static_cast<std::uint8_t>(OpenTool::Stickers);
    } else if (*panel == "words") {
        b.open_tool = static_cast<std::uint8_t>(OpenTool::Words);
        // The drawer shows first; listening starts once the window has settled.
        cx.after(std::chrono::seconds(2), [](Brevel& v, ui::Ctx<Brevel>& tcx) {
              start_transcription(v, tcx);
              tcx.notify();
          }).detach();
    }
}

void apply_title_request(Brevel& b) {
    b.seek_to(2.0);
    b.open_tool = static_cast<std::uint8_t>(OpenTool::Text);
    add_text(b, core::default_text_style(), "Your text here");
}

// The name is moved into the callback because the caller's string is gone when it runs. The task
// is detached because dropping its handle would cancel the timer.
void schedule_start_tool(Brevel& b, std::string name) {
    b.clock
        ->after(std::chrono::seconds(2),
                [name = std::move(name)](Brevel& v, ui::Ctx<Brevel>& cx) {
                    on_start_tool_due(v, name, cx);
                    cx.notify();
                })
        .detach();
}

void queue_startup_requests(ui::App& app, const ui::Entity<Brevel>& view, ui::Window* window) {
    StartupRequests r = startup_requests_of(view.read().startup);
    if (!r.short_files && !r.open_files && !r.title && !r.tool) return;
    ui::App* a = &app;
    // The weak handle doesn't keep the view alive until the effect runs.
    ui::Weak<Brevel> weak = view.weak();
    ui::detail::queue_effect(app, [a, weak, window, r = std::move(r)] {
        weak.update(
            *a,
            [&](Brevel& b, ui::Ctx<Brevel>& cx) {
                // With both lists given, each starts a new project, so the files to open land in
                // the later one.
                if (r.short_files) apply_short_request(b, *r.short_files);
                if (r.open_files) apply_open_request(b, *r.open_files, r.panel, cx);
                // Only the timer starts here, so the title text below is in place before the tool
                // opens.
                if (r.tool) schedule_start_tool(b, *r.tool);
                if (r.title) apply_title_request(b);
                cx.notify();
            },
            window);
    });
}

}  // namespace tavelin::app
