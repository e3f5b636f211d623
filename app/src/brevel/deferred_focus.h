#pragma once
// Moving the keyboard focus to a field made during an update: the move waits until the update
// is over, so the field's own handlers never run inside the update that made it.
#include <cstdint>

#include "input/text_input_view.h"
#include "ui/ui.h"

namespace tavelin::app {

// After the current update, focuses the field that slot(view) holds, unless that slot was
// emptied or given another field meanwhile.
template <class View, class Slot>
void defer_focus(ui::Ctx<View>& cx, Slot slot, std::uint64_t field_id) {
    cx.defer([slot, field_id](View& v, ui::Ctx<View>& dcx) {
        const ui::Entity<TextInputView>& field = slot(v);
        if (!field || field.id() != field_id || !dcx.window()) return;
        dcx.window()->focus(field.read().focus_handle);
    });
}

}  // namespace tavelin::app
