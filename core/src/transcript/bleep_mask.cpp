/*
 * Decides which caption words are bleeped and rewrites their text. mask_bleeped_words() reads the
 * project's mode once, tests each word's time against the bleep clips and masks those that are
 * covered. Its result has one entry per word in the same order, so indexes match clip.words.
 */
#include "tavelin/core/transcript/bleep_mask.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace tavelin::core {

namespace {

bool alphanumeric(UChar32 c) {
    if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
    const auto category = u_charType(c);
    return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER ||
           category == U_OTHER_NUMBER;
}

}  // namespace

bool bleep_covers_word(const Project& project, const CaptionClip& clip, const CaptionWord& word) {
    const double ws = clip.start + word.start;
    const double we = clip.start + word.end;
    // A bleep must cover half the word, less a small tolerance for rounding. For a word from 1.0
    // to 1.4 s that is 0.2 s, so a bleep starting at 1.25 leaves it readable. Each bleep is judged
    // alone; partial overlaps are not added up.
    const double need = std::max(word.end - word.start, 0.001) * 0.5 - 1e-6;
    for (const BleepClip* b : project.bleep_clips()) {
        const double overlap = std::min(we, b->end()) - std::max(ws, b->start);
        if (overlap > -1e-9 && overlap >= need) return true;
    }
    return false;
}

std::string mask_bleeped_word(std::string_view text, std::string_view mode) {
    if (mode == "none") return std::string(text);
    if (mode == "tag") return "[bleep]";
    const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto n = static_cast<std::int32_t>(text.size());
    // Counted beforehand because a word with a single letter must not show it: "damn!" becomes
    // "d***!", but "a" becomes "*".
    std::size_t letters = 0;
    for (std::int32_t i = 0; i < n;) {
        UChar32 c;
        U8_NEXT(p, i, n, c);
        if (c >= 0 && alphanumeric(c)) ++letters;
    }
    std::string out;
    bool first = true;
    for (std::int32_t i = 0; i < n;) {
        const std::int32_t begin = i;
        UChar32 c;
        U8_NEXT(p, i, n, c);
        // Punctuation is copied as it stands, and so are malformed UTF-8 bytes, for which U8_NEXT
        // gives a negative value.
        if (c < 0 || !alphanumeric(c)) {
            out.append(text.substr(begin, i - begin));
        } else if (first && letters >= 2) {
            out.append(text.substr(begin, i - begin));
            first = false;
        } else {
            // One star stands for a whole character, however many bytes it takes.
            out.push_back('*');
            first = false;
        }
    }
    return out;
}

std::vector<std::string> mask_bleeped_words(const Project& project, const CaptionClip& clip) {
    const std::string mode = project.bleep_mask();
    std::vector<std::string> out;
    out.reserve(clip.words.size());
    for (const auto& w : clip.words)
        out.push_back(mode != "none" && bleep_covers_word(project, clip, w)
                          ? mask_bleeped_word(w.text, mode)
                          : w.text);
    return out;
}

}  // namespace tavelin::core
