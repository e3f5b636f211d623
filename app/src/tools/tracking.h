#pragma once
// Following what moves in the picture: where a media clip's picture lies on the canvas, which
// picture a title or sticker sits over, the box the tracker follows there, and the follow
// button that starts it or unpins.
#include <optional>
#include <string>
#include <vector>

#include "brevel/brevel.h"
#include "tavelin/core/project/project.h"
#include "tavelin/media/stabilize.h"
#include "tavelin/media/track.h"
#include "ui/ui.h"

namespace tavelin::app {

// A media clip's picture on the canvas at a clip-local time: the canvas size, the picture's
// centre and drawn size in canvas pixels, and its turn in degrees.
struct LayerGeometry {
    double w = 0.0, h = 0.0;
    double cx = 0.0, cy = 0.0;
    double dw = 0.0, dh = 0.0;
    double rotation = 0.0;
};

// None when the clip's asset is not in the project.
std::optional<LayerGeometry> media_layer_geometry(const core::Project& project,
                                                  const core::MediaClip& clip, double local);

// What a follow job reads: the picture's file, the source span, the anchor time and the box
// to follow (fractions of the whole source picture).
struct FollowJob {
    std::string path;
    double start = 0.0, end = 0.0, anchor = 0.0;
    media::TrackBox box;
    std::string video_id, item_id;
};

// The job for the selected clip at the playhead: the topmost moving picture under it; none
// when nothing is there (no_picture then says whether the message is owed).
std::optional<FollowJob> follow_job_for(const Brevel& view, bool& no_picture);

// Whether a clip can be followed through: a forward-playing, moving video with its asset.
bool trackable_video(const core::Project& project, const core::MediaClip& clip);

// The tracking job is the object-following slot of the busy line's analyses: one job of the
// three kinds at a time, and a start while one runs does nothing.
// Follows what lies behind the selected title or picture at the playhead.
void start_follow(Brevel& view, ui::Ctx<Brevel>& cx);
// Ends the follow job: a path of two or more points pins the item, else it says it couldn't.
void finish_follow_job(Brevel& view, const std::vector<media::TrackedPoint>& path,
                       const std::string& video_id, const std::string& item_id);
// One edit: the item's "x" and "y" follow the path, and it is pinned.
void apply_follow_track(Brevel& view, const std::string& video_id, const std::string& item_id,
                        const std::vector<media::TrackedPoint>& path);
// The selected clip stays where it is at the playhead, no longer following.
void unpin_clip(Brevel& view);

// Mask follow: the tracker keeps the selected clip's circle or rectangle mask on what lies
// under it, from the mask's place at the playhead through the whole clip.
struct MaskFollowJob {
    std::string path;
    double start = 0.0, end = 0.0, anchor = 0.0;
    media::TrackBox box;
    std::string clip_id;
};
// The job for the selected clip; none with the message owed (empty when none is).
std::optional<MaskFollowJob> mask_follow_job_for(const Brevel& view, std::string& refusal);
void start_mask_tracking(Brevel& view, ui::Ctx<Brevel>& cx);
// Ends the job: a path of two or more points is written and how much was lost is said.
void finish_mask_follow_job(Brevel& view, const std::vector<media::TrackedPoint>& path,
                            const std::string& clip_id);
// One edit: "maskX", "maskY" and "maskScale" follow the path (a scale that stays within 3 %
// leaves no "maskScale"), and the clip's motion presets go.
void apply_mask_follow_track(Brevel& view, const std::string& clip_id,
                             const std::vector<media::TrackedPoint>& path);
// "mask-follow": "Follow what's under it", or "Following…" while a tracking job runs.
ui::Box render_mask_follow_button(Brevel& view, ui::Ctx<Brevel>& cx);

// "Following…" while a tracking job runs, "Unpin" for a pinned clip, else the offer.
std::string follow_button_label(const Brevel& view);
// "pin-follow": follows what lies behind the selected clip, or unpins it.
ui::Box render_follow_controls(Brevel& view, ui::Ctx<Brevel>& cx);

// Steadying (tools/steady.cpp). The strength of a steadied media clip: its "steady" object's
// number "strength"; none for anything else.
std::optional<double> steady_strength_of(const core::Clip& clip);
// "Steadied. The picture is zoomed in 12% to hide the edges." for zoom 1.12.
std::string steadied_message(double zoom);
// Off takes steadying off the selected clip at once; on starts a job at the strength.
void toggle_steady(Brevel& view, bool on, double strength, ui::Ctx<Brevel>& cx);
// A null result is a file that couldn't be read.
void finish_steady_job(Brevel& view, const media::SteadyPath* result, const std::string& id,
                       double strength);
void apply_steady_track(Brevel& view, const std::string& id, const media::SteadyPath& path,
                        double strength);
// "steady-off" and the three strengths, in that order.
std::vector<ui::Box> render_steady_controls(Brevel& view, ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
