#pragma once
// The Cinematic tool's panel: the film look in one click, then its parts one by one.
#include "brevel/brevel.h"
#include "tools/clip_commands.h"

namespace tavelin::app {

// Background blur chip chosen for a clip: 0 Sharp, 1 Soft, 2 Medium, 3 Strong, or none
// when the clip's blur amount is none of them.
std::optional<std::uint8_t> background_blur_choice(const core::Clip& clip);
// "shutterAngle" as a number, else 180.
double shutter_angle_of(const core::Clip& clip);

void add_cinematic_section(ui::Box& panel, Brevel& view, const ToolClip& clip, bool compact,
                           ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
