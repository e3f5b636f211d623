// Following and pinning: the tracker follows a box on the picture under a title or sticker
// (on the background pool, one tracking job at a time) and the path it finds becomes the
// item's "x" and "y" keyframes, so the item moves with what is behind it.
#include "tools/tracking.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "brevel/click_notify.h"
#include "brevel/clip_records.h"
#include "brevel/layers.h"
#include "inspector/masks.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/core/edit/framing.h"
#include "tavelin/core/edit/keyframe_samples.h"
#include "tavelin/core/edit/queries.h"
#include "tavelin/core/motion/keyframe_curve.h"
#include "tavelin/core/motion/media_motion.h"
#include "tavelin/media/probe.h"
#include "tools/state.h"
#include "tools/tool_panel.h"

namespace tavelin::app {

namespace {

// Turns what a tracker finds in a video into keyframes, either for an item lying over that video
// or for a clip's own mask. A start call builds a job from the selection and the playhead, runs it
// in the background and hands the resulting path to a finish call, which frees the slot, checks
// that the clips still exist and writes the keyframes in one edit. Both kinds of follow share one
// task slot, so neither can start until the other's finish has emptied it. Job building maps
// canvas or mask positions into fractions of the whole source picture, and the apply step maps
// tracked points back, so the two mappings must stay exact inverses.
constexpr double kRadians = 0.017453292519943295;

TaskSlot& tracking_slot(Brevel& view) {
    return view.tools->background_slots.object_follow;
}

// Points into the project's own asset table, or is null when the clip names an asset the project
// doesn't hold; the callers treat null as nothing to follow.
const core::Asset* asset_of(const core::Project& p, const core::MediaClip& m) {
    auto it = p.assets.find(m.asset_id);
    return it == p.assets.end() ? nullptr : &it->second;
}

// The crop's visible share of the picture, never under 2 %.
std::pair<double, double> visible_share(const core::Crop& c) {
    // Later code divides by these shares, so the floor keeps them above zero: crops of 0.6 left
    // and 0.5 right would leave -0.1, and 0.02 comes back instead.
    return {std::max(1.0 - c.left - c.right, 0.02), std::max(1.0 - c.top - c.bottom, 0.02)};
}

// The item's canvas position at a timeline time; none for kinds that can't be pinned.
std::optional<std::pair<double, double>> item_position(const core::Clip& item, double t) {
    // Keyframes count from the clip's own start, so timeline time 7 on an item starting at 5 is
    // read at local 2. The position is a fraction of the canvas, not pixels.
    const double local = t - item.base().start;
    if (item.as<core::MediaClip>()) {
        const auto tr = item.transform_at(local);
        if (!tr) return std::nullopt;
        return std::make_pair(tr->x, tr->y);
    }
    if (item.as<core::TextClip>())
        return std::make_pair(item.value_at("x", local), item.value_at("y", local));
    return std::nullopt;
}

}  // namespace

std::optional<LayerGeometry> media_layer_geometry(const core::Project& project,
                                                  const core::MediaClip& clip, double local) {
    const core::Asset* a = asset_of(project, clip);
    if (!a) return std::nullopt;
    const auto [fw, fh] = project.settings.aspect.frame_size();
    LayerGeometry g;
    g.w = double(fw);
    g.h = double(fh);
    const auto [sx, sy] = visible_share(clip.crop);
    // An asset without stored dimensions is taken as 16 by 9. Only the ratio matters for the drawn
    // size, since the fit below scales whatever numbers stand here.
    const double vw = sx * double(a->width.value_or(16));
    const double vh = sy * double(a->height.value_or(9));
    // The keyframed transform at this moment wins over the stored one, so a picture that moves or
    // zooms is measured where it is drawn at that time.
    const auto tr = core::Clip(clip).transform_at(local);
    const core::Transform t = tr ? *tr : clip.transform;
    const double by_width = t.scale * g.w / vw;
    const double by_height = t.scale * g.h / vh;
    // The smaller ratio fits the whole visible picture inside the canvas: 1440x1080 on 1920x1080
    // at scale 1 gives 1.33 by width and 1 by height, so it is drawn 1440x1080. A source height of
    // 0 makes by_height infinite, or NaN when the scale is 0 too, and the width then decides
    // alone.
    const double fit = std::isnan(by_height) ? by_width : std::min(by_width, by_height);
    g.cx = t.x * g.w;
    g.cy = t.y * g.h;
    g.dw = vw * fit;
    g.dh = vh * fit;
    g.rotation = t.rotation;
    return g;
}

bool trackable_video(const core::Project& project, const core::MediaClip& clip) {
    const core::Asset* a = asset_of(project, clip);
    return a && a->kind == core::AssetKind::Video && !clip.reversed.value_or(false) &&
           !core::is_freeze_frame(core::Clip(clip));
}

std::optional<FollowJob> follow_job_for(const Brevel& view, bool& no_picture) {
    no_picture = false;
    if (!view.selected_clip) return std::nullopt;
    const core::Project& p = view.project;
    auto found = p.clips.find(*view.selected_clip);
    if (found == p.clips.end()) return std::nullopt;
    const core::Clip& item = found->second;
    const double start = item.base().start;
    const double end = start + item.base().duration;
    // A playhead outside the item is moved to its nearest end, so the item's position is read
    // within its span. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp requires.
    const double t = std::clamp(view.playhead, start, std::max(start, end));
    const auto pos = item_position(item, t);
    if (!pos) return std::nullopt;
    const auto [x, y] = *pos;
    const LayerPlan layers = build_render_layers(p, t, t);
    // Walks the layers from the last to the first to meet the topmost picture first. A layer that
    // fails a test is passed over and the search goes on beneath it, so the item itself, a still
    // or a missing file doesn't hide a usable video lower down.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        const LayerItem& li = *it;
        if (li.is_outgoing || li.clip_id == item.id() || li.layer.still) continue;
        // The span is half open: at the exact moment one clip ends and the next begins, only the
        // next one counts.
        if (t < li.layer.start || t >= li.layer.start + li.layer.duration) continue;
        auto c = p.clips.find(li.clip_id);
        if (c == p.clips.end()) continue;
        const auto* v = c->second.as<core::MediaClip>();
        if (!v || v->reversed.value_or(false)) continue;
        const core::Asset* a = asset_of(p, *v);
        // The error code overload reports a failed file check as false instead of throwing, so an
        // unreachable file just moves the search on.
        std::error_code ec;
        if (!a || !std::filesystem::is_regular_file(a->src, ec)) continue;
        const auto g = media_layer_geometry(p, *v, t - v->start);
        if (!g) continue;
        const double dx = x * g->w - g->cx, dy = y * g->h - g->cy;
        const double r = g->rotation * kRadians;
        // Turns the offset from the picture's centre back by the picture's rotation, then scales
        // it to fractions of the drawn size with 0.5 as the middle. With a 90 degree turn, dw 400
        // and an item 100 px below the centre, dx is 0 and dy 100, so u is 0.75 and w is 0.5.
        const double u = (std::cos(r) * dx + std::sin(r) * dy) / g->dw + 0.5;
        const double w = (std::cos(r) * dy - std::sin(r) * dx) / g->dh + 0.5;
        // Written as a negated test so that a NaN, which fails every comparison, is rejected along
        // with points outside the picture. A picture drawn at zero size ends up here.
        if (!(u >= 0.0 && u <= 1.0 && w >= 0.0 && w <= 1.0)) continue;
        const auto [sx, sy] = visible_share(v->crop);
        FollowJob job;
        job.path = a->src;
        // Only the time in which both the item and the video are on the timeline is tracked,
        // converted to source time because the tracker reads the file and not the timeline.
        job.start = v->source_time_at(std::max(start, v->start));
        job.end = v->source_time_at(std::min(end, v->start + v->duration));
        // The file's length bounds the span, whatever the clip's edited length says.
        if (a->duration > 0.0 && std::isfinite(a->duration)) {
            job.end = std::min(job.end, a->duration);
            // The start is pulled back after the end, so the span can't turn negative: a clip
            // reading 9 to 12 s of an 8 s file gives 8 to 8.
            job.start = std::min(job.start, job.end);
        }
        job.anchor = v->source_time_at(t);
        // u and w are fractions of the cropped picture while the tracker works on the whole one.
        // With 0.2 cropped off the left and nothing off the right, sx is 0.8 and u 0.5 becomes
        // 0.6.
        job.box.x = v->crop.left + u * sx;
        job.box.y = v->crop.top + w * sy;
        job.box.w = 0.1;
        const double aw = double(a->width.value_or(16));
        const double ah = a->height ? (*a->height == 0 ? 1.0 : double(*a->height)) : 9.0;
        // Makes the box about square in source pixels: a tenth of a 1920 px width is 192 px, which
        // is 0.178 of a 1080 px height. The clamp keeps very wide or very tall pictures from
        // giving a box that is too tall or too flat.
        job.box.h = std::clamp(0.1 * aw / ah, 0.04, 0.3);
        job.video_id = v->id;
        job.item_id = item.id();
        return job;
    }
    // Set only once the search has run and found nothing. The earlier returns leave it false, so a
    // missing selection or an item that can't be pinned ends without a message.
    no_picture = true;
    return std::nullopt;
}

