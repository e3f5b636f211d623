/*
 * Turns timed words into chapters. Words are grouped into passages, each later passage start is
 * scored as a change of subject, and the best starts are chosen with room between them. Long gaps
 * are then filled from the remaining candidates, and a video still short of three chapters is
 * divided by time. Titles come last, once the starts are final and sorted. Stems are handled as
 * numbers during scoring, and those numbers index the weights and the tally alike.
 */
#include "tavelin/core/transcript/chapters.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "chapter_words.h"
#include "tavelin/core/transcript/chapter_helpers.h"
#include "tavelin/core/transcript/words.h"

namespace tavelin::core {

namespace {

// Holds views, so the array's text must outlive the set; the lists here are string literals.
template <std::size_t N>
std::unordered_set<std::string_view> set_of(const std::array<std::string_view, N>& words) {
    return {words.begin(), words.end()};
}

bool in(const std::unordered_set<std::string_view>& set, std::string_view word) {
    return set.contains(word);
}

bool ends_sentence(std::string_view text) {
    // A word ending in a plain letter or digit ends nothing: no end mark or closing quote is one.
    if (!text.empty()) {
        const char c = text.back();
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return false;
    }
    std::string t = trim_unicode_space(text);
    // Closing marks can be nested, so stripping repeats until nothing more comes off: a word
    // ending in a full stop, a quote and a bracket loses the bracket, then the quote, and the stop
    // is found.
    for (bool stripped = true; stripped && !t.empty();) {
        stripped = false;
        for (std::string_view tail : {"\"", "'", ")", "]", "\u201D", "\u2019"})
            if (std::string_view(t).ends_with(tail)) {
                t.resize(t.size() - tail.size());
                stripped = true;
            }
    }
    for (std::string_view end :
         {".", "!", "?", "\u061F", "\u0964", "\u2026", "\u3002", "\uFF01", "\uFF1F"})
        if (std::string_view(t).ends_with(end)) return true;
    return false;
}

// A total order even for NaN and for -0.0 against 0.0, which std::sort needs to behave.
bool before(double a, double b) {
    return std::strong_order(a, b) < 0;
}

using Candidate = ChapterCandidate;

// The passage start nearest to t within r (the earlier of two equally near), else t.
double snapped(double t, double r, const std::vector<Passage>& passages) {
    double best = t;
    double best_distance = r;
    bool found = false;
    for (const auto& p : passages) {
        const double d = std::abs(p.start - t);
        // With t = 20 and r = 2.5, starts at 18 and 22 are equally near; the strict comparison
        // keeps 18, the one met first.
        if (d <= r && (!found || d < best_distance)) {
            best = p.start;
            best_distance = d;
            found = true;
        }
    }
    return best;
}

}  // namespace

// Ends a passage at a sentence end, a pause or the last word, so words that aren't empty give at
// least one passage.
std::vector<Passage> chapter_passages(const std::vector<SpokenWord>& words) {
    std::vector<std::string> texts;
    texts.reserve(words.size());
    for (const SpokenWord& w : words) texts.push_back(w.text);
    // Made from all words at once, so entries[i] belongs to words[i], even for words that are left
    // out of the passage below.
    const std::vector<TopicEntry> entries = chapter_section_entries(texts);
    std::vector<Passage> out;
    std::optional<Passage> open;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const SpokenWord& w = words[i];
        if (!open) {
            open.emplace();
            open->start = w.start;
            // Most passages are a sentence: room for one saves the growing steps.
            open->words.reserve(16);
            open->stems.reserve(8);
        }
        open->end = w.end;
        // A word without a word character has no display form and an empty token.
        if (std::string form = chapter_display_form(w.text); !form.empty()) {
            open->words.push_back(std::move(form));
            if (entries[i].key) open->stems.push_back(*entries[i].key);
        }
        // Testing for the last word first keeps words[i + 1] in range.
        bool close = i + 1 == words.size() || ends_sentence(w.text);
        if (!close) {
            const double pause = words[i + 1].start - w.end;
            // A passage under 30 words needs a pause of 1.2 seconds; from 30 on 0.4 is enough,
            // which breaks up speech that has no punctuation.
            close = open->words.size() < 30 ? pause >= 1.2 : pause >= 0.4;
        }
        if (close) {
            // A moved-from optional still holds a value, so reset is what makes the next word open
            // a new passage.
            out.push_back(std::move(*open));
            open.reset();
        }
    }
    return out;
}

