/*
 * Works out how a media clip's picture sits in the project frame, from the asset's pixel size and
 * the clip's crop, and writes the result as a scale plus flags in the clip's extra values. Those
 * flags are read back later to tell automatic framing from a placement by hand and to carry a
 * framing from one clip to another. Face-following paths are rebuilt from stored moments when the
 * frame changes. The last functions place adjustment layers, which share one built-in image asset
 * that is created on first use.
 */
#include "tavelin/core/edit/framing.h"

#include <algorithm>
#include <cmath>

#include "tavelin/core/motion/media_motion.h"
#include "tavelin/core/motion/path_smoothing.h"
#include "tavelin/core/project/clip_fit.h"

namespace tavelin::core {

namespace {

constexpr double kAdjustmentSeconds = 5.0;

}  // namespace

// Gives the cropped picture's aspect divided by the frame's: above 1 the picture is wider than the
// frame, below 1 it is taller. A 1920 by 1080 picture in a 9:16 frame gives 1.778 / 0.5625, about
// 3.16. Clips that are not media and assets without a usable size give nothing.
std::optional<double> clip_aspect_to_frame(const Project& project, const Clip& clip) {
    const auto* m = clip.as<MediaClip>();
    if (!m) return std::nullopt;
    auto a = project.assets.find(m->asset_id);
    if (a == project.assets.end() || !a->second.width || !a->second.height ||
        *a->second.width == 0 || *a->second.height == 0)
        return std::nullopt;
    // At least 2 percent of each side is kept, so opposite crops that meet or cross cannot lead to
    // a zero or negative size.
    const double keep_w = std::clamp(1.0 - m->crop.left - m->crop.right, 0.02, 1.0);
    const double keep_h = std::clamp(1.0 - m->crop.top - m->crop.bottom, 0.02, 1.0);
    double aspect = (static_cast<double>(*a->second.width) * keep_w) /
                    (static_cast<double>(*a->second.height) * keep_h);
    // Only a quarter turn (within half a degree) stands the picture on its side.
    const double folded = std::fmod(std::fabs(m->transform.rotation), 180.0);
    // Rotations of -90 and 270 both fold to 90 and swap the sides, while 180 folds to 0 and
    // changes nothing.
    if (std::abs(folded - 90.0) <= 0.5) aspect = 1.0 / aspect;
    const auto [fw, fh] = project.settings.aspect.frame_size();
    if (fw == 0 || fh == 0) return std::nullopt;
    return aspect / (static_cast<double>(fw) / static_cast<double>(fh));
}

// The lower bound is 1 / 1.08, so a picture too wide and one too tall by the same factor are
// treated alike. A ratio of 1.05 fills the frame and 1.1 does not.
bool fills_frame_at(double r) {
    return r >= 0.9259259259259258 && r <= 1.08;
}

// Centres the clip and sets one of two framings. The fillsFrame and blurFill entries exclude each
// other, so setting one erases the other, and autoFrame notes which was chosen. is_auto_framed
// checks these same values, so a change here has to be matched there.
void set_clip_framing(Project& project, std::string_view clip_id, bool fill) {
    auto it = project.clips.find(std::string(clip_id));
    if (it == project.clips.end()) return;
    auto* m = it->second.as<MediaClip>();
    if (!m) return;
    m->transform.x = 0.5;
    m->transform.y = 0.5;
    if (fill) {
        m->transform.scale = clip_fill_scale(project, *m);
        m->extra.put("fillsFrame", Json(true));
        m->extra.erase("blurFill");
        m->extra.put("autoFrame", Json("fill"));
    } else {
        m->transform.scale = 1.0;
        m->extra.put("blurFill", Json(true));
        m->extra.erase("fillsFrame");
        m->extra.put("autoFrame", Json("blur"));
    }
}

namespace {

bool has_keys(const MediaClip& clip, const char* property) {
    if (!clip.keyframes) return false;
    auto it = clip.keyframes->find(property);
    return it != clip.keyframes->end() && !it->second.empty();
}

std::size_t key_count(const MediaClip& clip, const char* property) {
    if (!clip.keyframes) return 0;
    auto it = clip.keyframes->find(property);
    return it == clip.keyframes->end() ? 0 : it->second.size();
}

// A missing key or a value of another JSON type counts as false.
bool is_true(const MediaClip& clip, const char* key) {
    const Json* v = clip.extra.find(key);
    return v && v->is_boolean() && v->get<bool>();
}

bool is_text(const MediaClip& clip, const char* key, const char* value) {
    const Json* v = clip.extra.find(key);
    return v && v->is_string() && v->get<std::string>() == value;
}

bool near(double a, double b) {
    return std::abs(a - b) < 0.001;
}

}  // namespace

// True while the clip still looks the way set_clip_framing leaves it. Keyframes on x or scale, a
// moved centre, a rotation or a changed scale make it the user's own placement. For a filling clip
// the scale is compared with the fill scale worked out now, not with a stored one.
bool is_auto_framed(const Project& project, const MediaClip& clip) {
    if (has_keys(clip, "x") || has_keys(clip, "scale")) return false;
    const Transform& t = clip.transform;
    // A turn by the user, however small, is a placement of theirs.
    const bool placed = !(near(t.x, 0.5) && near(t.y, 0.5)) || t.rotation != 0.0;
    if (placed) return false;
    const bool blur = is_true(clip, "blurFill");
    if (is_text(clip, "autoFrame", "blur")) return blur && near(t.scale, 1.0);
    return is_text(clip, "autoFrame", "fill") && !blur && clip.extra.contains("fillsFrame") &&
           near(t.scale, clip_fill_scale(project, clip));
}

void auto_frame_clips(Project& project, const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
        auto it = project.clips.find(id);
        if (it == project.clips.end() || project.clip_is_locked(id)) continue;
        auto ratio = clip_aspect_to_frame(project, it->second);
        // Clips whose shape nearly matches the frame are filled; the others are shown whole with a
        // blurred fill. Clips without a known ratio keep their framing.
        if (ratio) set_clip_framing(project, id, fills_frame_at(*ratio));
    }
}