namespace {

// Follows the job's box through its span on the pool, at a lowered priority, in the one
// tracking slot; `done` gets the path on the main thread.
template <class Job, class Done>
void start_tracking_task(TaskSlot& slot, ui::Ctx<Brevel>& cx, const Job& job, Done done) {
    // Marked running before the work is queued, so a second click finds the slot taken. It stays
    // taken until the finish call resets it.
    slot.state = SlotState::Running;
    // The flag is shared between the slot and the worker, so the worker's pointer stays valid even
    // after the slot has been reset.
    slot.cancel = std::make_shared<std::atomic<bool>>(false);
    slot.task = cx.background<std::vector<media::TrackedPoint>>(
        [j = job, stop = slot.cancel] {
            media::lower_thread_priority();
            auto path =
                media::sample_and_track(j.path, j.start, j.end, j.anchor, j.box, stop.get());
            // A file that can't be read follows nothing.
            return path ? std::move(*path) : std::vector<media::TrackedPoint>{};
        },
        std::move(done));
}

}  // namespace

void start_follow(Brevel& view, ui::Ctx<Brevel>& cx) {
    TaskSlot& slot = tracking_slot(view);
    if (slot.state != SlotState::Empty) return;
    bool no_picture = false;
    auto job = follow_job_for(view, no_picture);
    if (!job) {
        if (no_picture)
            view.show_status_str(
                "Put it over the thing to follow in the video first, with the playhead where you "
                "can see it.");
        return;
    }
    // The ids are captured by value when the job starts, because the selection may have changed by
    // the time the path arrives; the result belongs to these two clips and not to whatever is
    // selected then.
    start_tracking_task(slot, cx, *job,
                        [video = job->video_id, item = job->item_id](
                            Brevel& b, std::vector<media::TrackedPoint> path, ui::Ctx<Brevel>& c) {
                            finish_follow_job(b, path, video, item);
                            c.notify();
                        });
    cx.notify();
}

