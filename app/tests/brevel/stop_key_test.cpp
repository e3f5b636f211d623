/*
 * Checks that stop key presses noted on another thread are reported by a single take, which clears
 * them however many there were.
 */
#include "brevel/stop_key.h"

#include <gtest/gtest.h>

#include <thread>

namespace tavelin::app {
namespace {

// The opening take discards a press left over from before this test.
TEST(StopKey, PressesBetweenTwoTakesAreReportedOnce) {
    (void)take_stop_key_press();
    EXPECT_FALSE(take_stop_key_press());
    std::thread grab([] {
        note_stop_key_press();
        note_stop_key_press();
    });
    grab.join();
    EXPECT_TRUE(take_stop_key_press());
    EXPECT_FALSE(take_stop_key_press());
}

}  // namespace
}  // namespace tavelin::app
