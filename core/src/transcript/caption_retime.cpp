/*
 * Moves hand-made caption clips to where their words play now. One word index and the project's
 * frame rate serve all of them; a clip is either retimed and its span reported, or erased. Within
 * a clip, words found in the index get their place first, the others are fitted around them, and
 * the clip's start and length follow from the result.
 */
#include <algorithm>
#include <cmath>

#include "caption_retime.h"
#include "tavelin/core/transcript/timeline_words.h"

namespace tavelin::core {

namespace {

constexpr double same_word = 0.001;
constexpr double per_missing_word = 0.05;

using Place = std::optional<std::pair<double, double>>;

// Words without a place share [a, b] evenly.
void spread(std::vector<Place>& places, std::size_t from, std::size_t to, double a, double b) {
    // The run must hold at least one word, as step divides by n. If b lies before a, step is 0 and
    // the words all land on a.
    const std::size_t n = to - from;
    const double step = std::max(b - a, 0.0) / static_cast<double>(n);
    for (std::size_t i = 0; i < n; ++i)
        places[from + i] = std::pair{a + i * step, a + (i + 1) * step};
}

}  // namespace

std::optional<std::pair<std::string, double>> caption_word_source(const CaptionWord& word) {
    if (!word.asset || !word.src_start) return std::nullopt;
    return std::pair{*word.asset, *word.src_start};
}

void Project::retime_caption_clips() {
    core::retime_caption_clips(*this, timeline_words_preferring_audible(*this));
}

namespace detail {

bool retime_caption_clip(CaptionClip& clip, const WordSourceIndex& index, double rate) {
    CaptionClip* c = &clip;
    std::vector<Place> places(c->words.size());
    bool linked = false;
    for (std::size_t i = 0; i < c->words.size(); ++i) {
        const auto source = caption_word_source(c->words[i]);
        if (!source) continue;
        linked = true;
        if (const auto* w = index.first_near(source->first, source->second, same_word))
            places[i] = std::pair{w->start, w->end};
    }
    if (!linked) return true;
    const auto first = std::find_if(places.begin(), places.end(),
                                    [](const Place& p) { return p.has_value(); });
    if (first == places.end()) return false;
    const std::size_t k = static_cast<std::size_t>(first - places.begin());
    std::size_t z = k;
    for (std::size_t i = k; i < places.size(); ++i)
        if (places[i]) z = i;
    // Word times count from the clip's start, so this is the old room before the first found word.
    const double lead = c->words[k].start;
    const double tail = std::max(c->duration - c->words[z].end, 0.0);
    for (std::size_t j = 0; j < places.size();) {
        if (places[j]) {
            ++j;
            continue;
        }
        std::size_t end = j;
        while (end < places.size() && !places[end]) ++end;
        const double n = static_cast<double>(end - j);
        // Three missing words before a word at 5.0 need at least 0.15; with a lead of 0.2 the lead
        // wins and they share 4.8 to 5.0.
        if (end <= k) {
            const double p = places[k]->first;
            spread(places, j, end, p - std::max(lead, per_missing_word * n), p);
        } else if (j > z) {
            const double q = places[z]->second;
            spread(places, j, end, q, q + std::max(tail, per_missing_word * n));
        } else {
            spread(places, j, end, places[j - 1]->second, places[end]->first);
        }
        j = end;
    }
    // Found words may play in another order than in the clip, so its ends come from all places,
    // not from the first and last.
    double lo = places[0]->first, hi = 0.0;
    for (const auto& p : places) {
        lo = std::min(lo, p->first);
        hi = std::max(hi, p->second);
    }
    // At rate 25 a lo of 1.03 becomes frame 26, which is 1.04; a word starting at 1.03 is then
    // clamped to 0 below.
    const double new_start = std::round(std::max(lo, 0.0) * rate) / rate;
    double new_end = std::round(hi * rate) / rate;
    // Both ends can round to the same frame; this keeps the length above zero.
    new_end = std::max(new_end, new_start + 0.000001);
    const double length = new_end - new_start;
    c->start = new_start;
    c->duration = length;
    for (std::size_t i = 0; i < places.size(); ++i) {
        c->words[i].start = std::max(places[i]->first - new_start, 0.0);
        c->words[i].end = std::min(length, std::max(places[i]->second - new_start, 0.0));
    }
    return true;
}

}  // namespace detail

std::vector<Span> retime_caption_clips(Project& project, const std::vector<TimelineWord>& words) {
    auto& clips = project.clips;
    std::vector<std::map<std::string, Clip>::iterator> hand_made;
    // Iterators are gathered before the loop erases clips; erasing from a std::map leaves those to
    // other clips valid.
    for (const auto& id : project.manual_caption_ids()) hand_made.push_back(clips.find(id));
    std::vector<Span> spans;
    if (hand_made.empty()) return spans;
    spans.reserve(hand_made.size());
    const detail::WordSourceIndex index(words);
    const double rate = project.fps();
    for (const auto& it : hand_made) {
        auto& c = *it->second.as<CaptionClip>();
        if (detail::retime_caption_clip(c, index, rate))
            spans.push_back({c.start, c.start + c.duration});
        else
            clips.erase(it);
    }
    return spans;
}

}  // namespace tavelin::core
