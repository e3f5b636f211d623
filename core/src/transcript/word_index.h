#pragma once
// Finding timeline words again by where they were heard (asset and stored source times),
// without walking the whole list for each question.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "tavelin/core/transcript/words.h"

namespace tavelin::core::detail {

class WordSourceIndex {
public:
    explicit WordSourceIndex(const std::vector<TimelineWord>& words);

    // Where the words of asset inside [s0, s1] (1 ms slack) play: first start, last end.
    std::optional<std::pair<double, double>> anchor_span(std::string_view asset, double s0,
                                                         double s1) const;
    // The first word in list order of asset stored less than tolerance from s.
    const TimelineWord* first_near(std::string_view asset, double s, double tolerance) const;

private:
    struct Asset {
        std::string_view id;
        // (src_start, list index) in total order of src_start.
        std::vector<std::pair<double, std::uint32_t>> by_start;
        // Words ending before they start (or not numbers): an anchor can't bound them by start.
        std::vector<std::uint32_t> odd;
    };
    const Asset* find(std::string_view asset) const;

    const std::vector<TimelineWord>& words_;
    std::vector<Asset> assets_;
};

}  // namespace tavelin::core::detail
