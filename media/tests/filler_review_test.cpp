/*
 * Checks how a filler run becomes a review row: the label is the run's text in curly quotes, and
 * the row starts ticked unless the run is ambiguous.
 */
#include <gtest/gtest.h>

#include "tavelin/media/filler_review.h"

using namespace tavelin;
using namespace tavelin::media;

TEST(FillerReviewItem, QuotesTheTextAndTicksOnlyHesitationSounds) {
    struct Case {
        const char* text;
        bool doubtful;
        const char* label;
        bool ticked;
    };
    const Case cases[] = {
        {"um", false, "\u201Cum\u201D", true},
        {"you know", true, "\u201Cyou know\u201D", false},  // a phrase keeps its one space
        {"like", true, "\u201Clike\u201D", false},
        {" uh ", false, "\u201C uh \u201D", true},  // the text as it stands
    };
    for (const auto& c : cases) {
        core::FillerRun run;
        run.text = c.text;
        run.ambiguous = c.doubtful;
        run.first = 3;
        run.last = 4;
        // The times come from the second argument; the indices 3 and 4 set above must not leak
        // into the span.
        const ReviewItem row = filler_review_row(run, {12.25, 12.75});
        EXPECT_EQ(row.label, c.label) << c.text;
        EXPECT_EQ(row.ticked, c.ticked) << c.text;
        EXPECT_EQ(row.span.start, 12.25);
        EXPECT_EQ(row.span.end, 12.75);
    }
}
