#pragma once
// The tool panel's and the clip tools' state, held by the view (Brevel::tools).
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "brevel/busy_slots.h"
#include "tavelin/media/cursor_track_file.h"

namespace tavelin::app {

// Where a framing choice is offered for clips that don't share the frame's shape.
struct FramingOffer {
    std::vector<std::string> clip_ids;
    // Some picture is wider than the frame.
    bool wider = false;
    // The undo depth it was made at.
    std::size_t undo_depth = 0;
};

// A pointer track file: being read, or what it held (none for a file that was no track).
struct CursorTrackRead {
    bool reading = true;
    std::shared_ptr<const core::CursorTrack> track;
    ui::TaskHandle task;
};

struct ToolsState {
    // The open tool panel shows its further choices.
    bool tool_panel_more = false;
    // Set the first time the held-frame notice shows; it never shows again.
    bool held_frame_notice_shown = false;
    // By file, read once a view: a file that was no track is not read again.
    std::map<std::string, CursorTrackRead> cursor_track_cache;
    // Whether automatic zooms follow the pointer; a view choice, no edit.
    bool auto_zoom_follow = false;
    // The busy line's analyses, one slot per kind.
    BackgroundSlots background_slots;
    // The face following (of a Short or of a clip), 0..1, while it runs.
    std::optional<double> face_follow_progress;
    // The clip and edit revision of the last run that found no face.
    std::optional<std::pair<std::string, std::uint64_t>> no_face_note;
    std::optional<FramingOffer> framing_offer;
    // "Auto detect" reading the clip's file off the window's thread; a new click replaces it.
    ui::TaskHandle log_detect_task;
};

}  // namespace tavelin::app
