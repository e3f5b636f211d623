/*
 * Checks what probing reports for small fixture files, then the pieces it relies on one at a time:
 * reading a rotation from a display matrix, turning pictures, recognising still formats and camera
 * names, and spotting log profiles. The allocator tests run in child processes and pass their
 * result back as an exit status. The log profile test encodes its own one-frame clips so that it
 * controls the tags exactly.
 */
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <thread>

#include "media_fixtures.h"
#include "tavelin/media/picture_memory.h"
#include "tavelin/media/probe.h"

extern "C" {
#include <libavutil/display.h>
#include <libavutil/error.h>
}

using namespace tavelin::media;
using tavelin::core::LogProfile;
using tavelin::media::test::fixture;

TEST(ProbeMediaFile, ReportsEachKindOfFile) {
    struct Case {
        const char* file;
        AssetKind kind;
        const char* codec;
        std::int32_t width, height;
        double fps;
        bool audio;
        double duration;  // negative: only checked to be above 0
    };
    const Case cases[] = {
        {"phone.mp4", AssetKind::Video, "h264", 1080, 1920, 30, false, -1},
        {"clip.mp4", AssetKind::Video, "h264", 320, 240, 25, true, -1},
        {"still.png", AssetKind::Image, "png", 64, 48, -1, false, 0},
        {"still.jpg", AssetKind::Image, "mjpeg", 64, 48, -1, false, 0},
        {"still.webp", AssetKind::Image, "webp", 64, 48, -1, false, 0},
        {"still.tiff", AssetKind::Image, "tiff", 64, 48, -1, false, 0},
        {"still.qoi", AssetKind::Image, "qoi", 64, 48, -1, false, 0},
        {"still.exr", AssetKind::Image, "exr", 64, 48, -1, false, 0},
        {"still.gif", AssetKind::Video, "gif", 64, 48, -1, false, -2},
        {"song.mp3", AssetKind::Audio, "", 0, 0, 0, true, -1},
        {"tone.wav", AssetKind::Audio, "", 0, 0, 0, true, -1},
        {"one-frame.nut", AssetKind::Video, "mpeg4", 160, 90, 30, false, -2},
        {"photo.heic", AssetKind::Image, "hevc", 64, 48, 0, false, 0},
    };
    for (const Case& c : cases) {
        const std::string path = fixture(c.file);
        ASSERT_FALSE(path.empty()) << c.file;
        const auto info = probe_media_file(path);
        // Stops the whole test at the first file that can't be probed, since the checks below read
        // through `info`.
        ASSERT_TRUE(info.has_value()) << c.file << ": " << av_error_text(info.error());
        EXPECT_EQ(info->kind, c.kind) << c.file;
        EXPECT_EQ(info->codec, c.codec) << c.file;
        EXPECT_EQ(info->width, c.width) << c.file;
        EXPECT_EQ(info->height, c.height) << c.file;
        // A negative rate in the table leaves the rate unchecked, while 0 demands exactly 0, as
        // for the sound files.
        if (c.fps >= 0) {
            EXPECT_DOUBLE_EQ(info->fps, c.fps) << c.file;
        }
        EXPECT_EQ(info->has_audio, c.audio) << c.file;
        // A duration of -1 asks for more than 0.05 seconds and 0 asks for exactly 0. The -2 of the
        // GIF and the one-frame file matches neither branch, so their duration isn't compared.
        if (c.duration == -1) {
            EXPECT_GT(info->duration, 0.05) << c.file;
        }
        if (c.duration == 0) {
            EXPECT_EQ(info->duration, 0.0) << c.file;
        }
    }
}

namespace {

// The address sanitizer's allocator stands in for glibc's, whose settings these tests read.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kGlibcAllocator = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test sits in an #if of its own because a compiler without __has_feature can't parse
// the call, even behind a defined() check on the same line.
constexpr bool kGlibcAllocator = false;
#else
constexpr bool kGlibcAllocator = true;
#endif
#else
constexpr bool kGlibcAllocator = true;
#endif

// glibc never raises its own threshold past 32 MB, so a larger block is mapped on its own
// unless the settings were changed.
bool big_block_is_mapped() {
    // hblks is glibc's count of blocks mapped on their own, so a rise across the malloc shows how
    // this one was served. The second reading has to come before the free, which would lower the
    // count again.
    const auto before = mallinfo2().hblks;
    // 48 MB is above the 32 MB ceiling. The volatile pointer keeps the compiler from dropping a
    // malloc and free pair whose memory is never used.
    void* volatile block = std::malloc(48 << 20);
    const bool mapped = mallinfo2().hblks > before;
    std::free(block);
    return mapped;
}

}  // namespace