namespace {

std::optional<double> fit_scale_of(const Project& project, const MediaClip& m,
                                   double frame_aspect) {
    auto a = project.assets.find(m.asset_id);
    if (a == project.assets.end() || a->second.kind == AssetKind::Audio || !a->second.width ||
        !a->second.height || *a->second.width == 0 || *a->second.height == 0)
        return std::nullopt;
    const double keep_w = std::clamp(1.0 - m.crop.left - m.crop.right, 0.02, 1.0);
    const double keep_h = std::clamp(1.0 - m.crop.top - m.crop.bottom, 0.02, 1.0);
    const double p = (double(*a->second.width) * keep_w) / (double(*a->second.height) * keep_h);
    if (!std::isfinite(p) || !std::isfinite(frame_aspect) || frame_aspect <= 0) return std::nullopt;
    // A picture narrower than the frame gets 0.6. A wider one grows in proportion, up to 1: aspect
    // 1.2 in a square frame gives 0.72, and 16:9 in a square frame would give 1.07 and is held at
    // 1.
    return frame_aspect > p ? 0.6 : std::min(0.6 * p / frame_aspect, 1.0);
}

}  // namespace

std::optional<double> picture_fit_scale(const Project& project, const Clip& clip,
                                        double frame_aspect) {
    const auto* m = clip.as<MediaClip>();
    if (!m) return std::nullopt;
    return fit_scale_of(project, *m, frame_aspect);
}

// Gives the same value as picture_fit_scale, for a clip already known to be media; r is the
// frame's aspect.
std::optional<double> layout_fill_scale(const Project& project, const MediaClip& clip, double r) {
    return fit_scale_of(project, clip, r);
}

// Gives the target the same kind of framing as the source, not the same number, since the two
// pictures may differ in shape. A source that neither fills nor fits leaves the target as it is.
void carry_clip_framing(const Project& project, MediaClip& target, const MediaClip& source) {
    const double fill = clip_fill_scale(project, source);
    const double fit = clip_fit_scale(project, source);
    const double s = source.transform.scale;
    const Json* blur = source.extra.find("blurFill");
    const bool blurred = blur && blur->is_boolean() && blur->get<bool>();
    // When the fill scale is about 1, a clip at scale 1 passes the scale test below as well, so
    // then it counts as filling only if a fillsFrame entry is present.
    const bool fills = fill > 1.001 || source.extra.contains("fillsFrame");
    if (fills && !blurred && s >= 0.999 * fill) {
        // Keeps the zoom relative to filling: a source at scale 3 with fill scale 2 is zoomed 1.5
        // times, so a target with fill scale 1.5 gets 2.25.
        target.transform.scale = s * clip_fill_scale(project, target) / fill;
        target.extra.put("fillsFrame", Json(true));
    } else if (std::abs(s - fit) < 0.001) {
        target.transform.scale = clip_fit_scale(project, target);
        target.extra.erase("fillsFrame");
    }
}

