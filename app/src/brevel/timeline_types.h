#pragma once
// The values the timeline's gestures, commands and menus pass around.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "brevel/snapshot.h"
#include "tavelin/core/project/project.h"

namespace tavelin::app {

// What moving the pointer changes while a clip is pressed.
struct ClipDragKind {
    enum class Kind : std::uint8_t {
        Move,
        Trim,
        Fade,
        Slip,
        Roll,
        Volume,
        TransitionLength,
        ZoomMove,
        ZoomEnd,
    };
    Kind kind = Kind::Move;
    // Move: pointer time at the press less the clip's start; ZoomMove: less the zoom's start too.
    double grab = 0.0;
    // Trim, Fade, ZoomEnd: false for the start (fade in), true for the end (fade out).
    bool end = false;
    // Roll: the clips either side of the cut.
    std::string left, right;
    // Volume: the volume at the press and the lane's height.
    double press_volume = 1.0;
    float lane_height = 0.0f;
    // ZoomMove, ZoomEnd.
    std::string zoom_id;

    // The fields every kind shares; the rest keep their defaults.
    static ClipDragKind of(Kind kind, double grab = 0.0, bool end = false) {
        ClipDragKind k;
        k.kind = kind;
        k.grab = grab;
        k.end = end;
        return k;
    }
    static ClipDragKind move(double grab) { return of(Kind::Move, grab); }
    static ClipDragKind trim(bool end) { return of(Kind::Trim, 0.0, end); }
    static ClipDragKind fade(bool out) { return of(Kind::Fade, 0.0, out); }
    static ClipDragKind slip() { return of(Kind::Slip); }
    static ClipDragKind roll(std::string l, std::string r) {
        ClipDragKind k = of(Kind::Roll);
        k.left = std::move(l);
        k.right = std::move(r);
        return k;
    }
    static ClipDragKind volume(double v, float lane) {
        ClipDragKind k = of(Kind::Volume);
        k.press_volume = v;
        k.lane_height = lane;
        return k;
    }
    static ClipDragKind transition_length() { return of(Kind::TransitionLength); }
    static ClipDragKind zoom_move(std::string zoom, double grab) {
        ClipDragKind k = of(Kind::ZoomMove, grab);
        k.zoom_id = std::move(zoom);
        return k;
    }
    static ClipDragKind zoom_end(std::string zoom, bool end) {
        ClipDragKind k = of(Kind::ZoomEnd, 0.0, end);
        k.zoom_id = std::move(zoom);
        return k;
    }
};

// A press on a clip or one of its handles, from the press to the release.
struct ClipPress {
    std::string clip_id;
    // The undo step the release records, sharing what it can with the undo history.
    ProjectSnapshot snapshot;
    // The project at the press without its transcripts, which no drag changes: every step
    // starts again from it and takes the live transcripts over, so none is copied per step.
    core::Project base;
    // (source, duplicate) pairs of a duplicating move.
    std::vector<std::pair<std::string, std::string>> duplicates;
    // A fresh group id for each group among the duplicated clips, by the source's group id.
    std::map<std::string, std::string> duplicate_groups;
    ClipDragKind kind;
    float press_x = 0.0f, press_y = 0.0f;
    bool moved = false;
};

struct PendingClick {
    float x = 0.0f, y = 0.0f;
};

struct BoxSelection {
    enum class State : std::uint8_t { None, Pressed, Dragging };
    State state = State::None;
    float x0 = 0.0f, y0 = 0.0f, x = 0.0f, y = 0.0f;
    // The selection held when the box began with Ctrl or Shift.
    std::optional<std::vector<std::string>> kept;
};

// What an asset dragged from the media bin carries.
struct DraggedAsset {
    std::string asset_id;
};

// Where a dragged asset would land: on a track, or on a new track above or below the rows.
struct DropTarget {
    enum class Kind : std::uint8_t { OnTrack, NewAbove, NewBelow };
    Kind kind = Kind::OnTrack;
    std::size_t track_index = 0;
    double start = 0.0;
    double duration = 0.0;
};

enum class SmoothPreviewMode : std::uint8_t { Automatic, Off, On };

// An editing command of the context menus and the track header buttons.
struct TimelineCommand {
    enum class Kind : std::uint8_t {
        SetSmoothPreview,
        Split,
        Cut,
        Copy,
        Paste,
        PasteAt,
        Duplicate,
        Delete,
        RippleDelete,
        ExtractAudio,
        Ungroup,
        FreezeFrame,
        PlayBackwards,
        SelectAll,
        CloseGap,
        AddTrack,
        ToggleTrackMuted,
        ToggleTrackLocked,
        ToggleTrackHidden,
        DeleteTrack,
        AddAssetAtPlayhead,
        AddAssetAtEnd,
        AddAssetOnTop,
        RemoveAsset,
        InsertAssetAtPlayhead,
        ToggleDisabled,
        MoreItems,
        MakeCompound,
        OpenCompound,
        BreakApart,
        AddAdjustmentLayer,
        BleepHere,
        BleepAt,
        Group,
        RelinkAsset,
        CopyLook,
        PasteLook,
        ReplaceClipFile,
        ReplaceSelectedWithAsset,
        RenameTrack,
        AddAssetSound,
    };
    Kind kind = Kind::Split;
    // The asset, clip or track the command is about.
    std::string id;
    // PasteAt, BleepAt: the time; CloseGap: the gap's start.
    double time = 0.0;
    // CloseGap: the gap's end.
    double end = 0.0;
    core::TrackKind track_kind = core::TrackKind::Video;
    SmoothPreviewMode smooth = SmoothPreviewMode::Automatic;

    TimelineCommand clone() const { return *this; }
    static TimelineCommand of(Kind k, std::string id = {}) {
        TimelineCommand c;
        c.kind = k;
        c.id = std::move(id);
        return c;
    }
};

struct ContextMenuItem {
    // None makes the entry a separator.
    std::optional<std::string> label;
    TimelineCommand command;
    std::string hint;
    bool enabled = true;
    bool danger = false;
};

struct ContextMenu {
    std::vector<ContextMenuItem> items;
    float x = 0.0f, y = 0.0f;
};

// One compound clip being edited: what to go back to when it is left.
struct CompoundLevel {
    core::Project outer;
    std::string key;
    std::deque<ProjectSnapshot> undo;
    std::deque<ProjectSnapshot> redo;
    double playhead = 0.0;
};

// The track whose name is being edited and where its field stands.
struct TrackRename {
    std::string track_id;
    float x = 0.0f, y = 0.0f;
};

}  // namespace tavelin::app
