// Face following: a thread named "reframe" samples each clip every 0.4 s and sends back one
// face path a clip; once it has ended the view turns every path into the clip's "x" keyframes
// in one undo step, so the picture slides to keep the speaker in view.
#include <algorithm>
#include <cmath>

#include "brevel/brevel.h"
#include "brevel/results.h"
#include "export_dialog/commands.h"
#include "posts/commands.h"
#include "posts/state.h"
#include "shell/program_log.h"
#include "tavelin/core/edit/framing.h"
#include "tavelin/core/motion/media_motion.h"
#include "tavelin/core/motion/path_smoothing.h"
#include "tavelin/core/project/clip_fit.h"
#include "tavelin/media/probe.h"
#include "tools/reframe.h"
#include "tools/reframe_job.h"
#include "tools/state.h"

namespace tavelin::app {

namespace {

constexpr double kSampleStep = 0.4;
// A picture this little wider than the frame has no room to slide.
constexpr double kNarrow = 1.02;

// Checks that the project holds the asset, not that its file exists on disk. The pointer leads
// into the project's map, so it must not outlive the entry.
const core::Asset* asset_with_file(const core::Project& p, const core::MediaClip& m) {
    auto it = p.assets.find(m.asset_id);
    return it == p.assets.end() ? nullptr : &it->second;
}

}  // namespace

// Copies what the thread needs out of the project, so the thread never reads the project while it
// is being edited. Unknown ids, clips that are not media and clips without an asset are left out,
// so there may be fewer jobs than ids.
std::vector<ReframeJob> reframe_jobs_for(const core::Project& project,
                                         const std::vector<std::string>& clip_ids) {
    std::vector<ReframeJob> jobs;
    for (const std::string& id : clip_ids) {
        auto it = project.clips.find(id);
        if (it == project.clips.end()) continue;
        const auto* m = it->second.as<core::MediaClip>();
        if (!m) continue;
        const core::Asset* a = asset_with_file(project, *m);
        if (!a) continue;
        // The span is in source time: from 4 s, a clip lasting 5 s at double speed ends at 4 + 5 ×
        // 2 = 14 s, cut to 12 if the file is that long.
        double end = m->source_in + m->duration * m->speed;
        // The file's length bounds the span; an unknown length leaves it as the clip says.
        if (a->duration > 0.0 && std::isfinite(a->duration)) end = std::min(end, a->duration);
        const double start = std::isfinite(m->source_in) ? std::max(m->source_in, 0.0) : 0.0;
        // A start past the file's end, say 20 in a file of 12 s, gives the empty span 20 to 20
        // rather than one that runs backwards.
        if (!std::isfinite(end) || end < start) end = start;
        jobs.push_back({id, a->src, start, end});
    }
    return jobs;
}

// Runs on the worker thread and touches nothing but its arguments. A failed send means that nobody
// is listening any more, so the remaining jobs are dropped.
void run_reframe_jobs(const std::vector<ReframeJob>& jobs, const core::Sender<ReframeMessage>& tx,
                      const std::atomic<bool>& cancel) {
    media::lower_thread_priority();
    const double count = double(jobs.size());
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        const ReframeJob& job = jobs[k];
        bool heard = true;
        media::FollowControl control;
        control.cancel = &cancel;
        control.progress = [&](double done) {
            // Progress covers the whole run: halfway through the second of four jobs is (1 + 0.5)
            // / 4 = 0.375. The result of the send goes back to follow_face.
            heard = tx.send(ReframeMessage{(double(k) + done) / count});
            return heard;
        };
        auto path = media::follow_face(job.path, job.start, job.end, kSampleStep, control);
        // An unreadable file or model gives an empty path; the other clips still run.
        ReframeResult result{job.clip_id, path ? std::move(*path) : std::vector<media::FaceBox>{}};
        if (!tx.send(ReframeMessage{std::move(result)})) return;
    }
}

