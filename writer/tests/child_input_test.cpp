// Feeding a child's standard input from the test support: the flake was a child that exited
// before reading, which killed the whole test executable with SIGPIPE.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tavelin_test/support.h"

namespace {

// More than a pipe holds, so the writer is still writing when the child has gone.
const std::string big_input(4 << 20, 'x');

TEST(ChildInput, AChildThatReadsNothingEndsNormally) {
    const auto r = tavelin::test::run_capture({"sh", "-c", "echo early; exit 3"}, big_input);
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.out, "early\n");
}

TEST(ChildInput, AChildThatReadsEverythingGetsIt) {
    const auto r = tavelin::test::run_capture({"wc", "-c"}, big_input);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(std::stoul(r.out), big_input.size());
}

TEST(ChildInput, TheChildKeepsTheDefaultBrokenPipeSignal) {
    // The ignored-signal mask of the child's own child, as the kernel reports it.
    const auto r =
        tavelin::test::run_capture({"sh", "-c", "grep SigIgn /proc/self/status | cut -f2"}, "");
    ASSERT_EQ(r.code, 0);
    const unsigned long long ignored = std::stoull(r.out, nullptr, 16);
    EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u);
}

}  // namespace
