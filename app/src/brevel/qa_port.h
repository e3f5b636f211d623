#pragma once
// The automation port of the main view: starting it with the view, and the commands it runs
// on the view ("map", "perf", "state", "project").
#include <memory>
#include <string>
#include <string_view>

#include "tavelin/core/json/value.h"
#include "ui/ui.h"

namespace tavelin::app {

class Brevel;
class QaPortSession;

// With BREVEL_QA_PORT holding a port: the server, the command task and the stall watch, for
// the view drawn in the window. Nothing (and no socket) otherwise. The view holds the result.
std::shared_ptr<QaPortSession> start_qa_port(ui::App& app, ui::Window* window,
                                             const ui::Entity<Brevel>& view);

// One reply line for one command; "{}" for anything that is not a command. Only "perf"
// changes anything: it restarts the timing counters.
std::string run_qa_command(Brevel& view, const ui::Window& window, std::string_view command);

// The editor's state as one object with all its keys, in their fixed order. The picture
// count walks the render plan, which only a view that may cache it can do.
core::Json qa_state_object(Brevel& view);

}  // namespace tavelin::app
