/*
 * Runs penwright without a model path and expects exit code 1, with the usage line on standard
 * error only.
 */
#include <gtest/gtest.h>

#include "tavelin_test/support.h"

TEST(Penwright, WithoutAModelPathPrintsUsageAndExitsOne) {
    auto run = tavelin::test::run_capture({PENWRIGHT_PATH}, "[]");
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "usage: penwright <model.gguf> < requests.json\n");
    EXPECT_EQ(run.out, "");
}
