/*
 * Names chapters from the words spoken in them. It first counts in how many chapters each stem
 * occurs, then goes through the chapters in order: an opening may become "Intro", mostly English
 * speech gets its best phrase or keywords, and other speech gets its first words. Empty titles
 * turn into numbered parts and repeated ones get a number. The scoring works on string views into
 * the passages and topic entries, so those must stay alive and unchanged until the title is built.
 */
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "chapter_words.h"
#include "tavelin/core/transcript/chapter_helpers.h"
#include "tavelin/core/transcript/chapters.h"
#include "tavelin/core/transcript/words.h"

namespace tavelin::core {

namespace {

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& words, std::string_view token) {
    return std::find(words.begin(), words.end(), token) != words.end();
}

// The root locale keeps the result the same whatever the system language; Turkish rules, for one,
// would lower "I" differently.
std::string lower(std::string_view text) {
    std::string out;
    icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getRoot()).toUTF8String(out);
    return out;
}

bool is_opening_filler(std::string_view token) {
    return listed(chapter_words::kGreeting, token) || listed(chapter_words::kHindiStop, token) ||
           listed(chapter_words::kOpeningFiller, token);
}

// Views into the chapter's topic entries, which outlive the title.
struct Entry {
    std::string_view form;
    std::string_view token;
    // Null for a word that can't name a subject, such as a stop word.
    const std::string* stem = nullptr;
};

// The forms and stems come from the first time the phrase is met; later times raise count alone,
// whatever their spelling.
struct Phrase {
    std::vector<std::string_view> forms;
    std::vector<std::string_view> stems;
    std::size_t count = 0;
};

// Keyed by the tokens joined with spaces; walked in key order.
using Phrases = std::map<std::string, Phrase, std::less<>>;

// Runs of 2 to 4 entries of one passage that start and end on a stem, with at most one
// connector and nothing else without a stem inside.
void collect_phrases(const std::vector<Entry>& entries, Phrases& phrases, std::string& key) {
    for (std::size_t a = 0; a < entries.size(); ++a) {
        if (!entries[a].stem) continue;
        std::size_t bare = 0;
        key.assign(entries[a].token);
        // In "speed of the camera" the run from "speed" passes "of" but breaks at "the", the
        // second word without a stem. "life of battery" is taken whole, while "life of" is never
        // counted because it ends on a connector.
        for (std::size_t b = a + 1; b < entries.size() && b - a < 4; ++b) {
            const Entry& last = entries[b];
            key += ' ';
            key += last.token;
            if (last.stem) {
                auto it = phrases.find(key);
                if (it == phrases.end()) {
                    it = phrases.emplace(key, Phrase{}).first;
                    for (std::size_t i = a; i <= b; ++i) {
                        it->second.forms.push_back(entries[i].form);
                        if (entries[i].stem) it->second.stems.push_back(*entries[i].stem);
                    }
                }
                ++it->second.count;
            }
            // Whatever follows has `last` inside it.
            if (!last.stem) {
                if (++bare > 1 || !listed(chapter_words::kConnector, last.token)) break;
            }
        }
    }
}

// The topic entries of a chapter's passages, passage by passage.
using ChapterEntries = std::vector<std::vector<TopicEntry>>;