// Only media and text clips can be pinned; for other kinds a stored entry is ignored.
bool clip_is_pinned(const Clip& clip) {
    if (!clip.as<MediaClip>() && !clip.as<TextClip>()) return false;
    const Json* v = clip.extra().find("pinned");
    return v && v->is_boolean() && v->get<bool>();
}

std::optional<double> clip_width_over_frame(const Project& project, const Clip& clip) {
    const auto* m = clip.as<MediaClip>();
    if (!m) return std::nullopt;
    auto a = project.assets.find(m->asset_id);
    if (a == project.assets.end() || !a->second.width || !a->second.height ||
        *a->second.width == 0 || *a->second.height == 0)
        return std::nullopt;
    const double w = *a->second.width * std::clamp(1.0 - m->crop.left - m->crop.right, 0.02, 1.0);
    const double h = *a->second.height * std::clamp(1.0 - m->crop.top - m->crop.bottom, 0.02, 1.0);
    const auto [fw, fh] = project.settings.aspect.frame_size();
    if (fw == 0 || fh == 0) return std::nullopt;
    const double shape = w / h, frame = double(fw) / double(fh);
    // At scale 1 the picture just fits inside the frame. A picture wider than the frame therefore
    // spans its full width, while a square one in a 16:9 frame covers 0.5625 of it.
    return shape > frame ? m->transform.scale : m->transform.scale * shape / frame;
}

// Returns true only when the face path was dropped and the clip went back to the centre. False
// covers both a rebuilt path and a clip that was left alone, so it does not mean that nothing
// changed.
bool refit_face_follow(const Project& project, MediaClip& clip) {
    if (clip_is_pinned(Clip(clip))) return false;
    std::vector<std::pair<double, double>> moments;
    bool has_moments = false;
    if (const Json* list = clip.extra.find("faceMoments"); list && list->is_array()) {
        has_moments = true;
        for (const Json& m : *list) {
            // One malformed entry discards the whole list, and the clip is then judged by its
            // keyframes alone.
            if (!m.is_array() || m.size() != 2 || !m[0].is_number() || !m[1].is_number()) {
                has_moments = false;
                break;
            }
            moments.emplace_back(m[0].get<double>(), m[1].get<double>());
        }
        if (!has_moments) moments.clear();
    }
    // Without usable moments, three or more x keys count as a face path, unless a motion preset is
    // stored that could have made them.
    const bool follows = has_moments
                             ? has_keys(clip, "x")
                             : !clip.extra.contains("motionPreset") && key_count(clip, "x") >= 3;
    if (!follows) return false;
    const auto width = clip_width_over_frame(project, Clip(clip));
    if (!width) return false;
    std::vector<PathSample> samples;
    for (const auto& [source, x] : moments) {
        // Moments are kept in source time, so they still hold after the clip is trimmed; those
        // outside the clip's present range are left out.
        const auto t = clip_time_at_source(clip, source);
        if (t && *t >= -1e-6 && *t <= clip.duration + 1e-6) samples.push_back({*t, x});
    }
    const std::vector<KeyPoint> keys = smooth_track(std::move(samples), *width);
    if (!keys.empty()) {
        // The speaker stays in view in the new frame.
        clip.transform.x = keys.front().value;
        // Keyframes are replaced through a Clip, so the media clip is wrapped in a copy and then
        // copied back.
        Clip whole(clip);
        whole.replace_keyframes("x", keys);
        clip = *whole.as<MediaClip>();
        return false;
    }
    // The pointer is set here, because both ways of being a follower need existing x keys.
    clip.keyframes->erase("x");
    clip.transform.x = 0.5;
    clip.extra.erase("faceMoments");
    return true;
}

