#pragma once
// What the text tool reads of a clip (its style over the defaults of its kind, and the words
// its field opens with), and the commands that change the look of words.
#include <optional>
#include <string>
#include <string_view>

#include "tavelin/core/project/clip.h"
#include "tavelin/core/records/text_style.h"

namespace tavelin::app {

class Brevel;

// The style written back whole, with every key of the old object the style does not model
// (a diagram's, for one) carried over.
core::Json written_style(const core::TextStyle& style, const core::Json& old);
// A text's words (none for a diagram), a caption's words joined by one space; none else.
std::optional<std::string> clip_editable_text(const core::Clip& clip);

// The text commands change the style targets, as one edit: with two or more graphics selected
// and the primary one of them, those; else every caption for a caption, the clip alone for a
// text, nothing for any other clip.
void set_text_accent(Brevel& view, core::Accent accent);
void set_text_motion(Brevel& view, core::Loop motion);
void set_text_animation(Brevel& view, bool entrance, core::Anim animation);
void make_text_smaller(Brevel& view);
void make_text_bigger(Brevel& view);
void set_text_colour(Brevel& view, const std::string& colour);
// kind "hlbox", "hl", else the box behind the words.
void set_text_highlight_colour(Brevel& view, std::string_view kind, const std::string& colour);
void toggle_text_box(Brevel& view);
void toggle_text_outline(Brevel& view);
void toggle_text_shadow(Brevel& view);
void toggle_text_caps(Brevel& view);
void set_text_font(Brevel& view, const std::string& font);
// The graphic commands change the selected graphics only, as one edit.
void set_graphic_colour(Brevel& view, const std::string& colour);
void cycle_graphic_font(Brevel& view);
void make_graphic_text_smaller(Brevel& view);
void make_graphic_text_bigger(Brevel& view);
// Every caption takes the style whole, as one edit.
void apply_caption_style(Brevel& view, core::TextStyle style);

}  // namespace tavelin::app
