#pragma once
// The Words drawer's filler review: one row a filler run, looked over before anything is cut.
#include <string>

#include "tavelin/core/project/model_helpers.h"
#include "tavelin/core/transcript/word_cuts.h"

namespace tavelin::media {

struct ReviewItem {
    std::string label;
    core::Span span;
    // Applying the review cuts the spans of the ticked rows.
    bool ticked = false;
};

// The run's text in curly quotes; hesitation sounds start ticked, words that may be meant
// start unticked.
ReviewItem filler_review_row(const core::FillerRun& run, core::Span span);

}  // namespace tavelin::media
