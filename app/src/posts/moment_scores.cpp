/*
 * Turns timed words into scored runs of whole sentences and picks the best ones that don't
 * overlap. find_moment_candidates drops words with unusable times, cuts the rest into sentences
 * and grows one run from each sentence, noting a candidate at each length within the limits. Two
 * paths lead to hook_score_of: GrowingRun gathers its inputs word by word and hook_score_lowered
 * gathers them from a finished text, so a change to what one reads must be made in the other too.
 * For the writer, moments_prompt builds the request, parse_moment_answer reads the reply and
 * rated_moment_score blends both scores.
 */
#include "posts/moment_scores.h"

#include <QChar>
#include <QString>
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <compare>
#include <limits>
#include <string>

#include "tavelin/core/utf8.h"

namespace tavelin::app {

namespace {

// Seconds, and both limits are inclusive: a run of exactly 15.0 or 58.0 is kept.
constexpr double kShortest = 15.0;
constexpr double kLongest = 58.0;
// Seconds of silence between one word's end and the next one's start. It splits sentences that
// have no punctuation and also earns the pause bonuses.
constexpr double kPause = 0.7;

// Entries must be lower case, since they are searched for as plain substrings of lower-cased text.
// A term with a space matches because the opening is joined with single spaces.
constexpr std::array<std::string_view, 30> kHookTerms = {
    "how",        "why",         "what",      "when",      "never",      "always",
    "secret",     "mistake",     "truth",     "best",      "worst",      "biggest",
    "nobody",     "everyone",    "most",      "stop",      "imagine",    "here's",
    "the reason", "the problem", "the thing", "i learned", "i realized", "i realised",
    "the first",  "number one",  "one thing", "you need",  "you should", "if you"};
// No entry may hold a space: GrowingRun looks for these inside one word at a time, so a phrase
// across two words would be found by hook_score_lowered but not by it.
constexpr std::array<std::string_view, 22> kStrongTerms = {
    "because", "money", "love",     "hate",    "crazy",     "insane",  "amazing", "terrible",
    "afraid",  "fear",  "failed",   "failure", "success",   "changed", "million", "percent",
    "free",    "story", "remember", "believe", "important", "actually"};
// Each occurrence costs, and the same word can cost twice: a text that starts with "yeah" loses
// 0.3 here and 1.2 as a weak opener.
constexpr std::array<std::string_view, 10> kFillers = {
    "you know", "kind of", "sort of", "i guess",     "i mean",
    "yeah",     "um",      "uh",      "or whatever", "and stuff"};
// Compared whole with the first word once its outer punctuation is gone, so "So," matches "so" but
// "some" doesn't.
constexpr std::array<std::string_view, 10> kWeakOpeners = {
    "so", "or", "and", "but", "then", "also", "yeah", "which", "right", "because"};

// The code point at `at` and its length; an invalid byte counts as one non-space character.
std::pair<char32_t, std::size_t> step(std::string_view s, std::size_t at) {
    const core::Utf8Step u = core::utf8_step(s, at);
    // At least one byte is always consumed. The loops below advance by this length alone, so a
    // length of 0 would keep them at the same place for good.
    if (u.kind != core::Utf8Step::Kind::Complete)
        return {0xFFFD, std::max<std::size_t>(u.length, 1)};
    return {u.code_point, u.length};
}

// The pieces between runs of white space, empty ones dropped.
std::vector<std::string_view> split_white(std::string_view s) {
    std::vector<std::string_view> out;
    // While begin is npos no piece is open; otherwise it is the byte where the current piece
    // started.
    std::size_t at = 0, begin = std::string_view::npos;
    while (at < s.size()) {
        const auto [cp, len] = step(s, at);
        if (core::is_white_space(cp)) {
            if (begin != std::string_view::npos) out.push_back(s.substr(begin, at - begin));
            begin = std::string_view::npos;
        } else if (begin == std::string_view::npos) {
            begin = at;
        }
        at += len;
    }
    // A piece that runs to the end of the text has no white space after it to close it.
    if (begin != std::string_view::npos) out.push_back(s.substr(begin));
    return out;
}

// Reads forwards only, as characters vary in length: end moves past each non-space character, so
// trailing white space is never taken in. For "  a b " begin is 2 and end is 5, giving "a b". A
// text of white space alone gives an empty view.
std::string_view trim_white(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size()) {
        const auto [cp, len] = step(s, begin);
        if (!core::is_white_space(cp)) break;
        begin += len;
    }
    std::size_t end = begin, at = begin;
    while (at < s.size()) {
        const auto [cp, len] = step(s, at);
        at += len;
        if (!core::is_white_space(cp)) end = at;
    }
    return s.substr(begin, end - begin);
}

bool ends_a_sentence(std::string_view text) {
    const std::string_view t = trim_white(text);
    if (t.empty()) return false;
    // Bytes of a longer UTF-8 character are all 0x80 or above, so the last byte can't be mistaken
    // for one of these stops. A closing quote after the stop makes the answer false.
    const char c = t.back();
    return c == '.' || c == '!' || c == '?';
}

// Lowers the whole of Unicode, not just ASCII, so the result may differ in byte length from the
// input; offsets into one don't hold for the other.
std::string lower_utf8(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toLower().toStdString();
}

bool alphanumeric(char32_t cp) {
    return QChar::isLetterOrNumber(static_cast<char32_t>(cp));
}

// Only the outer characters go: a quoted "here's," becomes here's, with its apostrophe kept. A
// text without a letter or number gives an empty view.
std::string_view strip_non_alphanumeric(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size()) {
        const auto [cp, len] = step(s, begin);
        if (alphanumeric(cp)) break;
        begin += len;
    }
    std::size_t end = begin, at = begin;
    while (at < s.size()) {
        const auto [cp, len] = step(s, at);
        at += len;
        if (alphanumeric(cp)) end = at;
    }
    return s.substr(begin, end - begin);
}