namespace {

// Stems are numbered in the order of their text, so walking counts by number visits them in
// the same order a map of their text would, and the sums come out bit for bit the same.
using StemIds = std::vector<std::vector<std::uint32_t>>;
using Counts = std::vector<std::pair<std::uint32_t, double>>;

// Counts by stem number, every count zero between calls.
struct Tally {
    // Has one slot per stem number; seen lists the slots in use, so clearing touches those alone
    // instead of the whole vocabulary.
    std::vector<std::uint32_t> count;
    std::vector<std::uint32_t> seen;
};

// Counts passages from through to, both included. Stems 2, 5, 2 give (2, 2) and (5, 1). The result
// must be sorted by number, as boundary_score walks two of them side by side.
Counts count_stems(const StemIds& ids, std::size_t from, std::size_t to, Tally& tally) {
    tally.seen.clear();
    for (std::size_t i = from; i <= to; ++i)
        for (std::uint32_t id : ids[i])
            if (tally.count[id]++ == 0) tally.seen.push_back(id);
    std::sort(tally.seen.begin(), tally.seen.end());
    Counts out;
    out.reserve(tally.seen.size());
    for (std::uint32_t id : tally.seen) {
        out.emplace_back(id, static_cast<double>(tally.count[id]));
        tally.count[id] = 0;
    }
    return out;
}

// Rates from 0 to about 1 how likely the subject changes at passage i, comparing the words before
// it with those from it on. It reads passage i - 1, so i must be at least 1.
double boundary_score(const std::vector<Passage>& p, const StemIds& ids, std::size_t i,
                      const std::vector<double>& weight, Tally& tally) {
    static const auto cues = set_of(chapter_words::kCue);
    const std::size_t n = p.size();
    const double t = p[i].start;
    // The window reaches 30 seconds to either side, less near the ends of the speech, so both
    // sides cover similar time.
    const double w = std::min({30.0, t - p[0].start, p[n - 1].end - t});
    // Takes two passages on a side where there are that many, even if they are longer than the
    // window, then widens while the side still fits in it.
    std::size_t lo = i < 3 ? 0 : i - 2;
    while (lo > 0 && p[i - 1].end - p[lo - 1].start <= w) --lo;
    std::size_t hi = i == n - 1 ? i : i + 1;
    while (hi < n - 1 && p[hi].end - t <= w) ++hi;

    const Counts left = count_stems(ids, lo, i - 1, tally);
    const Counts right = count_stems(ids, i, hi, tally);
    // within adds up weighted pairs of the same stem on one side, across those with one on either
    // side. A stem of weight 1 said twice before and once after gives within 1 and across 2, so
    // cohesion is 0.5 / 3, about 0.17.
    double within = 0.0;
    double across = 0.0;
    double dot = 0.0;
    double left_len = 0.0;
    double right_len = 0.0;
    // Both lists are sorted by stem number, so r only moves forward and one pass finds all shared
    // stems.
    auto r = right.begin();
    for (const auto& [stem, cl] : left) {
        const double wt = weight[stem];
        within += wt * cl * (cl - 1) / 2;
        left_len += (wt * cl) * (wt * cl);
        while (r != right.end() && r->first < stem) ++r;
        if (r != right.end() && r->first == stem) {
            across += wt * cl * r->second;
            dot += (wt * cl) * (wt * r->second);
        }
    }
    for (const auto& [stem, cr] : right) {
        const double wt = weight[stem];
        within += wt * cr * (cr - 1) / 2;
        right_len += (wt * cr) * (wt * cr);
    }
    // Without any repeated stem there is nothing to compare, and a middling 0.15 stands in.
    const double cohesion = within + across > 1e-9 ? 0.5 * within / (within + across) : 0.15;
    // Used when one side has no stems. Otherwise change runs from 0 for the same mix of words to
    // 0.2 for nothing in common.
    double change = 0.06;
    if (!left.empty() && !right.empty()) {
        const double cos = dot / std::max(std::sqrt(left_len) * std::sqrt(right_len), 1e-12);
        change = 0.2 * (1 - cos);
    }
    const double gap = std::max(t - p[i - 1].end, 0.0);
    // A gap of 0.6 seconds gives 0.25, 1.2 gives 0.5 and 3.2 or more gives 1. The two halves meet
    // at 1.2, so there is no jump.
    const double pause = gap < 1.2 ? 0.5 * gap / 1.2 : 0.5 + 0.5 * std::min(0.5 * (gap - 1.2), 1.0);
    const double cue =
        !p[i].words.empty() && in(cues, chapter_token(p[i].words.front())) ? 0.1 : 0.0;
    // The pause gives up to 0.2, the words up to 0.7 and a cue 0.1. The share of the words shrinks
    // when the window is under 20 seconds, as a short one says little: 10 seconds count half.
    return 0.2 * pause + std::min(w / 20.0, 1.0) * (cohesion + change) + cue;
}

std::string count_note(std::size_t found) {
    return "Only " + std::to_string(found) + " clear change" + (found == 1 ? "" : "s") +
           " of subject " + (found == 1 ? "was" : "were") +
           " found, so the other chapters are spaced evenly through the video.";
}

}  // namespace

