/*
 * Small filters over keyframes, focus zooms, markers and bleep clips. Some remove the matching
 * entries in place; the others leave the project as it was and return the matching times, ids,
 * pointers or spans. The pointers that bleep_clips returns can be passed on to bleep_spans_of.
 */
#include "tavelin/core/edit/marker_helpers.h"

#include <algorithm>
#include <cmath>

namespace tavelin::core {

namespace {

constexpr double keyframe_reach = 1.0 / 60.0;

}  // namespace

void remove_keyframes_near(KeyframeList& keyframes, double t) {
    // Written as the keep test so a time that is not a number goes.
    std::erase_if(keyframes,
                  [&](const Keyframe& k) { return !(std::abs(k.t - t) >= keyframe_reach); });
}

void keep_keyframes_before(KeyframeList& keyframes, double t) {
    // Keys less than the reach before t go too: for t = 2 the limit is about 1.983, so a key at
    // 1.99 is removed.
    std::erase_if(keyframes, [&](const Keyframe& k) { return !(k.t < t - keyframe_reach); });
}

void remove_focus_zooms_with_id(std::vector<FocusZoom>& zooms, std::string_view id) {
    std::erase_if(zooms, [&](const FocusZoom& z) { return z.id == id; });
}

void Project::remove_markers_with_key(std::string_view key) {
    std::erase_if(markers, [&](const Marker& m) { return m.extra.contains(key); });
}

std::vector<double> beat_marker_times(const Project& project) {
    std::vector<double> out;
    for (const auto& m : project.markers)
        if (m.extra.contains("beat")) out.push_back(m.time);
    return out;
}

std::vector<double> beats_after(const std::vector<double>& times, double t0, std::size_t n) {
    if (n < 1) n = 1;
    std::vector<double> out;
    std::size_t seen = 0;
    for (double t : times) {
        if (!(t > t0)) continue;
        // Keeps the first time after t0 and then each nth one: times 1 to 5 with t0 = 1 and n = 2
        // give 2 and 4.
        if (seen % n == 0) out.push_back(t);
        ++seen;
    }
    return out;
}

std::vector<std::string> Project::word_bound_bleep_ids() const {
    std::vector<std::string> out;
    for (const auto& [id, clip] : clips)
        if (const auto* b = clip.as<BleepClip>(); b && b->word_bound())
            out.push_back(id);
    return out;
}

std::vector<std::string> Project::bleeps_overlapping(double s, double e) const {
    std::vector<std::string> out;
    // The margin keeps out clips that merely touch the range, ending at s or starting at e.
    for (const auto& [id, clip] : clips)
        if (clip.as<BleepClip>() && clip.start() < e - 1e-6 && clip.end() > s + 1e-6)
            out.push_back(id);
    return out;
}

std::vector<const BleepClip*> Project::bleep_clips() const {
    // The pointers lead into clips and must not outlive the entries there.
    std::vector<const BleepClip*> out;
    for (const auto& entry : clips)
        if (const auto* b = entry.second.as<BleepClip>()) out.push_back(b);
    return out;
}

std::vector<Span> bleep_spans_of(const std::vector<const BleepClip*>& bleeps, bool only_all) {
    std::vector<Span> out;
    for (const BleepClip* b : bleeps)
        if (!only_all || b->mute == "all") out.push_back({b->start, b->end()});
    return out;
}

bool is_music_clip(const Project& project, const MediaClip& clip) {
    // A linked clip is ruled out first, whatever its asset holds; a missing asset also gives
    // false.
    if (clip.link_id) return false;
    auto asset = project.assets.find(clip.asset_id);
    if (asset == project.assets.end() || asset->second.kind != AssetKind::Audio) return false;
    return !project.is_speech_source(clip.asset_id);
}

}  // namespace tavelin::core
