/*
 * Checks the arithmetic that recorders share, without recording: output sizes that keep the shape
 * within a limit and have even sides, and the mapping of times to 1/30 s slots, where FrameSlots
 * remembers the last slot given out.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tavelin/media/capture/camera.h"
#include "tavelin/media/capture/recording_handle.h"

namespace tavelin::media {
namespace {

using Size = std::pair<std::uint32_t, std::uint32_t>;

TEST(ScreenRecorder, RecordsAtMost1920WideWithEvenSides) {
    // 1921x1201 scales to 1920x1200.4 and ends at 1200. An odd width under the limit loses one
    // pixel, and zero stays zero.
    const std::pair<Size, Size> cases[] = {
        {{2560, 1440}, {1920, 1080}}, {{1366, 768}, {1366, 768}},   {{1365, 768}, {1364, 768}},
        {{3840, 2160}, {1920, 1080}}, {{1921, 1201}, {1920, 1200}}, {{0, 0}, {0, 0}},
    };
    for (const auto& [screen, want] : cases)
        EXPECT_EQ(screen_output_size(screen.first, screen.second), want)
            << screen.first << "x" << screen.second;
}

TEST(CameraRecorder, RecordsWithin1280By720WithEvenSides) {
    // 1080x1920 is bound by its height: 1080 * 720 / 1920 = 405, then 404 to be even. 1x1 is
    // raised to 2x2.
    const std::pair<Size, Size> cases[] = {
        {{1920, 1080}, {1280, 720}}, {{640, 480}, {640, 480}},
        {{1080, 1920}, {404, 720}},  {{1, 1}, {2, 2}},
        {{641, 481}, {640, 480}},
    };
    for (const auto& [camera, want] : cases)
        EXPECT_EQ(camera_output_size(camera.first, camera.second), want)
            << camera.first << "x" << camera.second;
}

TEST(FrameSlots, TwoPicturesInOneThirtiethOfASecondEncodeOnce) {
    FrameSlots slots;
    EXPECT_EQ(slots.take(0.0), 0);
    EXPECT_EQ(slots.take(0.01), std::nullopt);  // rounds to slot 0 again
    EXPECT_EQ(slots.take(1.0 / 30), 1);
    EXPECT_EQ(slots.take(1.4 / 30), std::nullopt);
    // 1.6 rounds to 2; 1.4 rounded to the used slot 1.
    EXPECT_EQ(slots.take(1.6 / 30), 2);
    EXPECT_EQ(slots.take(10.0), 300);
    EXPECT_EQ(slots.take(9.0), std::nullopt);  // never backwards
}

TEST(FrameSlots, ANotANumberTimeCountsAsTheFirstSlot) {
    FrameSlots slots;
    EXPECT_EQ(slots.take(std::nan("")), 0);
    EXPECT_EQ(slots.take(std::nan("")), std::nullopt);
    // Clamped, as 1e300 * 30 fits no integer.
    EXPECT_EQ(slots.take(1e300), std::numeric_limits<std::int64_t>::max());
}

}  // namespace
}  // namespace tavelin::media
