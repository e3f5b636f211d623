#pragma once
// A clip on a track: one of five records, told apart by the "type" key of its JSON object,
// which may stand anywhere in the object and is written first. Every record begins with the
// seven common fields of ClipBase and keeps the keys it does not model in `extra`.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tavelin/core/json/record.h"
#include "tavelin/core/project/focus_zoom.h"
#include "tavelin/core/project/keyframe.h"
#include "tavelin/core/project/transform.h"

namespace tavelin::core {

enum class ClipKind { Media, Text, Caption, Shape, Bleep };
const json::EnumSpec<ClipKind>& describe(json::Tag<ClipKind>);

struct ClipBase {
    std::string id;
    std::string track_id;
    // Seconds on the timeline.
    double start = 0.0;
    double duration = 0.0;
    // Clips sharing a link id are edited together.
    std::optional<std::string> link_id;
    // "user", "auto" (automatic captions) or any text read from a file.
    std::optional<std::string> origin;
    std::optional<KeyframeMap> keyframes;

    double end() const { return start + duration; }
    bool operator==(const ClipBase&) const = default;
};

struct MediaClip : ClipBase {
    std::string asset_id;
    // Seconds in the file.
    double source_in = 0.0;
    double speed = 1.0;
    double volume = 1.0;
    double fade_in = 0.0;
    double fade_out = 0.0;
    bool audio_muted = false;
    Transform transform;
    Crop crop;
    std::optional<bool> reversed;
    std::optional<std::vector<double>> speed_ramp;
    // Kept as read; the transition code reads it.
    std::optional<Json> transition_in;
    std::optional<std::vector<FocusZoom>> focus_zooms;
    json::OpenKeys extra;

    // The ramp's speeds when it has two or more, else none.
    std::optional<std::vector<double>> speed_ramp_points() const;
    // The file time shown at timeline time t.
    double source_time_at(double t) const;
    // The offset from the clip's start at which it shows a file time.
    double offset_at_source_time(double source_time) const;
    // The playback speed at an offset from the clip's start.
    double speed_at(double offset) const;
    // Moves the focus zooms so they show the same file frames after a change of speed or
    // ramp; `before` is the clip as it was.
    void retime_focus_zooms(const MediaClip& before);
    // Whether any focus zoom was made from the recording's clicks; false without a list.
    bool has_auto_zooms() const;

    bool operator==(const MediaClip&) const = default;

    // Speed
    // Re-times keyframes and focus zooms after a change of speed, ramp or duration; `before`
    // is the clip as it was. With a motion preset the keyframes stretch with the clip,
    // otherwise each stays on its file frame.
    void retime_keyframes(const MediaClip& before);
};
const json::RecordSpec<MediaClip>& describe(json::Tag<MediaClip>);

struct TextClip : ClipBase {
    std::string text;
    // A text style as a JSON value, null included; read by the text code.
    Json style;
    Transform transform;
    json::OpenKeys extra;

    bool operator==(const TextClip&) const = default;
};
const json::RecordSpec<TextClip>& describe(json::Tag<TextClip>);

struct CaptionWord {
    std::string text;
    // Seconds from the caption clip's start.
    double start = 0.0;
    double end = 0.0;
    json::OpenKeys extra;
    // Where an automatic caption's word was heard: its asset, and seconds in the asset's own
    // time. Written after the three fields above; a stored value of another type reads as none.
    std::optional<std::string> asset = {};
    std::optional<double> src_start = {};
    std::optional<double> src_end = {};

    Json to_json_value() const { return json::to_value(*this); }
    bool operator==(const CaptionWord&) const = default;
};
const json::RecordSpec<CaptionWord>& describe(json::Tag<CaptionWord>);

struct CaptionClip : ClipBase {
    std::vector<CaptionWord> words;
    std::string preset;
    Json style;
    std::string highlight_color;
    Transform transform;
    json::OpenKeys extra;

    bool is_automatic() const { return origin && *origin == "auto"; }
    bool operator==(const CaptionClip&) const = default;

    // Caption text
    // Takes new typed text: words that stayed keep their times and keys, a word swapped for
    // another takes its place, new words share the room before the next kept word. Start and
    // duration never change; origin becomes "edited" unless the words are the same.
    void set_text(std::string_view text);
};
const json::RecordSpec<CaptionClip>& describe(json::Tag<CaptionClip>);

struct ShapeClip : ClipBase {
    std::string shape;
    Transform transform;
    json::OpenKeys extra;