// Tries phrases first, then the one or two strongest keywords, then the chapter's first words. The
// entries in topics must line up with passages by index.
std::string english_title(const std::vector<const Passage*>& passages, const ChapterEntries& topics,
                          const std::unordered_map<std::string_view, std::size_t>& chapter_df,
                          double chapters) {
    std::vector<std::vector<Entry>> by_passage;
    std::map<std::string_view, std::size_t> count;
    std::map<std::string_view, std::map<std::string_view, std::size_t>> forms;
    std::vector<const Entry*> in_order;
    for (std::size_t k = 0; k < passages.size(); ++k) {
        auto& entries = by_passage.emplace_back();
        entries.reserve(topics[k].size());
        for (const TopicEntry& t : topics[k]) {
            Entry e{t.word, t.token, t.key ? &*t.key : nullptr};
            if (e.stem) {
                ++count[*e.stem];
                ++forms[*e.stem][e.token];
            }
            entries.push_back(e);
        }
    }
    for (const auto& entries : by_passage)
        for (const auto& e : entries) in_order.push_back(&e);

    std::map<std::string_view, double> score;
    for (const auto& [stem, c] : count) {
        // A stem said once counts 0.3, twice about 1.69 and four times about 2.39, so a first
        // repeat matters far more than later ones.
        const double tf = c >= 2 ? std::log(static_cast<double>(c)) + 1 : 0.3;
        const auto df = chapter_df.find(stem);
        const double n = df == chapter_df.end() ? 0.0 : static_cast<double>(df->second);
        // Stems found in few chapters gain: of 5 chapters, one in a single chapter gets log(6 /
        // 1.5), about 1.39, and one in all five about 0.09. The floor keeps a stem used everywhere
        // above zero.
        score[stem] = tf * std::max(std::log((chapters + 1) / (n + 0.5)), 0.05);
    }
    // The map hands over stems in text order and the sort is stable, so equal scores always rank
    // the same way.
    std::vector<std::pair<std::string_view, double>> ranked(score.begin(), score.end());
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::set<std::string_view> top;
    for (std::size_t i = 0; i < ranked.size() && i < 3; ++i) top.insert(ranked[i].first);

    Phrases phrases;
    std::string key;
    for (const auto& entries : by_passage) collect_phrases(entries, phrases, key);
    const Phrase* best = nullptr;
    double best_score = 0.0;
    for (const auto& [key, p] : phrases) {
        // Skips phrases that say one stem twice, such as "test testing".
        std::set<std::string_view> distinct(p.stems.begin(), p.stems.end());
        if (distinct.size() != p.stems.size()) continue;
        if (std::none_of(p.stems.begin(), p.stems.end(),
                         [&](std::string_view s) { return top.contains(s); }))
            continue;
        // Repeats add half the sum each, up to three, and length divides by less than the word
        // count, so longer phrases pay only part of their size. Two words said twice with a sum of
        // 4 give 4 * 1.5 / 2^0.7, about 3.69. A phrase in the map has a count of at least 1, so
        // count - 1 can't wrap.
        double sum = 0.0;
        for (const auto& s : p.stems) sum += score[s];
        const double value =
            sum * (1 + 0.5 * static_cast<double>(std::min<std::size_t>(p.count - 1, 3))) /
            std::pow(static_cast<double>(p.forms.size()), 0.7);
        // The small margin stops rounding noise from choosing; near ties stay with the phrase that
        // comes first in key order.
        if (!best || value > best_score + 1e-9) {
            best = &p;
            best_score = value;
        }
    }
    if (best) return title_case({best->forms.begin(), best->forms.end()});

    // Reached when no phrase qualifies, for instance when stop words keep the topic words apart.
    // The two best stems are put in the order they are spoken, not in the order of their score.
    std::vector<std::string_view> keywords;
    for (std::size_t i = 0; i < ranked.size() && i < 2; ++i) keywords.push_back(ranked[i].first);
    std::vector<std::string_view> noted;
    for (const Entry* e : in_order)
        if (e->stem && std::find(keywords.begin(), keywords.end(), *e->stem) != keywords.end() &&
            std::find(noted.begin(), noted.end(), *e->stem) == noted.end())
            noted.push_back(*e->stem);
    std::vector<std::string> words;
    for (const auto& stem : noted) {
        const auto& f = forms[stem];
        // Shows the token most often said for the stem; max_element keeps the first of equals,
        // which is the first in text order.
        auto most = std::max_element(
            f.begin(), f.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        words.emplace_back(most->first);
    }
    if (words.size() == 1) return title_case(words);
    if (words.size() == 2) return title_case({words[0], "and", words[1]});
    return first_words_title(passages, true);
}

}  // namespace

// {"the", "iPhone", "and", "camera"} gives "The iPhone and Camera". The words must not be empty,
// since the first character is read without an end check; chapter_passages stores no empty ones.
std::string title_case(const std::vector<std::string>& words) {
    std::string out;
    for (std::size_t p = 0; p < words.size(); ++p) {
        if (p > 0) out += ' ';
        const std::string& word = words[p];
        const std::string low = lower(word);
        if (p > 0 && listed(chapter_words::kSmall, low)) {
            out += low;
            continue;
        }
        bool inner_capital = false;
        const auto* s = reinterpret_cast<const uint8_t*>(word.data());
        const auto n = static_cast<int32_t>(word.size());
        int32_t i = 0;
        UChar32 c;
        // The first character is read and dropped: a capital there is ordinary, while one further
        // in marks a spelling to keep, as in "USB".
        U8_NEXT(s, i, n, c);
        while (i < n) {
            U8_NEXT(s, i, n, c);
            if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && u_isUUppercase(c))) inner_capital = true;
        }
        if (inner_capital) {
            out += word;
            continue;
        }
        const auto* ls = reinterpret_cast<const uint8_t*>(low.data());
        const auto ln = static_cast<int32_t>(low.size());
        int32_t first = 0;
        UChar32 head;
        // Only the first character is raised, and it is built apart because its upper case can be
        // longer, as "ß" gives "SS".
        U8_NEXT(ls, first, ln, head);
        std::string upper;
        icu::UnicodeString(head).toUpper(icu::Locale::getRoot()).toUTF8String(upper);
        out += upper;
        out.append(low, static_cast<std::size_t>(first));
    }
    return out;
}

