#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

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

// The table of longest common runs of old words from i and new words from j, read row by row
// from the top as the matching walks down it. Keeping it whole costs (old + 1) x (new + 1)
// counters, gigabytes for a long caption retyped; this keeps every b-th row (b about the root
// of the old count) and rebuilds the b rows in hand from the nearest kept one, so it costs
// about two such rows per kept row and twice the work.
class CommonRuns {
public:
    CommonRuns(const std::vector<CaptionWord>& old_words, const std::vector<std::string>& fresh)
        : n_(old_words.size()), m_(fresh.size()) {
        // Words as numbers, so the table's many comparisons compare no text.
        std::unordered_map<std::string_view, std::uint32_t> numbers;
        auto number = [&](std::string_view w) {
            return numbers.emplace(w, std::uint32_t(numbers.size())).first->second;
        };
        for (const CaptionWord& w : old_words) old_.push_back(number(w.text));
        for (const std::string& w : fresh) fresh_.push_back(number(w));
        step_ = 1;
        while (step_ * step_ < n_ + 1) ++step_;
        kept_.resize(n_ / step_ + 1);
        std::vector<std::uint32_t> row(m_ + 1, 0), above(m_ + 1, 0);
        if (n_ % step_ == 0) kept_[n_ / step_] = row;
        for (std::size_t i = n_; i-- > 0;) {
            fill_row(i, row, above);
            std::swap(row, above);
            if (i % step_ == 0) kept_[i / step_] = row;
        }
    }

    // The run length at (i, j); i must not go back past the rows in hand.
    std::size_t at(std::size_t i, std::size_t j) {
        if (i >= n_) return 0;
        // The block's last row is the next block's first: either serves.
        if (!block_ || i < *block_ || i - *block_ >= rows_.size()) load_block(i / step_ * step_);
        return rows_[i - *block_][j];
    }

private:
    // Row i from row i + 1 (`below`), into `out`.
    void fill_row(std::size_t i, const std::vector<std::uint32_t>& below,
                  std::vector<std::uint32_t>& out) const {
        out[m_] = 0;
        for (std::size_t j = m_; j-- > 0;)
            out[j] = old_[i] == fresh_[j] ? below[j + 1] + 1 : std::max(below[j], out[j + 1]);
    }

    void load_block(std::size_t base) {
        const std::size_t top = std::min(base + step_, n_);
        rows_.assign(top - base + 1, {});
        rows_.back() = row_at_kept(top);
        for (std::size_t i = top; i-- > base;) {
            rows_[i - base].resize(m_ + 1);
            fill_row(i, rows_[i - base + 1], rows_[i - base]);
        }
        // The kept rows below are no longer needed: the walk only goes down.
        for (std::size_t k = 0; k < base / step_ && k < kept_.size(); ++k)
            std::vector<std::uint32_t>().swap(kept_[k]);
        block_ = base;
    }

    std::vector<std::uint32_t> row_at_kept(std::size_t i) const {
        if (i == n_ && n_ % step_ != 0) return std::vector<std::uint32_t>(m_ + 1, 0);
        return kept_[i / step_];
    }

    std::vector<std::uint32_t> old_, fresh_;
    std::size_t n_, m_, step_ = 1;
    std::vector<std::vector<std::uint32_t>> kept_;
    std::vector<std::vector<std::uint32_t>> rows_;
    std::optional<std::size_t> block_;
};

}  // namespace

void CaptionClip::set_text(std::string_view text) {
    const std::vector<std::string> fresh = split_words(text);
    const std::size_t n_old = words.size();
    const std::size_t n_new = fresh.size();
    if (n_old == n_new &&
        std::equal(words.begin(), words.end(), fresh.begin(),
                   [](const CaptionWord& w, const std::string& t) { return w.text == t; }))
        return;

    CommonRuns lcs(words, fresh);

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
                if (lcs.at(k + 1, m) < lcs.at(k, m + 1))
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