void finish_follow_job(Brevel& view, const std::vector<media::TrackedPoint>& path,
                       const std::string& video_id, const std::string& item_id) {
    TaskSlot& slot = tracking_slot(view);
    // The handle goes last: this runs inside the task it holds.
    ui::TaskHandle task = std::move(slot.task);
    // Reset ahead of every return below, so a failed or orphaned job still leaves the slot free
    // for the next one.
    slot = TaskSlot{};
    // A clip deleted (or a project replaced) meanwhile takes the result with it, unsaid.
    if (!view.project.clips.contains(video_id) || !view.project.clips.contains(item_id)) return;
    // One point gives no movement to write. An unreadable file also ends here, since the worker
    // returns an empty path for it.
    if (path.size() < 2) {
        view.show_status_str(
            "Couldn't follow that. Put it over something with a clear shape and try again.");
        return;
    }
    apply_follow_track(view, video_id, item_id, path);
    view.show_status_str(
        "Pinned: it now moves with what's behind it. Drag it to nudge where it sits.");
}

void apply_follow_track(Brevel& view, const std::string& video_id, const std::string& item_id,
                        const std::vector<media::TrackedPoint>& path) {
    view.edit([&](core::Project& p) {
        auto vit = p.clips.find(video_id);
        auto iit = p.clips.find(item_id);
        if (vit == p.clips.end() || iit == p.clips.end()) return;
        const auto* found = vit->second.as<core::MediaClip>();
        if (!found) return;
        const core::MediaClip v = *found;
        core::Clip& item = iit->second;
        if (!item.as<core::MediaClip>() && !item.as<core::TextClip>()) return;
        const double s = item.base().start;
        const auto [sx, sy] = visible_share(v.crop);
        std::vector<core::KeyframeSample> xs, ys;
        for (const media::TrackedPoint& pt : path) {
            if (!std::isfinite(pt.time) || !std::isfinite(pt.x) || !std::isfinite(pt.y)) continue;
            const auto local = core::clip_time_at_source(v, pt.time);
            // A tracked time that has no place in the clip as it stands now, for example after a
            // trim during the run, gives no keyframe.
            if (!local) continue;
            // Measured afresh for each point, since the video's own position, scale or turn may be
            // keyframed and its picture then lies elsewhere at every moment.
            const auto g = media_layer_geometry(p, v, *local);
            if (!g) continue;
            const double a = (pt.x - v.crop.left) / sx, b = (pt.y - v.crop.top) / sy;
            const double m = g->dw * (a - 0.5), n = g->dh * (b - 0.5);
            const double r = g->rotation * kRadians;
            // The reverse of the mapping in follow_job_for: scale to drawn pixels around the
            // centre, turn forward by the rotation, then divide by the canvas size. Changing the
            // signs here without changing them there would send the item the wrong way on a turned
            // picture.
            const double x = (g->cx + std::cos(r) * m - std::sin(r) * n) / g->w;
            const double y = (g->cy + std::sin(r) * m + std::cos(r) * n) / g->h;
            // Moves the time from the video's clock to the item's. With the video starting at 2,
            // the item at 5 and a local time of 4, the timeline time is 6 and the keyframe lands
            // at 1. The result is negative for a point before the item starts.
            const double at = *local + v.start - s;
            xs.push_back({at, x, true});
            ys.push_back({at, y, true});
        }
        (void)item.set_extra("pinned", core::Json(true));
        core::write_property_keyframes(item, "x", core::thin_keyframe_samples(std::move(xs)));
        core::write_property_keyframes(item, "y", core::thin_keyframe_samples(std::move(ys)));
    });
}

