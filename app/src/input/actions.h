#pragma once
// The text field's own editing commands, handled by the focused field.
#include <string_view>

#include "ui/ui.h"

namespace tavelin::app::text_input {

// The formatter moves these continuations back and forth on every run.
// clang-format off
#define TAVELIN_TEXT_INPUT_ACTIONS(X)                                                    \
    X(Backspace)                                                                         \
    X(Delete) X(Left) X(Right) X(Up) X(Down) X(Home) X(End) X(SelectLeft) X(SelectRight) \
        X(SelectAll) X(Copy) X(Cut) X(Paste) X(Undo) X(Redo) X(Submit) X(Cancel)

#define TAVELIN_DECLARE_TEXT_ACTION(Name)                               \
    struct Name : ui::UnitAction<Name> {                                \
        static constexpr std::string_view kName = "text_input::" #Name; \
    };
TAVELIN_TEXT_INPUT_ACTIONS(TAVELIN_DECLARE_TEXT_ACTION)
#undef TAVELIN_DECLARE_TEXT_ACTION
// clang-format on

void register_actions();

}  // namespace tavelin::app::text_input