// Uses the same limit as apply_reframe_result, and strictly: a ratio of exactly 1.02 is left out
// in both. Audio is skipped, as are clips whose ratio cannot be worked out.
std::vector<std::string> main_track_clips_wider_than_frame(const core::Project& project) {
    std::vector<std::string> out;
    const auto main = project.main_track_id();
    if (!main) return out;
    for (const std::string& id : project.clips_on_track(*main)) {
        const core::Clip& c = project.clips.at(id);
        const auto* m = c.as<core::MediaClip>();
        const core::Asset* a = m ? asset_with_file(project, *m) : nullptr;
        if (!a || a->kind == core::AssetKind::Audio) continue;
        if (auto r = core::clip_width_over_frame(project, c); r && *r > kNarrow) out.push_back(id);
    }
    return out;
}

// Starts at most one run at a time; a call while the slot is taken is ignored. The slot leaves
// Empty here and returns to it in finish_reframe_job, or below if the watcher cannot start. Quiet
// runs show no status message.
void start_reframe(Brevel& view, const std::vector<std::string>& clip_ids, bool quiet,
                   ui::Ctx<Brevel>& cx) {
    FaceFollowSlot& slot = view.tools->background_slots.face;
    if (slot.state != SlotState::Empty) return;
    std::vector<ReframeJob> jobs = reframe_jobs_for(view.project, clip_ids);
    if (jobs.empty()) {
        // After a quiet run finish_reframe_job goes on to make_my_short. With no run to finish,
        // this exit has to do so itself, as do the two failure exits below, or the short would
        // stay at stage 1.
        if (quiet && view.posts->short_stage == 1) make_my_short(view);
        return;
    }
    // The slot and the thread share this one flag, so setting it through the slot reaches the
    // thread.
    CancelFlag cancel = new_cancel_flag();
    auto [tx, rx] = core::make_channel<ReframeMessage>();
    const bool started = export_workers(view).start(
        "reframe", cancel, [jobs = std::move(jobs), tx = std::move(tx), cancel] {
            run_reframe_jobs(jobs, tx, *cancel);
        });
    if (!started) {
        append_app_log("start reframe thread");
        if (quiet && view.posts->short_stage == 1) make_my_short(view);
        return;
    }
    // Must come before the watcher starts: both reply handlers ignore messages while the slot is
    // Empty.
    slot = FaceFollowSlot{SlotState::Running, cancel, quiet, {}};
    view.tools->face_follow_progress = 0.0;
    // Results wait here until the thread has ended: the project changes once a run.
    auto results = std::make_shared<std::vector<ReframeResult>>();
    // Two callbacks share the results: the first gathers paths and passes on progress, the second
    // hands everything over at the end.
    slot.task = watch_replies<ReframeMessage>(
        cx, export_workers(view), std::move(rx),
        [results](Brevel& b, ReframeMessage m, ui::Ctx<Brevel>& c) {
            if (auto* done = std::get_if<ReframeResult>(&m))
                results->push_back(std::move(*done));
            else
                note_reframe_progress(b, std::get<double>(m));
            c.notify();
        },
        [results](Brevel& b, ui::Ctx<Brevel>& c) {
            finish_reframe_job(b, std::move(*results));
            c.notify();
        });
    if (!slot.task.active()) {
        // Nobody would hear the thread: the run ends here, as one that never started.
        cancel->store(true);
        slot = FaceFollowSlot{};
        view.tools->face_follow_progress.reset();
        append_app_log("start reframe thread");
        if (quiet && view.posts->short_stage == 1) make_my_short(view);
        return;
    }
    cx.notify();
}

// Progress that arrives after the run has been cleared is dropped; it would otherwise leave an old
// percentage behind.
void note_reframe_progress(Brevel& view, double fraction) {
    if (view.tools->background_slots.face.state == SlotState::Empty) return;
    view.tools->face_follow_progress = fraction;
}

