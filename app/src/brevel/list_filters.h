#pragma once
// Filters that commands of several panels run over the project's and the view's lists. Each
// keeps the order of what it keeps.
#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tavelin/core/edit/compound.h"
#include "tavelin/core/project/project.h"
#include "tavelin/core/project/track_list.h"
#include "tavelin/core/records/feedback.h"
#include "tavelin/media/preview_copy.h"

namespace tavelin::core {
// Its header can't follow Qt's: a field is named "slots".
struct Template;
}  // namespace tavelin::core

namespace tavelin::app {

// A record's open keys less everything but "compounds" (a compound clip opened for editing).
using core::keep_compound_list;
void remove_key_text(std::vector<std::string>& keys, std::string_view text);
// The first of each run of equal neighbours.
void merge_repeated_keys(std::vector<std::string>& keys);
// The outbox less the messages whose id was sent.
void remove_sent_messages(std::vector<core::Outgoing>& outbox,
                          const std::vector<std::string>& sent);
// Deletes each waiting preview copy not in use; one in use leaves the list without being
// deleted, and one whose deletion failed stays while its file is still there.
using core::remove_track_entry;
using media::retry_deferred_deletions;
// Text tracks that hold no clip go.
void remove_empty_text_tracks(core::Project& project);
void keep_video_tracks(std::vector<core::Track>& tracks);
void keep_one_track(std::vector<core::Track>& tracks, std::string_view id);
void remove_marker(std::vector<core::Marker>& markers, std::string_view id);
// The first template of each key; later ones with a key already seen go.
void first_template_per_key(std::vector<core::Template>& templates);
// Appends (left + right) / 2 for each interleaved pair; a lone last sample is left out.
void mix_stereo_to_mono(const std::vector<float>& stereo, std::vector<float>& mono);

// P is a path or its text.
template <class P, class V>
void remove_matching_paths(std::vector<std::pair<P, V>>& list, const std::filesystem::path& path) {
    // Paths compare by their components: "a//b" is "a/b".
    std::erase_if(list, [&](const auto& e) { return std::filesystem::path(e.first) == path; });
}

// The first of each run of neighbours whose `path_of` names the same file.
template <class T, class PathOf>
void merge_repeated_files(std::vector<T>& list, PathOf path_of) {
    auto end = std::unique(list.begin(), list.end(), [&](const T& a, const T& b) {
        return std::filesystem::path(path_of(a)) == std::filesystem::path(path_of(b));
    });
    list.erase(end, list.end());
}

}  // namespace tavelin::app
