/*
 * Records a virtual X display for real and probes the resulting files. A handle is started, left
 * running for half a second, then either finished or simply dropped, and both ways must leave a
 * file that opens.
 */
#include <gtest/gtest.h>
#include <fstream>
#include <thread>

#include "tavelin/media/capture/recording_handle.h"
#include "tavelin/media/probe.h"
#include "tavelin_test/support.h"
#include "xvfb_display.h"

namespace tavelin::media {
namespace {

TEST(ScreenRecorder, AHandleHasNoPreviewShowsOwnWindowsAndFinishesAPlayableFile) {
    // Declared before the handles, so the display outlives the recorders that capture it.
    test::XvfbDisplay x("322x240x24");
    ASSERT_TRUE(x.running()) << "Xvfb is needed";
    tavelin::test::TempDir dir;
    // The "takes" folder doesn't exist yet; starting the recorder has to make it.
    const auto path = dir.path() / "takes" / "Screen S.mp4";
    auto handle = start_screen_recorder(path, false);
    ASSERT_TRUE(handle) << handle.error().message;
    EXPECT_FALSE((*handle)->preview_after(0));
    EXPECT_FALSE((*handle)->hides_own_windows());
    EXPECT_GE((*handle)->elapsed_seconds(), 0.0);
    EXPECT_LE((*handle)->started_at(), RecordingClock::now());
    // is_finished ends the wait early if the recorder stops by itself, in place of looping
    // forever.
    while ((*handle)->elapsed_seconds() < 0.5 && !(*handle)->is_finished()) {
        // Half a second of pictures: what is recorded, not a wait for the recorder.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    auto take = (*handle)->finish();
    ASSERT_TRUE(take) << take.error().message;
    EXPECT_EQ(take->path, path);
    EXPECT_FALSE(take->warning);
    EXPECT_FALSE((*handle)->is_finished());  // finish took the thread
    auto info = probe_media_file(path);
    ASSERT_TRUE(info);
    // 322 is even and below 1920, so the size is kept.
    EXPECT_EQ(info->width, 322);
    EXPECT_EQ(info->height, 240);

    // A second recording of the same screen, its handle dropped without finish: the file
    // still gets its trailer.
    const auto dropped = dir.path() / "dropped.mp4";
    {
        auto again = start_screen_recorder(dropped, true);
        ASSERT_TRUE(again) << again.error().message;
        while ((*again)->elapsed_seconds() < 0.5 && !(*again)->is_finished())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The handle was destroyed at the brace above, so the file is complete by now.
    EXPECT_TRUE(probe_media_file(dropped));
}

TEST(ScreenRecorder, AFolderThatCantBeMadeFailsTheStart) {
    tavelin::test::TempDir dir;
    // A plain file sits where the folder would have to go.
    std::ofstream(dir.path() / "file") << "x";
    auto handle = start_screen_recorder(dir.path() / "file" / "Screen.mp4", false);
    ASSERT_FALSE(handle);
    EXPECT_FALSE(handle.error().message.empty());
}

}  // namespace
}  // namespace tavelin::media