// Both paths must agree, since tokens are compared byte for byte with the word lists; for ASCII
// the root locale lowers A to Z in the same way.
std::string chapter_token(std::string_view text) {
    std::string key = chapter_word_key(text);
    // Most spoken words are plain ASCII, where lower-casing needs no trip through UTF-16.
    if (std::none_of(key.begin(), key.end(), [](char c) { return c & 0x80; })) {
        for (char& c : key)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return key;
    }
    std::string out;
    icu::UnicodeString::fromUTF8(key).toLower(icu::Locale::getRoot()).toUTF8String(out);
    return out;
}

// Cuts from both ends up to the outermost word characters and leaves what is between them, such as
// an apostrophe, alone. Without any word character, first reaches n and the result is empty.
std::string chapter_display_form(std::string_view text) {
    const std::string t = trim_unicode_space(text);
    const auto* s = reinterpret_cast<const uint8_t*>(t.data());
    const auto n = static_cast<int32_t>(t.size());
    int32_t first = 0;
    while (first < n) {
        int32_t next = first;
        UChar32 c;
        U8_NEXT(s, next, n, c);
        if (c >= 0 && is_chapter_word_character(static_cast<char32_t>(c))) break;
        first = next;
    }
    int32_t last = n;
    while (last > first) {
        int32_t prev = last;
        UChar32 c;
        U8_PREV(s, 0, prev, c);
        if (c >= 0 && is_chapter_word_character(static_cast<char32_t>(c))) break;
        last = prev;
    }
    return t.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first));
}

// Brings related forms to one key, which needn't be a real word: "making" and "make" both give
// "mak". Text of three bytes or fewer, or with non-ASCII characters, stays as it is.
std::string chapter_stem(std::string_view token) {
    std::string s(token);
    if (s.size() <= 3 || std::any_of(s.begin(), s.end(), [](char c) { return c & 0x80; })) return s;
    auto ends = [&](std::string_view tail) { return std::string_view(s).ends_with(tail); };
    // "batteries" becomes "battery"; the four-letter "ties" falls through to the plain s rule and
    // gives "tie".
    if (s.size() != 4 && ends("ies")) {
        s.resize(s.size() - 3);
        return s + "y";
    }
    // Must come before the "ing" rule: "settings" loses its s, then "ing", then the doubled t, and
    // ends as "set". "boxes" loses "es", while "glass" and "focus" keep their s.
    if (ends("s") && !ends("ss") && !ends("us")) {
        if (ends("sses") || ends("xes") || ends("ches") || ends("shes"))
            s.resize(s.size() - 2);
        else
            s.pop_back();
    }
    if (s.size() > 5 && ends("ing")) {
        s.resize(s.size() - 3);
        const std::size_t n = s.size();
        // "running" gives "run", but "calling" keeps both letters and matches "call".
        if (n >= 2 && s[n - 1] == s[n - 2] && !ends("ll") && !ends("ss")) s.pop_back();
    } else if (s.size() >= 5 && ends("ed")) {
        s.resize(s.size() - 2);
    }
    if (s.size() > 3 && ends("e")) s.pop_back();
    return s;
}

