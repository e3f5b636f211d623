#include "tavelin/core/transcript/timeline_words.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "tavelin/core/edit/queries.h"
#include "tavelin/core/motion/ramp.h"
#include "word_index.h"

namespace tavelin::core {

namespace {

constexpr double echo_window = 0.05;
constexpr double paragraph_pause = 1.2;
constexpr double sits_within = 0.07;

bool audible(const Project& p, const MediaClip& m) {
    if (m.audio_muted || !(m.volume > 0)) return false;
    const Track* t = p.find_track(m.track_id);
    return t != nullptr && !t->muted;
}

}  // namespace

namespace {

// One asset's stored words, read once per call and shared by every clip that plays them.
struct StoredWords {
    std::vector<TranscriptWord> words;
    // Running furthest end; kept only when the words are finite and in start order, so a
    // clip's words can be found by binary search instead of a walk over all of them.
    std::vector<double> reach;
};

StoredWords read_stored(const Json& transcript) {
    StoredWords s{collect_transcript_words(transcript), {}};
    bool ordered = true;
    for (std::size_t i = 0; i < s.words.size() && ordered; ++i) {
        const auto& w = s.words[i];
        ordered = std::isfinite(w.start) && std::isfinite(w.end) &&
                  (i == 0 || s.words[i - 1].start <= w.start);
    }
    if (ordered) {
        s.reach.reserve(s.words.size());
        for (const auto& w : s.words)
            s.reach.push_back(s.reach.empty() ? w.end : std::max(s.reach.back(), w.end));
    }
    return s;
}

}  // namespace

// Stored words by asset id, read on first use.
class StoredWordsCache {
public:
    const StoredWords& of(const std::string& asset, const Json& transcript) {
        auto it = read_.find(asset);
        if (it == read_.end()) it = read_.emplace(asset, read_stored(transcript)).first;
        return it->second;
    }

private:
    std::map<std::string, StoredWords, std::less<>> read_;
};

std::shared_ptr<StoredWordsCache> make_stored_words_cache() {
    return std::make_shared<StoredWordsCache>();
}

namespace {

// The order a stable sort by start gives, found from the clips' runs when each run is in order
// and the runs, laid end to end by their first word, meet without overlapping (a clip moved
// or added with an id out of time order); else empty. A nudge or a split then costs a sort
// of a few hundred runs, not of every word.
std::vector<std::size_t> run_order(const std::vector<TimelineWord>& words,
                                   const std::vector<std::pair<std::size_t, std::size_t>>& runs) {
    auto less = [&](std::size_t a, std::size_t b) { return total_less(words[a].start, words[b].start); };
    for (const auto& [begin, end] : runs)
        for (std::size_t i = begin + 1; i < end; ++i)
            if (less(i, i - 1)) return {};
    std::vector<std::size_t> by_first(runs.size());
    for (std::size_t r = 0; r < runs.size(); ++r) by_first[r] = r;
    std::stable_sort(by_first.begin(), by_first.end(), [&](std::size_t a, std::size_t b) {
        return less(runs[a].first, runs[b].first);
    });
    for (std::size_t k = 1; k < by_first.size(); ++k) {
        const std::size_t last = runs[by_first[k - 1]].second - 1;
        const std::size_t next = runs[by_first[k]].first;
        // A tie keeps the earlier clip first, as the stable sort would.
        if (less(next, last) || (!less(last, next) && by_first[k - 1] > by_first[k])) return {};
    }
    std::vector<std::size_t> order;
    order.reserve(words.size());
    for (std::size_t r : by_first)
        for (std::size_t i = runs[r].first; i < runs[r].second; ++i) order.push_back(i);
    return order;
}

// Every clip's words in time order, each marked with whether its clip is audible.
struct Placement {
    std::vector<TimelineWord> words;
    std::vector<char> heard;
    bool all_heard = true;
};

using Transcripts = std::map<std::string, SharedJson>;

// Clips are walked in id order; with heard_only the inaudible ones are left out. The words go
// into spare's storage when given: a long project's list is megabytes, which the system
// otherwise maps afresh and faults in page by page on every edit. Its words are written over
// where they stand, in the one pass that places the new ones.
Placement place_words(const Project& project, const Transcripts& transcripts, bool heard_only,
                      StoredWordsCache& cache, std::vector<TimelineWord>* spare = nullptr) {
    Placement out;
    if (spare) out.words = std::move(*spare);
    std::size_t placed = 0;
    std::size_t stored = 0;
    for (const auto& [asset, t] : transcripts)
        if (const auto words = t.find("words"); t.is_object() && words != t.end())
            stored += words->size();
    // A clip's words are usually heard once; the headroom keeps a pasted copy or two from
    // moving every word to a bigger block.
    out.words.reserve(stored + stored / 8 + 16);
    out.heard.reserve(out.words.capacity());
    // Each clip's words, as [begin, end) of out.words.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (const auto& [id, clip] : project.clips) {
        const auto* m = clip.as<MediaClip>();
        if (m == nullptr || m->reversed.value_or(false) || is_freeze_frame(clip)) continue;
        const bool heard = audible(project, *m);
        if (heard_only && !heard) continue;
        auto t = transcripts.find(m->asset_id);
        if (t == transcripts.end()) continue;
        const StoredWords& stored = cache.of(m->asset_id, t->second);
        const double in = m->source_in;
        const double src_end = in + m->duration * m->speed;
        const auto ramp = m->speed_ramp_points();
        auto offset = [&](double x) {
            if (ramp) return ramp_timeline_time(*ramp, m->speed * m->duration, m->duration, x - in);
            return (x - in) / m->speed;
        };
        const auto& words = stored.words;
        std::size_t first = 0, last = words.size();
        const bool search = !stored.reach.empty() && std::isfinite(in) && std::isfinite(src_end);
        if (search) {
            // Words before first all end by in; from the first start at src_end on, none begins
            // inside the span.
            first = static_cast<std::size_t>(
                std::upper_bound(stored.reach.begin(), stored.reach.end(), in) -
                stored.reach.begin());
            last = first;
            while (last < words.size() && words[last].start < src_end) ++last;
        }
        const std::size_t begin = placed;
        for (std::size_t i = first; i < last; ++i) {
            const auto& w = words[i];
            if (in >= w.end || w.start >= src_end) continue;
            const double vs = std::max(w.start, in), ve = std::min(w.end, src_end);
            if (ve - vs < std::min(0.5 * (w.end - w.start), 0.08)) continue;
            const double start = m->start + offset(vs), end = m->start + offset(ve);
            if (placed < out.words.size()) {
                TimelineWord& t = out.words[placed];
                t.text = w.text;
                t.start = start;
                t.end = end;
                t.clip_id = id;
                t.asset_id = m->asset_id;
                t.src_start = w.start;
                t.src_end = w.end;
            } else {
                out.words.emplace_back(w.text, start, end, id, m->asset_id, w.start, w.end);
            }
            ++placed;
            out.heard.push_back(heard);
            out.all_heard = out.all_heard && heard;
        }
        if (placed > begin) runs.emplace_back(begin, placed);
    }
    out.words.erase(out.words.begin() + static_cast<std::ptrdiff_t>(placed), out.words.end());
    // Clips in id order are usually in time order too: nothing to move then.
    auto by_start = [](const TimelineWord& a, const TimelineWord& b) {
        return total_less(a.start, b.start);
    };
    if (!std::is_sorted(out.words.begin(), out.words.end(), by_start)) {
        std::vector<std::size_t> order = run_order(out.words, runs);
        if (order.empty()) {
            order.resize(out.words.size());
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
            std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                return by_start(out.words[a], out.words[b]);
            });
        }
        Placement sorted;
        sorted.all_heard = out.all_heard;
        sorted.words.reserve(order.size());
        sorted.heard.reserve(order.size());
        for (std::size_t i : order) {
            sorted.words.push_back(std::move(out.words[i]));
            sorted.heard.push_back(out.heard[i]);
        }
        out = std::move(sorted);
    }
    return out;
}