void unpin_clip(Brevel& view) {
    if (!view.selected_clip) return;
    const std::string id = *view.selected_clip;
    const double playhead = view.playhead;
    view.edit([&](core::Project& p) {
        auto it = p.clips.find(id);
        if (it == p.clips.end()) return;
        core::Clip& clip = it->second;
        const double d = clip.base().duration;
        const double local = std::clamp(playhead - clip.base().start, 0.0, std::max(d, 0.0));
        // Tracking writes its keyframes linear, and the samples read back as linear.
        auto value = [&](const char* name) -> std::optional<double> {
            std::vector<core::KeyPoint> keys;
            for (const auto& s : core::keyframe_samples(clip, name))
                keys.push_back({s.t, s.v, s.flag});
            return core::keyframe_value_at(keys, local);
        };
        // Both values have to be read before the keyframes are wiped below, as the samples come
        // from those same keyframes.
        const auto x = value("x"), y = value("y");
        core::write_property_keyframes(clip, "x", {});
        core::write_property_keyframes(clip, "y", {});
        if (!clip.as<core::MediaClip>() && !clip.as<core::TextClip>()) return;
        clip.erase_extra("pinned");
        // Without keyframes there is no value to keep, so the stored transform stays as it is.
        // Otherwise the position at the playhead becomes the fixed one and the item doesn't jump
        // at that moment.
        if (!x || !y) return;
        if (auto* m = clip.as<core::MediaClip>()) {
            m->transform.x = *x;
            m->transform.y = *y;
        } else if (auto* t = clip.as<core::TextClip>()) {
            t->transform.x = *x;
            t->transform.y = *y;
        }
    });
}

