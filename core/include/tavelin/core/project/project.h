#pragma once
// The whole saved state of one edit, and its project file text.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavelin/core/edit/edit_types.h"
#include "tavelin/core/json/record.h"
#include "tavelin/core/json/shared_json.h"
#include "tavelin/core/project/asset.h"
#include "tavelin/core/project/clip.h"
#include "tavelin/core/project/settings.h"
#include "tavelin/core/project/track.h"
#include "tavelin/core/records/bubble.h"

namespace tavelin::core {

inline constexpr std::uint32_t project_schema_version = 1;

struct CaptionCue;
struct CaptionLine;
struct CursorTrack;
struct ZoomBox;
struct TimelineWord;

// The spoken words a bleep hides: seconds in one asset's own time.
struct BleepAnchor {
    std::string asset;
    double src_start = 0.0;
    double src_end = 0.0;
};

struct Project {
    std::uint32_t schema_version = project_schema_version;
    std::string id;
    std::string name;
    std::string created_at;
    std::string updated_at;
    Settings settings;
    // Keyed by asset id, in byte order.
    std::map<std::string, Asset> assets;
    // In timeline order; the last video track is the main track.
    std::vector<Track> tracks;
    // Keyed by clip id, in byte order.
    std::map<std::string, Clip> clips;
    std::vector<Marker> markers;
    // Stored transcripts by asset id, kept as read; copies of the project share them.
    std::map<std::string, SharedJson> transcripts;
    double cover_time = 0.0;
    // Among others "markIn", "markOut", "hiddenCaptionWords", "bleepSound".
    json::OpenKeys extra;

    // The first track with this id, in list order.
    const Track* find_track(std::string_view id) const;
    Track* find_track(std::string_view id);

    // Timeline queries and the main edits
    // Frame grid and half-frame tolerance use the effective frame rate (stored 0 counts as 30).
    double fps() const { return settings.effective_fps(); }
    double snap(double t) const { return snap_to_frame(t, fps()); }
    std::string add_track(TrackKind kind, std::size_t index);
    // The last video track.
    std::optional<std::string> main_track_id() const;
    bool is_magnetic_main_track(std::string_view track_id) const;
    double duration() const;
    // Timeline order; equal starts keep id order.
    std::vector<std::string> clips_on_track(std::string_view track_id,
                                            const IdSet& excluded = {}) const;
    std::vector<ClipSpan> main_track_spans() const;
    bool clip_is_locked(std::string_view clip_id) const;
    IdSet with_linked_clips(const std::vector<std::string>& ids) const;
    IdSet with_linked_clips(const IdSet& ids) const;
    std::vector<TrackKind> track_kinds_for_clip(const Clip& clip) const;
    bool is_speech_source(std::string_view asset_id) const;

    // Ids of unknown clips are kept.
    IdSet unlocked_clip_ids(IdSet ids) const;
    // Ids of unknown clips are dropped.
    std::vector<std::string> unlocked_ids_on_track(const std::vector<std::string>& ids,
                                                   std::string_view track_id) const;
    std::vector<const Clip*> clips_of_track(std::string_view track_id,
                                            const IdSet* excluded = nullptr) const;
    // Every id must name a clip.
    std::vector<PendingStart> moved_entries(const std::vector<PendingStart>& pending) const;
    std::map<std::string, TrackFlags> track_flags_by_id() const;
    std::vector<const Track*> locked_tracks() const;
    std::vector<std::string> unlocked_track_ids() const;
    std::vector<std::string> clip_ids_except(const IdSet* except = nullptr) const;
    std::vector<std::string> music_clip_ids() const;
    std::vector<std::string> clip_and_linked_ids(std::string_view clip_id,
                                                 const std::optional<std::string>& link_id) const;
    std::vector<std::string> manual_caption_ids() const;

    // New starts that would lay a clip over another of its track by more than half a frame
    // are dropped. Clips on the exempt track move untested; every other track is tested,
    // so the overlay flag no longer changes anything. Clips of locked tracks never move.
    void apply_clip_starts(std::string_view exempt_track, const std::vector<PendingStart>& pairs,
                           bool overlay);
    // Lays the clips end to end from 0, in the given order, taking their linked clips along;
    // held clips among those move without the overlap test.
    void pack_clips(const std::vector<std::string>& ids, const IdSet* held = nullptr);
    // Packs the main track while the magnet is on.
    void apply_magnet();
    // Swaps the selected main-track clips one place past their neighbour, then packs.
    void nudge_main_track_clips(const std::vector<std::string>& ids, NudgeDirection direction);

    // After main-track time was deleted: followers inside a span go, later ones, markers,
    // cover time and marks move left by the time deleted before them.
    void remove_main_track_spans(const std::vector<Span>& spans);
    // After main-track clips moved: what lay over a moved clip moves with it.
    void follow_main_track_spans(const std::vector<ClipSpan>& remembered);
    // Notes the transcript words of a deleted caption clip so rebuilt captions leave them out.
    void remember_hidden_caption_words(const Clip& removed);