// Resumes after each match, so matches never overlap. The phrase must not be empty, or the search
// would find it at the same place forever.
std::size_t count_occurrences(std::string_view text, std::string_view phrase) {
    std::size_t n = 0;
    for (std::size_t at = text.find(phrase); at != std::string_view::npos;
         at = text.find(phrase, at + phrase.size()))
        ++n;
    return n;
}

// What the word-list score reads of a text, so that a run of sentences can gather it as it
// grows and a lone text all at once, both scored by the same sums.
struct HookParts {
    std::size_t words = 0;
    // A hook term, and a question mark, in the opening twelve words.
    bool hook = false;
    bool question = false;
    // Distinct strong terms, so a repeated one counts once; fillers count each time they occur.
    std::size_t strong = 0;
    std::size_t fillers = 0;
    bool digit = false;
    bool weak_opener = false;
    bool ends_sentence = false;
};

// Worked example: 100 words in 40 seconds with a hook, two strong terms, one filler and a closing
// stop score 5.5 + 0.7 - 0.3 + 0.5, then 0.6 for a pace of 2.5 and -0.11 for length, about 6.89.
double hook_score_of(const HookParts& p, double duration) {
    if (p.words == 0) return 1.0;
    double score = p.hook ? 5.5 : 4.0;
    if (p.question) score += 0.8;
    // The caps are reached at four strong terms (4 x 0.35 = 1.4) and six fillers (6 x 0.3 = 1.8);
    // more of either changes nothing.
    score += std::min(0.35 * double(p.strong), 1.4) - std::min(0.3 * double(p.fillers), 1.8);
    if (p.digit) score += 0.4;
    if (p.weak_opener) score -= 1.2;
    if (p.ends_sentence) score += 0.5;
    // Words per second. Treating anything under a second as one second avoids a division by zero.
    // A pace from 1.2 up to 2.2 neither gains nor loses.
    const double pace = double(p.words) / std::max(duration, 1.0);
    if (pace >= 2.2)
        score += 0.6;
    else if (pace < 1.2)
        score -= 1.0;
    // No cost at 35 seconds, growing evenly on both sides: 15 seconds costs 0.46, 58 seconds 0.53,
    // and 70 or more the full 0.8.
    score -= 0.8 * std::min(std::abs(duration - 35.0) / 35.0, 1.0);
    return std::clamp(score, 1.0, 10.0);
}

bool hook_in(std::string_view opening) {
    return std::any_of(kHookTerms.begin(), kHookTerms.end(), [&](std::string_view term) {
        return opening.find(term) != std::string_view::npos;
    });
}

