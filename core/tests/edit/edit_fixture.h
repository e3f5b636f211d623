/*
 * Builds projects in memory from string ids, which tie a clip to its track, its asset and its
 * linked clips; the helpers never check that an id exists. Clip builders return a loose clip, and
 * it joins the project when put stores it under its own id.
 */
#pragma once
// Small projects for the edit tests: tracks and clips with readable ids, 30 fps.
#include <string>
#include <vector>

#include "tavelin/core/project/project.h"

namespace tavelin::core::testing {

inline Project blank_project(bool magnet = false) {
    Project p;
    p.settings.fps = 30;
    p.settings.magnetic = magnet;
    return p;
}

// The order of calls fixes the track's index: the first track added is index 0.
inline void add_track(Project& p, std::string id, TrackKind kind, bool locked = false) {
    Track t;
    t.id = std::move(id);
    t.kind = kind;
    // Reads t.id, because the parameter id has already been moved from.
    t.name = t.id;
    t.locked = locked;
    p.tracks.push_back(std::move(t));
}

// An empty name falls back to the id. Width and height stay unset, so a test that needs a picture
// size fills them in afterwards.
inline void add_asset(Project& p, std::string id, AssetKind kind, double duration,
                      bool has_audio = true, std::string name = "") {
    Asset a;
    a.id = id;
    a.kind = kind;
    a.duration = duration;
    a.has_audio = has_audio;
    a.name = name.empty() ? id : name;
    p.assets[id] = std::move(a);
}

inline MediaClip media(std::string id, std::string track, double start, double duration,
                       std::string asset = "") {
    MediaClip m;
    m.id = std::move(id);
    m.track_id = std::move(track);
    m.start = start;
    m.duration = duration;
    m.asset_id = std::move(asset);
    return m;
}

inline TextClip text(std::string id, std::string track, double start, double duration) {
    TextClip t;
    t.id = std::move(id);
    t.track_id = std::move(track);
    t.start = start;
    t.duration = duration;
    return t;
}

inline CaptionClip caption(std::string id, std::string track, double start, double duration,
                           std::optional<std::string> origin = std::nullopt) {
    CaptionClip c;
    c.id = std::move(id);
    c.track_id = std::move(track);
    c.start = start;
    c.duration = duration;
    c.origin = std::move(origin);
    return c;
}

// Overwrites the clip's link_id even when no link is passed, so a link set on the clip beforehand
// is lost. The returned reference is to the stored clip, so edits through it change the project.
template <class C>
inline C& put(Project& p, C clip, std::optional<std::string> link = std::nullopt) {
    clip.link_id = std::move(link);
    // Copied before the clip is moved from; both lookups below need it.
    const std::string id = clip.id;
    p.clips[id] = Clip(std::move(clip));
    return *p.clips[id].template as<C>();
}

inline double start_of(const Project& p, const std::string& id) {
    return p.clips.at(id).start();
}

inline double end_of(const Project& p, const std::string& id) {
    return p.clips.at(id).end();
}

// The main track M, a second video track V above it, a text track T and an audio track U.
inline Project four_tracks(bool magnet) {
    // Resulting indexes are T 0, V 1, M 2 and U 3; tests reach U as tracks[3].
    Project p = blank_project(magnet);
    add_track(p, "T", TrackKind::Text);
    add_track(p, "V", TrackKind::Video);
    add_track(p, "M", TrackKind::Video);
    add_track(p, "U", TrackKind::Audio);
    return p;
}

}  // namespace tavelin::core::testing
