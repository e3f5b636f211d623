#pragma once
// Motion presets: one-click movements baked into a clip's ordinary transform keyframes around
// its rest transform, and baked again when the preset, the zoom amount or the length changes.
// The clip keeps its rest transform ("motionRest") and the user's own position keyframes that
// a preset was laid over ("motionFollow"), so presets can be swapped and removed without drift.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "tavelin/core/project/clip.h"

namespace tavelin::core {

enum class MotionPreset : std::uint8_t {
    None,
    ZoomIn,
    ZoomOut,
    PanLeft,
    PanRight,
    PopIn,
    SlideInLeft,
    SlideInRight,
    SlideInUp,
    DropIn,
    SpinIn,
    PunchIn,
    Bounce,
    Pulse,
    Spin,
    Wiggle,
    Float,
    // Keyframes of the user's own, or a preset text this build doesn't know.
    Custom = 255,
};

enum class MotionOutPreset : std::uint8_t {
    None,
    FadeOut,
    ZoomOut,
    SlideOutLeft,
    SlideOutRight,
    SlideOutUp,
    SlideOutDown,
    PopOut,
    SpinOut,
    DropOut,
    GrowOut,
    Custom = 255,
};

std::string_view preset_text(MotionPreset kind);
std::string_view preset_text(MotionOutPreset kind);
// Exact, case-sensitive; none for any other text.
std::optional<MotionPreset> parse_in_preset(std::string_view text);
std::optional<MotionOutPreset> parse_out_preset(std::string_view text);
// The transform properties a preset animates (nothing for none and custom).
std::span<const std::string_view> motion_preset_properties(MotionPreset kind);
std::span<const std::string_view> motion_preset_properties(MotionOutPreset kind);

// Each writes its key ("motionPreset", "motionOutPreset"; none removes it), then bakes. Every
// trim bakes again through Clip::reapply_motion_preset.
void refresh_motion_preset(Clip& clip, MotionPreset kind);
void set_motion_out_preset(Clip& clip, MotionOutPreset kind);
// The slow-zoom amount (null when not a number), then "zoom-in" or "zoom-out".
void set_motion_zoom(Clip& clip, bool zoom_in, double amount);
// Custom for keyframes of the user's own or an unknown preset text.
MotionPreset in_preset_kind(const Clip& clip);
MotionOutPreset out_preset_kind(const Clip& clip);

// Rebuilds the preset keyframes from the clip's keys; the previous kinds are those whose
// keyframes the clip holds now.
void bake_motion_keyframes(Clip& clip, MotionPreset previous_in, MotionOutPreset previous_out);

// The saved position keyframes under "motionFollow" move with the clip's own: t becomes
// t * stretch + shift.
void move_motion_follow(json::OpenKeys& extra, double stretch, double shift);

}  // namespace tavelin::core