// Expects a word already in lower case. One made only of punctuation strips to nothing and matches
// no entry.
bool weak_opener(std::string_view first_word) {
    const std::string_view first = strip_non_alphanumeric(first_word);
    return std::find(kWeakOpeners.begin(), kWeakOpeners.end(), first) != kWeakOpeners.end();
}

bool has_digit(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The strong terms a text holds, one bit each.
std::uint32_t strong_terms_in(std::string_view lower) {
    std::uint32_t mask = 0;
    // The shift limits the list to 32 terms, the width of the mask.
    for (std::size_t i = 0; i < kStrongTerms.size(); ++i)
        if (lower.find(kStrongTerms[i]) != std::string_view::npos) mask |= 1u << i;
    return mask;
}

// The score of a text whose lower-case form is already known.
double hook_score_lowered(std::string_view text, std::string_view lower, double duration) {
    const std::vector<std::string_view> words = split_white(lower);
    HookParts p;
    p.words = words.size();
    if (p.words == 0) return 1.0;
    // The first twelve pieces joined by single spaces, so that a phrase is found even where the
    // text had a line break or several spaces between its words.
    std::string opening;
    for (std::size_t i = 0; i < words.size() && i < 12; ++i) {
        if (i) opening += ' ';
        opening += words[i];
    }
    p.hook = hook_in(opening);
    p.question = opening.find('?') != std::string::npos;
    p.strong = static_cast<std::size_t>(std::popcount(strong_terms_in(lower)));
    for (std::string_view phrase : kFillers) p.fillers += count_occurrences(lower, phrase);
    p.digit = has_digit(lower);
    p.weak_opener = weak_opener(words.front());
    p.ends_sentence = ends_a_sentence(text);
    return hook_score_of(p, duration);
}

// Whether a text ends a sentence, reading only its last byte when that is a printable ASCII
// character (it can't be part of a longer character); anything else is read in full.
bool ends_a_sentence_quickly(std::string_view text) {
    if (!text.empty()) {
        const auto c = static_cast<unsigned char>(text.back());
        // Trailing white space falls through to the full read as well, since the stop may stand
        // before it.
        if (c < 0x80 && !core::is_white_space(c)) return c == '.' || c == '!' || c == '?';
    }
    return ends_a_sentence(text);
}

// One word's share of the score, worked out once for all the runs that hold it. Terms without
// a space never reach across the space between words; the fillers with one are counted over
// the run's text.
struct WordParts {
    std::string lower;
    // White-space pieces in this word's text: 0 for a blank one, 2 for one such as "New York".
    std::size_t pieces = 0;
    std::uint32_t strong = 0;
    bool digit = false;
};

// A run of sentences from one start, growing a sentence at a time: each longer run reads only
// the words it adds, and its score is that of the whole text (hook_score_lowered).
class GrowingRun {
public:
    // Words must come in timeline order, each with the parts made from that same word. Text is
    // only ever appended, which is what lets count_fillers keep its earlier counts.
    void add(const core::TimelineWord& word, const WordParts& parts) {
        // A flag rather than a test for empty text: after a blank first word the space is still
        // written, just as text_of does, so both build the same text.
        if (added_) {
            text_ += ' ';
            lower_ += ' ';
        }
        added_ = true;
        text_ += word.text;
        lower_ += parts.lower;
        // Pieces can simply be summed, as the space put between words keeps the pieces of two
        // words apart.
        p_.words += parts.pieces;
        strong_ |= parts.strong;
        p_.digit = p_.digit || parts.digit;
        // Once twelve pieces are in, later words are no longer split and the opening stays fixed.
        if (opening_pieces_ < 12 && parts.pieces > 0)
            for (std::string_view piece : split_white(parts.lower)) {
                if (opening_pieces_ == 12) break;
                // The opener is the run's first piece, which may come from a later word when the
                // first ones are blank.
                if (opening_pieces_ == 0)
                    p_.weak_opener = weak_opener(piece);
                else
                    opening_ += ' ';
                opening_ += piece;
                ++opening_pieces_;
                opening_changed_ = true;
            }
    }

    // Can be called after any add. The hook terms are searched again only when the opening has
    // grown, while the strong, filler and sentence-end values are refreshed on each call.
    double score(double duration) {
        if (opening_changed_) {
            p_.hook = hook_in(opening_);
            p_.question = opening_.find('?') != std::string::npos;
            opening_changed_ = false;
        }
        p_.strong = static_cast<std::size_t>(std::popcount(strong_));
        count_fillers();
        p_.ends_sentence = ends_a_sentence_quickly(text_);
        return hook_score_of(p_, duration);
    }

private:
    // Left to right without overlaps, as count_occurrences does: the places before the last
    // scan's end that could not hold a whole phrase then are tried again.
    void count_fillers() {
        const std::string_view lower = lower_;
        p_.fillers = 0;
        for (std::size_t i = 0; i < kFillers.size(); ++i) {
            const std::string_view phrase = kFillers[i];
            std::size_t at = next_[i];
            // Goes back just far enough for a phrase cut off by the last scan's end. With scanned_
            // at 10 and "kind of" (7 bytes) it starts at 4, as a match at 3 ended at 10 and was
            // already seen. The max with next_ keeps it clear of a match already counted, and the
            // test keeps the subtraction from going below zero.
            if (scanned_ + 1 > phrase.size()) at = std::max(at, scanned_ + 1 - phrase.size());
            for (at = lower.find(phrase, at); at != std::string_view::npos;
                 at = lower.find(phrase, at + phrase.size())) {
                ++counts_[i];
                next_[i] = at + phrase.size();
            }
            p_.fillers += counts_[i];
        }
        scanned_ = lower.size();
    }

    std::string text_, lower_, opening_;
    bool added_ = false;
    HookParts p_;
    std::uint32_t strong_ = 0;
    std::size_t opening_pieces_ = 0;
    bool opening_changed_ = false;
    // Per filler: matches counted so far, and below it the first byte where another match may
    // begin.
    std::array<std::size_t, kFillers.size()> counts_{};
    std::array<std::size_t, kFillers.size()> next_{};
    std::size_t scanned_ = 0;
};

bool ranks_before(double score_a, double start_a, double score_b, double start_b) {
    // Swapped arguments put the higher score first; equal scores go by the earlier start.
    // strong_order is a total order even over NaN, which the sort needs to behave.
    const auto by_score = std::strong_order(score_b, score_a);
    if (by_score != 0) return by_score < 0;
    return std::strong_order(start_a, start_b) < 0;
}

// Greedy: takes the best, then each next one that clears all those taken. Of spans 0-30 scoring 9,
// 20-50 scoring 8 and 30-60 scoring 7, it keeps the first and third. Fewer than count come back
// when too few fit.
template <class T>
std::vector<T> pick_best(std::vector<T> list, std::size_t count) {
    // Stable, so candidates equal in score and start keep the order they came in.
    std::stable_sort(list.begin(), list.end(), [](const T& a, const T& b) {
        return ranks_before(a.score, a.start, b.score, b.start);
    });
    std::vector<T> chosen;
    for (T& c : list) {
        if (chosen.size() >= count) break;
        // The small tolerance lets one moment begin where another ends despite rounding.
        const bool clear = std::all_of(chosen.begin(), chosen.end(), [&](const T& k) {
            return c.end <= k.start + 0.000001 || c.start >= k.end - 0.000001;
        });
        if (clear) chosen.push_back(std::move(c));
    }
    return chosen;
}

}  // namespace