// A clip split inside a word plays the word on in the next clip: the two pieces, end to end
// with the same stored word, are one word heard once.
constexpr double joined_within = 1e-6;
bool continues(const TimelineWord& kept, const TimelineWord& w) {
    return std::abs(w.start - kept.end) < joined_within && kept.src_start == w.src_start &&
           kept.src_end == w.src_end && kept.asset_id == w.asset_id && kept.text == w.text;
}

// All the words, echoes dropped in place.
std::vector<TimelineWord> without_echoes(Placement&& placed) {
    dedupe_timeline_words(placed.words);
    return std::move(placed.words);
}

// The heard words, echoes dropped, copied out.
std::vector<TimelineWord> heard_without_echoes(const Placement& placed) {
    std::vector<TimelineWord> out;
    out.reserve(placed.words.size());
    for (std::size_t i = 0; i < placed.words.size(); ++i)
        if (placed.heard[i]) out.push_back(placed.words[i]);
    dedupe_timeline_words(out);
    return out;
}

TimelineWordLists word_lists(const Project& project, const Transcripts& transcripts,
                             StoredWordsCache& cache, std::vector<TimelineWord>* spare = nullptr) {
    auto placed = place_words(project, transcripts, false, cache, spare);
    TimelineWordLists lists;
    lists.all_heard = placed.all_heard;
    if (!lists.all_heard) lists.heard = heard_without_echoes(placed);
    lists.all = without_echoes(std::move(placed));
    return lists;
}

}  // namespace

