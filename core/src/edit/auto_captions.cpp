#include <algorithm>

#include "tavelin/core/edit/captions.h"
#include "tavelin/core/edit/collections.h"
#include "tavelin/core/project/ids.h"

namespace tavelin::core {

std::size_t Project::manual_caption_clip_count() const {
    return manual_caption_ids().size();
}

std::vector<HiddenWordEntry> Project::hidden_caption_words() const {
    const Json* stored = extra.find("hiddenCaptionWords");
    if (!stored) return {};
    return read_hidden_word_entries(*stored);
}

void Project::clear_hidden_caption_words() {
    extra.erase("hiddenCaptionWords");
}

std::string Project::replace_caption_clips(const std::vector<CaptionLine>& lines,
                                           const Json& style) {
    double y = 0.75;
    for (const auto& entry : clips)
        if (const auto* c = entry.second.as<CaptionClip>()) {
            y = c->transform.y;
            break;
        }
    // Automatic captions on a locked track stay, and new ones keep out of their way.
    std::erase_if(clips, [&](const std::pair<const std::string, Clip>& entry) {
        const auto* c = entry.second.as<CaptionClip>();
        return c && c->is_automatic() && !clip_is_locked(entry.first);
    });
    std::vector<Span> kept;
    for (const auto& entry : clips)
        if (const auto* c = entry.second.as<CaptionClip>()) kept.push_back({c->start, c->end()});

    auto track = std::find_if(tracks.begin(), tracks.end(), [](const Track& t) {
        return t.kind == TrackKind::Text && t.name == "Captions";
    });
    std::string track_id;
    if (track == tracks.end()) {
        track_id = add_track(TrackKind::Text, 0);
        tracks.front().name = "Captions";
    } else {
        track_id = track->id;
    }
    if (find_track(track_id)->locked) return track_id;

    for (const auto& line : lines) {
        double start = snap(line.start);
        double end = snap(line.end);
        for (const auto& span : kept)
            if (start < span.end - time_epsilon && end > span.start + time_epsilon) {
                if (start < span.start)
                    end = span.start;
                else
                    start = span.end;
            }
        if (!(start < end)) continue;
        clear_range(track_id, {}, start, end);
        CaptionClip clip;
        clip.id = new_id();
        clip.track_id = track_id;
        clip.start = start;
        clip.duration = end - start;
        clip.preset = "auto";
        clip.style = style;
        clip.highlight_color = "#ffd400";
        clip.transform = Transform{0.5, y, 1.0, 0.0, 1.0};
        clip.origin = "auto";
        for (std::size_t i = 0; i < line.words.size(); ++i) {
            const auto& w = line.words[i];
            CaptionWord word;
            word.text = w.text;
            word.start = std::max(w.start - start, 0.0);
            word.end = std::min(std::max(w.end - start, 0.0), clip.duration);
            if (i < line.sources.size()) {
                word.extra.put("asset", Json(line.sources[i].asset_id));
                word.extra.put("srcStart", Json(line.sources[i].src_start));
                word.extra.put("srcEnd", Json(line.sources[i].src_end));
            }
            clip.words.push_back(std::move(word));
        }
        const std::string id = clip.id;
        clips[id] = Clip(std::move(clip));
    }
    return track_id;
}

}  // namespace tavelin::core