std::vector<core::TimelineWord> usable_moment_words(std::vector<core::TimelineWord> words) {
    // A NaN duration passes both length tests and a NaN score would sort first.
    std::erase_if(words, [](const core::TimelineWord& w) {
        return !std::isfinite(w.start) || !std::isfinite(w.end) || w.end < w.start;
    });
    return words;
}

// The ranges include both ends, follow each other without gaps and cover all the words. A full
// stop, a long enough pause or the end of the list closes a sentence; no words give no sentences.
std::vector<std::pair<std::size_t, std::size_t>> moment_sentences(
    const std::vector<core::TimelineWord>& words) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    std::size_t first = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Also guards the look at words[i + 1] below.
        const bool last = i + 1 == words.size();
        if (ends_a_sentence(words[i].text) ||
            (!last && words[i + 1].start - words[i].end >= kPause) || last) {
            out.emplace_back(first, i);
            first = i + 1;
        }
    }
    return out;
}

MomentCandidates find_moment_candidates(std::vector<core::TimelineWord> words) {
    MomentCandidates out;
    out.words = usable_moment_words(std::move(words));
    const auto& w = out.words;
    // Index for index with w. Runs from different starts share most of their words, so the
    // lowering and searching is done once per word here.
    std::vector<WordParts> parts;
    parts.reserve(w.size());
    for (const auto& word : w) {
        WordParts p;
        p.lower = lower_utf8(word.text);
        p.pieces = split_white(p.lower).size();
        p.strong = strong_terms_in(p.lower);
        p.digit = has_digit(p.lower);
        parts.push_back(std::move(p));
    }
    const auto sentences = moment_sentences(w);
    for (std::size_t s = 0; s < sentences.size(); ++s) {
        const std::size_t first = sentences[s].first;
        const double start = w[first].start;
        // The very first word counts as following a pause, but the very last one gets no bonus for
        // a pause after it.
        const bool pause_before = first == 0 || start - w[first - 1].end >= kPause;
        GrowingRun run;
        // Next word the run hasn't taken yet; it carries over from one end sentence to the next,
        // so no word is added twice.
        std::size_t built = first;
        for (std::size_t e = s; e < sentences.size(); ++e) {
            const std::size_t last = sentences[e].second;
            const double duration = w[last].end - start;
            // Gives up on this start altogether, before the words of the overlong run are read.
            if (duration > kLongest) break;
            for (; built <= last; ++built) run.add(w[built], parts[built]);
            if (duration < kShortest) continue;
            const bool pause_after =
                last + 1 < w.size() && w[last + 1].start - w[last].end >= kPause;
            // The bonuses come on top of a score that may already be near 10: 9.5 + 0.8 + 0.5 is
            // held to 10.
            const double score = std::min(
                10.0, run.score(duration) + (pause_before ? 0.8 : 0.0) + (pause_after ? 0.5 : 0.0));
            out.list.push_back({first, last, start, w[last].end, score});
        }
    }
    return out;
}

