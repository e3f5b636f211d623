#pragma once
// The editor's actions that keys reach so far; the root element of the view handles them.
#include <string_view>

#include "ui/ui.h"

namespace tavelin::app::brevel {

struct Undo : ui::UnitAction<Undo> {
    static constexpr std::string_view kName = "brevel::Undo";
};
struct Redo : ui::UnitAction<Redo> {
    static constexpr std::string_view kName = "brevel::Redo";
};
struct AddMarker : ui::UnitAction<AddMarker> {
    static constexpr std::string_view kName = "brevel::AddMarker";
};
struct StepForward : ui::UnitAction<StepForward> {
    static constexpr std::string_view kName = "brevel::StepForward";
};

// The keys of these actions in the "Editor" context.
std::vector<ui::Binding> editor_key_bindings();

}  // namespace tavelin::app::brevel
