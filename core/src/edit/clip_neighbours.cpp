/*
 * Answers questions about what lies around clips on the timeline: caption text in time order,
 * whether a video track lies lower down, and which clip touches a given edge. The methods read the
 * project's clips and tracks without changing them. A clip id that isn't found gives false or no
 * value, not an error.
 */
#include <algorithm>
#include <cmath>
#include <compare>

#include "tavelin/core/edit/captions.h"
#include "tavelin/core/project/project.h"
#include "tavelin/core/transcript/bleep_mask.h"
#include "tavelin/core/transcript/words.h"

namespace tavelin::core {

namespace {

// Float total order: NaN and the signed zeros land in fixed places.
bool start_before(double a, double b) {
    // A plain < is false both ways for NaN, which would break the ordering that the sort in
    // caption_cues relies on.
    return std::strong_order(a, b) < 0;
}

}  // namespace

std::vector<CaptionCue> Project::caption_cues() const {
    std::vector<CaptionCue> cues;
    for (const auto& entry : clips) {
        const auto* caption = entry.second.as<CaptionClip>();
        if (!caption) continue;
        std::string text;
        const auto words = mask_bleeped_words(*this, *caption);
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (i > 0) text += ' ';
            text += words[i];
        }
        if (trim_unicode_space(text).empty()) continue;
        cues.push_back({caption->start, caption->end(), std::move(text)});
    }
    // Cues with equal starts keep the order in which the clips were walked.
    std::stable_sort(cues.begin(), cues.end(), [](const CaptionCue& a, const CaptionCue& b) {
        return start_before(a.start, b.start);
    });
    return cues;
}

bool Project::has_video_track_below(std::string_view clip_id) const {
    auto clip = clips.find(std::string(clip_id));
    if (clip == clips.end()) return false;
    auto own = std::find_if(tracks.begin(), tracks.end(),
                            [&](const Track& t) { return t.id == clip->second.track_id(); });
    if (own == tracks.end()) return false;
    // Later tracks in the list lie lower, so the search starts just after the clip's own.
    return std::any_of(std::next(own), tracks.end(),
                       [](const Track& t) { return t.kind == TrackKind::Video; });
}

std::optional<std::string> Project::touching_neighbour(std::string_view clip_id, bool after) const {
    auto clip = clips.find(std::string(clip_id));
    if (clip == clips.end()) return std::nullopt;
    const Clip& c = clip->second;
    const double key = after ? c.end() : c.start();
    for (const auto& [id, other] : clips) {
        if (id == c.id() || other.track_id() != c.track_id()) continue;
        const double edge = after ? other.start() : other.end();
        // The first match wins. Edges at 4.0 and 4.0000005 touch; a gap of 0.001 doesn't.
        if (std::abs(edge - key) < 1e-6) return id;
    }
    return std::nullopt;
}

}  // namespace tavelin::core