// The candidate must come from this same list, as its range indexes these words. They are joined
// as GrowingRun joins them, so scoring this text gives the same word-list score.
std::string MomentCandidates::text_of(const MomentCandidate& c) const {
    std::string text;
    for (std::size_t i = c.first; i <= c.last && i < words.size(); ++i) {
        if (i != c.first) text += ' ';
        text += words[i].text;
    }
    return text;
}

// The title is the fallback from the first words, and rated stays false; the caller changes both
// once the writer has answered.
Moment MomentCandidates::moment_of(const MomentCandidate& c) const {
    Moment m;
    m.text = text_of(c);
    m.title = first_words_title(m.text);
    m.start = c.start;
    m.end = c.end;
    m.score = c.score;
    return m;
}

double hook_word_score(std::string_view text, double duration) {
    return hook_score_lowered(text, lower_utf8(text), duration);
}

std::string first_words_title(std::string_view text) {
    const auto words = split_white(text);
    std::string title;
    for (std::size_t i = 0; i < words.size() && i < 7; ++i) {
        if (i) title += ' ';
        title += words[i];
    }
    // Done before the ellipsis is added, so none follows a comma. A closing "?" or "!" stays.
    while (!title.empty() && std::string_view(",.:;").find(title.back()) != std::string_view::npos)
        title.pop_back();
    if (words.size() >= 8) title += "\u2026";
    return title;
}

// The "Score:" and "Title:" labels asked for here are what parse_moment_answer looks for, so the
// two must change together.
core::Json moments_prompt(std::string_view text, std::uint32_t seed) {
    core::Json request = core::Json::object();
    request["system"] =
        "You pick the parts of long videos that work as short videos for TikTok, Reels and "
        "YouTube Shorts. A good part makes sense on its own, opens with something that grabs "
        "attention, and has one clear point, story, tip, opinion or punchline. A weak part needs "
        "the rest of the video to make sense, rambles, or is small talk.";
    request["user"] = "Here is one part of a longer video:\n\n" + std::string(text) +
                      "\n\nAnswer in exactly this form and nothing else:\n"
                      "Score: <a whole number from 1 to 10>\n"
                      "Title: <a catchy title for it, at most 8 words, in the language of the "
                      "video>";
    request["max_tokens"] = 48;
    request["seed"] = seed;
    return request;
}

