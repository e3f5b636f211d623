#pragma once
// Retiming one hand-made caption on the words where they are heard now.
#include "tavelin/core/project/project.h"
#include "word_index.h"

namespace tavelin::core::detail {

// Moves the clip's words to where index finds them heard (the ones not found share the room
// around them) and the clip around its words, on the frame grid of rate; a clip with no word
// saying where it was heard stays as it is. False when none of its heard words plays any
// more: the clip is to go.
bool retime_caption_clip(CaptionClip& clip, const WordSourceIndex& index, double rate);

}  // namespace tavelin::core::detail
