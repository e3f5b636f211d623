#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "tavelin/core/edit/captions.h"
#include "tavelin/core/edit/collections.h"
#include "tavelin/core/project/ids.h"
#include "tavelin/core/transcript/timeline_words.h"
#include "transcript/caption_retime.h"

namespace tavelin::core {

namespace {

using ClipNode = std::map<std::string, Clip>::node_type;

// Equal and written the same (-0.0 is not 0.0 in the file).
bool same_number(const std::optional<double>& stored, double v) {
    return stored && *stored == v && std::signbit(*stored) == std::signbit(v);
}

// Whether the word already holds exactly what a new caption word gets from its source.
bool word_keys_match(const CaptionWord& word, const CaptionSource* source) {
    if (!word.extra.empty()) return false;
    if (!source) return !word.asset && !word.src_start && !word.src_end;
    return word.asset && *word.asset == source->asset_id &&
           same_number(word.src_start, source->src_start) &&
           same_number(word.src_end, source->src_end);
}

// The automatic captions a rebuild replaces, so that a line made of the same words takes its
// old clip back instead of a new one: after a cut most lines only move. Clips are added in id
// order. Lines come in time order and, once a rebuild has run, so do the clips' ids: a line
// first tries the clip after the one the line before took. Otherwise clips are looked up by
// their first word's text, which lives in the clip's own word list: the word keys are read
// only for clips whose texts all match. Among those matches the first added wins.
class SpareCaptions {
public:
    void reserve(std::size_t n) {
        clips_.reserve(n);
        taken_.reserve(n);
        by_text_.reserve(n);
    }
    void add(CaptionClip& c) {
        const std::size_t at = clips_.size();
        clips_.push_back(&c);
        taken_.push_back(false);
        if (!c.words.empty())
            by_text_.push_back(std::uint64_t{text_key(c.words.front().text)} << 32 | at);
    }
    // Call once every clip is added.
    void index() { sort_by_text(by_text_); }

    std::size_t size() const { return clips_.size(); }
    bool taken(std::size_t i) const { return taken_[i]; }
    CaptionClip& clip(std::size_t i) { return *clips_[i]; }
    // The clip a line tries first when the line before took next - 1.
    const CaptionClip* expected(std::size_t next) const {
        return next < clips_.size() ? clips_[next] : nullptr;
    }

    // Where the line's candidates begin, for take: none() when no clip can match.
    std::size_t none() const { return by_text_.size(); }
    std::size_t look_up(const CaptionLine& line) const {
        if (!can_match(line)) return none();
        const std::uint32_t text = text_key(line.words.front().text);
        const auto lo =
            std::lower_bound(by_text_.begin(), by_text_.end(), std::uint64_t{text} << 32);
        if (lo == by_text_.end() || key(*lo) != text) return none();
        return static_cast<std::size_t>(lo - by_text_.begin());
    }
    // A spare clip whose words have the line's texts and sources, no longer spare; at is what
    // look_up gave for the line.
    std::optional<std::size_t> take(const CaptionLine& line, std::size_t at) {
        if (at >= none()) return std::nullopt;
        const auto lo = by_text_.begin() + static_cast<std::ptrdiff_t>(at);
        const std::uint32_t text = key(*lo);
        auto hi = lo;
        while (hi != by_text_.end() && key(*hi) == text && hi - lo <= kScan) ++hi;
        if (hi == by_text_.end() || key(*hi) != text) return take_first(line, lo, hi);
        return take_by_source(line, at);
    }
    std::optional<std::size_t> take(const CaptionLine& line) { return take(line, look_up(line)); }
    // As take, trying the clip at next before any look-up.
    std::optional<std::size_t> take_next(const CaptionLine& line, std::size_t next) {
        if (next < clips_.size() && !taken_[next] && can_match(line) &&
            matches(*clips_[next], line)) {
            taken_[next] = true;
            return next;
        }
        return take(line);
    }

private:
    // By a hash of the first text in the high half, then in the order added; a clash only adds
    // a candidate, which the full comparison turns down.
    static std::uint32_t text_key(std::string_view text) {
        return static_cast<std::uint32_t>(std::hash<std::string_view>{}(text));
    }
    static std::uint32_t key(std::uint64_t entry) {
        return static_cast<std::uint32_t>(entry >> 32);
    }
    static std::size_t added(std::uint64_t entry) { return entry & 0xffffffffU; }
    static bool can_match(const CaptionLine& line) {
        return !line.sources.empty() && !line.words.empty();
    }
    // Stable counting passes over the hash a byte at a time: a comparison sort of thousands of
    // entries was a good part of a rebuild.
    static void sort_by_text(std::vector<std::uint64_t>& entries) {
        std::vector<std::uint64_t> out(entries.size());
        for (unsigned shift = 32; shift < 64; shift += 8) {
            std::array<std::size_t, 257> at{};
            for (const std::uint64_t e : entries) ++at[((e >> shift) & 0xff) + 1];
            for (std::size_t b = 1; b < at.size(); ++b) at[b] += at[b - 1];
            for (const std::uint64_t e : entries) out[at[(e >> shift) & 0xff]++] = e;
            entries.swap(out);
        }
    }
    // Beyond this many clips starting with one text (a song's "la la la"), they are looked up
    // by their first word's source start.
    static constexpr std::ptrdiff_t kScan = 16;

