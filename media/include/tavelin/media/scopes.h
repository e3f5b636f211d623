#pragma once
// The inspector's waveform, vectorscope and histograms of a clip's picture.
#include <vector>

#include "tavelin/media/frame.h"

namespace tavelin::media {

// Each list is normalised so its fullest bin is 1, through a square root that keeps sparse
// bins visible.
struct VideoScopes {
    std::vector<float> waveform;                // 64 levels x 128 columns, level 0 black
    std::vector<float> vectorscope;             // 64 x 64, row 0 the most red-difference
    std::vector<float> red, green, blue, luma;  // 64 bins each

    bool operator==(const VideoScopes&) const = default;
};

// About 60,000 evenly spaced pixels are counted; transparent ones are skipped.
VideoScopes video_scopes(const BgraFrame& frame);

// The sampling step over the row-major pixel index.
std::size_t scope_step(std::size_t pixels);

}  // namespace tavelin::media
