/*
 * In-place filters over keys, messages, tracks, markers and templates, plus one audio mixdown that
 * appends to its output. They share no state and work only on what they are handed.
 */
#include "brevel/list_filters.h"

#include "tavelin/core/records/template.h"

#include <set>

namespace tavelin::app {

void remove_key_text(std::vector<std::string>& keys, std::string_view text) {
    std::erase(keys, text);
}

// Only neighbours are compared: a, a, b, a becomes a, b, a.
void merge_repeated_keys(std::vector<std::string>& keys) {
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

void remove_sent_messages(std::vector<core::Outgoing>& outbox,
                          const std::vector<std::string>& sent) {
    std::erase_if(outbox, [&](const core::Outgoing& m) {
        return std::find(sent.begin(), sent.end(), m.local_id) != sent.end();
    });
}

// A clip of any kind that names the track keeps it, and tracks of other kinds stay even when
// empty.
void remove_empty_text_tracks(core::Project& project) {
    std::erase_if(project.tracks, [&](const core::Track& t) {
        return t.kind == core::TrackKind::Text &&
               std::none_of(project.clips.begin(), project.clips.end(),
                            [&](const auto& c) { return c.second.track_id() == t.id; });
    });
}

void keep_video_tracks(std::vector<core::Track>& tracks) {
    std::erase_if(tracks, [](const core::Track& t) { return t.kind != core::TrackKind::Video; });
}

void keep_one_track(std::vector<core::Track>& tracks, std::string_view id) {
    std::erase_if(tracks, [&](const core::Track& t) { return t.id != id; });
}

void remove_marker(std::vector<core::Marker>& markers, std::string_view id) {
    std::erase_if(markers, [&](const core::Marker& m) { return m.id == id; });
}

void first_template_per_key(std::vector<core::Template>& templates) {
    std::set<std::string> seen;
    // insert gives false in second when the key was already in the set, which marks the template
    // for removal.
    std::erase_if(templates, [&](const core::Template& t) { return !seen.insert(t.key).second; });
}

void mix_stereo_to_mono(const std::vector<float>& stereo, std::vector<float>& mono) {
    // Testing i + 1 rather than size() - 1 keeps an empty vector from wrapping around. Samples
    // 0.2, 0.4, 1.0 append 0.3 alone.
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2)
        mono.push_back((stereo[i] + stereo[i + 1]) * 0.5f);
}

}  // namespace tavelin::app
