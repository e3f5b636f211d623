/*
 * Builds projects in memory for the tests of the clip tools. tool_project lays down the tracks and
 * assets, the add functions then place clips on them by id, and select sets the view's selection.
 * Nothing checks that a track, asset or clip exists or that clips overlap, so a test has to call
 * them in that order with ids that fit.
 */
#pragma once
// A small project for the clip tools: a text track, a locked overlay track, the main track
// and an audio track, with one asset of every kind the tools tell apart.
#include <string>

#include "brevel/brevel_fixture.h"

namespace tavelin::app::test {

inline constexpr const char* kText = "T";
inline constexpr const char* kLocked = "L";
inline constexpr const char* kMain = "M";
inline constexpr const char* kAudio = "A";

// The source paths lead nowhere on purpose: the records are enough for panels, while a job that
// opens the file fails. Sound assets keep the default width and height.
inline void add_asset(core::Project& p, const char* id, core::AssetKind kind, bool sound,
                      std::uint32_t w = 1920, std::uint32_t h = 1080, double duration = 100) {
    core::Asset a;
    a.id = id;
    a.kind = kind;
    a.has_audio = sound;
    a.src = std::string("/nowhere/") + id;
    a.duration = duration;
    if (kind != core::AssetKind::Audio) {
        a.width = w;
        a.height = h;
    }
    p.assets.emplace(a.id, a);
}

inline core::Project tool_project() {
    core::Project p = core::new_project("Tools");
    // Drops whatever tracks a new project brings, so that it has just the four below, in this
    // order.
    p.tracks.clear();
    auto track = [&](const char* id, core::TrackKind kind, bool locked) {
        core::Track t = core::Track::create(kind, id);
        // Sets a fixed id, so that clips can refer to the track by the constants above.
        t.id = id;
        t.locked = locked;
        p.tracks.push_back(t);
    };
    track(kText, core::TrackKind::Text, false);
    track(kLocked, core::TrackKind::Video, true);
    track(kMain, core::TrackKind::Video, false);
    track(kAudio, core::TrackKind::Audio, false);
    add_asset(p, "vid", core::AssetKind::Video, true);
    add_asset(p, "mute", core::AssetKind::Video, false);
    add_asset(p, "song", core::AssetKind::Audio, true);
    // Upright, 1080 by 1920, while the other pictures are wide.
    add_asset(p, "photo", core::AssetKind::Image, false, 1080, 1920);
    // This one and the next differ from "vid" and "mute" only by their id and the path made from
    // it, so code that tells them apart must go by the id.
    add_asset(p, "compound:x", core::AssetKind::Video, true);
    add_asset(p, "adjustment-layer", core::AssetKind::Video, false);
    return p;
}

// An id already in use is replaced. The reference is to the clip stored in the project, not to the
// local one, so a caller can go on setting fields, as in add_media(...).source_in = 2.
inline core::MediaClip& add_media(core::Project& p, const std::string& id, const char* track,
                                  const char* asset, double start, double duration) {
    core::MediaClip c;
    c.id = id;
    c.track_id = track;
    c.asset_id = asset;
    c.start = start;
    c.duration = duration;
    p.clips.insert_or_assign(c.id, core::Clip(c));
    return *p.clips.at(id).as<core::MediaClip>();
}

inline void add_text(core::Project& p, const std::string& id, double start, double duration) {
    core::TextClip t;
    t.id = id;
    t.track_id = kText;
    t.start = start;
    t.duration = duration;
    t.text = "Hello";
    p.clips.insert_or_assign(t.id, core::Clip(t));
}

// Captions go on the same track as text clips.
inline void add_caption(core::Project& p, const std::string& id, double start, double duration) {
    core::CaptionClip c;
    c.id = id;
    c.track_id = kText;
    c.start = start;
    c.duration = duration;
    p.clips.insert_or_assign(c.id, core::Clip(c));
}

// Selects the ids, the first as the primary.
inline void select(Brevel& b, std::initializer_list<const char*> ids) {
    // Replaces the earlier selection; an empty list just clears it.
    b.clear_selection();
    for (const char* id : ids) b.selected_clips.insert(id);
    if (ids.size()) b.selected_clip = *ids.begin();
}

}  // namespace tavelin::app::test