    bool operator==(const ShapeClip&) const = default;
};
const json::RecordSpec<ShapeClip>& describe(json::Tag<ShapeClip>);

struct BleepClip : ClipBase {
    // "tone", "silence", "boing", "quack", "scratch", or any text read.
    std::string sound = "tone";
    // "main", "all", or any text read.
    std::string mute = "main";
    std::optional<std::string> asset;
    // Seconds in the asset's own time.
    std::optional<double> src_start;
    std::optional<double> src_end;
    json::OpenKeys extra;

    // Anchored on the words it covers: the re-sync after an edit keeps it on them.
    bool word_bound() const { return asset && src_start && src_end; }

    bool operator==(const BleepClip&) const = default;
};
const json::RecordSpec<BleepClip>& describe(json::Tag<BleepClip>);

class Clip {
public:
    using Variant = std::variant<MediaClip, TextClip, CaptionClip, ShapeClip, BleepClip>;

    Clip() = default;
    template <class T>
    requires std::is_constructible_v<Variant, T&&> &&
        (!std::is_same_v<std::remove_cvref_t<T>, Clip>)Clip(T&& record)
        : value(std::forward<T>(record)) {}

    Variant value;

    ClipKind kind() const { return static_cast<ClipKind>(value.index()); }
    ClipBase& base();
    const ClipBase& base() const;
    const std::string& id() const { return base().id; }
    const std::string& track_id() const { return base().track_id; }
    double start() const { return base().start; }
    double duration() const { return base().duration; }
    double end() const { return base().end(); }
    const std::optional<std::string>& link_id() const { return base().link_id; }
    const json::OpenKeys& extra() const;

    template <class T>
    T* as() {
        return std::get_if<T>(&value);
    }
    template <class T>
    const T* as() const {
        return std::get_if<T>(&value);
    }

    void set_id(std::string id) { base().id = std::move(id); }
    void set_track_id(std::string track_id) { base().track_id = std::move(track_id); }
    void set_link_id(std::optional<std::string> link_id) { base().link_id = std::move(link_id); }
    // Sets an open key; refuses the clip's modelled keys and "type".
    json::Status set_extra(std::string key, Json value);
    bool erase_extra(std::string_view key);

    // Keyframes (their evaluation and edits live with the motion code). Times are clip-local;
    // the six names with a fixed value are "x", "y", "scale", "rotation", "opacity", "volume".
    // A property's stored keyframes sorted by time (stable, float total order).
    std::vector<KeyPoint> keyframes_of(std::string_view property) const;
    // The list evaluation uses: the transform curves reshaped by the between mode.
    std::vector<KeyPoint> keyframes_for_eval(std::string_view property) const;
    BetweenMode between_mode() const;
    // The curve's value at t, else the fixed value (0 for a name without one).
    double value_at(std::string_view property, double t) const;
    // The "volume" keyframes' value at t, else the fixed volume (1 for clips without sound of
    // their own); the between mode never applies to volume.
    double volume_at(double t) const;
    // The transform with each animated value taken from its keyframes; none for bleeps.
    std::optional<Transform> transform_at(double t) const;
    bool has_keyframes(std::string_view property) const;
    bool has_transform_keyframes() const;
    bool has_keyframe_at(std::string_view property, double t) const;
    std::vector<double> keyframe_times_of(std::string_view property) const;
    std::optional<double> adjacent_keyframe_time(std::string_view property, bool forward,
                                                 double t) const;

    void set_keyframe(std::string_view property, double t, double v);
    void remove_keyframe_at(std::string_view property, double t);
    void toggle_keyframe(std::string_view property, double t);
    void toggle_transform_keyframe(double t);
    void toggle_volume_keyframe(double t);
    void set_keyframed_value(std::string_view property, double t, double v);
    void set_volume_at(double t, double v);
    // Stores the points in the order given; an empty list removes the property.
    void replace_keyframes(const std::string& property, const std::vector<KeyPoint>& points);
    void clear_motion_presets();
    void set_motion_between(BetweenMode mode);
    // Makes a motion preset's keyframes again for the clip's new length; every trim calls it.
    // A clip without a preset is left as it is.
    void reapply_motion_preset();

    Json to_json_value() const;
    static Result<Clip> from_json_value(const Json& value);

    bool operator==(const Clip&) const = default;
};

Json clips_to_json_array(const std::vector<Clip>& clips);
Result<std::vector<Clip>> clips_from_json_array(const Json& value);

}  // namespace tavelin::core

// The tagged form: "type" first when written, anywhere when read.
template <>
struct tavelin::core::json::Codec<tavelin::core::Clip> {
    static Status read(Source& in, Clip& out);
    static void write(Sink& out, const Clip& value);
};
