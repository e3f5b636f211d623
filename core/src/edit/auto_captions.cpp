#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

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

// Whether the keys are the three a caption word gets from its source, in their order.
bool provenance_layout(const json::OpenKeys& extra) {
    if (extra.size() != 3) return false;
    auto it = extra.entries().begin();
    if (it.key() != "asset") return false;
    if ((++it).key() != "srcStart") return false;
    return (++it).key() == "srcEnd";
}

// The automatic captions a rebuild replaces, so that a line made of the same words takes its
// old clip back instead of a new one: after a cut most lines only move. Clips are added in id
// order and looked up by their first word's source start; among equals the first added wins.
class SpareCaptions {
public:
    void add(CaptionClip& c) {
        const std::size_t at = clips_.size();
        clips_.push_back(&c);
        taken_.push_back(false);
        if (const auto source = c.words.empty() ? std::nullopt : caption_word_source(c.words[0]);
            source && !std::isnan(source->second))
            by_first_source_.push_back({source->second, at});
    }
    // Call once every clip is added.
    void index() {
        std::stable_sort(by_first_source_.begin(), by_first_source_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    std::size_t size() const { return clips_.size(); }
    bool taken(std::size_t i) const { return taken_[i]; }
    CaptionClip& clip(std::size_t i) { return *clips_[i]; }

    // A spare clip whose words have the line's texts and sources, no longer spare.
    std::optional<std::size_t> take(const CaptionLine& line) {
        if (line.sources.empty() || line.words.empty()) return std::nullopt;
        const double key = line.sources.front().src_start;
        auto it = std::lower_bound(by_first_source_.begin(), by_first_source_.end(), key,
                                   [](const auto& e, double k) { return e.first < k; });
        for (; it != by_first_source_.end() && !(key < it->first); ++it) {
            const std::size_t i = it->second;
            if (!taken_[i] && matches(*clips_[i], line)) {
                taken_[i] = true;
                return i;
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

    std::vector<CaptionClip*> clips_;
    std::vector<char> taken_;
    std::vector<std::pair<double, std::size_t>> by_first_source_;
};

// What lies on the captions track, by start, with the furthest end so far: a line that meets
// none of it needs no room made. Walking the whole track for every line made one edit of a long
// captioned project take seconds.
class TrackSpans {
public:
    void reset(const std::map<std::string, Clip>& clips, const std::string& track_id) {
        taken_.clear();
        for (const auto& [id, c] : clips)
            if (c.track_id() == track_id) taken_.push_back({c.start(), c.end()});
        settle();
    }
    // As reset, leaving out the clips the rebuild replaces.
    void reset_without(const std::map<std::string, Clip>& clips, const std::string& track_id,
                       const std::vector<char>& replaced) {
        taken_.clear();
        std::size_t i = 0;
        for (const auto& [id, c] : clips)
            if (!replaced[i++] && c.track_id() == track_id) taken_.push_back({c.start(), c.end()});
        settle();
    }
    // As clear_range tests each clip: starts before b and ends after a, by more than epsilon.
    bool meets(double a, double b) const {
        if (!exact_) return true;
        const auto k = std::lower_bound(taken_.begin(), taken_.end(), b - time_epsilon,
                                        [](const Span& t, double v) { return t.start < v; }) -
                       taken_.begin();
        return k > 0 && reach_[static_cast<std::size_t>(k - 1)] > a + time_epsilon;
    }
    void add(double a, double b) {
        if (!exact_ || std::isnan(a) || std::isnan(b)) {
            exact_ = false;
            return;
        }
        const auto at = std::upper_bound(taken_.begin(), taken_.end(), a,
                                         [](double v, const Span& t) { return v < t.start; });
        const auto k = static_cast<std::size_t>(at - taken_.begin());
        taken_.insert(at, Span{a, b});
        reach_.resize(taken_.size());
        for (std::size_t i = k; i < taken_.size(); ++i)
            reach_[i] = i == 0 ? taken_[i].end : std::max(reach_[i - 1], taken_[i].end);
    }
    bool exact() const { return exact_; }

private:
    void settle() {
        exact_ = std::none_of(taken_.begin(), taken_.end(), [](const Span& t) {
            return std::isnan(t.start) || std::isnan(t.end);
        });
        reach_.clear();
        if (!exact_) return;  // a time that is no number: clear_range decides every line
        std::sort(taken_.begin(), taken_.end(),
                  [](const Span& x, const Span& y) { return x.start < y.start; });
        for (const auto& t : taken_)
            reach_.push_back(reach_.empty() ? t.end : std::max(reach_.back(), t.end));
    }

    std::vector<Span> taken_;
    std::vector<double> reach_;
    bool exact_ = true;
};

// A line's span on the frame grid, cut back where it meets a kept caption; empty when nothing
// is left.
std::optional<Span> line_span(const Project& p, const CaptionLine& line,
                              const std::vector<Span>& kept) {
    double start = p.snap(line.start);
    double end = p.snap(line.end);
    for (const auto& span : kept)
        if (start < span.end - time_epsilon && end > span.start + time_epsilon) {
            if (start < span.start)
                end = span.start;
            else
                start = span.end;
        }
    if (!(start < end)) return std::nullopt;
    return Span{start, end};
}

struct AutoLook {
    const std::string& track_id;
    const Json& style;
    double y;
};

// The fields of an automatic caption for a line; a clip taken back already holds the words,
// their texts and keys.
void place_caption(CaptionClip& clip, const CaptionLine& line, Span at, const AutoLook& look) {
    clip.track_id = look.track_id;
    clip.start = at.start;
    clip.duration = at.end - at.start;
    clip.link_id.reset();
    if (!clip.origin || *clip.origin != "auto") clip.origin = "auto";
    clip.keyframes.reset();
    if (clip.preset != "auto") clip.preset = "auto";
    if (clip.style != look.style) clip.style = look.style;
    if (clip.highlight_color != "#ffd400") clip.highlight_color = "#ffd400";
    clip.transform = Transform{0.5, look.y, 1.0, 0.0, 1.0};
    if (!clip.extra.empty()) clip.extra = json::OpenKeys{};
    for (std::size_t i = 0; i < line.words.size(); ++i) {
        clip.words[i].start = std::max(line.words[i].start - at.start, 0.0);
        clip.words[i].end = std::min(std::max(line.words[i].end - at.start, 0.0), clip.duration);
    }
}

// The three keys in their order, copied into each new word and given its values: a copy sizes
// the key list once where three puts grow it step by step.
class ProvenanceKeys {
public:
    json::OpenKeys of(const CaptionSource& source) {
        if (keys_.empty()) {
            keys_.put("asset", Json(""));
            keys_.put("srcStart", Json(0.0));
            keys_.put("srcEnd", Json(0.0));
        }
        json::OpenKeys out = keys_;
        out.put("asset", Json(source.asset_id));
        out.put("srcStart", Json(source.src_start));
        out.put("srcEnd", Json(source.src_end));
        return out;
    }
    // extra made what of(source) gives; keys already in that order only take the values that
    // differ, so a reused word allocates nothing.
    void set(json::OpenKeys& extra, const CaptionSource& source) {
        if (!provenance_layout(extra)) {
            extra = of(source);
            return;
        }
        auto it = extra.entries().begin();
        if (!it.value().is_string() || it.value().get_ref<const std::string&>() != source.asset_id)
            extra.put("asset", Json(source.asset_id));
        if (!same_number(*++it, source.src_start)) extra.put("srcStart", Json(source.src_start));
        if (!same_number(*++it, source.src_end)) extra.put("srcEnd", Json(source.src_end));
    }

private:
    json::OpenKeys keys_;
};

// A replaced caption's storage made into the clip new_caption gives for the line, under a new
// id: when an edit re-chunks every line, thousands of clips are then neither freed nor made.
void remake_caption(CaptionClip& clip, std::string id, const CaptionLine& line, Span at,
                    const AutoLook& look, ProvenanceKeys& provenance) {
    clip.id = std::move(id);
    clip.words.resize(line.words.size());
    for (std::size_t i = 0; i < line.words.size(); ++i) {
        CaptionWord& word = clip.words[i];
        word.text = line.words[i].text;
        if (i < line.sources.size())
            provenance.set(word.extra, line.sources[i]);
        else if (!word.extra.empty())
            word.extra = json::OpenKeys{};
    }
    place_caption(clip, line, at, look);
}

CaptionClip new_caption(const CaptionLine& line, Span at, const AutoLook& look,
                        ProvenanceKeys& provenance) {
    CaptionClip clip;
    clip.id = new_id();
    clip.words.reserve(line.words.size());
    for (std::size_t i = 0; i < line.words.size(); ++i) {
        CaptionWord word;
        word.text = line.words[i].text;
        if (i < line.sources.size()) word.extra = provenance.of(line.sources[i]);
        clip.words.push_back(std::move(word));
    }
    place_caption(clip, line, at, look);
    return clip;
}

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
    // Automatic captions on a locked track stay, and new ones keep out of their way. The rest
    // are replaced; kept: the spans of every other caption.
    std::vector<char> replaced;
    replaced.reserve(clips.size());
    std::vector<Span> kept;
    std::size_t replacing = 0;
    for (auto& [id, clip] : clips) {
        const auto* c = clip.as<CaptionClip>();
        const Track* on = c ? find_track(c->track_id) : nullptr;
        const bool goes = c && c->is_automatic() && !(on && on->locked);
        replaced.push_back(goes);
        replacing += goes;
        if (c && !goes) kept.push_back({c->start, c->end()});
    }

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

    // Each line's place, decided as if every replaced caption were gone. When no line needs
    // room made (nothing else on the track, no line over another), the old clips can stay where
    // they are in the map: those whose words come back are only moved, the rest removed.
    std::vector<std::optional<Span>> spans;
    spans.reserve(lines.size());
    TrackSpans taken;
    taken.reset_without(clips, track_id, replaced);
    bool in_place = !find_track(track_id)->locked;
    for (const auto& line : lines) {
        spans.push_back(line_span(*this, line, kept));
        if (!in_place || !spans.back()) continue;
        if (taken.meets(spans.back()->start, spans.back()->end)) in_place = false;
        taken.add(spans.back()->start, spans.back()->end);
        in_place = in_place && taken.exact();
    }
    const AutoLook look{track_id, style, y};
    ProvenanceKeys provenance;

    if (in_place) {
        SpareCaptions spares;
        std::vector<std::map<std::string, Clip>::iterator> old;
        old.reserve(replacing);
        std::size_t i = 0;
        for (auto it = clips.begin(); it != clips.end(); ++it)
            if (replaced[i++]) {
                old.push_back(it);
                spares.add(*it->second.as<CaptionClip>());
            }
        spares.index();
        std::vector<std::size_t> fresh;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            if (!spans[k]) continue;
            if (auto spare = spares.take(lines[k]))
                place_caption(spares.clip(*spare), lines[k], *spans[k], look);
            else
                fresh.push_back(k);
        }
        // New lines take the clips no line took back, in line order; the rest go.
        std::vector<ClipNode> remade;
        remade.reserve(std::min(fresh.size(), old.size()));
        std::size_t next = 0;
        for (std::size_t k = 0; k < old.size(); ++k) {
            if (spares.taken(k)) continue;
            if (next == fresh.size()) {
                clips.erase(old[k]);
                continue;
            }
            ClipNode node = clips.extract(old[k]);
            const std::size_t line = fresh[next++];
            std::string id = new_id();
            node.key() = id;
            remake_caption(*node.mapped().as<CaptionClip>(), std::move(id), lines[line],
                           *spans[line], look, provenance);
            remade.push_back(std::move(node));
        }
        for (auto& node : remade) {
            auto placed = clips.insert(std::move(node));
            if (!placed.inserted) placed.position->second = std::move(placed.node.mapped());
        }
        for (; next < fresh.size(); ++next) {
            const std::size_t line = fresh[next];
            CaptionClip clip = new_caption(lines[line], *spans[line], look, provenance);
            std::string id = clip.id;
            clips.insert_or_assign(std::move(id), Clip(std::move(clip)));
        }
        return track_id;
    }

    // Some line makes room: lines are laid one by one over a track without the old captions.
    std::vector<ClipNode> nodes;
    nodes.reserve(replacing);
    std::size_t i = 0;
    for (auto it = clips.begin(); it != clips.end();)
        if (replaced[i++])
            nodes.push_back(clips.extract(it++));
        else
            ++it;
    if (find_track(track_id)->locked) return track_id;
    SpareCaptions spares;
    for (auto& node : nodes) spares.add(*node.mapped().as<CaptionClip>());
    spares.index();
    taken.reset(clips, track_id);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (!spans[k]) continue;
        const Span at = *spans[k];
        if (taken.meets(at.start, at.end)) {
            clear_range(track_id, {}, at.start, at.end);
            taken.reset(clips, track_id);
        }
        taken.add(at.start, at.end);
        if (auto spare = spares.take(lines[k])) {
            place_caption(spares.clip(*spare), lines[k], at, look);
            auto placed = clips.insert(std::move(nodes[*spare]));
            if (!placed.inserted) placed.position->second = std::move(placed.node.mapped());
            continue;
        }
        CaptionClip clip = new_caption(lines[k], at, look, provenance);
        const std::string id = clip.id;
        clips[id] = Clip(std::move(clip));
    }
    return track_id;
}

}  // namespace tavelin::core