// Each in a child of its own, since the settings outlive the test.
TEST(PictureMemory, ProbingLeavesTheAllocatorAlone) {
    if (!kGlibcAllocator) GTEST_SKIP() << "glibc's allocator is not the one in use";
    // The child answers through its exit status: 0 when a big block is still mapped on its own
    // after a probe, so probing changed no setting.
    EXPECT_EXIT(
        {
            (void)probe_media_file(fixture("clip.mp4"));
            std::_Exit(big_block_is_mapped() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(PictureMemory, KeptPicturesStayInTheHeap) {
    if (!kGlibcAllocator) GTEST_SKIP() << "glibc's allocator is not the one in use";
    // The statuses are swapped compared with the test above: once picture memory is kept, a mapped
    // block is the failure.
    EXPECT_EXIT(
        {
            keep_picture_memory();
            std::_Exit(big_block_is_mapped() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ProbeMediaFile, FailuresAreFfmpegErrors) {
    // The subtitle file has neither picture nor sound to report, which gives a "stream not found"
    // error and not an empty result.
    const auto subtitles = probe_media_file(fixture("words.srt"));
    ASSERT_FALSE(subtitles.has_value());
    EXPECT_EQ(subtitles.error(), AVERROR_STREAM_NOT_FOUND);

    const auto missing = probe_media_file("/nonexistent/clip.mp4");
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), AVERROR(ENOENT));
    EXPECT_FALSE(av_error_text(missing.error()).empty());

    EXPECT_FALSE(probe_media_file(fixture("noise.bin")).has_value());

    // Named like a picture, FFmpeg opens it as one, but no picture (and no size) comes out.
    tavelin::test::TempDir dir;
    tavelin::test::write_file(dir / "broken.png", "not a picture");
    const auto broken = probe_media_file(dir / "broken.png");
    ASSERT_FALSE(broken.has_value()) << broken->width << "x" << broken->height;
    EXPECT_EQ(broken.error(), AVERROR_INVALIDDATA);
}

TEST(ProbeMediaFile, RunsOnManyThreadsAtOnce) {
    const std::string path = fixture("clip.mp4");
    std::vector<std::thread> threads;
    // The threads only add to an atomic, and the comparison waits until all have joined, so no
    // check runs off the main thread.
    std::atomic<int> good{0};
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] { good += probe_media_file(path).has_value() ? 1 : 0; });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(good.load(), 4);
}

TEST(DisplayMatrixRotation, AnglesBecomeClockwiseDegrees) {
    // av_display_rotation_set takes the angle that get reports negated (clockwise here).
    struct Case {
        double clockwise;
        std::int32_t expected;
    };
    // Results are whole degrees from 0 to 359: -90 wraps to 270, 45.4 rounds to 45, and 359.6
    // rounds to 360 and so becomes 0.
    for (const Case c : {Case{90, 90}, Case{-90, 270}, Case{180, 180}, Case{0, 0}, Case{45.4, 45},
                         Case{359.6, 0}}) {
        std::int32_t m[9];
        av_display_rotation_set(m, c.clockwise);
        EXPECT_EQ(display_matrix_rotation(m, sizeof m), c.expected) << c.clockwise;
    }
    // The matrix a phone writes for portrait video: -90 degrees.
    const std::int32_t phone[9] = {0, 0x10000, 0, -0x10000, 0, 0, 0, 0, 0x40000000};
    EXPECT_EQ(display_matrix_rotation(phone, sizeof phone), 90);
    std::int32_t m[9];
    av_display_rotation_set(m, 90);
    // 32 bytes hold eight 32-bit numbers and a matrix needs 36, so the size is checked before
    // anything is read. The null case below passes the right size, so the pointer needs its own
    // check.
    EXPECT_EQ(display_matrix_rotation(m, 32), 0);  // shorter than nine numbers
    EXPECT_EQ(display_matrix_rotation(nullptr, 36), 0);
    const std::int32_t zero[9] = {};
    EXPECT_EQ(display_matrix_rotation(zero, sizeof zero), 0);  // angle not a number
}

TEST(RotatePicture, QuarterTurnsAndOtherAnglesUnchanged) {
    // Two pixels side by side, four bytes each: the left one all 1, the right one all 2. The time
    // of 3.0 must survive the turn.
    BgraFrame two = blank_frame(2, 1, 3.0);
    two.data = {1, 1, 1, 1, 2, 2, 2, 2};
    const BgraFrame cw = rotate_picture(two, 90);
    EXPECT_EQ(cw.width, 1u);
    EXPECT_EQ(cw.height, 2u);
    EXPECT_EQ(cw.data, (std::vector<std::uint8_t>{1, 1, 1, 1, 2, 2, 2, 2}));  // left on top
    EXPECT_EQ(cw.time, 3.0);
    const BgraFrame ccw = rotate_picture(two, 270);
    EXPECT_EQ(ccw.data, (std::vector<std::uint8_t>{2, 2, 2, 2, 1, 1, 1, 1}));
    EXPECT_EQ(rotate_picture(two, 180).data, (std::vector<std::uint8_t>{2, 2, 2, 2, 1, 1, 1, 1}));
    // An angle that isn't a quarter turn gives the picture back as it was, size included.
    EXPECT_EQ(rotate_picture(two, 45).data, two.data);
    EXPECT_EQ(rotate_picture(two, 45).width, 2u);

    // 3 x 2: a b c / d e f turned clockwise is d a / e b / f c.
    BgraFrame six = blank_frame(3, 2);
    // Writes a letter into the first byte of each four-byte pixel, so the order after a turn can
    // be read back as text.
    for (int i = 0; i < 6; ++i) six.data[i * 4] = static_cast<std::uint8_t>('a' + i);
    const BgraFrame turned = rotate_picture(six, 90);
    std::string order;
    for (int i = 0; i < 6; ++i) order += static_cast<char>(turned.data[i * 4]);
    EXPECT_EQ(order, "daebfc");
    // 90 + 180 + 90 is a full circle, so every byte must be back in place.
    const BgraFrame back = rotate_picture(rotate_picture(turned, 180), 90);
    EXPECT_EQ(back.data, six.data);
}

TEST(SmallNameTests, StillFormatsAndCameraDevices) {
    // Both the image2 names and names ending in _pipe count as stills. pipe_x shows that the
    // ending matters, and gif is left out because it is treated as video.
    for (const char* name : {"image2", "png_pipe", "jpeg_pipe", "image2pipe"}) {
        EXPECT_TRUE(is_still_image_format(name)) << name;
    }
    for (const char* name : {"mov,mp4,m4a,3gp,3g2,mj2", "matroska,webm", "gif", "pipe_x"}) {
        EXPECT_FALSE(is_still_image_format(name)) << name;
    }
    // The rule is "video" followed by digits alone or by nothing, with case respected.
    for (const char* name : {"video0", "video12", "video"})
        EXPECT_TRUE(is_camera_device_name(name));
    for (const char* name : {"video0a", "videos", "Video0", "vid", ""}) {
        EXPECT_FALSE(is_camera_device_name(name)) << name;
    }
}

TEST(DetectLogProfile, ReadsMakerTransferAndNames) {
    tavelin::test::TempDir dir;
    struct Case {
        std::vector<std::string> extra;
        std::optional<LogProfile> expected;
    };
    // The first case relies on maker and transfer together. The others put the profile in a
    // comment, with differing case, spacing and surrounding words, and the last makes sure plain
    // text isn't taken for a log profile.
    const Case cases[] = {
        {{"-metadata", "make=Apple", "-color_trc", "log100"}, LogProfile::AppleLog},
        {{"-metadata", "comment=Apple Log"}, LogProfile::AppleLog},
        {{"-metadata", "comment=Shot in S-LOG3"}, LogProfile::SonySLog3},
        {{"-metadata", "comment=CanonLog3"}, LogProfile::CanonCLog3},
        {{"-metadata", "comment=ordinary"}, std::nullopt},
    };
    int i = 0;
    for (const Case& c : cases) {
        const std::string out = (dir / ("log" + std::to_string(i++) + ".mkv")).string();
        std::vector<std::string> argv = tavelin::media::test::ffmpeg_args(
            {"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=5", "-frames:v", "1", "-c:v", "libx264",
             "-preset", "ultrafast"});
        // FFmpeg applies options to the next file named, so the case's own options must come
        // before the output path.
        argv.insert(argv.end(), c.extra.begin(), c.extra.end());
        argv.push_back(out);
        ASSERT_EQ(tavelin::test::run_quiet(argv), 0);
        EXPECT_EQ(detect_log_profile(out), c.expected) << c.extra.back();
    }
    // A file that can't be opened gives no profile instead of an error.
    EXPECT_EQ(detect_log_profile("/nonexistent.mov"), std::nullopt);
    EXPECT_EQ(log_profile_name(LogProfile::SonySLog3), "sony-s-log3");
}
