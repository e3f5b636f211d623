#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "tavelin/core/edit/captions.h"
#include "tavelin/core/edit/collections.h"
#include "tavelin/core/project/ids.h"
#include "tavelin/core/transcript/timeline_words.h"

namespace tavelin::core {

namespace {

using ClipNode = std::map<std::string, Clip>::node_type;

// Equal and written the same (-0.0 is not 0.0 in the file).
bool same_number(const Json& stored, double v) {
    if (!stored.is_number_float()) return false;
    const double s = stored.get<double>();
    return s == v && std::signbit(s) == std::signbit(v);
}

// Whether the word already holds exactly the keys a new caption word gets from its source.
bool word_keys_match(const CaptionWord& word, const CaptionSource* source) {
    if (!source) return word.extra.empty();
    if (word.extra.size() != 3) return false;
    const auto& entries = word.extra.entries();
    auto it = entries.begin();
    if (it.key() != "asset" || !it.value().is_string() ||
        it.value().get_ref<const std::string&>() != source->asset_id)
        return false;
    ++it;
    if (it.key() != "srcStart" || !same_number(it.value(), source->src_start)) return false;
    ++it;
    return it.key() == "srcEnd" && same_number(it.value(), source->src_end);
}

// The automatic captions a rebuild throws away, kept aside so that a line made of the same
// words takes its old clip back instead of allocating a new one: after a cut most lines only
// move.
class SpareCaptions {
public:
    void add(ClipNode node) {
        const auto& c = *node.mapped().as<CaptionClip>();
        if (const auto source = c.words.empty() ? std::nullopt : caption_word_source(c.words[0]))
            by_first_source_.emplace(source->second, nodes_.size());
        nodes_.push_back(std::move(node));
    }

    // A spare clip whose words have the line's texts and sources, taken out of the spares.
    std::optional<ClipNode> take(const CaptionLine& line) {
        if (line.sources.empty() || line.words.empty()) return std::nullopt;
        auto [it, end] = by_first_source_.equal_range(line.sources.front().src_start);
        for (; it != end; ++it) {
            ClipNode& node = nodes_[it->second];
            if (!node.empty() && matches(*node.mapped().as<CaptionClip>(), line)) {
                ClipNode out = std::move(node);
                by_first_source_.erase(it);
                return out;
            }
        }
        return std::nullopt;
    }

private:
    static bool matches(const CaptionClip& c, const CaptionLine& line) {
        if (c.words.size() != line.words.size()) return false;
        for (std::size_t i = 0; i < c.words.size(); ++i) {
            const CaptionSource* source = i < line.sources.size() ? &line.sources[i] : nullptr;
            if (c.words[i].text != line.words[i].text || !word_keys_match(c.words[i], source))
                return false;
        }
        return true;
    }

    std::vector<ClipNode> nodes_;
    std::unordered_multimap<double, std::size_t> by_first_source_;
};

}  // namespace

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
    SpareCaptions spares;
    for (auto it = clips.begin(); it != clips.end();) {
        const auto* c = it->second.as<CaptionClip>();
        if (c && c->is_automatic() && !clip_is_locked(it->first))
            spares.add(clips.extract(it++));
        else
            ++it;
    }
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

    // What lies on the track, by start, with the furthest end so far: a line that meets none of
    // it needs no room made. Walking the whole track for every line made one edit of a long
    // captioned project take seconds.
    std::vector<Span> taken;
    std::vector<double> reach;
    bool exact = true;
    auto collect = [&] {
        taken.clear();
        for (const auto& [id, c] : clips)
            if (c.track_id() == track_id) taken.push_back({c.start(), c.end()});
        exact = std::none_of(taken.begin(), taken.end(), [](const Span& t) {
            return std::isnan(t.start) || std::isnan(t.end);
        });
        reach.clear();
        if (!exact) return;  // a time that is no number: clear_range decides every line
        std::sort(taken.begin(), taken.end(),
                  [](const Span& x, const Span& y) { return x.start < y.start; });
        for (const auto& t : taken)
            reach.push_back(reach.empty() ? t.end : std::max(reach.back(), t.end));
    };
    // As clear_range tests each clip: starts before b and ends after a, by more than epsilon.
    auto meets = [&](double a, double b) {
        if (!exact) return true;
        const auto k = std::lower_bound(taken.begin(), taken.end(), b - time_epsilon,
                                        [](const Span& t, double v) { return t.start < v; }) -
                       taken.begin();
        return k > 0 && reach[static_cast<std::size_t>(k - 1)] > a + time_epsilon;
    };
    auto add_taken = [&](double a, double b) {
        if (!exact || std::isnan(a) || std::isnan(b)) {
            exact = false;
            return;
        }
        const auto at = std::upper_bound(taken.begin(), taken.end(), a,
                                         [](double v, const Span& t) { return v < t.start; });
        const auto k = static_cast<std::size_t>(at - taken.begin());
        taken.insert(at, Span{a, b});
        reach.resize(taken.size());
        for (std::size_t i = k; i < taken.size(); ++i)
            reach[i] = i == 0 ? taken[i].end : std::max(reach[i - 1], taken[i].end);
    };
    collect();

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
        if (meets(start, end)) {
            clear_range(track_id, {}, start, end);
            collect();
        }
        if (auto spare = spares.take(line)) {
            // The same fields a new clip gets below; its id, words and their keys already match.
            auto& clip = *spare->mapped().as<CaptionClip>();
            clip.track_id = track_id;
            clip.start = start;
            clip.duration = end - start;
            clip.link_id.reset();
            clip.origin = "auto";
            clip.keyframes.reset();
            clip.preset = "auto";
            if (clip.style != style) clip.style = style;
            clip.highlight_color = "#ffd400";
            clip.transform = Transform{0.5, y, 1.0, 0.0, 1.0};
            if (!clip.extra.empty()) clip.extra = json::OpenKeys{};
            for (std::size_t i = 0; i < line.words.size(); ++i) {
                clip.words[i].start = std::max(line.words[i].start - start, 0.0);
                clip.words[i].end =
                    std::min(std::max(line.words[i].end - start, 0.0), clip.duration);
            }
            add_taken(clip.start, clip.start + clip.duration);
            auto placed = clips.insert(std::move(*spare));
            if (!placed.inserted) placed.position->second = std::move(placed.node.mapped());
            continue;
        }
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
        add_taken(clip.start, clip.start + clip.duration);
        clips[id] = Clip(std::move(clip));
    }
    return track_id;
}

}  // namespace tavelin::core
