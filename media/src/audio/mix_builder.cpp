/*
 * Turns a project into the flat list of sound sources that a preview mix plays. One filter decides
 * whether a clip sounds at all and fills in its source. A first pass over the clips handles
 * transitions, adding tails for outgoing clips and noting edge ramps by clip id. A second pass
 * adds the clips themselves with those ramps, cutting speed-ramped ones into short slices of
 * constant speed. Bleeps come last, and the spans they mute are worked out once and shared by the
 * clip sources.
 */
#include "tavelin/media/audio/mix_builder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "tavelin/core/edit/marker_helpers.h"
#include "tavelin/core/motion/ramp.h"
#include "tavelin/core/project/clip_transition.h"
#include "tavelin/core/records/denoise.h"
#include "tavelin/core/records/transition.h"
#include "tavelin/media/audio/bleep.h"

namespace tavelin::media {

namespace {

constexpr double kMinFade = 0.012;
constexpr double kSliceFade = 0.004;
constexpr double kBleepFade = 0.006;

// A missing key or a value that is not a boolean counts as false.
bool key_is_true(const core::json::OpenKeys& extra, std::string_view key) {
    const auto* v = extra.find(key);
    return v && v->is_boolean() && v->get<bool>();
}

// Settings that cannot be read are treated like none at all: the clip plays without noise
// reduction.
std::shared_ptr<const DenoiseSettings> denoise_of(const core::json::OpenKeys& extra) {
    const auto* d = extra.find("denoise");
    if (!d) return nullptr;
    auto read = core::json::from_value<core::Denoise>(*d);
    if (!read) return nullptr;
    auto out = std::make_shared<DenoiseSettings>();
    out->bands = std::move(read->bands);
    out->amount = read->amount;
    return out;
}

// The spans in which bleeps silence a clip's own sound, worked out once per plan: under every
// bleep, or for background music only under those that mute everything.
struct BleepMutes {
    std::shared_ptr<const std::vector<MuteSpan>> every, muting_all;

    explicit BleepMutes(const core::Project& project)
        : every(spans(project, false)), muting_all(spans(project, true)) {}

    std::shared_ptr<const std::vector<MuteSpan>> of(const core::Project& project,
                                                    const core::MediaClip& clip) const {
        return core::is_music_clip(project, clip) ? muting_all : every;
    }