// "score: 7/10" gives "7", since the slash ends the run. A sign is not taken along, and "1.2.3"
// comes back whole, for the caller to read as far as it can.
std::string first_number_text(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && !(text[at] >= '0' && text[at] <= '9')) ++at;
    std::size_t end = at;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.')) ++end;
    return std::string(text.substr(at, end - at));
}

// Goes line by line and ignores lines with neither label. Either field may stay unset, and a later
// valid line replaces an earlier one. A bold "Score:" line with an 8 gives 8.0, as the asterisks
// before the label are removed and those after it are skipped in the search for a digit.
MomentAnswer parse_moment_answer(std::string_view answer) {
    MomentAnswer out;
    std::size_t at = 0;
    while (at <= answer.size()) {
        std::size_t nl = answer.find('\n', at);
        const bool had_newline = nl != std::string_view::npos;
        if (!had_newline) nl = answer.size();
        std::string_view line = answer.substr(at, nl - at);
        at = nl + 1;
        if (had_newline && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = trim_white(line);
        while (!line.empty() && (line.front() == '-' || line.front() == '*' || line.front() == ' '))
            line.remove_prefix(1);
        const std::string lower = lower_utf8(line);
        if (lower.starts_with("score")) {
            const std::string number = first_number_text(std::string_view(lower).substr(5));
            double value = 0.0;
            const auto [end, ec] =
                std::from_chars(number.data(), number.data() + number.size(), value);
            // A number outside 1 to 10 is dropped, not clamped: 85 leaves the score unset, so the
            // candidate counts as unrated.
            if (ec == std::errc() && end != number.data() && value >= 1.0 && value <= 10.0)
                out.score = value;
        } else if (lower.starts_with("title")) {
            // Cut from the original line, not the lowered one, to keep the title's capitals.
            std::string_view t = line.substr(5);
            while (!t.empty() && (t.front() == ' ' || t.front() == '*' || t.front() == ':'))
                t.remove_prefix(1);
            t = trim_white(t);
            // Quotes and bold markers, straight or curly, on either end.
            for (bool more = true; more;) {
                // Repeats until a pass removes nothing, because markers can be nested: a closing
                // quote behind two asterisks only comes off once both are gone.
                more = false;
                for (std::string_view q : {"\"", "*", "\u201C", "\u201D"}) {
                    if (t.starts_with(q)) t.remove_prefix(q.size()), more = true;
                    if (t.ends_with(q)) t.remove_suffix(q.size()), more = true;
                }
            }
            t = trim_white(t);
            // A blank title stays unset, so the first-words title is kept in its place.
            if (!t.empty()) out.title = core::first_chars(t, 80);
        }
        if (!had_newline) break;
    }
    return out;
}

// A word-list score of 6 and a writer's score of 9 give 1.5 + 6.75 = 8.25. With both between 1 and
// 10 the blend is too.
double rated_moment_score(std::string_view text, double duration, double writer_score) {
    return 0.25 * hook_word_score(text, duration) + 0.75 * writer_score;
}

std::vector<Moment> pick_best_moments(std::vector<Moment> candidates, std::size_t count) {
    return pick_best(std::move(candidates), count);
}

std::vector<MomentCandidate> pick_best_candidates(std::vector<MomentCandidate> candidates,
                                                  std::size_t count) {
    return pick_best(std::move(candidates), count);
}

MomentsFingerprint moments_fingerprint(const core::Project& project) {
    MomentsFingerprint f;
    f.project_id = project.id;
    const double ms = project.duration() * 1000.0;
    // Converting a double beyond the range of int64 is undefined, so NaN and huge values are
    // settled first; 9.2e18 lies just under the type's limit. Other values lose their fraction:
    // 12.3456 seconds become 12345.
    if (std::isnan(ms))
        f.millis = 0;
    else if (ms >= 9.2e18)
        f.millis = std::numeric_limits<std::int64_t>::max();
    else if (ms <= -9.2e18)
        f.millis = std::numeric_limits<std::int64_t>::min();
    else
        f.millis = static_cast<std::int64_t>(ms);
    // Other kinds of clip can change the fingerprint only through the project's duration.
    for (const auto& [id, clip] : project.clips)
        if (clip.as<core::MediaClip>()) ++f.media_clips;
    return f;
}

}  // namespace tavelin::app