std::optional<MaskFollowJob> mask_follow_job_for(const Brevel& view, std::string& refusal) {
    refusal.clear();
    if (!view.selected_clip) return std::nullopt;
    const core::Project& p = view.project;
    auto it = p.clips.find(*view.selected_clip);
    if (it == p.clips.end()) return std::nullopt;
    const auto* m = it->second.as<core::MediaClip>();
    if (!m) return std::nullopt;
    const auto mask = read_clip_mask(it->second);
    // A person mask is refused like a missing one, because its shape isn't a box that could be
    // handed to the tracker.
    if (!mask || mask->shape == core::MaskShape::Person) {
        refusal = "Add a circle or rectangle mask and put it on the thing to follow first.";
        return std::nullopt;
    }
    const core::Asset* a = asset_of(p, *m);
    if (!a) return std::nullopt;
    if (!trackable_video(p, *m)) {
        refusal = "Following works on video clips that play forwards.";
        return std::nullopt;
    }
    const double local = std::clamp(view.playhead - m->start, 0.0, std::max(m->duration, 0.0));
    // Reads the mask's keyframed centre at the playhead and falls back to the stored one, so
    // following again after an earlier follow starts from where the mask is now.
    const auto keyed = [&](const char* name, double fallback) {
        const std::vector<core::KeyPoint> keys = it->second.keyframes_for_eval(name);
        return core::keyframe_value_at(keys, local).value_or(fallback);
    };
    const double cx = keyed("maskX", double(mask->x));
    const double cy = keyed("maskY", double(mask->y));
    const auto [sx, sy] = visible_share(m->crop);
    MaskFollowJob job;
    job.path = a->src;
    job.start = m->source_in;
    // Length on the timeline times speed is the length read from the file: from source 10, 4 s at
    // speed 2 ends at 18. This holds only for forward playback, which trackable_video has already
    // made sure of.
    job.end = m->source_in + m->duration * m->speed;
    // The file's length bounds the span, whatever the clip's edited length says.
    if (a->duration > 0.0 && std::isfinite(a->duration)) {
        job.end = std::min(job.end, a->duration);
        job.start = std::min(job.start, job.end);
    }
    job.anchor = m->source_time_at(m->start + local);
    job.box.x = m->crop.left + cx * sx;
    job.box.y = m->crop.top + cy * sy;
    // The mask's size is scaled from the cropped picture to the whole one and then bounded: a mask
    // 0.6 wide with 0.8 of the picture visible gives 0.48, which is cut to 0.4.
    job.box.w = std::clamp(sx * double(mask->w), 0.04, 0.4);
    job.box.h = std::clamp(sy * double(mask->h), 0.04, 0.4);
    job.clip_id = m->id;
    return job;
}

void start_mask_tracking(Brevel& view, ui::Ctx<Brevel>& cx) {
    TaskSlot& slot = tracking_slot(view);
    if (slot.state != SlotState::Empty) return;
    std::string refusal;
    auto job = mask_follow_job_for(view, refusal);
    if (!job) {
        // An empty refusal means there is no clip to speak of, so the click passes without a
        // message.
        if (!refusal.empty()) view.show_status_str(refusal);
        return;
    }
    start_tracking_task(
        slot, cx, *job,
        [id = job->clip_id](Brevel& b, std::vector<media::TrackedPoint> path, ui::Ctx<Brevel>& c) {
            finish_mask_follow_job(b, path, id);
            c.notify();
        });
    cx.notify();
}

void finish_mask_follow_job(Brevel& view, const std::vector<media::TrackedPoint>& path,
                            const std::string& clip_id) {
    TaskSlot& slot = tracking_slot(view);
    // The handle goes last: this runs inside the task it holds.
    ui::TaskHandle task = std::move(slot.task);
    slot = TaskSlot{};
    // A clip deleted (or a project replaced) meanwhile takes the result with it, unsaid.
    auto it = view.project.clips.find(clip_id);
    if (it == view.project.clips.end() || !it->second.as<core::MediaClip>()) return;
    if (path.size() < 2) {
        view.show_status_str(
            "Couldn't follow that. Put the mask on something with a clear shape and try again.");
        return;
    }
    apply_mask_follow_track(view, clip_id, path);
    const auto lost = std::count_if(path.begin(), path.end(),
                                    [](const media::TrackedPoint& pt) { return !pt.found; });
    // More than a quarter of the points lost brings the warning. With 100 points, 25 lost gives
    // 100 > 100 and the plain message, while 26 gives 104 and the warning.
    view.show_status_str(4 * std::size_t(lost) > path.size()
                             ? "The mask follows it, but it was out of sight for a good part of "
                               "the clip. Check it through."
                             : "The mask now follows it through the clip.");
}