    static std::shared_ptr<const std::vector<MuteSpan>> spans(const core::Project& project,
                                                              bool only_all) {
        const std::vector<core::Span> found = project.bleep_mix_plan(only_all);
        // No bleeps gives a null pointer, not an empty list.
        if (found.empty()) return nullptr;
        auto out = std::make_shared<std::vector<MuteSpan>>();
        out->reserve(found.size());
        for (const core::Span& b : found) out->push_back({b.start, b.end});
        return out;
    }
};

const core::MediaClip* media_of(const core::Clip& c) {
    return c.as<core::MediaClip>();
}

std::optional<double> transition_length(const core::MediaClip& c) {
    if (auto t = core::transition_of(c)) return t->duration;
    return std::nullopt;
}

// The speed at the clip's end: the last ramp point when ramped.
double speed_at_end(const core::MediaClip& c) {
    if (auto ramp = c.speed_ramp_points()) return ramp->back();
    return c.speed;
}

// Ramps noted for one clip during the transition pass; an outgoing clip's entry is written while
// its successor is being looked at.
struct EdgeFades {
    std::optional<MixRamp> in, out;
};

}  // namespace

namespace {

// Gives no source for a clip that would not be heard: track or asset missing, no audio, disabled,
// muted, shut out by a solo elsewhere, volume not above zero, or file absent. The transition pass
// uses the same test to see whether an outgoing clip sounds.
std::optional<MixSource> mix_item(const core::Project& project, const core::MediaClip& clip,
                                  const BleepMutes& mutes) {
    const core::Track* track = project.find_track(clip.track_id);
    if (!track) return std::nullopt;
    auto asset = project.assets.find(clip.asset_id);
    if (asset == project.assets.end() || !asset->second.has_audio) return std::nullopt;
    if (key_is_true(clip.extra, "disabled") || clip.audio_muted || track->muted)
        return std::nullopt;
    // Solo counts across the whole project: one soloed track silences all tracks that are not.
    const bool any_solo = std::any_of(project.tracks.begin(), project.tracks.end(),
                                      [](const core::Track& t) { return t.solo; });
    if (any_solo && !track->solo) return std::nullopt;
    if (!(clip.volume > 0.0)) return std::nullopt;
    std::error_code ec;
    // With the error code, a failing lookup counts as an absent file instead of throwing.
    if (!std::filesystem::exists(asset->second.src, ec)) return std::nullopt;

    MixSource s;
    s.path = asset->second.src;
    s.start = clip.start;
    s.duration = clip.duration;
    s.in_point = clip.source_in;
    s.speed = clip.speed;
    s.fade_in = clip.fade_in;
    s.fade_out = clip.fade_out;
    s.volume = static_cast<float>(clip.volume);
    s.reversed = clip.reversed.value_or(false);
    s.keep_pitch = !key_is_true(clip.extra, "pitchShift");
    s.noise = denoise_of(clip.extra);
    s.mute_spans = mutes.of(project, clip);
    core::Clip whole{clip};
    auto points = whole.keyframes_of("volume");
    if (!points.empty()) {
        auto keys = std::make_shared<std::vector<core::KeyPoint>>();
        for (const auto& p : points) keys->push_back({p.time, p.value, p.linear});
        s.volume_keyframes = std::move(keys);
    }
    return s;
}

}  // namespace

// Works out the bleep spans anew on each call; for a whole project build_preview_mix does it once.
std::optional<MixSource> preview_mix_item(const core::Project& project,
                                          const core::MediaClip& clip) {
    return mix_item(project, clip, BleepMutes(project));
}

// Slice a of n from a speed-ramped clip, based on the clip's own source. The slice plays at its
// average speed and fixed volume, so short slices together follow the ramp. No slice comes back
// for a clip without a ramp or when the slice covers no source time.
std::optional<MixSource> ramp_mix_piece(int a, int n, const core::Clip& clip,
                                        const MixSource& own) {
    const auto* c = clip.as<core::MediaClip>();
    if (!c || n <= 0) return std::nullopt;
    auto ramp = c->speed_ramp_points();
    if (!ramp) return std::nullopt;
    const double duration = c->duration;
    const double span = duration * c->speed;
    const bool reversed = c->reversed.value_or(false);
    const double t0 = duration * a / n;
    const double t1 = duration * (a + 1) / n;
    // g and o are the lower and upper source edges. A reversed clip is read from its far end: with
    // a 4 s clip in 20 slices, slice 0 takes the source for 3.8 to 4 s.
    const double g = core::ramp_source_time(*ramp, span, duration, reversed ? duration - t1 : t0);
    const double o = core::ramp_source_time(*ramp, span, duration, reversed ? duration - t0 : t1);
    if (!(t1 > t0) || !(o > g)) return std::nullopt;
    MixSource piece = own;
    piece.start = c->start + t0;
    piece.duration = t1 - t0;
    piece.in_point = c->source_in + g;
    piece.speed = (o - g) / (t1 - t0);
    // A 4 ms fade at each cut softens the joins between slices. It replaces the clip's own fades,
    // which are worked into the slice volume below.
    piece.fade_in = piece.fade_out = kSliceFade;
    piece.volume_keyframes = nullptr;
    piece.keep_pitch = false;
    // Volume and clip fades are sampled once, at the middle of the slice. With a 1 s fade-in, the
    // slice from 0 to 0.2 s gets a factor of 0.1. The edge ramps copied from own need no such
    // step, as they are given in timeline time.
    const double m = (t0 + t1) / 2.0;
    double v = clip.volume_at(m);
    if (c->fade_in > 0.0) v *= std::min(m / c->fade_in, 1.0);
    if (c->fade_out > 0.0) v *= std::min((duration - m) / c->fade_out, 1.0);
    piece.volume = static_cast<float>(v);
    return piece;
}

MixPlan build_preview_mix(const core::Project& project) {
    MixPlan plan;
    const BleepMutes mutes(project);
    const double frame = 1.0 / project.settings.effective_fps();
    std::map<std::string, EdgeFades> fades;

    // Transitions: the outgoing clip keeps sounding under the incoming one.
    for (const auto& [id, entry] : project.clips) {
        const auto* c = media_of(entry);
        if (!c || key_is_true(c->extra, "disabled")) continue;
        const core::Track* track = project.find_track(c->track_id);
        if (!track || track->kind != core::TrackKind::Video) continue;
        const std::optional<double> length = transition_length(*c);
        if (!length) continue;
        // At least one frame and at most the incoming clip's own length.
        double d = std::max(std::min(*length, c->duration), frame);
        const core::MediaClip* p = nullptr;
        for (const auto& [other_id, other] : project.clips) {
            const auto* o = media_of(other);
            if (!o || other_id == id || o->track_id != c->track_id ||
                key_is_true(o->extra, "disabled"))
                continue;
            // The outgoing clip is one on the same track that ends within a frame of this start.
            // The search stops at the first such clip, even if it makes no sound.
            if (std::abs(o->end() - c->start) < frame) {
                if (mix_item(project, *o, mutes) && project.assets.contains(o->asset_id)) p = o;
                break;
            }
        }
        if (p) {
            // The lower limit keeps the divisions below from blowing up when the ramp ends near
            // zero speed.
            const double s = std::max(speed_at_end(*p), 0.05);
            const double asset_duration = project.assets.at(p->asset_id).duration;
            const bool reversed = p->reversed.value_or(false);
            // How long the outgoing clip could play on, in timeline seconds. A 20 s asset used
            // from 2 s for 5 s at double speed has (20 - 2 - 10) / 2 = 4 s left. A reversed clip
            // runs towards the asset's start, so what lies before its in point is left.
            const double left = reversed
                                    ? p->source_in / s
                                    : (asset_duration - p->source_in - p->duration * p->speed) / s;
            d = std::max(0.0, std::min(d, left));
            // A tail needs enough spare source and a clip that has not already faded itself out.
            // Otherwise the outgoing clip gets a 12 ms ramp down just before the cut, and the
            // incoming one an equally short ramp up.
            if (d >= kMinFade && p->fade_out <= 0.0) {
                auto tail = *mix_item(project, *p, mutes);
                tail.start = c->start;
                tail.duration = d;
                // Carries on where the clip stopped. Reversed, the in point is the lower edge of
                // the source still to be read: from 3 s, a 1 s tail at normal speed starts at 2 s.
                tail.in_point =
                    reversed ? p->source_in - s * d : p->source_in + p->duration * p->speed;
                tail.speed = s;
                // The volume is frozen at its value at the clip's end, and the falling ramp alone
                // shapes the tail.
                tail.volume = static_cast<float>(core::Clip{*p}.volume_at(p->duration));
                tail.volume_keyframes = nullptr;
                tail.fade_in = tail.fade_out = 0.0;
                tail.ramp_a = {};
                tail.ramp_b = {c->start, c->start + d, RampKind::Falling};
                plan.sources.push_back(std::move(tail));
            } else {
                fades[p->id].out = MixRamp{c->start - kMinFade, c->start, RampKind::Falling};
                d = kMinFade;
            }
        }
        // Set even when no outgoing clip was found, so the incoming clip still rises over its
        // transition.
        fades[id].in = MixRamp{c->start, c->start + std::max(d, kMinFade), RampKind::Rising};
    }

    // Clip items, ramped clips as slices of at most 0.2 s.
    for (const auto& [id, entry] : project.clips) {
        const auto* c = media_of(entry);
        if (!c) continue;
        auto item = mix_item(project, *c, mutes);
        if (!item) continue;
        if (auto f = fades.find(id); f != fades.end()) {
            if (f->second.in) item->ramp_a = *f->second.in;
            if (f->second.out) item->ramp_b = *f->second.out;
        }
        auto ramp = c->speed_ramp_points();
        if (!ramp) {
            plan.sources.push_back(std::move(*item));
            continue;
        }
        // A 3.1 s clip gets 16 slices of about 0.19 s. Short clips still get four, and the limit
        // of 400 is reached at 80 s, after which the slices grow longer.
        const int n = std::clamp(static_cast<int>(std::ceil(c->duration / 0.2)), 4, 400);
        for (int a = 0; a < n; ++a)
            if (auto piece = ramp_mix_piece(a, n, entry, *item))
                plan.sources.push_back(std::move(*piece));
    }

    // Bleeps after every clip; a silent bleep only mutes what lies under it.
    for (const core::BleepClip* b : project.bleep_spans()) {
        // An unknown sound id becomes the tone here, so such a bleep is still added.
        const auto sound = bleep_sound_from_id(b->sound);
        if (sound == BleepSound::Silence) continue;
        MixSource s;
        s.start = b->start;
        s.duration = b->duration;
        s.in_point = 0.0;
        s.speed = 1.0;
        s.fade_in = s.fade_out = kBleepFade;
        s.volume = 1.0f;
        s.keep_pitch = false;
        s.bleep_sound = static_cast<std::uint8_t>(sound);
        plan.sources.push_back(std::move(s));
    }
    return plan;
}

}  // namespace tavelin::media
