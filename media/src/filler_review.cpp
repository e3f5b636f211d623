/*
 * Quotes a filler run's text and negates its ambiguous flag for review.
 */
#include "tavelin/media/filler_review.h"

namespace tavelin::media {

ReviewItem filler_review_row(const core::FillerRun& run, core::Span span) {
    return {"\u201C" + run.text + "\u201D", span, !run.ambiguous};
}

}  // namespace tavelin::media