// The same word heard again within a moment (two clips of one take) counts once; a clip split
// inside a word plays it on in the next clip, and those pieces lengthen the kept word instead.
void dedupe_timeline_words(std::vector<TimelineWord>& words) {
    std::size_t k = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (k > 0) {
            TimelineWord& kept = words[k - 1];
            if (kept.text == words[i].text && std::abs(kept.start - words[i].start) < echo_window)
                continue;
            if (continues(kept, words[i])) {
                kept.end = std::max(kept.end, words[i].end);
                continue;
            }
        }
        if (k != i) words[k] = std::move(words[i]);
        ++k;
    }
    words.erase(words.begin() + static_cast<std::ptrdiff_t>(k), words.end());
}

std::vector<TimelineWord> timeline_words(const Project& project, bool all) {
    StoredWordsCache cache;
    return without_echoes(place_words(project, project.transcripts, !all, cache));
}

std::vector<TimelineWord> timeline_words_preferring_audible(const Project& project) {
    StoredWordsCache cache;
    auto placed = place_words(project, project.transcripts, false, cache);
    if (!placed.all_heard)
        if (auto heard = heard_without_echoes(placed); !heard.empty()) return heard;
    return without_echoes(std::move(placed));
}

TimelineWordLists timeline_word_lists(const Project& project) {
    StoredWordsCache cache;
    return word_lists(project, project.transcripts, cache);
}

EditWordLists edit_word_lists(const Project& before, const Project& after) {
    EditWordLists out;
    out.same_transcripts = before.transcripts == after.transcripts;
    StoredWordsCache cache;
    out.before = word_lists(before, before.transcripts, cache);
    if (out.same_transcripts) {
        out.after = word_lists(after, after.transcripts, cache);
    } else {
        StoredWordsCache own;
        out.after = word_lists(after, after.transcripts, own);
    }
    return out;
}

EditWordLists edit_word_lists_keeping_transcripts(const Project& before, const Project& after,
                                                  const Transcripts& transcripts,
                                                  StoredWordsCache& cache,
                                                  TimelineWordLists* known_before,
                                                  TimelineWordLists* spare) {
    EditWordLists out;
    out.same_transcripts = true;
    out.before = known_before ? std::move(*known_before)
                              : word_lists(before, transcripts, cache, spare ? &spare->heard : nullptr);
    out.after = word_lists(after, transcripts, cache, spare ? &spare->all : nullptr);
    return out;
}