    // The new right part's id; none on a locked track or for a time not inside the clip.
    std::optional<std::string> split_clip(std::string_view clip_id, double t);
    // Splits the given clips and their linked clips (all clips when none are given) at the
    // frame nearest t; right parts of a link group form a new group.
    std::vector<std::string> split_at(double t, const std::vector<std::string>& ids);
    // Moves one edge of the clip and its linked clips within what source, neighbours and
    // timeline allow; gives that edge's new time.
    double trim_clips_to_time(std::string_view clip_id, TrimEdge edge, double time);

    // No clip of the track reaches more than 1e-6 s into a..b.
    bool track_has_room(std::string_view track_id, double a, double b) const;
    // Empties a..b on the track, cutting what reaches into it; locked tracks keep theirs.
    void clear_range(std::string_view track_id, const IdSet& excluded, double a, double b);
    // The track's clips from half a frame before `at` on, and their linked clips, start later
    // by `by`.
    void open_track_gap(std::string_view track_id, double at, double by);
    // A media clip for the asset on the given or a suitable track, at t or (without
    // `at_time`) after the track's last clip.
    std::optional<std::string> add_asset_clip(std::string_view asset_id,
                                              std::optional<std::string> track_id, double t,
                                              bool at_time);
    // A picture or video above the main track, smaller, in the top right.
    std::optional<std::string> add_overlay_clip(std::string_view asset_id, double t);
    std::optional<std::string> add_audio_clip(std::string_view asset_id, double t);
    // A song that ends with the video and is quieter under speech.
    std::optional<std::string> add_music_clip(std::string_view asset_id, double t);
    bool has_audible_speech() const;
    std::string add_text_clip(std::string text, double start, double duration);
    // A held frame of a video clip inserted at t; none on a locked track.
    std::optional<std::string> insert_freeze_frame(std::string_view clip_id, double t,
                                                   double length);

    // Deletes the clips and their linked clips; with the magnet on, what lay over their
    // main-track time goes with them and the rest closes up.
    void delete_clips(const std::vector<std::string>& ids);
    // Deletes and closes the space left on every track they were on.
    void ripple_delete_clips(const std::vector<std::string>& ids);
    // Empty spans of at least a frame before the track's clips, in timeline order.
    std::vector<Span> track_gaps(std::string_view track_id) const;
    void close_track_gap(std::string_view track_id, double a, double b);

    // Applies a drag or nudge: overwrites on ordinary tracks; on the magnetic main track
    // reorders and packs, or opens a space (and turns the magnet off).
    void move_clips(const std::vector<ClipMove>& moves);
    // The order in which the main track is packed after its clips moved.
    std::vector<std::string> main_track_order(
        const std::vector<std::string>& main_ids, const IdSet& moved,
        const std::map<std::string, double>& old_main_starts) const;

    bool operator==(const Project&) const = default;

    // Focus zooms of a media clip (clip time). Each edit fails, changing nothing, for an
    // unknown clip, another kind, a clip on a locked track, or an unknown zoom.
    std::optional<std::string> add_focus_zoom(std::string_view clip_id, const ZoomBox& box,
                                              double t);
    bool set_focus_zoom_box(std::string_view clip_id, std::string_view zoom_id, const ZoomBox& box);
    bool set_focus_zoom_amount(std::string_view clip_id, std::string_view zoom_id, double amount);
    bool set_focus_zoom_ease(std::string_view clip_id, std::string_view zoom_id, ZoomEase ease);
    bool set_focus_zoom_follow(std::string_view clip_id, std::string_view zoom_id,
                               const CursorTrack* track, bool follow);
    bool drag_focus_zoom_edge(std::string_view clip_id, std::string_view zoom_id, bool move_end,
                              double t);
    bool move_focus_zoom(std::string_view clip_id, std::string_view zoom_id, double start);
    bool remove_focus_zoom(std::string_view clip_id, std::string_view zoom_id);
    // Replaces the automatic zooms with one per group of clicks; the count added.
    std::size_t auto_zoom_clicks(std::string_view clip_id, const CursorTrack& track, bool follow);

    // Bleeps. A new bleep lands on the frame grid, at least a frame long, on the "Bleeps"
    // track, swallowing the bleeps it overlaps (and then losing its anchor); none when the
    // span is empty after snapping.
    std::optional<std::string> add_bleep(std::optional<std::string_view> sound,
                                         std::optional<BleepAnchor> anchor, double start,
                                         double end);
    // Over the range when it has length, else half a second at the playhead, pulled back to
    // end with the timeline.
    std::optional<std::string> bleep_range(std::optional<Span> range,
                                           std::optional<std::string_view> sound, double playhead);
    // One bleep per run of the words from..=to (a pause over 1 s starts a run); anchored when
    // a run comes from one asset.
    std::vector<std::string> bleep_words(const std::vector<TimelineWord>& words, std::size_t from,
                                         std::size_t to, std::optional<std::string_view> sound);
    // The first text track named "Bleeps", made at the top when missing.
    std::string bleeps_track();
    // Every bleep clip by start (equal starts in id order).
    std::vector<const BleepClip*> bleep_spans() const;
    // Merged ranges in which a clip's own sound is muted; only_all for music clips.
    std::vector<Span> bleep_mix_plan(bool only_all) const;
    std::string bleep_sound() const;
    void set_default_bleep_sound(std::string_view id);
    std::string bleep_mask() const;
    void set_bleep_mask(std::string_view mode);
    // Removes the time ranges from the whole project as one ripple cut: snapped to frames,
    // merged, cut from the last to the first; background music is trimmed to the new end.
    // Gives the seconds removed.
    double cut_time_ranges(std::vector<Span> ranges);
    // Caption clips not made automatically follow the timeline words their words show; a
    // clip whose linked words are all gone is removed.
    void retime_caption_clips();

