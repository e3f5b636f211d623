/*
 * Makes a short clip with the ffmpeg program, reads its container back and checks the length and
 * the stream kinds, then does the same for a path that doesn't exist.
 */
#include <gtest/gtest.h>

#include "tavelin/media/container_info.h"
#include "tavelin_test/support.h"

using namespace tavelin::media;

TEST(ContainerInfo, ReadsDurationAndStreamKindsOfAGeneratedClip) {
    tavelin::test::TempDir dir;
    const std::string clip = (dir / "clip.mp4").string();
    ASSERT_EQ(tavelin::test::run_quiet({"ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i",
                                        "testsrc2=size=320x240:rate=30:duration=2", "-f", "lavfi",
                                        "-i", "sine=frequency=440:duration=2", "-c:v", "libx264",
                                        "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", clip}),
              0);
    auto info = read_container_info(clip);
    // The message is built when the check fails, so error() is never asked of a good result.
    ASSERT_TRUE(info.has_value()) << info.error().message;
    // Sound is coded in blocks of fixed length, so the container's duration need not be exactly 2.
    EXPECT_NEAR(info->duration, 2.0, 0.1);
    ASSERT_EQ(info->streams.size(), 2u);
    EXPECT_EQ(info->streams[0], StreamKind::Video);
    EXPECT_EQ(info->streams[1], StreamKind::Audio);
}

TEST(ContainerInfo, MissingFileIsAnErrorValue) {
    auto info = read_container_info("/nonexistent/clip.mp4");
    ASSERT_FALSE(info.has_value());
    EXPECT_FALSE(info.error().message.empty());
}
