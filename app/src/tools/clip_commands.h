#pragma once
// The commands of the clip tools on the selected clips, each one edit, and the clip they work
// on. Other areas' panels and keys run them too.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "tavelin/core/project/project.h"
#include "tavelin/core/records/cursor_fx.h"
#include "tavelin/core/records/transition.h"

namespace tavelin::app {

class Brevel;

// The clip the clip tools work on, with what its asset says.
struct ToolClip {
    core::MediaClip clip;
    core::AssetKind kind = core::AssetKind::Video;
    bool has_audio = false;
};

// Which clips a selected-clip command changes.
enum class ClipTest : std::uint8_t {
    Media,      // any media clip
    Visual,     // its asset is in the project and is not sound only
    Retimable,  // not a compound clip; its asset is in the project and is not a photo
};

// The primary selected clip when it is a media clip whose asset is in the project.
std::optional<ToolClip> selected_media_clip(const Brevel& view);
// The frame every selected-clip command shares: nothing without a selection; else one
// edit over the selected clips off locked tracks that pass the test, then the locked-track
// notice when any selected clip is on a locked track.
void change_selected_clips(Brevel& view, ClipTest test,
                           const std::function<void(core::Project&, core::Clip&)>& change);
void set_transition_in(Brevel& view, core::TransitionKind kind, bool whole_track, double length);
void set_transition_direction(Brevel& view, core::Direction direction);
void set_clip_speed(Brevel& view, double speed);
void set_clip_volume(Brevel& view, double volume);
void toggle_clip_mute(Brevel& view);
void add_quick_fade(Brevel& view, bool fade_in);
// 0 or less takes the fade to black off.
void set_fade_to_black(Brevel& view, double length);
// 0 normal, 1 screen, 2 multiply, 3 overlay, 4 add, 5 darken, 6 softlight.
void set_blend_mode(Brevel& view, std::uint8_t mode);
void apply_blur_fill(Brevel& view);
void set_clip_framing(Brevel& view, bool fill);
void set_keep_pitch(Brevel& view);
void rotate_selected_clips(Brevel& view);
void reset_crop(Brevel& view);
// The first clip of the same track that ends within a frame of the clip's start.
std::optional<std::string> clip_before(const Brevel& view, const std::string& clip_id);

// ---- Keyframes and motion presets (tools/animate.cpp).
// The primary selected media clip and the playhead's time inside it.
std::optional<std::pair<std::string, double>> selected_clip_time_at_playhead(const Brevel& view);
// 0 previous, 1 next.
void jump_to_keyframe(Brevel& view, std::uint8_t direction);
void jump_to_neighbour_keyframe(Brevel& view, std::string_view property, std::uint8_t direction);
void toggle_transform_keyframe(Brevel& view);
void toggle_property_keyframe(Brevel& view, std::string_view property);
void toggle_volume_keyframe(Brevel& view);
void set_motion_in_preset(Brevel& view, std::uint8_t kind);
void set_motion_out_preset(Brevel& view, std::uint8_t kind);

// ---- The cursor tool (tools/cursor_tool.cpp).
// The recording's pointer track of a media clip, read once per file off the window's thread;
// none without one and until the read has answered.
std::shared_ptr<const core::CursorTrack> cursor_track_for_clip(Brevel& view,
                                                               const core::Clip& clip);
// The selected media clip with a readable pointer track, and its settings.
std::optional<std::pair<std::string, core::CursorFx>> selected_cursor_fx(Brevel& view);
void set_cursor_size(Brevel& view, core::CursorSize size);
void set_cursor_click(Brevel& view, core::ClickFx click);
void toggle_cursor_highlight(Brevel& view);
void toggle_cursor_hide_still(Brevel& view);
void toggle_smooth_cursor(Brevel& view);
void toggle_cursor_effects(Brevel& view);

}  // namespace tavelin::app
