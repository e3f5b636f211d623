#pragma once
// The Help panel's and the guided tour's commands on the view.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "ui/ui.h"

namespace tavelin::app {

class Brevel;
enum class ShowMeTarget : std::uint8_t;

// Closes the Help panel, cancelling a key being recorded.
void close_help_panel(Brevel& view, ui::App& app);
void copy_support_details(Brevel& view, ui::App& app);
// Closes the Help panel first; a target that needs a project says so when none is open.
void show_me(Brevel& view, ShowMeTarget target, ui::Ctx<Brevel>& cx);
// The help panel's rows to show of total; while some are held back, the next step is due.
std::size_t reveal_help_rows(Brevel& view, std::size_t total);

// On opening a project: the tour's first step, unless it was closed once or BREVEL_NO_WELCOME
// is set.
void start_tour_if_unseen(Brevel& view);
void dismiss_tour(Brevel& view);
std::optional<ui::Box> render_tour(Brevel& view, ui::Ctx<Brevel>& cx);
// Stores an element's window bounds under a tour anchor; true when they changed.
bool store_tour_anchor(Brevel& view, const std::string& name, ui::Rect bounds);

}  // namespace tavelin::app
