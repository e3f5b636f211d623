/*
 * Answers text commands from an automation client about one view. start_qa_port opens a session
 * only when a port is set, and its handler passes each command to run_qa_command, which picks the
 * reply by exact name.
 */
#include "brevel/qa_port.h"

#include "brevel/brevel.h"
#include "brevel/stage.h"
#include "brevel/window_layer.h"
#include "qa/qa_registry.h"
#include "qa/qa_replies.h"
#include "qa/qa_session.h"

namespace tavelin::app {

std::shared_ptr<QaPortSession> start_qa_port(ui::App& app, ui::Window* window,
                                             const ui::Entity<Brevel>& view) {
    auto port = qa_port();
    if (!port) return nullptr;
    ui::WindowHandle handle = window ? ui::WindowHandle(&app, window->id()) : ui::WindowHandle();
    ui::Weak<Brevel> weak = view.weak();
    ui::App* a = &app;
    // The view holds the session, so the handler takes the view weakly; a strong reference would
    // make the two keep each other alive.
    return QaPortSession::start(app, *port, [a, handle, weak](const std::string& command) {
        // This reply stands whenever the window is gone or the update does not run the lambda, so
        // the client still gets valid JSON.
        std::string reply = "{}";
        ui::Window* w = handle.get();
        if (!w) return reply;
        weak.update(
            *a, [&](Brevel& b, ui::Ctx<Brevel>&) { reply = run_qa_command(b, *w, command); }, w);
        return reply;
    });
}

std::string run_qa_command(Brevel& view, const ui::Window& window, std::string_view command) {
    if (command == "map")
        return qa_map_reply(window.scale(), window.viewport(), window.mouse(),
                            qa_bounds_snapshot());
    if (command == "perf") return qa_perf_reply(qa_take_perf());
    if (command == "state") return qa_write(qa_state_object(view));
    if (command == "project") return qa_project_reply(view.project);
    if (command == "pictures") return qa_write(stage_pictures_json(view));
    // For the walks: whether the window holds the activation (Qt counts it lost only after a
    // delay of its own) and the layers the last render composed, by number, bottom to top.
    if (command == "window") {
        // Layers go out as plain enum numbers, so renumbering WindowLayer changes what clients
        // read.
        core::Json layers = core::Json::array();
        for (WindowLayer layer : view.drawn_layers) layers.push_back(static_cast<int>(layer));
        core::Json out = core::Json::object();
        out["active"] = window.active();
        out["drawnLayers"] = std::move(layers);
        return qa_write(out);
    }
    return "{}";
}

}  // namespace tavelin::app
