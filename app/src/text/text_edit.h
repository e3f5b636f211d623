#pragma once
// The text tool's commands: a new text at the playhead, the field bound to the selected text or
// caption, and the short play of a clip's animation.
#include <cstdint>
#include <string>

#include "input/text_input.h"
#include "tavelin/core/records/text_style.h"
#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

// A text clip of 3 s at the playhead with the style, as one edit, then selected and open
// for typing with the keys in its field; playback stops first. Its id.
std::string add_text(Brevel& view, const core::TextStyle& style, std::string text,
                     ui::Window* window = nullptr, ui::Ctx<Brevel>* cx = nullptr);
// The selected plain text takes the style whole; otherwise a new text in it.
void apply_text_preset(Brevel& view, core::TextStyle style, std::string text, ui::Window* window,
                       ui::Ctx<Brevel>& cx);
// Keeps the field bound to the selected text or caption (every render).
void begin_text_edit(Brevel& view, ui::Window* window, ui::Ctx<Brevel>& cx);
bool on_text_edit_event(Brevel& view, std::uint64_t field_id, TextInputEvent e, ui::Window* window);
void write_edited_text(Brevel& view, const std::string& text);
// Plays the primary clip's entrance (true) or exit once, then stops on a timer.
void preview_clip_animation(Brevel& view, bool entrance, ui::Ctx<Brevel>& cx);
void finish_animation_preview(Brevel& view, double stop, bool entrance, double from);
// The hover preview ends and the playhead goes back to where it began.
void end_animation_hover(Brevel& view);

}  // namespace tavelin::app