bool is_english_stop_word(std::string_view token) {
    static const auto english = set_of(chapter_words::kEnglishStop);
    return in(english, token);
}

bool is_chapter_stop_word(std::string_view token) {
    static const auto hindi = set_of(chapter_words::kHindiStop);
    return is_english_stop_word(token) || in(hindi, token);
}

// Gives either a message for the user or the chapters, with a note when there were too few clear
// changes. The minimum of 30 seconds is relied on below: it leaves room for three chapters of 10.
ChaptersResult make_chapters(const std::vector<SpokenWord>& words, double length) {
    if (length < 30)
        return std::string(
            "This video is under 30 seconds. YouTube needs at least 3 chapters of at least 10 "
            "seconds each, so it can't have chapters.");
    if (words.empty())
        return std::string(
            "There are no words to make chapters from yet. Make captions first (or listen to the "
            "video in the Words panel).");

    const std::vector<Passage> passages = chapter_passages(words);
    const std::size_t n = passages.size();

    // Each distinct stem once, then numbered in text order.
    std::unordered_map<std::string_view, std::uint32_t> number;
    std::vector<std::string_view> vocab;
    for (const auto& p : passages)
        for (const auto& stem : p.stems)
            if (number.emplace(stem, 0).second) vocab.push_back(stem);
    // Text order matters twice: it makes sums independent of hashing, and it lines weight up with
    // these numbers, because df is a sorted map of the same stems.
    std::sort(vocab.begin(), vocab.end());
    for (std::size_t id = 0; id < vocab.size(); ++id)
        number[vocab[id]] = static_cast<std::uint32_t>(id);
    StemIds ids(n);
    std::vector<double> passages_with(vocab.size(), 0.0);
    for (std::size_t k = 0; k < n; ++k) {
        ids[k].reserve(passages[k].stems.size());
        for (const auto& stem : passages[k].stems) ids[k].push_back(number.at(stem));
        // Removes repeats, so passages_with counts passages and not occurrences.
        std::vector<std::uint32_t> seen = ids[k];
        std::sort(seen.begin(), seen.end());
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        for (std::uint32_t id : seen) passages_with[id] += 1.0;
    }
    std::map<std::string, double> df;
    for (std::size_t id = 0; id < vocab.size(); ++id)
        df.emplace_hint(df.end(), std::string(vocab[id]), passages_with[id]);
    std::vector<double> weight;
    weight.reserve(vocab.size());
    for (const auto& [stem, w] : word_weights(df, static_cast<double>(n))) weight.push_back(w);

    const double d = length;
    // A fifth of the video, between 30 and 150 seconds: 10 minutes give 120, 1 minute gives 30 and
    // 30 minutes give 150.
    const double typical = std::clamp(d / 5, 30.0, 150.0);
    Tally tally{std::vector<std::uint32_t>(vocab.size(), 0), {}};
    // scores[0] stays 0, as the video's start is a chapter anyway and has nothing before it.
    std::vector<double> scores(n, 0.0);
    for (std::size_t i = 1; i < n; ++i) scores[i] = boundary_score(passages, ids, i, weight, tally);
    const std::vector<Candidate> candidates =
        chapter_boundary_candidates(passages, scores, 1, n, d);
    std::vector<Candidate> ordered = candidates;
    std::stable_sort(ordered.begin(), ordered.end(), [](const Candidate& a, const Candidate& b) {
        if (auto c = std::strong_order(b.score, a.score); c != 0) return c < 0;
        return before(a.start, b.start);
    });

    // With eight or more candidates the bar follows the video: a mean of 0.35 and a deviation of
    // 0.1 ask for 0.4. It never falls under 0.3.
    double threshold = 0.3;
    if (ordered.size() >= 8) {
        double sum = 0.0;
        for (const auto& c : ordered) sum += c.score;
        const double mean = sum / static_cast<double>(ordered.size());
        double var = 0.0;
        for (const auto& c : ordered) var += (c.score - mean) * (c.score - mean);
        const double sd = std::sqrt(var / static_cast<double>(ordered.size()));
        threshold = std::max(mean + 0.5 * sd, 0.3);
    }
    // One chapter per 10 seconds at most. From 30 seconds on this is at least 3, which std::clamp
    // needs, as its lower bound may not exceed the upper.
    const double most = std::floor(d / 10);
    const auto wanted = static_cast<std::size_t>(std::clamp(std::round(d / typical), 3.0, most));

    std::vector<double> starts{0.0};
    const double spacing = std::max(0.5 * typical, 10.0);
    // Goes from the best score down, so a strong change claims its surroundings and weaker ones
    // within spacing are passed over.
    for (const auto& c : ordered) {
        if (starts.size() >= wanted) break;
        if (c.score < threshold) continue;
        const bool near = std::any_of(starts.begin(), starts.end(),
                                      [&](double s) { return std::abs(c.start - s) < spacing; });
        if (!near) starts.push_back(c.start);
    }
    // Taken before the gaps are filled, so the note counts clear changes alone.
    const std::size_t found = starts.size() - 1;
    std::sort(starts.begin(), starts.end(), before);

    const double longest_gap = std::min(1.6 * typical + 30, 180.0);
    const double inset = std::max(0.4 * typical, 10.0);
    // Splits the first gap that is too long at its best candidate, even one under the threshold,
    // then looks again from the start. For a gap from 0 to 300 with an inset of 48, candidates
    // from 48 to 252 qualify.
    for (int round = 0; round < 200; ++round) {
        std::optional<std::pair<double, double>> gap;
        for (std::size_t i = 0; i < starts.size() && !gap; ++i) {
            const double next = i + 1 < starts.size() ? starts[i + 1] : d;
            if (next - starts[i] > longest_gap) gap = {starts[i], next};
        }
        if (!gap) break;
        const Candidate* pick = nullptr;
        for (const auto& c : candidates) {
            if (c.start < gap->first + inset || c.start > gap->second - inset) continue;
            if (!pick || c.score > pick->score || (c.score == pick->score && c.start > pick->start))
                pick = &c;
        }
        if (!pick) break;
        starts.push_back(pick->start);
        std::sort(starts.begin(), starts.end(), before);
    }

    std::optional<std::string> note;
    if (starts.size() < 3) {
        note = count_note(found);
        while (starts.size() < 3) {
            std::size_t at = 0;
            double longest = -1.0;
            for (std::size_t i = 0; i < starts.size(); ++i) {
                const double next = i + 1 < starts.size() ? starts[i + 1] : d;
                if (next - starts[i] >= longest) {
                    longest = next - starts[i];
                    at = i;
                }
            }
            // Halves of under 20 seconds would be shorter than 10, so the starts are dropped and
            // the video is cut in thirds. A 30-second video without changes is first split near
            // 15, comes here on the next turn and ends with 0, 10 and 20.
            if (longest < 20) {
                const double r = std::min(std::max((d / 3 - 10) * 0.5, 0.0), 2.5);
                starts = {0.0, snapped(std::round(d / 3), r, passages),
                          snapped(std::round(2 * d / 3), r, passages)};
                break;
            }
            const double half = longest / 2;
            // Snapping may use at most half of what the half has over 10 seconds, and never more
            // than 2.5: a half of 12 allows 1 second.
            const double r = std::min(std::max((half - 10) * 0.5, 0.0), 2.5);
            starts.push_back(snapped(std::round(starts[at] + half), r, passages));
            std::sort(starts.begin(), starts.end(), before);
        }
    }

    // Needs the final, sorted starts, as groups and titles are matched to them by index.
    const auto groups = words_by_section(passages, starts, 0, starts.size());
    const auto titles = chapter_titles(starts, groups, d);
    MadeChapters made;
    for (std::size_t k = 0; k < starts.size(); ++k)
        made.chapters.push_back({titles[k], k == 0 ? 0.0 : starts[k]});
    made.note = std::move(note);
    return made;
}

}  // namespace tavelin::core
