/*
 * Holds the wording of two status texts that must pick a single message when several conditions
 * are true at once. Many rows set competing conditions together, so the order of precedence is
 * checked along with the words.
 */
#include <gtest/gtest.h>

#include "qa/view_texts.h"

namespace tavelin::app {
namespace {

TEST(SaveStatusText, FollowsFailureThenUnsavedEditsThenTheLastSaveTime) {
    struct Case {
        SaveState state;
        bool empty;
        const char* text;
    };
    const std::pair<uint32_t, uint32_t> at{9, 5};
    // The state reads as two counters that are equal when nothing is unsaved, then the failure
    // flag, then the hour and minute of the last save. Failure wins even with equal counters and
    // an empty project. {3, 1} without failure gives "Saving", {3, 3} the time, padded from {9, 5}
    // to 09:05.
    const Case cases[] = {
        {{3, 1, true, at}, false, "\u26a0 Couldn't save \u00b7 Retry"},
        {{3, 3, true, std::nullopt}, true, "\u26a0 Couldn't save \u00b7 Retry"},
        {{3, 1, false, at}, false, "Saving\u2026"},
        {{3, 3, false, at}, false, "Saved 09:05 \u2713"},
        {{3, 3, false, std::pair<uint32_t, uint32_t>{23, 59}}, false, "Saved 23:59 \u2713"},
        {{3, 3, false, std::nullopt}, false, "All changes saved \u2713"},
        // An empty project reads as saved, even right after edits.
        {{3, 1, false, at}, true, "All changes saved \u2713"},
        {{0, 0, false, at}, true, "All changes saved \u2713"},
    };
    for (const auto& c : cases) EXPECT_EQ(save_status_text(c.state, c.empty), c.text);
}

TEST(BusyActivityText, TheEarliestRunningJobOfTheOrderWins) {
    EXPECT_FALSE(busy_activity_text({}));
    // All the jobs run at once, so the first one speaks, its 0.4 shown as 40%. Clearing it lets
    // the next in order through.
    BusyJobs all{0.4, true, true, true, true, true};
    auto t = busy_activity_text(all);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->kind, 0);
    EXPECT_EQ(t->text, "Following the face\u2026 40%");
    all.face_follow.reset();
    EXPECT_EQ(busy_activity_text(all)->text, "Following what's in the picture\u2026");
    struct Case {
        BusyJobs jobs;
        uint8_t kind;
        const char* text;
    };
    // kind is the place of the first running job, so jobs 2 and 4 together give 2. A face_follow
    // of 0.0 still counts as running: having a value is what matters, not its size.
    const Case cases[] = {
        {{std::nullopt, false, true, false, true, false}, 2, "Finding the face to blur\u2026"},
        {{std::nullopt, false, false, true, false, true}, 3, "Working out the colour\u2026"},
        {{std::nullopt, false, false, false, true, true}, 4, "Finding the beat\u2026"},
        {{std::nullopt, false, false, false, false, true},
         5,
         "Listening for the background noise\u2026"},
        {{1.0, false, false, false, false, false}, 0, "Following the face\u2026 100%"},
        {{0.0, false, false, false, false, false}, 0, "Following the face\u2026 0%"},
    };
    for (const auto& c : cases) {
        auto b = busy_activity_text(c.jobs);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->kind, c.kind);
        EXPECT_EQ(b->text, c.text);
    }
}

}  // namespace
}  // namespace tavelin::app
