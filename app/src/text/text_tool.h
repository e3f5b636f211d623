#pragma once
// The text tool panel: the words of the selected text or caption, where they sit and how they
// look. With a bleep it shows the bleep's section, and in Simple mode with no text open the
// open clip tool's panel.
#include <optional>

#include "brevel/brevel.h"
#include "ui/ui.h"

namespace tavelin::app {

// The column's content; none when it has nothing to show.
std::optional<ui::Box> render_text_tool(Brevel& view, ui::Ctx<Brevel>& cx);
// Fonts, sizes and colours, then (unless compact) highlights, toggles and animations of the
// primary selected text or caption; none for any other clip.
std::optional<ui::Box> render_text_style_rows(Brevel& view, bool compact, ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