    // Speed, linked settings, paste, captions, slip and roll, and helpers
    // Speed in 0.1..10, ramp speeds in 0.2..5, for the clip and its linked media clips off
    // locked tracks; lengths, keyframes, zooms and fades follow, and room is made.
    void set_clip_speed(std::string_view clip_id, double speed);
    // None removes the ramp and changes nothing else.
    void set_speed_ramp(std::string_view clip_id, const std::optional<std::vector<double>>& speeds);

    // Copies at `time` on the frame grid, keeping their gaps; linked copies share new links.
    // Copies with no suitable or only a locked track are left out of the result.
    std::vector<std::string> paste_clips(const std::vector<Clip>& clips, double time);
    // Copies of the clips and their linked clips at the first time after them where all fit.
    std::vector<std::string> duplicate_clips(const std::vector<std::string>& ids);

    // The video clip's sound as a linked clip on a free audio track; none when it has none.
    std::optional<std::string> extract_audio(std::string_view clip_id);

    // Mirror, play backwards and blend reach every media clip of the groups, except those on
    // locked tracks; ungrouping reaches every clip.
    void toggle_flip_h(const std::vector<std::string>& ids);
    void toggle_reverse(const std::vector<std::string>& ids);
    // None or "normal" removes the key.
    void set_blend_mode(const std::vector<std::string>& ids,
                        const std::optional<std::string>& mode);
    void ungroup_clips(const std::vector<std::string>& ids);

    // Shows earlier (negative) or later file under the clip and its linked clips, as far as
    // every file allows; gives the amount applied. Locks are not looked at.
    double slip_clip(std::string_view clip_id, double amount);
    // Moves the cut where the left clip ends and the right one starts (with their linked
    // clips) to the frame nearest `time`, as far as both files allow and leaving each clip a
    // frame; gives the cut's new time.
    double roll_cut(std::string_view left_id, std::string_view right_id, double time);

    // Throws away the automatic caption clips (but not those on a locked track) and builds
    // new ones on the "Captions" track, kept out of the hand-made captions' way; gives the
    // track's id.
    std::string replace_caption_clips(const std::vector<CaptionLine>& lines, const Json& style);
    // Caption clips whose origin is absent or not "auto".
    std::size_t manual_caption_clip_count() const;
    // The readable entries of "hiddenCaptionWords".
    std::vector<HiddenWordEntry> hidden_caption_words() const;
    void clear_hidden_caption_words();

    // Drops every marker carrying the open key, whatever its value.
    void remove_markers_with_key(std::string_view key);
    // Bleeps tied to transcript words: they name an asset and both source times.
    std::vector<std::string> word_bound_bleep_ids() const;
    // Bleeps overlapping (s, e) by more than 1e-6 s.
    std::vector<std::string> bleeps_overlapping(double s, double e) const;
    std::vector<const BleepClip*> bleep_clips() const;
    // Puts another file of the project under a media clip and its linked clips, never making
    // it longer; false, with nothing changed, when the file does not suit the clip's track.
    bool replace_asset(std::string_view clip_id, std::string_view asset_id);
    // Caption clips as timed lines of text, by start; equal starts keep id order.
    std::vector<CaptionCue> caption_cues() const;
    // Whether a video track lies below the clip's own track.
    bool has_video_track_below(std::string_view clip_id) const;
    // The clip on the same track whose start (after) or end (before) meets this clip's edge.
    std::optional<std::string> touching_neighbour(std::string_view clip_id, bool after) const;
    // The camera bubble of every media clip whose "bubble" key reads as one, by clip id.
    std::vector<std::pair<std::string, Bubble>> clip_bubbles() const;
};

// The clip's "bubble" key read as a camera bubble; none when absent or unreadable.
std::optional<Bubble> read_bubble(const Clip& clip);
const json::RecordSpec<Project>& describe(json::Tag<Project>);

// The project file text (pretty layout). Cannot fail.
std::string project_to_json(const Project& project);
// A whole project file, or the reader's message; nothing is kept from a failed read.
Result<Project> parse_project_json(std::string_view text);
// One line of JSON for the automation port.
std::string project_to_compact_json(const Project& project);
// Refuses a project whose text its own reader would refuse (a float field that is not
// finite); savers call it before writing.
json::Status check_project_writable(const Project& project);

Json json_array_from_texts(const std::vector<std::string>& texts);
Json json_array_from_values(const std::vector<Json>& values);

// A new project: portrait, 30 fps, black, magnet on, tracks "Text", "Video 1", "Audio 1".
Project new_project(std::string name);

}  // namespace tavelin::core
