/*
 * Checks how elapsed seconds become text, and that raising a window returns quietly when there is
 * nothing to raise.
 */
#include "tavelin/media/record/recording_bar.h"

#include <gtest/gtest.h>

#include "tavelin_test/support.h"

using namespace tavelin::media;

TEST(FormatRecordingTime, MinutesBelowAnHourHoursFromThen) {
    struct Case {
        std::uint64_t seconds;
        const char* text;
    };
    // 3599 and 3600 sit on either side of the change of form; 3725 is 3600 + 2 x 60 + 5, so
    // minutes gain a leading zero once hours show.
    for (const Case c :
         {Case{0, "0:00"}, Case{5, "0:05"}, Case{65, "1:05"}, Case{750, "12:30"},
          Case{3599, "59:59"}, Case{3600, "1:00:00"}, Case{3725, "1:02:05"},
          Case{36000, "10:00:00"}, Case{36123, "10:02:03"}, Case{360000, "100:00:00"}}) {
        EXPECT_EQ(format_recording_time(c.seconds), c.text) << c.seconds;
    }
}

TEST(RaiseX11Window, WithoutAnX11WindowOrDisplayNothingHappens) {
    raise_x11_window(NativeWindow{NativeWindow::Kind::other, 42});
    tavelin::test::ScopedEnv no_display("DISPLAY", nullptr);
    raise_x11_window(NativeWindow{NativeWindow::Kind::x11, 42});
}
