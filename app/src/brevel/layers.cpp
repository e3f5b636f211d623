/*
 * Turns a project into the ordered list of layers that the renderer draws, back to front.
 * build_render_layers groups clips by visible video track, walks the tracks from the bottom up and
 * lets build_clip_layer translate each clip's records into one RenderLayer. Held copies for
 * transitions and blurred backdrops are derived from those layers and placed before the clip they
 * belong to. Adjustment clips are gathered on the same walk and attached in a second pass, once
 * every layer below them exists. The cursor cache is the only state kept between calls, and its
 * lock guards it.
 */
#include "brevel/layers.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "brevel/clip_records.h"
#include "tavelin/core/edit/queries.h"
#include "tavelin/core/motion/bubble.h"
#include "tavelin/core/motion/cursor_overlay.h"
#include "tavelin/core/motion/focus_view.h"
#include "tavelin/core/project/clip_fit.h"
#include "tavelin/core/project/clip_transition.h"
#include "tavelin/core/records/cursor_fx.h"
#include "tavelin/core/records/transition.h"
#include "tavelin/media/cursor_track_file.h"
#include "tavelin/media/look_presets.h"

namespace tavelin::app {
namespace {

using core::Clip;
using core::MediaClip;
using media::Lane;
using media::RenderLayer;

// The pointer refers into the project and is null when the clip names an asset the project does
// not hold.
const core::Asset* asset_of(const core::Project& project, const MediaClip& clip) {
    auto it = project.assets.find(clip.asset_id);
    return it == project.assets.end() ? nullptr : &it->second;
}

// Only a JSON true counts: a missing key, a number or the text "true" all read as false.
bool key_is_true(const Clip& clip, std::string_view key) {
    const core::Json* v = clip.extra().find(key);
    return v && v->is_boolean() && v->get<bool>();
}

std::optional<double> key_number(const Clip& clip, std::string_view key) {
    const core::Json* v = clip.extra().find(key);
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

// Keyframes in time order, as the lane readers expect.
Lane lane_of(const Clip& clip, std::string_view property) {
    Lane lane;
    for (const core::KeyPoint& k : clip.keyframes_of(property))
        lane.push_back({k.time, k.value, k.linear});
    // Stable, so keyframes sharing a time keep their stored order.
    std::stable_sort(lane.begin(), lane.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    return lane;
}

bool has_transform_keyframes(const Clip& clip) {
    for (const char* p : {"x", "y", "scale", "rotation", "opacity"})
        if (!clip.keyframes_of(p).empty()) return true;
    return false;
}

// The clip's zooms with its picture's fitted size on the frame; none without zooms or asset.
std::shared_ptr<const core::FocusZoomPlan> focus_plan_of(const core::Project& project,
                                                         const MediaClip& m) {
    if (!m.focus_zooms || m.focus_zooms->empty()) return nullptr;
    const core::Asset* asset = asset_of(project, m);
    if (!asset) return nullptr;
    // An asset of unknown size is treated as 16 by 9.
    const double w = asset->width ? double(*asset->width) : 16.0;
    const double h = asset->height ? double(*asset->height) : 9.0;
    // The share of the picture left after cropping is held between 0.02 and 1, so crops that meet
    // or cross cannot bring the divisor below to zero or under it.
    const double fx = std::min(1.0, std::max(0.02, 1 - m.crop.left - m.crop.right));
    const double fy = std::min(1.0, std::max(0.02, 1 - m.crop.top - m.crop.bottom));
    const auto [W, H] = project.settings.aspect.frame_size();
    const double by_width = W / (w * fx), by_height = H / (h * fy);
    const double fit = std::isnan(by_height) ? by_width : std::min(by_width, by_height);
    // The plan takes the fitted size as shares of the frame. An uncropped 1920x1080 picture in a
    // 1080x1920 frame has fit = min(0.5625, 1.78) = 0.5625, so it is 1.0 wide and about 0.32 high.
    auto plan = core::focus_zoom_plan(m, fit * w * fx / W, fit * h * fy / H);
    if (!plan) return nullptr;
    return std::make_shared<const core::FocusZoomPlan>(std::move(*plan));
}

// The zooms of clips playing under the bubble that look at the part of the picture it hides.
std::vector<media::ZoomFade> bubble_dodges(const core::Project& project, const Clip& clip,
                                           const core::Bubble& bubble) {
    std::vector<media::ZoomFade> out;
    const auto box = core::bubble_canvas_rect(bubble, project.settings.aspect);
    const double start = clip.start(), end = clip.end();
    for (const auto& [id, other] : project.clips) {
        const MediaClip* o = other.as<MediaClip>();
        if (!o || id == clip.id() || core::clip_has_bubble(other)) continue;
        // Strict on both sides: a clip that merely touches the bubble clip's start or end does not
        // count as playing under it.
        if (!(o->start < end && start < o->end())) continue;
        auto plan = focus_plan_of(project, *o);
        if (!plan) continue;
        // The floor keeps a scale of zero from dividing by zero below.
        const double sw = std::max(plan->picture_width * o->transform.scale, 1e-9);
        const double sh = std::max(plan->picture_height * o->transform.scale, 1e-9);
        // Maps the bubble's box from frame shares to shares of the other clip's picture, whose
        // centre lies at the transform's x and y. With a picture 2 frames wide centred at 0.5, a
        // box edge at 0.75 becomes 0.25 / 2 + 0.5 = 0.625.
        const std::array<double, 4> rect{
            (box[0] - o->transform.x) / sw + 0.5, (box[1] - o->transform.y) / sh + 0.5,
            (box[2] - o->transform.x) / sw + 0.5, (box[3] - o->transform.y) / sh + 0.5};
        auto cover = core::zoom_cover_for_rect(std::move(plan), rect, o->start, o->end());
        out.push_back({std::move(cover.plan), cover.start, cover.end, std::move(cover.covers)});
    }
    return out;
}

// Each visible video track's enabled media clips by start, and whether it holds adjustment
// clips, from one walk over the project's clips.
struct TrackClips {
    std::vector<const Clip*> media;
    bool adjustments = false;
};

// The result holds pointers and string views into the project, so it must not outlive the project
// or any change to its clips or tracks.
std::unordered_map<std::string_view, TrackClips> visible_video_clips(const core::Project& project) {
    std::unordered_map<std::string_view, TrackClips> out;
    // Every visible video track gets an entry even without clips; build_render_layers looks tracks
    // up with at(), which would throw on a missing one. Clips on other tracks find no entry and
    // are dropped.
    for (const core::Track& t : project.tracks)
        if (t.kind == core::TrackKind::Video && !t.hidden) out[t.id];
    for (const auto& [id, clip] : project.clips) {
        const MediaClip* m = clip.as<MediaClip>();
        if (!m) continue;
        auto it = out.find(clip.track_id());
        if (it == out.end()) continue;
        // Set for disabled adjustment clips too. It only tells whether the second walk in
        // collect_adjustment_layers is worth making, and that walk skips the disabled ones itself.
        if (m->asset_id == "adjustment-layer") it->second.adjustments = true;
        if (!key_is_true(clip, "disabled")) it->second.media.push_back(&clip);
    }
    for (auto& [track, clips] : out)
        std::stable_sort(clips.media.begin(), clips.media.end(), [](const Clip* a, const Clip* b) {
            // strong_order ranks every double, NaN included, so the sort has a valid ordering
            // whatever the start times are.
            return std::strong_order(a->start(), b->start()) < 0;
        });
    return out;
}

// An explicit "blurFill" wins on any track. Otherwise only the lowest visible video track, index
// 0, gets a backdrop, and only when the clip's animation uncovers part of the frame.
bool wants_backdrop(const core::Project& project, const Clip& clip, std::size_t track_index) {
    if (key_is_true(clip, "blurFill")) return true;
    if (track_index != 0 || project.assets.empty()) return false;
    const core::Asset* asset = asset_of(project, *clip.as<MediaClip>());
    return asset && asset->kind != core::AssetKind::Audio && clip_needs_blur_fill(project, clip);
}

// The clip before the cut, held at its last frame while the transition plays over it.
RenderLayer held_copy(const Clip& prev, RenderLayer layer, const media::TransitionSide& side) {
    const MediaClip& m = *prev.as<MediaClip>();
    const double d = side.duration;
    // The source position moves to where the clip stopped. Forward, source_in 10 with duration 3
    // at speed 2 gives 16. Reversed, the clip ends at its source_in, so for d = 0.5 the copy's
    // range starts at 10 - 1 = 9, but never below 0.
    if (layer.reversed)
        layer.source_in = std::max(0.0, m.source_in - m.speed * d);
    else
        layer.source_in = m.source_in + m.duration * m.speed;
    const auto ramp = m.speed_ramp_points();
    // A ramped clip leaves at its last ramp speed, which becomes the constant speed of the copy.
    layer.speed = ramp ? ramp->back() : m.speed;
    layer.speed_ramp.reset();
    // The end values are written into the layer as constants, which is why the lanes can be
    // dropped afterwards.
    if (auto tr = prev.transform_at(m.duration)) {
        layer.x = tr->x;
        layer.y = tr->y;
        layer.scale = tr->scale;
        layer.rotation = tr->rotation;
        layer.opacity = float(tr->opacity);
    }
    layer.keyframes.reset();
    // The held picture stays where the clip ended: steadying and auto zoom frozen there.
    if (auto s = media::steady_offset_at(layer, layer.start + layer.duration))
        layer.steady = media::SteadyData{
            {{0.0, s->x, true}}, {{0.0, s->y, true}}, {{0.0, s->turn, true}}, s->zoom};
    // Builds on the end position and scale set above, so it has to follow them; the resulting view
    // is baked in and the plan removed, or the zoom would be applied twice.
    if (layer.focus_plan) {
        const core::PictureView view =
            core::focus_view_at(*layer.focus_plan, {layer.x, layer.y, layer.scale}, m.duration);
        layer.x = view.x;
        layer.y = view.y;
        layer.scale = view.scale;
        layer.focus_plan.reset();
    }
    if (layer.effect && layer.effect->ease > 0) layer.effect.reset();
    // The fade to black belongs to the clip's own end, which the copy is already past.
    layer.fade_out = 0;
    // From here the layer's times are those of the transition: it starts at the cut and lasts d.
    layer.start = side.start;
    layer.duration = d;
    layer.transition = side;
    layer.transition->outgoing = true;
    return layer;
}

// Extra mask i of "moreMasks" (0 for the first), moved by its own lanes maskX, maskY and
// maskScale numbered i + 1; none for an element that is no mask.
std::optional<media::MovingMask> extra_mask_lane(std::size_t i, const core::Json& element,
                                                 const Clip& clip) {
    auto mask = core::json::from_value<core::Mask>(element);
    if (!mask) return std::nullopt;
    const std::string k = std::to_string(i + 1);
    return media::MovingMask{*mask, lane_of(clip, "maskX" + k), lane_of(clip, "maskY" + k),
                             lane_of(clip, "maskScale" + k)};
}

// The further masks of "moreMasks"; an element that is no mask is left out without changing
// the numbers of the masks after it.
std::vector<media::MovingMask> extra_masks_of(const Clip& clip) {
    std::vector<media::MovingMask> out;
    const core::Json* list = clip.extra().find("moreMasks");
    if (!list || !list->is_array()) return out;
    for (std::size_t i = 0; i < list->size(); ++i)
        if (auto lane = extra_mask_lane(i, (*list)[i], clip)) out.push_back(std::move(*lane));
    return out;
}

// Steadying needs a numeric "zoom" in the record and at least one steadyX keyframe; without either
// the clip is drawn unsteadied.
std::optional<media::SteadyData> steady_of(const Clip& clip) {
    const core::Json* steady = clip.extra().find("steady");
    if (!steady || !steady->is_object()) return std::nullopt;
    const auto zoom = steady->find("zoom");
    if (zoom == steady->end() || !zoom->is_number()) return std::nullopt;
    media::SteadyData s{lane_of(clip, "steadyX"), lane_of(clip, "steadyY"),
                        lane_of(clip, "steadyTurn"), zoom->get<double>()};
    if (s.x.empty()) return std::nullopt;
    // Steadying always moves in straight lines between its samples.
    for (Lane* lane : {&s.x, &s.y, &s.turn})
        for (core::KeyPoint& k : *lane) k.linear = true;
    return s;
}

// The file's time and the effect settings are part of the key, so a rewritten track file or a
// changed setting misses the cache and is prepared anew.
struct CursorKey {
    std::string path;
    std::optional<std::filesystem::file_time_type> modified;
    std::string fx;
    auto operator<=>(const CursorKey&) const = default;
};

// One for the process: the preview and an export build layers at the same time.
struct CursorCache {
    std::mutex lock;
    std::map<CursorKey, std::shared_ptr<const core::CursorOverlaySource>> prepared;
    // Files that held no track, until they change.
    std::map<std::string, media::FileStamp> failed;
};

CursorCache& cursor_cache() {
    static CursorCache cache;
    return cache;
}

// Looks in the cache under the lock, reads and prepares the file when it is not there, and shares
// the result by pointer. Null when no pointer effect is switched on, the asset names no track or
// the file holds none.
std::shared_ptr<const core::CursorOverlaySource> cursor_data_for(const core::Project&,
                                                                 const Clip& clip,
                                                                 const core::Asset& asset) {
    const auto fx = core::read_cursor_fx(clip);
    if (!fx || !(fx->smooth || fx->highlight || fx->click != core::ClickFx::None)) return nullptr;
    const core::Json* path = asset.extra.find("cursorTrack");
    if (!path || !path->is_string()) return nullptr;
    const std::string file = path->get<std::string>();
    const media::FileStamp stamp = media::file_stamp(file);
    const CursorKey key{file, stamp.modified, core::cursor_fx_compact_text(*fx)};
    CursorCache& cache = cursor_cache();
    {
        // Held only for the lookup, so reading a file does not block other threads building
        // layers.
        std::lock_guard hold(cache.lock);
        if (auto hit = cache.prepared.find(key); hit != cache.prepared.end()) return hit->second;
        // A file that failed is not read again while its stamp is the same; a new stamp lets it
        // through to another try.
        if (auto bad = cache.failed.find(file); bad != cache.failed.end() && bad->second == stamp)
            return nullptr;
    }
    auto track = media::read_cursor_track_file(file);
    std::lock_guard hold(cache.lock);
    if (!track) {
        cache.failed[file] = stamp;
        return nullptr;
    }
    auto data = std::make_shared<const core::CursorOverlaySource>(
        core::cursor_overlay_source(*track, *fx, file));
    cache.failed.erase(file);
    // Another layer may have prepared the same meanwhile: all of them share the first one.
    return cache.prepared.try_emplace(key, std::move(data)).first->second;
}

}  // namespace

bool grade_is_neutral(const core::Grade& g) {
    return g.is_neutral();
}

// None for whatever has no picture of its own: clips other than media clips, adjustment clips,
// sound, and clips whose asset is missing. Callers skip those. Transition and adjustments are left
// unset here, since they depend on neighbours and on other tracks that only build_render_layers
// sees.
std::optional<RenderLayer> build_clip_layer(const core::Project& project, const Clip& clip) {
    const MediaClip* m = clip.as<MediaClip>();
    if (!m || project.assets.empty() || m->asset_id == "adjustment-layer") return std::nullopt;
    const core::Asset* asset = asset_of(project, *m);
    if (!asset || asset->kind == core::AssetKind::Audio) return std::nullopt;

    RenderLayer l;
    l.path = asset->src;
    l.start = m->start;
    l.duration = m->duration;
    l.source_in = m->source_in;
    l.speed = m->speed;
    l.speed_ramp = m->speed_ramp_points();
    l.reversed = m->reversed.value_or(false);
    // Images and freeze frames alike show one unchanging picture.
    l.still = asset->kind == core::AssetKind::Image || core::is_freeze_frame(clip);
    l.x = m->transform.x;
    l.y = m->transform.y;
    l.scale = m->transform.scale;
    l.rotation = m->transform.rotation;
    l.opacity = float(m->transform.opacity);
    // One animated property is enough to bring in all five lanes; those without keyframes stay
    // empty.
    if (has_transform_keyframes(clip)) {
        l.keyframes =
            media::TransformLanes{lane_of(clip, "x"), lane_of(clip, "y"), lane_of(clip, "scale"),
                                  lane_of(clip, "rotation"), lane_of(clip, "opacity")};
    }
    l.flip = core::is_flipped_h(clip);
    l.crop = m->crop;
    // The crop has to follow the mirrored picture: a crop of 0.2 on the left and 0 on the right
    // becomes 0 and 0.2.
    if (l.flip) std::swap(l.crop.left, l.crop.right);
    // The picture's fade to black is its own value; the sound's fade-out never darkens it.
    l.fade_out =
        std::min(m->duration, std::max(0.0, key_number(clip, "fadeToBlack").value_or(0.0)));

    const core::ClipLook look = clip_look(clip);
    l.color.look = media::find_look_preset(
        look.adjust, look.filter ? std::optional<std::string_view>(*look.filter) : std::nullopt,
        look.strength);
    l.color.curves = read_clip_curves(clip);
    if (const core::Json* lut = clip.extra().find("lut"); lut && lut->is_string())
        l.color.lut = lut->get<std::string>();
    // A grade that changes nothing is left unset, as if the clip had none.
    if (auto g = read_clip_grade(clip); g && !grade_is_neutral(*g)) l.color.grade = g;
    l.effect = read_clip_effect(clip);

    if (auto mask = read_clip_mask(clip)) {
        media::MovingMask mm;
        mm.mask = *mask;
        Lane x = lane_of(clip, "maskX"), y = lane_of(clip, "maskY");
        if (!x.empty() || !y.empty()) {
            mm.x = std::move(x);
            mm.y = std::move(y);
            mm.scale = lane_of(clip, "maskScale");
        }
        l.mask = std::move(mm);
    }
    l.more_masks = extra_masks_of(clip);
    l.chroma_key = read_clip_chroma_key(clip);
    l.steady = steady_of(clip);
    l.cursor = cursor_data_for(project, clip, *asset);
    l.shutter_angle = key_number(clip, "shutterAngle").value_or(180.0);
    l.motion_blur = key_is_true(clip, "motionBlur");
    l.blend = media::parse_blend_mode(core::blend_mode(clip).value_or(""));
    l.focus_plan = focus_plan_of(project, *m);
    if (auto bubble = core::read_bubble(clip)) {
        l.bubble = bubble->shape;
        // A bubble that is switched off still hands its shape to the layer, but hides nothing, so
        // no zooms have to dodge it.
        if (bubble->shape != core::Bubble::Shape::Off)
            l.zoom_fades = bubble_dodges(project, clip, *bubble);
    }
    return l;
}

// Samples the animated transform over the clip and answers true at the first moment the picture
// leaves part of the frame bare. Clips without transform keyframes answer false at once, as do
// assets of unknown or zero height.
bool clip_needs_blur_fill(const core::Project& project, const Clip& clip) {
    const MediaClip* m = clip.as<MediaClip>();
    if (!m || !has_transform_keyframes(clip)) return false;
    // A step of about 0.1 s: 3.05 s gives 31 steps, hence 32 samples with both ends. At least 2
    // steps; past 40 s the cap of 400 makes the steps longer instead.
    const long n = std::clamp(long(std::ceil(m->duration / 0.1)), 2L, 400L);
    if (project.assets.empty()) return false;
    const core::Asset* asset = asset_of(project, *m);
    if (!asset || !asset->width || !asset->height || *asset->height == 0) return false;
    const auto [W, H] = project.settings.aspect.frame_size();
    const double a = double(*asset->width) / *asset->height;
    const double fa = H ? double(W) / H : 1.0;
    const double fill = core::clip_fill_scale(project, *m);
    for (long i = 0; i <= n; ++i) {
        const auto tr = clip.transform_at(double(i) * m->duration / double(n));
        if (!tr) continue;
        // Brought into 0 to 360 so that the distance to upright can be measured either way round:
        // -90 becomes 270, which is 90 away. More than half a degree counts as uncovered.
        double r = std::fmod(tr->rotation, 360.0);
        if (r < 0) r += 360.0;
        const double s = tr->scale;
        // The picture's width and height in frames. At scale 1 its longer side, relative to the
        // frame, just fits; the other reaches the frame's edge at scale fill. For a picture wider
        // than the frame with fill 3, scale 2 gives cw = 2 and ch = 0.67, so bare strips remain
        // above and below.
        const double cw = a > fa ? s : s / fill;
        const double ch = a > fa ? s / fill : s;
        // The centre may stray by half of what hangs over: at cw = 1.2 that is 0.1 of the frame to
        // either side. The small margins absorb rounding.
        const bool covers = std::min(r, 360.0 - r) <= 0.5 && cw >= 0.999 && ch >= 0.999 &&
                            tr->opacity >= 0.999 &&
                            std::abs(tr->x - 0.5) <= (cw - 1) * 0.5 + 0.001 &&
                            std::abs(tr->y - 0.5) <= (ch - 1) * 0.5 + 0.001;
        if (!covers) return true;
    }
    return false;
}

// Starts from the clip's finished layer, so source, timing, speed and transition stay in step with
// the picture above, then removes what would move, cut out or uncover the backdrop.
RenderLayer make_blur_fill_layer(const core::Project& project, const Clip& clip,
                                 const RenderLayer& layer) {
    RenderLayer b = layer;
    b.x = b.y = 0.5;
    const MediaClip* m = clip.as<MediaClip>();
    // 12% beyond the scale that fills the frame.
    b.scale = (m ? core::clip_fill_scale(project, *m) : 1.0) * 1.12;
    b.keyframes.reset();
    b.focus_plan.reset();
    // The pointer belongs to the clip drawn over the backdrop, not to its blurred copy.
    b.cursor.reset();
    b.bubble.reset();
    b.zoom_fades.clear();
    b.mask.reset();
    b.more_masks.clear();
    b.chroma_key.reset();
    b.opacity = 1.0f;
    b.blur = float(key_number(clip, "blurFillAmount").value_or(0.022));
    // Relative to the clip's own look, so a clip already darkened gets a backdrop darker still.
    b.color.look.exposure -= 0.25f;
    b.color.look.bars = 0.0f;
    return b;
}

// Appends one entry for each enabled adjustment clip of the track and leaves earlier entries
// alone, so a caller can gather several tracks into one list.
void collect_adjustment_layers(const core::Project& project, const std::string& track_id,
                               std::size_t track_index, std::vector<CollectedAdjustment>& out) {
    for (const auto& [id, clip] : project.clips) {
        const MediaClip* m = clip.as<MediaClip>();
        if (clip.track_id() != track_id || !m || m->asset_id != "adjustment-layer") continue;
        if (key_is_true(clip, "disabled")) continue;
        CollectedAdjustment a;
        a.track_index = track_index;
        if (const core::Json* only = clip.extra().find("onlyTracks"); only && only->is_array()) {
            std::set<std::string> tracks;
            // The list counts only if all its elements are texts; one other element and the clip
            // applies to every track below, as without a list. An empty list does count, and then
            // matches no track.
            bool texts = true;
            for (const auto& t : *only) {
                if (!t.is_string()) {
                    texts = false;
                    break;
                }
                tracks.insert(t.get<std::string>());
            }
            if (texts) a.only_tracks = std::move(tracks);
        }
        // Shared, because every layer the clip covers holds the same adjustment.
        auto layer = std::make_shared<media::AdjustmentLayer>();
        const core::ClipLook look = clip_look(clip);
        layer->color.look = media::find_look_preset(
            look.adjust, look.filter ? std::optional<std::string_view>(*look.filter) : std::nullopt,
            look.strength);
        layer->color.curves = read_clip_curves(clip);
        if (const core::Json* lut = clip.extra().find("lut"); lut && lut->is_string())
            layer->color.lut = lut->get<std::string>();
        if (auto g = read_clip_grade(clip); g && !grade_is_neutral(*g)) layer->color.grade = g;
        layer->effect = read_clip_range_effect(clip);
        layer->start = m->start;
        layer->end = m->start + m->duration;
        a.layer = std::move(layer);
        out.push_back(std::move(a));
    }
}

LayerPlan build_render_layers(const core::Project& project) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    return build_render_layers(project, -inf, inf);
}

// How far ahead of the playhead the stage plans: 8 s at 4x, and 2 s at normal speed, slower,
// backwards or when the speed is not finite.
double stage_lookahead_seconds(double play_speed) {
    return std::isfinite(play_speed) ? 2.0 * std::max(play_speed, 1.0) : 2.0;
}

// Plans the layers that may show between from and to. For each clip the order is the held copy's
// backdrop, the held copy, the clip's backdrop, then the clip, so each covers those before it.
LayerPlan build_render_layers(const core::Project& project, double from, double to) {
    LayerPlan plan;
    std::vector<CollectedAdjustment> adjustments;
    // Which track each item came from, to attach the adjustments above it.
    std::vector<std::pair<std::size_t, const std::string*>> item_tracks;
    const double frame = 1.0 / project.fps();
    std::size_t track_index = 0;
    const auto by_track = visible_video_clips(project);
    // The track list runs from top to bottom, so it is walked backwards to put the lowest track
    // first.
    for (auto t = project.tracks.rbegin(); t != project.tracks.rend(); ++t) {
        if (t->kind != core::TrackKind::Video || t->hidden) continue;
        const TrackClips& found = by_track.at(t->id);
        if (found.adjustments) collect_adjustment_layers(project, t->id, track_index, adjustments);
        const std::vector<const Clip*>& clips = found.media;
        for (std::size_t i = 0; i < clips.size(); ++i) {
            const Clip& clip = *clips[i];
            // Every item of a clip starts where it does and ends by its end, or a frame after
            // it for the held copy of a transition longer than the clip; two frames of slack
            // keep rounding out of the question.
            if (clip.start() > to || clip.end() + 2 * frame < from) continue;
            auto layer = build_clip_layer(project, clip);
            if (!layer) continue;
            const MediaClip& m = *clip.as<MediaClip>();
            if (auto tr = core::transition_of(m)) {
                using K = core::TransitionKind;
                // No longer than the clip but at least one frame: 0.5 s on a 0.3 s clip becomes
                // 0.3, and on a 0.01 s clip at 25 fps it becomes 0.04.
                const double d = std::max(std::min(tr->duration, m.duration), frame);
                const media::Direction dir = tr->direction.value_or(
                    tr->kind == K::Wipe || tr->kind == K::Blinds ? media::Direction::Right
                                                                 : media::Direction::Left);
                media::TransitionSide side{m.start, d, tr->kind, dir, false};
                const Clip* prev = i > 0 ? clips[i - 1] : nullptr;
                // Clips count as joined when the gap or overlap between them is under one frame;
                // otherwise there is no picture to hold and the transition plays on this clip
                // alone.
                const bool paired = prev && std::abs(prev->end() - m.start) < frame;
                if (paired) {
                    if (auto prev_layer = build_clip_layer(project, *prev)) {
                        RenderLayer held = held_copy(*prev, *prev_layer, side);
                        if (wants_backdrop(project, *prev, track_index))
                            plan.push_back({make_blur_fill_layer(project, *prev, held), prev->id(),
                                            true, true});
                        plan.push_back({std::move(held), prev->id(), false, true});
                    }
                } else if (side.kind == K::Fade) {
                    // Nothing to cross-fade with: the clip fades in over what lies below.
                    side.kind = K::Dissolve;
                }
                layer->transition = side;
            }
            if (wants_backdrop(project, clip, track_index))
                plan.push_back(
                    {make_blur_fill_layer(project, clip, *layer), clip.id(), true, false});
            // The layer is moved away here, so the backdrop has to be copied from it first.
            plan.push_back({std::move(*layer), clip.id(), false, false});
        }
        // resize fills only the places added since the last track, so earlier items keep their own
        // track and both lists stay the same length.
        item_tracks.resize(plan.size(), {track_index, &t->id});
        // Counts visible video tracks only, so a hidden track at the bottom does not keep the next
        // one from being index 0.
        ++track_index;
    }
    if (adjustments.empty()) return plan;
    // A separate pass because adjustments act downwards: when a lower track's layers were built,
    // the tracks above had not been visited.
    for (std::size_t i = 0; i < plan.size(); ++i) {
        RenderLayer& l = plan[i].layer;
        const auto& [index, track] = item_tracks[i];
        // An adjustment reaches items on lower tracks that share some time with it and, if it
        // names tracks, only those on them. Those from lower tracks are attached first.
        for (const auto& a : adjustments)
            if (a.track_index > index && l.start + l.duration > a.layer->start &&
                a.layer->end > l.start && (!a.only_tracks || a.only_tracks->contains(*track)))
                l.adjustments.push_back(a.layer);
    }
    return plan;
}

}  // namespace tavelin::app
