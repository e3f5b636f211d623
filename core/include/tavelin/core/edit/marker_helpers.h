#pragma once
// Small selections over markers, keyframes, focus zooms, beats and bleeps. Removals work in
// place and keep the order of what stays; times that are not numbers never survive a "near"
// or "before" test.
#include <cstddef>
#include <string_view>
#include <vector>

#include "tavelin/core/project/model_helpers.h"
#include "tavelin/core/project/project.h"

namespace tavelin::core {

// Drops every keyframe less than 1/60 s from t; one exactly 1/60 s away stays.
void remove_keyframes_near(KeyframeList& keyframes, double t);
// Keeps only the keyframes more than 1/60 s before t.
void keep_keyframes_before(KeyframeList& keyframes, double t);
// Drops every focus zoom with this id, not only the first.
void remove_focus_zooms_with_id(std::vector<FocusZoom>& zooms, std::string_view id);

// Times of the markers that carry the open key "beat", in marker order.
std::vector<double> beat_marker_times(const Project& project);
// The times after t0, then every n-th of them (n below 1 counts as 1).
std::vector<double> beats_after(const std::vector<double>& times, double t0, std::size_t n);

// (start, end) of each bleep; with only_all, only of those that mute everything.
std::vector<Span> bleep_spans_of(const std::vector<const BleepClip*>& bleeps, bool only_all);

// Background music: a media clip with no linked clip whose asset is a sound file that is not
// listened to for words.
bool is_music_clip(const Project& project, const MediaClip& clip);

}  // namespace tavelin::core
