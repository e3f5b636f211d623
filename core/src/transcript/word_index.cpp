#include "word_index.h"

#include <algorithm>
#include <cmath>

namespace tavelin::core::detail {

namespace {

constexpr double anchor_slack = 0.001;

}  // namespace

WordSourceIndex::WordSourceIndex(const std::vector<TimelineWord>& words) : words_(words) {
    // Runs of words from one recording are the rule: the last word's asset is tried first.
    auto it = assets_.end();
    for (std::uint32_t i = 0; i < words.size(); ++i) {
        const auto& w = words[i];
        if (it == assets_.end() || it->id != w.asset_id)
            it = std::find_if(assets_.begin(), assets_.end(),
                              [&](const Asset& a) { return a.id == w.asset_id; });
        if (it == assets_.end()) {
            it = assets_.insert(assets_.end(), Asset{w.asset_id, {}, {}});
            // Most lists are one recording's: room for the rest at once, not a growing list
            // of a long project's words copied again and again.
            if (assets_.size() == 1) it->by_start.reserve(words.size() - i);
        }
        // A start that is not a number matches nothing.
        if (!std::isnan(w.src_start)) it->by_start.emplace_back(w.src_start, i);
        if (!(w.src_start <= w.src_end)) it->odd.push_back(i);
    }
    auto by_start = [](const auto& x, const auto& y) { return x.first < y.first; };
    for (auto& a : assets_)
        if (!std::is_sorted(a.by_start.begin(), a.by_start.end(), by_start))
            std::sort(a.by_start.begin(), a.by_start.end(), by_start);
}

const WordSourceIndex::Asset* WordSourceIndex::find(std::string_view asset) const {
    for (const auto& a : assets_)
        if (a.id == asset) return &a;
    return nullptr;
}

std::optional<std::pair<double, double>> WordSourceIndex::anchor_span(std::string_view asset,
                                                                      double s0, double s1) const {
    const Asset* a = find(asset);
    if (a == nullptr || std::isnan(s0) || std::isnan(s1)) return std::nullopt;
    const double lo = s0 - anchor_slack, hi = s1 + anchor_slack;
    std::optional<std::pair<double, double>> span;
    auto take = [&](const TimelineWord& w) {
        if (!(w.src_start >= lo) || !(w.src_end <= hi)) return;
        if (!span)
            span = std::pair{w.start, w.end};
        else
            span = std::pair{std::min(span->first, w.start), std::max(span->second, w.end)};
    };
    auto it = std::lower_bound(a->by_start.begin(), a->by_start.end(), lo,
                               [](const auto& e, double key) { return e.first < key; });
    // A word ending within hi starts within it, unless it is one of the odd ones.
    for (; it != a->by_start.end() && it->first <= hi; ++it) take(words_[it->second]);
    for (auto i : a->odd) take(words_[i]);
    return span;
}

const TimelineWord* WordSourceIndex::first_near(std::string_view asset, double s,
                                                double tolerance) const {
    const Asset* a = find(asset);
    if (a == nullptr || std::isnan(s)) return nullptr;
    // Widened so rounding at the edges can't hide a word the exact test takes.
    const double lo = s - 2 * tolerance, hi = s + 2 * tolerance;
    auto it = std::lower_bound(a->by_start.begin(), a->by_start.end(), lo,
                               [](const auto& e, double key) { return e.first < key; });
    std::optional<std::uint32_t> best;
    for (; it != a->by_start.end() && it->first <= hi; ++it)
        if (std::abs(it->first - s) < tolerance && (!best || it->second < *best)) best = it->second;
    return best ? &words_[*best] : nullptr;
}

}  // namespace tavelin::core::detail
