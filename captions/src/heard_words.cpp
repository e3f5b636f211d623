/*
 * Turns the recognizer's raw text segments into timed words, spreads words over the stretches of
 * speech, and removes noise marks and runaway repetition. Segments may end in the middle of a
 * UTF-8 character, so unfinished bytes are carried into the next one. Cleaning first drops entries
 * that aren't speech, then compares the rest by a key that ignores case and outer punctuation. The
 * three public steps share no state and work only on the lists they are given.
 */
#include "tavelin/captions/heard_words.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <string_view>

namespace tavelin::captions {

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim_space(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

size_t sequence_length(unsigned char lead) {
    // A result of 0 marks a byte that can't start a character: a continuation byte, C0, C1 or
    // anything above F4.
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool is_continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Splits the carry into the readable text and the bytes of a character that isn't finished
// yet; bytes that can never form a character become U+FFFD.
std::string take_readable(std::string& carry) {
    std::string out;
    size_t i = 0;
    while (i < carry.size()) {
        size_t n = sequence_length(static_cast<unsigned char>(carry[i]));
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        size_t have = std::min(n, carry.size() - i);
        // good counts the lead byte plus the continuation bytes that follow it. For E2 82 at the
        // end of the carry, n is 3 while have and good are both 2, so the two bytes wait for more.
        size_t good = 1;
        while (good < have && is_continuation(carry[i + good])) ++good;
        if (good == n) {
            out.append(carry, i, n);
            i += n;
        } else if (good == have) {
            break;  // the character goes on in the next segment
        } else {
            // Only the lead byte is replaced, so the byte that broke the sequence is read again:
            // E2 41 gives U+FFFD and then "A".
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    carry.erase(0, i);
    return out;
}

std::vector<UChar32> code_points(std::string_view s) {
    std::vector<UChar32> cps;
    int32_t i = 0, n = static_cast<int32_t>(s.size());
    while (i < n) {
        UChar32 c;
        U8_NEXT(s.data(), i, n, c);
        // U8_NEXT advances i itself and gives a negative value for ill-formed bytes.
        cps.push_back(c < 0 ? 0xFFFD : c);
    }
    return cps;
}

bool alphanumeric(UChar32 c) {
    if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
    auto type = u_charType(c);
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// Lower-cased, with non-alphanumeric characters trimmed from both ends.
std::u32string comparison_key(const std::string& text) {
    // "Hello," and "hello" both give the key "hello", while punctuation inside a word stays, so
    // "don't" and "dont" differ.
    auto cps = code_points(text);
    size_t b = 0, e = cps.size();
    while (b < e && !alphanumeric(u_tolower(cps[b]))) ++b;
    while (e > b && !alphanumeric(u_tolower(cps[e - 1]))) --e;
    std::u32string key;
    for (size_t i = b; i < e; ++i) key += static_cast<char32_t>(u_tolower(cps[i]));
    return key;
}

}  // namespace

core::Result<std::vector<HeardWord>> segment_words(const std::vector<RawSegment>& segments,
                                                   const std::string& unreadable) {
    std::vector<HeardWord> words;
    std::string carry;
    for (const auto& segment : segments) {
        // One segment without text fails the whole call, and the words gathered so far are
        // discarded.
        if (!segment.text) return core::fail(unreadable);
        carry += *segment.text;
        std::string text(trim_space(take_readable(carry)));
        if (text.empty()) continue;
        // Segment times are in hundredths of a second, so 250 becomes 2.5.
        words.push_back({std::move(text), segment.t0 / 100.0, segment.t1 / 100.0});
    }
    return words;
}

void spread_words_over_speech(std::vector<HeardWord>& words,
                              const std::vector<std::pair<double, double>>& spans) {
    // The words' earlier times are overwritten. Each word gets a share of the total speech time by
    // its length in characters. With spans 0-1 and 3-4 and words of 2 and 6 characters, the first
    // gets 0 to 0.5 and the second 0.5 to 4, crossing the silence.
    double total = 0.0;
    for (const auto& [s, e] : spans) total += e - s;
    if (total == 0.0 || words.empty()) return;
    // Converts a position in the joined-up speech to real time by using up one span after another.
    auto map = [&](double p) {
        for (const auto& [s, e] : spans) {
            if (p <= e - s) return s + p;
            p -= e - s;
        }
        // Rounding can carry a position slightly past the last span; it then lands on that span's
        // end.
        return spans.back().second;
    };
    std::vector<double> weight;
    double sum = 0.0;
    for (const auto& w : words) {
        weight.push_back(std::max<double>(1.0, static_cast<double>(code_points(w.text).size())));
        sum += weight.back();
    }
    double before = 0.0;
    for (size_t i = 0; i < words.size(); ++i) {
        words[i].start = map(before / sum * total);
        // No word is shorter than 0.05 s, even when its share of the speech is tiny.
        words[i].end = std::max(map((before + weight[i]) / sum * total), words[i].start + 0.05);
        before += weight[i];
    }
}

bool is_spoken_text(const std::string& text) {
    std::string_view t = trim_space(text);
    if (t.empty()) return false;
    // An opening bracket, asterisk or music note marks a description of sound, such as "[Music]",
    // and not spoken words.
    for (std::string_view lead : {"[", "(", "*", "\u266A", "\u266B", "{"})
        if (t.starts_with(lead)) return false;
    for (UChar32 c : code_points(t))
        if (alphanumeric(c)) return true;
    return false;
}

std::vector<HeardWord> clean_heard_words(std::vector<HeardWord> words) {
    std::erase_if(words, [](const HeardWord& w) { return !is_spoken_text(w.text); });
    std::vector<std::u32string> keys;
    keys.reserve(words.size());
    for (const auto& w : words) keys.push_back(comparison_key(w.text));

    auto cut_one_loop = [&]() {
        const size_t n = words.size();
        // j is the length of the repeated phrase in words. Short phrases are tried first, so "no
        // no no no no" is cut as one word repeated and not as a longer phrase.
        for (size_t j = 1; j <= 8; ++j) {
            // A single word must occur five times in a row, a longer phrase four times, before it
            // counts as a loop; fewer repeats may be real speech.
            const size_t copies = j == 1 ? 5 : 4;
            for (size_t i = 0; i + j * copies <= n; ++i) {
                bool repeated = true;
                for (size_t k = 0; k < j * (copies - 1) && repeated; ++k)
                    repeated = keys[i + k] == keys[i + k + j];
                if (!repeated) continue;
                // The loop's end is extended word by word, so a last, incomplete copy is removed
                // as well.
                size_t g = i + j * copies;
                while (g < n && keys[g] == keys[g - j]) ++g;
                // The first two copies stay. Words and keys are erased over the same range,
                // because position k must mean the same word in both.
                words.erase(words.begin() + static_cast<long>(i + 2 * j),
                            words.begin() + static_cast<long>(g));
                keys.erase(keys.begin() + static_cast<long>(i + 2 * j),
                           keys.begin() + static_cast<long>(g));
                return true;
            }
        }
        return false;
    };
    // Each cut removes at least two copies, so the list shrinks and this ends. The search restarts
    // from the beginning because a cut can bring new neighbours together.
    while (cut_one_loop()) {
    }
    return words;
}

}  // namespace tavelin::captions
