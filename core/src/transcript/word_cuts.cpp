/*
 * Finds stretches worth cutting and cuts time out of a project. find_filler_words compares words
 * by their filler_match_key and returns runs of list indices, word_run_cut_span turns such indices
 * into a padded span in seconds, and find_quiet_spans makes spans straight from sound levels.
 * These helpers change nothing; Project::cut_time_ranges is the one that edits, closing the gap
 * for clips, markers, cover time and marks alike, while music is only trimmed at the end.
 */
#include "tavelin/core/transcript/word_cuts.h"

#include "tavelin/core/edit/collections.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace tavelin::core {

namespace {

// Slack for comparing times that went through floating point, far below the length of a frame.
constexpr double tiny = 0.000001;
constexpr double lead_pad = 0.05;
constexpr double tail_pad = 0.3;
constexpr double end_pad = 0.05;

double nearest_frame(double t, double fps) {
    return std::round(t * fps) / fps;
}

// Expects lower-cased input: capitals, digits and ASCII punctuation other than the apostrophe are
// dropped. The last range keeps Indic signs that are not alphabetic, such as the virama in "उम्म",
// without which that word could not match its list entry; the two dandas in the range are
// punctuation.
bool keep_for_match(UChar32 c) {
    if (c >= 'a' && c <= 'z') return true;
    if (c == '\'') return true;
    if (c >= 0xAA && u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
    return c >= 0x900 && c <= 0xDFF && c != 0x964 && c != 0x965;
}

}  // namespace

// Returns the seconds removed, counted after snapping and merging, so it can differ from the sum
// of the ranges passed in.
double Project::cut_time_ranges(std::vector<Span> ranges) {
    const double rate = fps();
    // An infinite end would cut away everything after the start, and NaN anything.
    std::erase_if(ranges,
                  [](const Span& r) { return !std::isfinite(r.start) || !std::isfinite(r.end); });
    std::vector<Span> snapped = snap_ranges_to_frames(ranges, 1 / rate, rate);
    std::stable_sort(snapped.begin(), snapped.end(),
                     [](const Span& a, const Span& b) { return a.start < b.start; });
    // Overlapping or touching spans become one so that no time is removed twice: [1, 3] and [2, 5]
    // merge to [1, 5] and remove 4 seconds, not 5. This relies on the sort by start.
    std::vector<Span> merged;
    for (const auto& r : snapped) {
        if (!merged.empty() && r.start <= merged.back().end + tiny)
            merged.back().end = std::max(merged.back().end, r.end);
        else
            merged.push_back(r);
    }
    const auto music_ids = music_clip_ids();
    const IdSet music(music_ids.begin(), music_ids.end());
    auto others = [&] { return clip_ids_except(&music); };
    double removed = 0;
    // Goes from the last span to the first, because a cut shifts what comes after it. With [2, 3]
    // and [6, 8], cutting the later one first leaves the earlier one's times valid.
    for (auto it = merged.rbegin(); it != merged.rend(); ++it) {
        const double s = it->start, e = it->end, len = e - s;
        // Splitting at both edges leaves each piece inside or outside the span. The ids are asked
        // for again before the second split, since the first can add the very piece that e has to
        // cut.
        if (auto ids = others(); !ids.empty()) {
            split_at(s, ids);
            split_at(e, others());
        }
        for (const auto& track_id : unlocked_track_ids()) {
            for (const auto& id : clips_on_track(track_id, music)) {
                Clip& c = clips.at(id);
                if (c.start() >= s - tiny && c.end() <= e + tiny)
                    clips.erase(id);
                else if (c.start() >= e - tiny)
                    c.base().start = nearest_frame(c.start() - len, rate);
            }
        }
        // The span is half open: a marker at s goes, one at e stays and lands on s.
        std::erase_if(markers, [&](const Marker& m) { return s <= m.time && m.time < e; });
        for (auto& m : markers)
            if (m.time >= e) m.time -= len;
        if (cover_time >= e)
            cover_time -= len;
        else if (cover_time > s)
            cover_time = s;
        // With a cut of [4, 6], a mark at 3 stays, one at 5 moves to 4 and one at 9 moves to 7.
        for (const char* key : {"markIn", "markOut"}) {
            const Json* v = extra.find(key);
            if (!v || !v->is_number()) continue;
            const double t = v->get<double>();
            extra.put(key, Json(t >= e ? t - len : std::min(s, t)));
        }
        removed += len;
    }
    if (removed > 0) {
        // Stays 0 when no other clip is left, and then music starting at 0 or later is erased too.
        double max_end = 0;
        for (const auto& [id, c] : clips)
            if (!music.contains(id)) max_end = std::max(max_end, c.end());
        for (const auto& id : music_ids) {
            auto found = clips.find(id);
            if (found == clips.end()) continue;
            auto* m = found->second.as<MediaClip>();
            if (m->start >= max_end - tiny) {
                clips.erase(found);
            } else if (m->end() > max_end + tiny) {
                m->duration = nearest_frame(max_end - m->start, rate);
                // Shortened music fades over half its length, at most one second, unless its fade
                // was already longer: 1.2 s gives 0.6, 10 s gives 1.
                m->fade_out = std::max(m->fade_out, std::min(0.5 * m->duration, 1.0));
            }
        }
    }
    apply_magnet();
    return removed;
}

// Both indices must be inside the list. The padding stops at the neighbouring words: with the
// previous word ending at 1.0 and the run starting at 1.02, the cut starts at 1.0 rather than
// 0.97. After the last word of the list only the short end_pad is added.
Span word_run_cut_span(const std::vector<TimelineWord>& words, std::size_t first,
                       std::size_t last) {
    double start = words[first].start;
    if (first > 0) start = std::max(start - lead_pad, words[first - 1].end);
    double end = last + 1 < words.size()
                     ? std::min(words[last].end + tail_pad, words[last + 1].start)
                     : words[last].end + end_pad;
    // Overlapping words can put the end before the start; a start of 5 and an end of 4 give the
    // empty span [5, 5].
    return {std::max(start, 0.0), std::max(start, end)};
}

std::string filler_match_key(std::string_view text) {
    icu::UnicodeString lower = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    lower.toLower();
    icu::UnicodeString kept;
    for (int32_t i = 0; i < lower.length();) {
        const UChar32 c = lower.char32At(i);
        if (keep_for_match(c)) kept.append(c);
        // Steps over both halves of a surrogate pair, so characters past U+FFFF are read whole.
        i += U16_LENGTH(c);
    }
    std::string out;
    kept.toUTF8String(out);
    return out;
}

std::vector<FillerRun> find_filler_words(const std::vector<TimelineWord>& words) {
    static const std::array<std::array<std::string_view, 2>, 7> phrases{{{"you", "know"},
                                                                         {"i", "mean"},
                                                                         {"kind", "of"},
                                                                         {"sort", "of"},
                                                                         {"o", "sea"},
                                                                         {"tu", "sais"},
                                                                         {"quer", "dizer"}}};
    static const std::array<std::string_view, 24> sounds{
        "um",  "uh",  "er",  "ah",  "mm",  "umm",  "uhh",  "uhm", "erm", "hmm", "euh", "heu",
        "ehh", "eeh", "emm", "ahn", "hum", "euhh", "humm", "उम",  "उम्म", "हम्म", "अम्म", "ம்ம்"};
    static const std::array<std::string_view, 12> fillers{
        "so",   "bah",   "né",    "like",     "okay",      "pues",
        "tipo", "right", "genre", "actually", "basically", "literally"};
    // One key per word at the same index, so p addresses both lists. Keys are compared whole:
    // "Um," gives "um" and matches, "umbrella" does not.
    std::vector<std::string> keys;
    keys.reserve(words.size());
    for (const auto& w : words) keys.push_back(filler_match_key(w.text));
    std::vector<FillerRun> out;
    std::size_t p = 0;
    while (p < words.size()) {
        bool phrase = false;
        // Phrases come before single words and use up both of their words, so runs never overlap.
        // The flag is true for phrases and fillers and false for plain sounds.
        for (const auto& ph : phrases) {
            if (p + 2 <= words.size() && keys[p] == ph[0] && keys[p + 1] == ph[1]) {
                out.push_back({words[p].text + " " + words[p + 1].text, p, p + 1, true});
                p += 2;
                phrase = true;
                break;
            }
        }
        if (phrase) continue;
        const auto& k = keys[p];
        if (std::find(sounds.begin(), sounds.end(), k) != sounds.end())
            out.push_back({words[p].text, p, p, false});
        else if (std::find(fillers.begin(), fillers.end(), k) != fillers.end())
            out.push_back({words[p].text, p, p, true});
        ++p;
    }
    return out;
}

std::vector<Span> find_quiet_spans(const std::vector<float>& levels, const QuietSettings& settings,
                                   double rate) {
    return find_quiet_spans(levels, settings, rate, 0, levels.size());
}

// levels may be a window of a longer list: first is the index of its first level there and total
// the length of the whole, so spans come out in the whole list's time.
std::vector<Span> find_quiet_spans(const std::vector<float>& levels, const QuietSettings& settings,
                                   double rate, std::size_t first, std::size_t total) {
    // Decibels to linear amplitude: -40 dB gives 0.01.
    const float threshold = std::pow(10.0f, settings.threshold_db / 20.0f);
    std::vector<Span> out;
    const std::size_t n = levels.size();
    std::size_t i = 0;
    while (i < n) {
        // Written as a negation so that a NaN level counts as loud and ends a quiet run.
        if (!(levels[i] < threshold)) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < n && levels[j] < threshold) ++j;
        const std::size_t from = first + i, to = first + j;
        const double t0 = from / rate, t1 = to / rate;
        if (!(t1 - t0 < settings.min_length)) {
            // The margin leaves some quiet next to the sound, but not at the very start or end of
            // the whole list. At a rate of 100 with a margin of 0.1, quiet levels 200 to 300 give
            // [2.1, 2.9]. Spans of 0.05 s or less after this are dropped.
            const double a = from == 0 ? t0 : t0 + settings.margin;
            const double b = to == total ? t1 : t1 - settings.margin;
            if (b - a > 0.05) out.push_back({a, b});
        }
        i = j;
    }
    return out;
}

}  // namespace tavelin::core
