#pragma once
// The seven one-click clip tools shown at the timeline: their codes, descriptions and the
// labels the refusal messages start with.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavelin::app {

using TimelineTool = std::uint8_t;

inline constexpr TimelineTool kToolSplit = 0;
inline constexpr TimelineTool kToolDelete = 1;
inline constexpr TimelineTool kToolFreeze = 2;
inline constexpr TimelineTool kToolReverse = 3;
inline constexpr TimelineTool kToolMirror = 4;
inline constexpr TimelineTool kToolRotate = 5;
inline constexpr TimelineTool kToolCrop = 6;
inline constexpr TimelineTool kToolCount = 7;

inline constexpr std::string_view kLockedTrackNotice =
    "Some of those clips are on a locked track, so they weren't changed. Unlock the track to "
    "edit them.";

// The button's tooltip; empty for a code that is no tool.
std::string_view timeline_tool_description(TimelineTool code);
// The description cut at its first ":" and then before its first " (".
std::string timeline_tool_label(TimelineTool code);

}  // namespace tavelin::app
