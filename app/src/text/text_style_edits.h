#pragma once
// What the text tool reads of a clip: its style over the defaults of its kind, and the words
// its field opens with.
#include <optional>
#include <string>

#include "tavelin/core/project/clip.h"
#include "tavelin/core/records/text_style.h"

namespace tavelin::app {

// The default style at caption size, in capitals.
core::TextStyle caption_default_style();
// A text clip's style over the default style, a caption's over the caption defaults; none
// for any other clip.
std::optional<core::TextStyle> clip_style_of(const core::Clip& clip);
// The style written back whole, with every key of the old object the style does not model
// (a diagram's, for one) carried over.
core::Json written_style(const core::TextStyle& style, const core::Json& old);
// A text's words (none for a diagram), a caption's words joined by one space; none else.
std::optional<std::string> clip_editable_text(const core::Clip& clip);

}  // namespace tavelin::app