// Takes up to five words, going on to the next passage while there are two or fewer. "So today we
// fix bikes" loses "So" and "today" and gives "we fix bikes". Stop words at the end are dropped
// too, but one word always remains of those taken.
std::string first_words_title(const std::vector<const Passage*>& passages, bool case_title) {
    std::vector<std::string> taken;
    for (const Passage* p : passages) {
        bool started = false;
        for (std::size_t i = 0; i < p->words.size(); ++i) {
            if (!started && is_opening_filler(chapter_token(p->words[i]))) continue;
            started = true;
            taken.push_back(p->words[i]);
            if (taken.size() == 5) break;
        }
        if (taken.size() > 2) break;
    }
    while (taken.size() >= 2 && is_chapter_stop_word(chapter_token(taken.back()))) taken.pop_back();
    if (case_title) return title_case(taken);
    std::string out;
    for (std::size_t i = 0; i < taken.size(); ++i) out += (i ? " " : "") + taken[i];
    return out;
}

// Expects starts in time order and groups[k] to hold the passages of chapter k; a chapter beyond
// the groups counts as having none.
std::vector<std::string> chapter_titles(const std::vector<double>& starts,
                                        const std::vector<std::vector<const Passage*>>& groups,
                                        double length) {
    const std::size_t chapters = starts.size();
    // Only looked up, never walked: no order needed.
    std::unordered_map<std::string_view, std::size_t> chapter_df;
    std::unordered_set<std::string_view> stems;
    for (const auto& group : groups) {
        // Gathers a chapter's stems as a set first, so that a stem counts once per chapter however
        // often it is said.
        stems.clear();
        for (const Passage* p : group) stems.insert(p->stems.begin(), p->stems.end());
        for (const auto& s : stems) ++chapter_df[s];
    }
    std::vector<std::string> titles;
    std::map<std::string, std::size_t> seen;
    for (std::size_t k = 0; k < chapters; ++k) {
        static const std::vector<const Passage*> none;
        const auto& group = k < groups.size() ? groups[k] : none;
        const double end = k + 1 < chapters ? starts[k + 1] : length;
        ChapterEntries topics;
        topics.reserve(group.size());
        std::vector<std::string> all;
        for (const Passage* p : group) {
            topics.push_back(chapter_section_entries(p->words));
            for (const TopicEntry& t : topics.back()) all.push_back(t.token);
        }
        std::string title;
        bool intro = false;
        // The first chapter alone can be an intro: when it is shorter than 40 seconds, or when one
        // of its first 30 tokens is a greeting.
        if (k == 0) {
            intro = end - starts[0] < 40;
            for (std::size_t i = 0; i < all.size() && i < 30 && !intro; ++i)
                intro = is_greeting_word(all[i]);
        }
        if (intro) {
            title = "Intro";
        } else {
            const std::size_t words = all.size();
            // Speech counts as English when at least 18 in 100 tokens are English stop words: 5 of
            // 25 pass, 4 of 25 don't. The test on words keeps an empty chapter from dividing by
            // zero.
            const auto stop = static_cast<std::size_t>(std::count_if(
                all.begin(), all.end(),
                [](const std::string& token) { return is_english_stop_word(token); }));
            const bool english =
                words > 0 && static_cast<double>(stop) / static_cast<double>(words) >= 0.18;
            title = english
                        ? english_title(group, topics, chapter_df, static_cast<double>(chapters))
                        : first_words_title(group, false);
        }
        title = trim_unicode_space(title);
        if (title.empty()) title = "Part " + std::to_string(k + 1);
        // Titles are counted without regard to case, so a second "Setup" or "setup" gets a 2 after
        // it.
        const std::size_t n = ++seen[lower(title)];
        if (n > 1) title += " " + std::to_string(n);
        titles.push_back(std::move(title));
    }
    return titles;
}

}  // namespace tavelin::core
