/*
 * Checks how many workers, and threads for each, are chosen from the core count or from a hand-set
 * "workers x threads" text.
 */
#include "tavelin/captions/worker_counts.h"

#include <gtest/gtest.h>

using namespace tavelin::captions;

TEST(WorkerCounts, FromTheCoreCount) {
    struct Case {
        unsigned cores, workers;
        int threads;
    } cases[] = {{1, 1, 2},  {2, 1, 2},  {3, 1, 2},  {4, 1, 2},  {6, 1, 4},  {8, 1, 6},
                 {10, 2, 4}, {12, 2, 5}, {16, 3, 4}, {24, 3, 7}, {32, 3, 8}, {128, 3, 8}};
    // The rows fit one rule: set two cores aside, share the rest among the workers, round down and
    // keep within 2 to 8 threads. 24 cores give 22 / 3 = 7; 32 give 10, held at 8.
    for (const auto& c : cases)
        EXPECT_EQ(caption_worker_counts_for(c.cores, nullptr), (WorkerCounts{c.workers, c.threads}))
            << c.cores << " cores";
}

TEST(WorkerCounts, HandSetValues) {
    struct Case {
        const char* setting;
        WorkerCounts counts;
    } cases[] = {
        {"2x3", {2, 3}},
        {"+2x+3", {2, 3}},
        {"3x8", {3, 8}},
        // Values that would stop all work or reach the library as nonsense are kept sane.
        {"0x4", {1, 4}},
        {"2x0", {2, 1}},
        {"2x-3", {2, 1}},
        {"99999x4", {16, 4}},
        {"2x99999", {2, 64}},
        // Not of the form: the computed counts (8 cores: 1 x 6).
        {"", {1, 6}},
        {"2", {1, 6}},
        {"x3", {1, 6}},
        {"2x", {1, 6}},
        {"-2x3", {1, 6}},
        {"2x3x4", {1, 6}},
        {"2 x3", {1, 6}},
        {"a2x3", {1, 6}},
        {"2x3000000000", {1, 6}},
        {"++2x3", {1, 6}},
    };
    // A readable number out of range is clamped, as 99999 is, but 3000000000 doesn't fit an int
    // and drops the whole setting.
    for (const auto& c : cases)
        EXPECT_EQ(caption_worker_counts_for(8, c.setting), c.counts) << "'" << c.setting << "'";
}

TEST(WorkerCounts, ReadsTheEnvironment) {
    setenv("BREVEL_CAPTION_WORKERS", "2x3", 1);
    EXPECT_EQ(caption_worker_counts(), (WorkerCounts{2, 3}));
    unsetenv("BREVEL_CAPTION_WORKERS");
    EXPECT_EQ(caption_worker_counts(), caption_worker_counts_for(available_cores(), nullptr));
}
