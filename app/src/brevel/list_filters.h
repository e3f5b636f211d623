#pragma once
// Filters that commands of several panels run over the project's and the view's lists. Each
// keeps the order of what it keeps.
#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tavelin/core/project/project.h"
#include "tavelin/core/project/track_list.h"
#include "tavelin/core/records/feedback.h"

namespace tavelin::core {
// Its header can't follow Qt's: a field is named "slots".
struct Template;
}  // namespace tavelin::core

namespace tavelin::app {

// A record's open keys less everything but "compounds" (a compound clip opened for editing).
void keep_compound_list(std::vector<std::pair<std::string, core::Json>>& keys);
void remove_key_text(std::vector<std::string>& keys, std::string_view text);
// The first of each run of equal neighbours.
void merge_repeated_keys(std::vector<std::string>& keys);
// The outbox less the messages whose id was sent.
void remove_sent_messages(std::vector<core::Outgoing>& outbox, const std::vector<std::string>& sent);
// Deletes each waiting preview copy not in use; one in use leaves the list without being
// deleted, and one whose deletion failed stays while its file is still there.
void retry_deferred_deletions(std::vector<std::filesystem::path>& waiting,
                              const std::vector<std::filesystem::path>& in_use);
using core::remove_track_entry;
// Text tracks that hold no clip go.
void remove_empty_text_tracks(core::Project& project);
void keep_video_tracks(std::vector<core::Track>& tracks);
void keep_one_track(std::vector<core::Track>& tracks, std::string_view id);
void remove_marker(std::vector<core::Marker>& markers, std::string_view id);
// The first template of each key; later ones with a key already seen go.
void first_template_per_key(std::vector<core::Template>& templates);
// Appends (left + right) / 2 for each interleaved pair; a lone last sample is left out.
void mix_stereo_to_mono(const std::vector<float>& stereo, std::vector<float>& mono);

template <class V>
void remove_matching_paths(std::vector<std::pair<std::filesystem::path, V>>& list,
                           const std::filesystem::path& path) {
    // Paths compare by their components: "a//b" is "a/b".
    std::erase_if(list, [&](const auto& e) { return e.first == path; });
}

// Add-on lists: looks, music and sticker packs, templates, caption styles.
template <class T>
void remove_entry_named(std::vector<T>& list, std::string_view name) {
    std::erase_if(list, [&](const T& e) { return e.name == name; });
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
