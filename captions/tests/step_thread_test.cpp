/*
 * Checks run_step_thread, which runs a step on a named thread with a big stack and hands its
 * result back to the caller. A failure the step returns keeps its own text, while an exception
 * becomes one fixed message instead of ending the program. The caller waits for the step, so steps
 * here may capture local variables by reference.
 */
#include "tavelin/captions/step_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <stdexcept>

using namespace tavelin;
using namespace tavelin::captions;

namespace {

std::string current_thread_name() {
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

}  // namespace

TEST(StepThread, ReturnsTheStepsOwnValueAndFailure) {
    int borrowed = 41;
    auto ok = run_step_thread("captions-part", [&]() -> core::Result<int> { return borrowed + 1; });
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(*ok, 42);

    auto failed = run_step_thread("captions-part",
                                  []() -> core::Result<int> { return core::fail("own text"); });
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().message, "own text");
}

TEST(StepThread, AThrowingStepBecomesTheCrashMessage) {
    for (int round = 0; round < 2; ++round) {  // the caller keeps going after a crash
        auto r = run_step_thread("captions-part",
                                 []() -> core::Result<int> { throw std::runtime_error("boom"); });
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().message, "Listening stopped unexpectedly. Please try again.");
    }
    // Something not derived from std::exception must be caught as well; escaping a thread's
    // function, it would end the whole process.
    auto thrown_int = run_step_thread("captions-part", []() -> core::Result<int> { throw 7; });
    ASSERT_FALSE(thrown_int.has_value());
    EXPECT_EQ(thrown_int.error().message, kStepCrashed);
}

TEST(StepThread, RunsOnANamedThreadWithABigStack) {
    std::string seen;
    size_t stack = 0;
    auto r = run_step_thread("captions-voice", [&]() -> core::Result<int> {
        seen = current_thread_name();
        pthread_attr_t attr;
        // Reads the attributes of the running thread, so the size checked is the one it really
        // got.
        pthread_getattr_np(pthread_self(), &attr);
        pthread_attr_getstacksize(&attr, &stack);
        pthread_attr_destroy(&attr);
        // A deep frame that an ordinary 8 MiB stack would not hold.
        volatile char big[12 * 1024 * 1024];
        // Touching both ends makes the whole 12 MiB span count, and volatile keeps the compiler
        // from dropping the array.
        big[0] = 1;
        big[sizeof big - 1] = 1;
        return big[0] + big[sizeof big - 1];
    });
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(seen, "captions-voice");
    EXPECT_GE(stack, 16u * 1024 * 1024);
}

TEST(StepThread, NamesLongerThanTheSystemKeepsAreShortened) {
    EXPECT_EQ(thread_name_that_fits("captions-load"), "captions-load");
    // Linux keeps 16 bytes for a thread name with its closing zero, so 15 of these 17 characters
    // remain.
    EXPECT_EQ(thread_name_that_fits("captions-language"), "captions-langua");
    // Never cut inside a character: "é" takes bytes 14 and 15.
    EXPECT_EQ(thread_name_that_fits("captions-voiceé!"), "captions-voice");

    std::string seen;
    // The system refuses a name that is too long instead of cutting it, so the shortening must
    // come before the name is set.
    auto r = run_step_thread("captions-language", [&]() -> core::Result<int> {
        seen = current_thread_name();
        return 0;
    });
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(seen, "captions-langua");
}