    template <class It>
    std::optional<std::size_t> take_first(const CaptionLine& line, It from, It to) {
        for (; from != to; ++from) {
            const std::size_t i = index_of(*from);
            if (!taken_[i] && matches(*clips_[i], line)) {
                taken_[i] = true;
                return i;
            }
        }
        return std::nullopt;
    }
    static std::size_t index_of(std::uint64_t entry) { return added(entry); }
    static std::size_t index_of(const std::pair<double, std::size_t>& entry) {
        return entry.second;
    }

    // The clips of one first text by first source start, made when first asked for; a clip
    // whose first word has no usable start can't match any line.
    std::optional<std::size_t> take_by_source(const CaptionLine& line, std::size_t first) {
        auto made = by_source_.find(first);
        if (made == by_source_.end()) {
            std::vector<std::pair<double, std::size_t>> starts;
            for (std::size_t k = first;
                 k < by_text_.size() && key(by_text_[k]) == key(by_text_[first]); ++k) {
                const std::size_t i = added(by_text_[k]);
                if (const auto source = caption_word_source(clips_[i]->words.front());
                    source && !std::isnan(source->second))
                    starts.push_back({source->second, i});
            }
            std::stable_sort(starts.begin(), starts.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            made = by_source_.emplace(first, std::move(starts)).first;
        }
        const auto& starts = made->second;
        const double key = line.sources.front().src_start;
        auto it = std::lower_bound(starts.begin(), starts.end(), key,
                                   [](const auto& e, double k) { return e.first < k; });
        auto end = it;
        while (end != starts.end() && !(key < end->first)) ++end;
        return take_first(line, it, end);
    }

    static bool matches(const CaptionClip& c, const CaptionLine& line) {
        if (c.words.size() != line.words.size()) return false;
        for (std::size_t i = 0; i < c.words.size(); ++i)
            if (c.words[i].text != line.words[i].text) return false;
        for (std::size_t i = 0; i < c.words.size(); ++i)
            if (!word_keys_match(c.words[i], i < line.sources.size() ? &line.sources[i] : nullptr))
                return false;
        return true;
    }

    std::vector<CaptionClip*> clips_;
    std::vector<char> taken_;
    std::vector<std::uint64_t> by_text_;
    std::map<std::size_t, std::vector<std::pair<double, std::size_t>>> by_source_;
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
    // As reset, from the clips the rebuild keeps, each with its track.
    void reset(const std::vector<std::pair<const std::string*, Span>>& staying,
               const std::string& track_id) {
        taken_.clear();
        for (const auto& [track, span] : staying)
            if (*track == track_id) taken_.push_back(span);
        settle();
    }
    // As clear_range tests each clip: starts before b and ends after a, by more than epsilon.
    // Lines come in time order: both usually need only the last span, and a search for each
    // of thousands of lines was a good part of placing them.
    bool meets(double a, double b) const {
        if (!exact_) return true;
        const double before = b - time_epsilon;
        const auto k = !taken_.empty() && taken_.back().start < before
                           ? static_cast<std::ptrdiff_t>(taken_.size())
                           : std::lower_bound(taken_.begin(), taken_.end(), before,
                                              [](const Span& t, double v) { return t.start < v; }) -
                                 taken_.begin();
        return k > 0 && reach_[static_cast<std::size_t>(k - 1)] > a + time_epsilon;
    }
    void add(double a, double b) {
        if (!exact_ || std::isnan(a) || std::isnan(b)) {
            exact_ = false;
            return;
        }
        if (taken_.empty() || !(a < taken_.back().start)) {
            reach_.push_back(taken_.empty() ? b : std::max(reach_.back(), b));
            taken_.push_back(Span{a, b});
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

// The word made what a new caption word gets from its source; values already there stay, so
// a reused word allocates nothing.
void set_source(CaptionWord& word, const CaptionSource& source) {
    if (!word.asset || *word.asset != source.asset_id) word.asset = source.asset_id;
    word.src_start = source.src_start;
    word.src_end = source.src_end;
    if (!word.extra.empty()) word.extra = json::OpenKeys{};
}

void clear_source(CaptionWord& word) {
    word.asset.reset();
    word.src_start.reset();
    word.src_end.reset();
    if (!word.extra.empty()) word.extra = json::OpenKeys{};
}

// Rewriting or checking a caption's words waits on loads one after another: the clip, its
// words, its style and keys and their lists. In a long project each is a cache miss, and
// thousands of captions took milliseconds of waiting. A clip some places ahead is taken one
// level further each step, so every load has started well before it is needed.
constexpr std::size_t kAhead = 20;

using Members = Json::object_t::Container;

template <class Record>
class KeysPrefetch {
public:
    // Call with each clip in the order they will be worked on, kAhead places early (none for
    // a place with nothing to load); the clips behind it each move one level on.
    void advance(const Record* newest) {
        ring_[head_ % kAhead] = newest;
        ++head_;
        if (newest) lines(newest, sizeof(Record));
        for (std::size_t level = 1; level < kLevels; ++level) {
            const std::size_t back = kAhead * level / kLevels;
            if (back >= head_) break;
            if (const Record* r = ring_[(head_ - 1 - back) % kAhead])
                if (const CaptionClip* c = caption(*r)) touch(*c, level);
        }
    }

private:
    static constexpr std::size_t kLevels = 4;
    static const CaptionClip* caption(const Clip& c) { return c.as<CaptionClip>(); }
    static const CaptionClip* caption(const CaptionClip& c) { return &c; }
    static void lines(const void* p, std::size_t bytes) {
        const char* at = static_cast<const char*>(p);
        for (std::size_t off = 0; off < bytes; off += 64) __builtin_prefetch(at + off);
    }
    // An object's member list, then the list itself.
    static void object(const Json& value, std::size_t level) {
        const auto* members = value.get_ptr<const Json::object_t*>();
        if (!members) return;
        if (level == 2)
            __builtin_prefetch(members);
        else if (level == 3)
            lines(static_cast<const Members&>(*members).data(),
                  members->size() * sizeof(Members::value_type));
    }
    // A word holds its text and source in itself: short texts and ids need no other load.
    static void touch(const CaptionClip& c, std::size_t level) {
        if (level == 1) {
            lines(c.words.data(), c.words.size() * sizeof(CaptionWord));
            return;
        }
        // Placing a clip compares its style and looks at its own keys.
        object(c.style, level);
        object(c.extra.entries(), level);
    }

    std::array<const Record*, kAhead> ring_{};
    std::size_t head_ = 0;
};

// A replaced caption's storage made into the clip new_caption gives for the line, under a new
// id: when an edit re-chunks every line, thousands of clips are then neither freed nor made.
void remake_caption(CaptionClip& clip, std::string id, const CaptionLine& line, Span at,
                    const AutoLook& look) {
    clip.id = std::move(id);
    clip.words.resize(line.words.size());
    for (std::size_t i = 0; i < line.words.size(); ++i) {
        CaptionWord& word = clip.words[i];
        word.text = line.words[i].text;
        if (i < line.sources.size())
            set_source(word, line.sources[i]);
        else
            clear_source(word);
    }
    place_caption(clip, line, at, look);
}

CaptionClip new_caption(std::string id, const CaptionLine& line, Span at, const AutoLook& look) {
    CaptionClip clip;
    clip.id = std::move(id);
    clip.words.reserve(line.words.size());
    for (std::size_t i = 0; i < line.words.size(); ++i) {
        CaptionWord word;
        word.text = line.words[i].text;
        if (i < line.sources.size()) set_source(word, line.sources[i]);
        clip.words.push_back(std::move(word));
    }
    place_caption(clip, line, at, look);
    return clip;
}

// New clips go into the map walking it once in key order, each placed by its neighbour: new
// ids fall all over the map, and a search from the root for each of thousands of them was a
// good part of a rebuild. A few clips (an edit that re-chunks a line or two) are each found
// from the root instead: the walk would pass every caption of a long project for them. An id
// already there (never, in practice) takes the new clip.
void insert_in_key_order(std::map<std::string, Clip>& clips, std::vector<ClipNode>& nodes) {
    auto by_key = [](const ClipNode& a, const ClipNode& b) { return a.key() < b.key(); };
    if (!std::is_sorted(nodes.begin(), nodes.end(), by_key))
        std::sort(nodes.begin(), nodes.end(), by_key);
    const bool few = nodes.size() * 32 < clips.size();
    auto at = clips.begin();
    for (auto& node : nodes) {
        if (few)
            at = clips.lower_bound(node.key());
        else
            while (at != clips.end() && at->first < node.key()) ++at;
        if (at != clips.end() && at->first == node.key()) {
            at->second = std::move(node.mapped());
            continue;
        }
        clips.insert(at, std::move(node));
    }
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

// What one walk over the clips finds for a rebuild: the y of the first caption in id order;
// the automatic captions to replace (those on a locked track stay, and new ones keep out of
// their way), each offered as a spare; the track and span of every other clip, and the spans of
// the other captions. A clip stays where it is when its node is taken out of the map, so the
// spares hold in either way of laying the lines.
struct CaptionRebuild::Found {
    using ClipIt = std::map<std::string, Clip>::iterator;
    double y = 0.75;
    std::vector<ClipIt> old;
    SpareCaptions spares;
    std::vector<std::pair<const std::string*, Span>> staying;
    std::vector<Span> kept;
    // Only when retiming: the hand-made captions' spans.
    std::vector<Span> hand_made;
};

namespace {

// With words, each hand-made caption is first retimed on them (one that no longer plays any
// of its heard words goes).
void find_captions(Project& p, CaptionRebuild::Found& found, const std::vector<TimelineWord>* words,
                   const ClipNodes* listed = nullptr) {
    auto& clips = p.clips;
    found.old.reserve(clips.size());
    found.spares.reserve(clips.size());
    found.staying.reserve(clips.size());
    std::optional<detail::WordSourceIndex> index;
    std::vector<CaptionRebuild::Found::ClipIt> gone;
    bool first = true;
    // The walk of the map waits on each node's links alone; what is read of a clip lies
    // further into its node and is loaded some clips early.
    ClipNodes walked;
    if (!listed) {
        walked.reserve(clips.size());
        for (auto it = clips.begin(); it != clips.end(); ++it) walked.push_back(it);
    }
    const ClipNodes& all = listed ? *listed : walked;
    constexpr std::size_t early = 8;
    auto load = [](const std::pair<const std::string, Clip>& node) {
        const char* at = reinterpret_cast<const char*>(&node);
        for (std::size_t off = 0; off < sizeof(node); off += 64) __builtin_prefetch(at + off);
    };
    for (std::size_t k = 0; k < std::min(early, all.size()); ++k) load(*all[k]);
    for (std::size_t k = 0; k < all.size(); ++k) {
        if (k + early < all.size()) load(*all[k + early]);
        const auto it = all[k];
        auto* c = it->second.as<CaptionClip>();
        if (c && words && !c->is_automatic()) {
            if (!index) index.emplace(*words);
            if (!detail::retime_caption_clip(*c, *index, p.fps())) {
                gone.push_back(it);
                continue;
            }
            found.hand_made.push_back({c->start, c->start + c->duration});
        }
        if (c && first) {
            found.y = c->transform.y;
            first = false;
        }
        const Track* on = c ? p.find_track(c->track_id) : nullptr;
        if (c && c->is_automatic() && !(on && on->locked)) {
            found.old.push_back(it);
            continue;
        }
        if (c) found.kept.push_back({c->start, c->end()});
        found.staying.push_back({&it->second.track_id(), {it->second.start(), it->second.end()}});
    }
    for (const auto& it : gone) clips.erase(it);
    // The clips were just walked; the word lists the spares are looked up by were not, and are
    // loaded some clips early.
    constexpr std::size_t ahead = 8;
    auto caption_at = [&](std::size_t k) { return found.old[k]->second.as<CaptionClip>(); };
    for (std::size_t k = 0; k < found.old.size(); ++k) {
        if (k + ahead < found.old.size()) __builtin_prefetch(caption_at(k + ahead)->words.data());
        found.spares.add(*caption_at(k));
    }
}

std::string lay_lines(Project& p, CaptionRebuild::Found& found,
                      const std::vector<CaptionLine>& lines, const Json& style);

}  // namespace

CaptionRebuild::CaptionRebuild(Project& project, const std::vector<TimelineWord>& words,
                               const ClipNodes* nodes)
    : project_(project), found_(std::make_unique<Found>()) {
    find_captions(project_, *found_, &words, nodes);
}

CaptionRebuild::~CaptionRebuild() = default;

const std::vector<Span>& CaptionRebuild::hand_made() const {
    return found_->hand_made;
}

std::string CaptionRebuild::replace(const std::vector<CaptionLine>& lines, const Json& style) {
    return lay_lines(project_, *found_, lines, style);
}

std::string Project::replace_caption_clips(const std::vector<CaptionLine>& lines,
                                           const Json& style) {
    CaptionRebuild::Found found;
    find_captions(*this, found, nullptr);
    return lay_lines(*this, found, lines, style);
}

namespace {

std::string lay_lines(Project& p, CaptionRebuild::Found& found,
                      const std::vector<CaptionLine>& lines, const Json& style) {
    auto& clips = p.clips;
    auto& tracks = p.tracks;
    const double y = found.y;
    auto& old = found.old;
    auto& spares = found.spares;
    const auto& staying = found.staying;
    const auto& kept = found.kept;

    auto track = std::find_if(tracks.begin(), tracks.end(), [](const Track& t) {
        return t.kind == TrackKind::Text && t.name == "Captions";
    });
    std::string track_id;
    if (track == tracks.end()) {
        track_id = p.add_track(TrackKind::Text, 0);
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
    taken.reset(staying, track_id);
    bool in_place = !p.find_track(track_id)->locked;
    for (const auto& line : lines) {
        spans.push_back(line_span(p, line, kept));
        if (!in_place || !spans.back()) continue;
        if (taken.meets(spans.back()->start, spans.back()->end)) in_place = false;
        taken.add(spans.back()->start, spans.back()->end);
        in_place = in_place && taken.exact();
    }
    const AutoLook look{track_id, style, y};

    spares.index();

    if (in_place) {
        std::vector<std::size_t> fresh;
        // The clip a line kAhead lines on will most likely be compared with is loaded while
        // this one is worked on: the one as far past the clip this line tries.
        KeysPrefetch<CaptionClip> checks;
        std::size_t tried = 0;
        for (std::size_t k = 0; k < std::min(lines.size(), kAhead); ++k)
            checks.advance(spares.expected(k));
        for (std::size_t k = 0; k < lines.size(); ++k) {
            if (k + kAhead < lines.size()) checks.advance(spares.expected(tried + kAhead));
            if (!spans[k]) continue;
            if (auto spare = spares.take_next(lines[k], tried)) {
                place_caption(spares.clip(*spare), lines[k], *spans[k], look);
                tried = *spare + 1;
            } else {
                fresh.push_back(k);
            }
        }
        // New lines take the clips no line took back, in line order; the rest go. The fresh
        // ids are handed out in their own order, so the new clips come out in key order.
        std::vector<std::string> ids = new_ids_in_order(fresh.size());
        std::vector<ClipNode> made;
        made.reserve(fresh.size());
        std::size_t next = 0;
        for (std::size_t k = 0; k < old.size(); ++k) {
            if (spares.taken(k)) continue;
            if (next == fresh.size()) {
                clips.erase(old[k]);
                continue;
            }
            ClipNode node = clips.extract(old[k]);
            node.key() = ids[next];
            made.push_back(std::move(node));
            ++next;
        }
        KeysPrefetch<Clip> rewrites;
        for (std::size_t i = 0; i < std::min(made.size(), kAhead); ++i)
            rewrites.advance(&made[i].mapped());
        for (std::size_t i = 0; i < made.size(); ++i) {
            const std::size_t next_in = i + kAhead;
            rewrites.advance(next_in < made.size() ? &made[next_in].mapped() : nullptr);
            remake_caption(*made[i].mapped().as<CaptionClip>(), std::move(ids[i]), lines[fresh[i]],
                           *spans[fresh[i]], look);
        }
        // Lines beyond the old clips get clips of their own, made as nodes so all go in alike.
        std::map<std::string, Clip> maker;
        for (; next < fresh.size(); ++next) {
            const std::size_t line = fresh[next];
            CaptionClip clip = new_caption(std::move(ids[next]), lines[line], *spans[line], look);
            std::string id = clip.id;
            made.push_back(
                maker.extract(maker.emplace(std::move(id), Clip(std::move(clip))).first));
        }
        insert_in_key_order(clips, made);
        return track_id;
    }

    // Some line makes room: lines are laid one by one over a track without the old captions.
    std::vector<ClipNode> nodes;
    nodes.reserve(old.size());
    for (const auto& it : old) nodes.push_back(clips.extract(it));
    if (p.find_track(track_id)->locked) return track_id;
    taken.reset(clips, track_id);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (!spans[k]) continue;
        const Span at = *spans[k];
        if (taken.meets(at.start, at.end)) {
            p.clear_range(track_id, {}, at.start, at.end);
            taken.reset(clips, track_id);
        }
        taken.add(at.start, at.end);
        if (auto spare = spares.take(lines[k])) {
            place_caption(spares.clip(*spare), lines[k], at, look);
            auto placed = clips.insert(std::move(nodes[*spare]));
            if (!placed.inserted) placed.position->second = std::move(placed.node.mapped());
            continue;
        }
        CaptionClip clip = new_caption(new_id(), lines[k], at, look);
        const std::string id = clip.id;
        clips[id] = Clip(std::move(clip));
    }
    return track_id;
}

}  // namespace

}  // namespace tavelin::core