void ensure_adjustment_asset(Project& project) {
    const std::string id(kAdjustmentAssetId);
    if (project.assets.contains(id)) return;
    Asset a;
    a.id = id;
    a.kind = AssetKind::Image;
    a.name = "Adjustment layer";
    a.src = "local:adjustment-layer";
    a.duration = kAdjustmentSeconds;
    a.has_audio = false;
    project.assets.emplace(id, std::move(a));
}

// Takes the first unlocked video track, other than the main one, that is free for the five seconds
// from t, and otherwise adds a track at the index of the first video track. Clips that only touch
// the range do not block it: one ending at 8 leaves room for a layer from 8.
std::optional<std::string> add_adjustment_layer(Project& project, double t) {
    ensure_adjustment_asset(project);
    const double t0 = project.snap(std::max(t, 0.0));
    const auto main = project.main_track_id();
    std::optional<std::string> chosen;
    for (const auto& track : project.tracks) {
        if (track.kind != TrackKind::Video || track.locked || (main && track.id == *main)) continue;
        bool free = true;
        for (const Clip* c : project.clips_of_track(track.id))
            if (c->start() < t0 + kAdjustmentSeconds && c->end() > t0) free = false;
        if (free) {
            chosen = track.id;
            break;
        }
    }
    if (!chosen) {
        std::size_t at = 0;
        for (std::size_t i = 0; i < project.tracks.size(); ++i)
            if (project.tracks[i].kind == TrackKind::Video) {
                at = i;
                break;
            }
        chosen = project.add_track(TrackKind::Video, at);
    }
    auto id = project.add_asset_clip(kAdjustmentAssetId, chosen, t0, true);
    if (!id) return id;
    project.clips.at(*id).base().duration = kAdjustmentSeconds;
    return id;
}

// Lays an adjustment clip over part of a media clip. The range is cut to the clip, so 0–4 on a
// clip at 2–10 becomes 2–4. The layer carries the effect and the id of the track it applies to.
std::optional<std::string> add_effect_layer(Project& project, std::string_view clip_id,
                                            const ClipEffect& effect, double from, double to) {
    auto it = project.clips.find(std::string(clip_id));
    if (it == project.clips.end()) return std::nullopt;
    const auto* m = it->second.as<MediaClip>();
    if (!m || m->asset_id == kAdjustmentAssetId) return std::nullopt;
    const std::string track_id = m->track_id;
    const double start = project.snap(std::max(from, m->start));
    const double clip_end = m->start + m->duration;
    const double end = std::isnan(clip_end) ? to : std::min(to, clip_end);
    // Written as a negation so that a NaN bound is turned away too.
    if (!(start < end)) return std::nullopt;
    Json stored = json::to_value(effect);
    // Checked before the project is touched, so an effect that cannot be stored leaves no asset,
    // track or clip behind.
    if (!json::sanitize_json(stored)) return std::nullopt;

    ensure_adjustment_asset(project);
    std::optional<std::size_t> index;
    for (std::size_t i = 0; i < project.tracks.size(); ++i)
        if (project.tracks[i].id == track_id) {
            index = i;
            break;
        }
    if (!index) return std::nullopt;
    std::optional<std::string> chosen;
    // Walks from the track just before the clip's own towards index 0, so the layer lands on the
    // nearest free video track.
    for (std::size_t i = *index; i-- > 0;) {
        const Track& track = project.tracks[i];
        if (track.kind != TrackKind::Video || track.locked) continue;
        bool free = true;
        for (const Clip* c : project.clips_of_track(track.id))
            if (c->start() < end && start < c->end()) free = false;
        if (free) {
            chosen = track.id;
            break;
        }
    }
    if (!chosen) chosen = project.add_track(TrackKind::Video, *index);
    auto id = project.add_asset_clip(kAdjustmentAssetId, chosen, start, true);
    if (!id) return id;
    Clip& made = project.clips.at(*id);
    made.base().duration = end - start;
    (void)made.set_extra("rangeEffect", std::move(stored));
    (void)made.set_extra("onlyTracks", Json::array({Json(track_id)}));
    return id;
}

}  // namespace tavelin::core
