#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

#include "tavelin/core/project/clip.h"

namespace tavelin::core {

namespace {

// Pieces between runs of Unicode white space; bytes that are not UTF-8 count as text.
std::vector<std::string> split_words(std::string_view text) {
    std::vector<std::string> out;
    const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto n = static_cast<std::int32_t>(text.size());
    std::int32_t i = 0;
    std::int32_t word_begin = -1;
    while (i < n) {
        const std::int32_t begin = i;
        UChar32 c;
        U8_NEXT(p, i, n, c);
        const bool space = c >= 0 && u_isUWhiteSpace(c);
        if (space && word_begin >= 0) {
            out.emplace_back(text.substr(word_begin, begin - word_begin));
            word_begin = -1;
        } else if (!space && word_begin < 0) {
            word_begin = begin;
        }
    }
    if (word_begin >= 0) out.emplace_back(text.substr(word_begin));
    return out;
}

}  // namespace

void CaptionClip::set_text(std::string_view text) {
    const std::vector<std::string> fresh = split_words(text);
    const std::size_t n_old = words.size();
    const std::size_t n_new = fresh.size();
    if (n_old == n_new &&
        std::equal(words.begin(), words.end(), fresh.begin(),
                   [](const CaptionWord& w, const std::string& t) { return w.text == t; }))
        return;

    // lcs[i][j]: longest common run of old words from i and new words from j.
    std::vector<std::vector<std::size_t>> lcs(n_old + 1, std::vector<std::size_t>(n_new + 1, 0));
    for (std::size_t i = n_old; i-- > 0;)
        for (std::size_t j = n_new; j-- > 0;)
            lcs[i][j] = words[i].text == fresh[j] ? lcs[i + 1][j + 1] + 1
                                                  : std::max(lcs[i + 1][j], lcs[i][j + 1]);

    std::vector<CaptionWord> out;
    std::size_t i = 0, j = 0;
    while (i < n_old || j < n_new) {
        if (i < n_old && j < n_new && words[i].text == fresh[j]) {
            out.push_back(words[i]);
            ++i;
            ++j;
            continue;
        }
        std::size_t k = i, m = j;
        while (k < n_old || m < n_new) {
            if (k < n_old && m < n_new) {
                if (words[k].text == fresh[m]) break;
                if (lcs[k + 1][m] < lcs[k][m + 1])
                    ++m;
                else
                    ++k;
            } else if (k < n_old) {
                ++k;
            } else {
                ++m;
            }
        }
        const bool found = k < n_old && m < n_new;
        const std::size_t going = k - i;
        const std::size_t coming = m - j;
        if (coming > 0 && going == coming) {
            for (std::size_t q = 0; q < coming; ++q) {
                CaptionWord w = words[i + q];
                w.text = fresh[j + q];
                out.push_back(std::move(w));
            }
        } else if (coming > 0) {
            const double base = out.empty() ? 0.0 : out.back().end;
            const double limit = found ? words[k].start : duration;
            const double step = (std::max(limit, base) - base) / static_cast<double>(coming);
            for (std::size_t q = 0; q < coming; ++q) {
                CaptionWord w;
                w.text = fresh[j + q];
                w.start = base + static_cast<double>(q) * step;
                w.end = base + static_cast<double>(q + 1) * step;
                out.push_back(std::move(w));
            }
        }
        i = k;
        j = m;
    }
    words = std::move(out);
    origin = "edited";
}

}  // namespace tavelin::core