// Ends a run on the view's side. A cancelled run returns before touching the slot or the project,
// so its results are thrown away.
void finish_reframe_job(Brevel& view, std::vector<ReframeResult> results) {
    FaceFollowSlot& slot = view.tools->background_slots.face;
    if (slot.state == SlotState::Empty || (slot.cancel && slot.cancel->load())) return;
    // Copied out because the slot is reset before the value is used.
    const bool quiet = slot.quiet;
    // The handle goes last: this runs inside the task it holds.
    ui::TaskHandle task = std::move(slot.task);
    slot = FaceFollowSlot{};
    view.tools->face_follow_progress.reset();
    const auto [followed, narrow] = apply_reframe_result(view, results);
    if (quiet) {
        if (view.posts->short_stage == 1) make_my_short(view);
        return;
    }
    // One followed clip is enough for the success message, even if others were narrow or had no
    // face. The narrow message comes next, and the last branch is left for runs where no clip
    // counted as either.
    if (followed > 0) {
        view.show_status_str("The frame now follows the face. Drag on the preview to adjust it.");
    } else if (narrow > 0) {
        view.show_status_str(
            "Nothing to follow: this picture is no wider than the frame, so it can't slide "
            "sideways. Follow face works on wide videos in a tall or square frame.");
    } else {
        view.tools->no_face_note.reset();
        // No clip was followed, so apply_reframe_result made no edit and this revision stays
        // current until the next one. The note is tied to the selected clip, which need not be one
        // from the run.
        if (view.selected_clip)
            view.tools->no_face_note = std::make_pair(*view.selected_clip, view.edit_revision);
        view.show_status_str(
            "No face found in this clip. Pick another fit, or drag the picture to place it.");
    }
}

// Prepares changed copies first and writes them back in one edit at the end. Returns how many
// clips were followed and how many were too narrow; an empty path or a missing clip counts as
// neither.
std::pair<std::size_t, std::size_t> apply_reframe_result(
    Brevel& view, const std::vector<ReframeResult>& results) {
    const core::Project& project = view.project;
    std::size_t followed = 0, narrow = 0;
    std::vector<std::pair<std::string, core::MediaClip>> changed;
    for (const ReframeResult& r : results) {
        if (r.path.empty()) continue;
        // The clip was captured by id: one deleted meanwhile is passed over without a word.
        auto it = project.clips.find(r.clip_id);
        if (it == project.clips.end()) continue;
        const auto* found = it->second.as<core::MediaClip>();
        if (!found) continue;
        core::MediaClip m = *found;
        const double fill = core::clip_fill_scale(project, m);
        // The scale is raised to cover the frame but never lowered: with a fill scale of 3.2, a
        // clip at 1 goes to 3.2 and one at 4 stays.
        if (fill > m.transform.scale) m.transform.scale = fill;
        m.extra.put("fillsFrame", core::Json(true));
        m.transform.y = 0.5;
        // Measured on the changed copy, so it must follow the scaling above.
        const auto width = core::clip_width_over_frame(project, core::Clip(m));
        if (!width) continue;
        // Leaving here discards the copy, so a narrow clip keeps its old scale and position.
        if (*width <= kNarrow) {
            ++narrow;
            continue;
        }
        std::vector<core::PathSample> samples;
        core::Json moments = core::Json::array();
        // Every moment is kept in source time as a [time, centre] pair, including those outside
        // the clip. The samples for the keyframes are in clip time and limited to the clip's
        // length; the 1e-6 slack keeps a face right at either end from being lost to rounding.
        for (const media::FaceBox& p : r.path) {
            core::Json pair = core::Json::array();
            pair.push_back(core::Json(p.time));
            pair.push_back(core::Json(p.cx));
            moments.push_back(std::move(pair));
            const auto t = core::clip_time_at_source(m, p.time);
            if (t && *t >= -1e-6 && *t <= m.duration + 1e-6) samples.push_back({*t, p.cx});
        }
        const std::vector<core::KeyPoint> keys = core::smooth_track(std::move(samples), *width);
        // No sample may fall inside the clip, and then there may be no keys. This check also makes
        // the front() below valid.
        if (keys.empty()) continue;
        m.extra.put("faceMoments", std::move(moments));
        // The still position matches the first keyframe, so both agree on where the picture
        // starts.
        m.transform.x = keys.front().value;
        core::Clip clip(m);
        clip.replace_keyframes("x", keys);
        clip.clear_motion_presets();
        changed.emplace_back(r.clip_id, *clip.as<core::MediaClip>());
        ++followed;
    }
    // Skipped when nothing changed, so a run without success leaves no empty undo step.
    if (!changed.empty())
        view.edit([&](core::Project& p) {
            // at() throws for a missing id, but each of these was found in this same project in
            // the loop above.
            for (auto& [id, m] : changed) p.clips.at(id) = core::Clip(std::move(m));
        });
    return {followed, narrow};
}

}  // namespace tavelin::app