void apply_mask_follow_track(Brevel& view, const std::string& clip_id,
                             const std::vector<media::TrackedPoint>& path) {
    view.edit([&](core::Project& p) {
        auto it = p.clips.find(clip_id);
        if (it == p.clips.end()) return;
        const auto* found = it->second.as<core::MediaClip>();
        if (!found) return;
        const core::MediaClip m = *found;
        const auto [sx, sy] = visible_share(m.crop);
        std::vector<core::KeyframeSample> xs, ys, scales;
        for (const media::TrackedPoint& pt : path) {
            if (!std::isfinite(pt.time) || !std::isfinite(pt.x) || !std::isfinite(pt.y) ||
                !std::isfinite(pt.scale))
                continue;
            const auto t = core::clip_time_at_source(m, pt.time);
            if (!t) continue;
            // Mask positions are fractions of the clip's cropped picture, so undoing the crop is
            // enough here. The clip's place, scale and turn on the canvas play no part, unlike
            // when an item is pinned.
            xs.push_back({*t, (pt.x - m.crop.left) / sx, true});
            ys.push_back({*t, (pt.y - m.crop.top) / sy, true});
            scales.push_back({*t, pt.scale, true});
        }
        xs = core::thin_keyframe_samples(std::move(xs));
        ys = core::thin_keyframe_samples(std::move(ys));
        scales = core::thin_keyframe_samples(std::move(scales));
        // One sample more than 0.03 from 1 keeps the whole scale track: values up to 1.02 are
        // dropped as jitter, a single 1.05 keeps them all. Writing the emptied list also replaces
        // the scale keyframes of an earlier follow.
        if (std::none_of(scales.begin(), scales.end(),
                         [](const core::KeyframeSample& k) { return std::abs(k.v - 1.0) > 0.03; }))
            scales.clear();
        core::Clip& clip = it->second;
        core::write_property_keyframes(clip, "maskX", xs);
        core::write_property_keyframes(clip, "maskY", ys);
        core::write_property_keyframes(clip, "maskScale", scales);
        clip.clear_motion_presets();
    });
}

ui::Box render_mask_follow_button(Brevel& view, ui::Ctx<Brevel>& cx) {
    // Any job in the shared slot counts, so the label also changes while an item is being
    // followed. A click during that time ends at the slot check in start_mask_tracking.
    const bool running = tracking_slot(view).state != SlotState::Empty;
    ui::Box b = mask_choice_button("mask-follow",
                                   running ? "Following\u2026" : "Follow what's under it", false);
    attach_tip(b, key_label("Put the mask on something (a car, a hand, a number plate) and "
                            "click: the mask stays on it as it moves through the clip."));
    b.on_click(cx.listener<ui::ClickEvent>(
        [](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& c) {
            start_mask_tracking(v, c);
            c.notify();
        }));
    return b;
}

namespace {

// The pointer leads into the project, so it is looked up again at each use and not carried into a
// click handler, where an edit may have removed the clip.
const core::Clip* selected_of(const Brevel& view) {
    if (!view.selected_clip) return nullptr;
    auto it = view.project.clips.find(*view.selected_clip);
    return it == view.project.clips.end() ? nullptr : &it->second;
}

}  // namespace

std::string follow_button_label(const Brevel& view) {
    if (view.tools->background_slots.object_follow.state != SlotState::Empty)
        return "Following\u2026";
    const core::Clip* clip = selected_of(view);
    return clip && core::clip_is_pinned(*clip) ? "Unpin" : "Follow the object behind it";
}

ui::Box render_follow_controls(Brevel& view, ui::Ctx<Brevel>& cx) {
    const core::Clip* clip = selected_of(view);
    const bool pinned = clip && core::clip_is_pinned(*clip);
    ui::Box b = tool_chip("pin-follow", follow_button_label(view), pinned);
    attach_tip(b, key_label("Put this over something in the video (a face, a car, a product), "
                            "then click: it follows that thing as it moves."));
    b.on_click(
        on_click_notify(cx, [](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& c) {
            // The selection is read at the moment of the click, not when the button was built. The
            // pin test comes first, so a pinned clip is released and any other goes to
            // start_follow.
            const core::Clip* sel = selected_of(v);
            if (sel && core::clip_is_pinned(*sel))
                unpin_clip(v);
            else
                start_follow(v, c);
        }));
    return b;
}

}  // namespace tavelin::app
