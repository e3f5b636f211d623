#pragma once
// The small frame pictures of the format cards: the frame's outline in its proportions with a
// play mark, and the "same as my video" picture of a film frame over a question of shape.
#include "tavelin/core/project/frame_shape.h"
#include "ui/ui.h"

namespace tavelin::app {

ui::Box format_picture(core::Aspect aspect);
ui::Box same_video_picture(float size);

}  // namespace tavelin::app