std::vector<std::vector<std::size_t>> words_into_paragraphs(
    const std::vector<TimelineWord>& words) {
    std::vector<std::vector<std::size_t>> out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i == 0 || words[i].start - words[i - 1].end > paragraph_pause) out.emplace_back();
        out.back().push_back(i);
    }
    return out;
}

std::optional<std::pair<double, double>> anchor_word_span(const std::vector<TimelineWord>& words,
                                                          std::string_view asset, double s0,
                                                          double s1) {
    return detail::WordSourceIndex(words).anchor_span(asset, s0, s1);
}

void resync_bleeps_to_words(const Project& before, Project& after) {
    if (after.word_bound_bleep_ids().empty()) return;
    resync_bleeps_to_words(before, after, timeline_words(before, true),
                           timeline_words(after, true));
}

void resync_bleeps_to_words(const Project& before, Project& after,
                            const std::vector<TimelineWord>& w0,
                            const std::vector<TimelineWord>& w1,
                            const std::vector<std::string>* word_bound_ids) {
    // The anchored bleeps in id order, found in one walk (or by their ids); erasing one leaves
    // the others' places.
    std::vector<std::map<std::string, Clip>::iterator> candidates;
    auto anchored = [](const Clip& c) {
        const auto* b = c.as<BleepClip>();
        return b && b->word_bound();
    };
    if (word_bound_ids) {
        for (const auto& id : *word_bound_ids)
            if (auto it = after.clips.find(id); it != after.clips.end() && anchored(it->second))
                candidates.push_back(it);
    } else {
        for (auto it = after.clips.begin(); it != after.clips.end(); ++it)
            if (anchored(it->second)) candidates.push_back(it);
    }
    if (candidates.empty() || w0 == w1) return;
    const detail::WordSourceIndex at0(w0), at1(w1);
    const double rate = after.fps();
    for (const auto& at : candidates) {
        const std::string& id = at->first;
        auto* b = at->second.as<BleepClip>();
        if (b == nullptr) continue;
        auto old = before.clips.find(id);
        if (old == before.clips.end()) continue;
        const auto* was = old->second.as<BleepClip>();
        if (was == nullptr) continue;
        const std::string asset = *b->asset;
        const double s0 = *b->src_start, s1 = *b->src_end;
        const auto span0 = at0.anchor_span(asset, s0, s1);
        const bool sat = span0 && std::abs(was->start - span0->first) <= sits_within &&
                         std::abs(was->end() - span0->second) <= sits_within;
        if (!sat) {
            b->asset.reset();
            b->src_start.reset();
            b->src_end.reset();
            continue;
        }
        const auto span1 = at1.anchor_span(asset, s0, s1);
        if (!span1) {
            after.clips.erase(at);
            continue;
        }
        const double start = std::round(span1->first * rate) / rate;
        const double end = std::round(span1->second * rate) / rate;
        b->start = start;
        b->duration = std::max(end - start, 1.0 / rate);
    }
}

}  // namespace tavelin::core

namespace tavelin::core {

namespace {

// A mark counts only as a number; any other value is no mark.
std::optional<double> mark_value(const Project& project, std::string_view key) {
    const Json* v = project.extra.find(key);
    if (v == nullptr || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

}  // namespace

std::optional<Span> marked_range(const Project& project) {
    const auto in = has_mark_in(project);
    const auto out = has_mark_out(project);
    if (!in && !out) return std::nullopt;
    const double d = project.duration();
    // A lone In runs to the end, a lone Out from the start.
    const double a = hold_within(in.value_or(0.0), 0.0, d);
    const double b = hold_within(out.value_or(d), 0.0, d);
    if (!(b - a > 0.001)) return std::nullopt;
    return Span{a, b};
}

std::optional<double> has_mark_in(const Project& project) {
    return mark_value(project, "markIn");
}

std::optional<double> has_mark_out(const Project& project) {
    return mark_value(project, "markOut");
}

}  // namespace tavelin::core
