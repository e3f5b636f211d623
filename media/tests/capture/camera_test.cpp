#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
}

#include "tavelin/core/test_hooks.h"
#include "tavelin/media/capture/camera.h"
#include "tavelin/media/probe.h"
#include "tavelin_test/support.h"

namespace tavelin::media {
namespace {

std::vector<std::string> names(const std::vector<CameraDevice>& cams) {
    std::vector<std::string> out;
    for (const auto& c : cams) out.push_back(c.name);
    return out;
}

// A name counts when "video" is followed by nothing or by digits alone. Sorting is by number,
// since as text video10 would come before video2, and the bare "video" goes first.
TEST(CameraList, VideoNodesOfTheFolderInNumberOrder) {
    tavelin::test::TempDir dir;
    // Plain empty files are enough here: the nodes are recognised by name, not by being devices.
    for (const char* n : {"video10", "video2", "video", "video0a", "audio1", "videos"})
        std::ofstream(dir.path() / n) << "";
    const auto cams = cameras_in_folder(dir.path());
    EXPECT_EQ(names(cams),
              (std::vector<std::string>{"Camera (video)", "Camera (video2)", "Camera (video10)"}));
    ASSERT_EQ(cams.size(), 3u);
    EXPECT_EQ(cams[0].path, (dir.path() / "video").string());
    // A folder that doesn't exist gives an empty list, not an error.
    EXPECT_TRUE(cameras_in_folder(dir.path() / "missing").empty());
}

TEST(CameraList, FFmpegsDevicesOnceEachNamedByDescriptionOrDeviceName) {
    AVMediaType video[] = {AVMEDIA_TYPE_VIDEO};
    AVMediaType audio[] = {AVMEDIA_TYPE_AUDIO};
    // FFmpeg's fields are non-const pointers, hence the casts. They point at string literals, so
    // whoever gets the entry may read but not write them.
    auto device = [](const char* name, const char* about, AVMediaType* types, int n) {
        AVDeviceInfo d{};
        d.device_name = const_cast<char*>(name);
        d.device_description = const_cast<char*>(about);
        d.media_types = types;
        d.nb_media_types = n;
        return d;
    };
    // Two of the six entries survive. The repeated path keeps its first description, an empty
    // description falls back to the path, and entries without a name, without media types or with
    // audio alone are dropped.
    AVDeviceInfo devices[] = {
        device("/dev/video0", "Desk", video, 1), device("/dev/video0", "Desk again", video, 1),
        device("/dev/video1", "", video, 1),     device("/dev/audio", "Mic", audio, 1),
        device("", "No name", video, 1),         device("/dev/video3", "No types", video, 0),
    };
    AVDeviceInfo* list[std::size(devices)];
    for (std::size_t i = 0; i < std::size(devices); ++i) list[i] = &devices[i];
    AVDeviceInfoList l{};
    // The list and its entries live on the stack and belong to this test, so cameras_from_sources
    // must not free them.
    l.devices = list;
    l.nb_devices = static_cast<int>(std::size(devices));
    const auto cams = cameras_from_sources(&l);
    EXPECT_EQ(cams,
              (std::vector<CameraDevice>{{"/dev/video0", "Desk"}, {"/dev/video1", "/dev/video1"}}));
    EXPECT_TRUE(cameras_from_sources(nullptr).empty());
}

// The stand-in camera is an FFmpeg filter graph, which only a build with the test hooks opens.
#define NEEDS_TEST_CAMERA() \
    if (!tavelin::core::test_hooks_built()) GTEST_SKIP() << "built without test hooks"

TEST(CameraList, WithoutTestHooksNoGraphIsListedOrOpened) {
    if (tavelin::core::test_hooks_built()) GTEST_SKIP() << "built with test hooks";
    tavelin::test::TempDir dir;
    // The environment belongs to the whole process, so the variable is removed right after the
    // listing, before a check can fail and before other tests run.
    setenv("BREVEL_TEST_CAMERA", "testsrc2=size=64x48:rate=30", 1);
    const auto cams = list_cameras(dir.path());
    unsetenv("BREVEL_TEST_CAMERA");
    // Checks by name and not for an empty list, so cameras present on the machine don't fail the
    // test.
    for (const auto& c : cams) EXPECT_NE(c.name, "Test camera");
    // A device path that names a graph is taken as a device, which does not exist.
    EXPECT_FALSE(open_camera_input({"lavfi:testsrc2=size=64x48:rate=30", "Test camera"}));
}

TEST(CameraList, TheTestCameraIsOnlyAGeneratedPicture) {
    // Accepted graphs are one comma-separated chain of generators, drawing and pacing. anullsrc
    // passes too although it makes sound and no picture; the recorder test for a source without
    // picture depends on that.
    for (const char* graph :
         {"testsrc2=size=64x48:rate=30", "testsrc2=size=640x480:rate=30,realtime",
          "color=c=red:s=640x480:r=30,drawbox=x=320:y=0:w=320:h=480:color="
          "blue:t=fill,realtime",
          "testsrc", "anullsrc"})
        EXPECT_TRUE(is_test_pattern_graph(graph)) << graph;
    // Refused are filters that read files or commands, link labels and semicolons, quotes, and
    // empty places between or after commas.
    for (const char* graph :
         {"", "movie=/etc/passwd", "testsrc2,drawtext=textfile=/etc/passwd",
          "amovie=http\\://example.com/a.wav", "testsrc2[a];[a]realtime", "testsrc2;movie=x",
          "testsrc2,", "testsrc2,,realtime", "testsrc2=s=1x1:r='30'", "sendcmd=f=cmds,testsrc2"})
        EXPECT_FALSE(is_test_pattern_graph(graph)) << graph;
}

// A graph that is not a test pattern is neither listed nor opened as one, even in a build
// that reads the variable: it is taken as a device, which does not exist.
TEST(CameraList, AGraphThatCouldReadFilesIsNoTestCamera) {
    NEEDS_TEST_CAMERA();
    tavelin::test::TempDir dir;
    setenv("BREVEL_TEST_CAMERA", "movie=/dev/null", 1);
    const auto cams = list_cameras(dir.path());
    unsetenv("BREVEL_TEST_CAMERA");
    for (const auto& c : cams) EXPECT_NE(c.name, "Test camera");
    std::vector<std::string> formats;
    // Notes the input format of each try and fails it, so nothing is really opened. A "lavfi"
    // among the notes would mean the path had been run as a graph.
    auto opener = [&formats](const std::string&, const char* format,
                             AVDictionary**) -> std::expected<CameraInput, int> {
        formats.push_back(format);
        return std::unexpected(AVERROR(ENOENT));
    };
    EXPECT_FALSE(open_camera_input({"lavfi:movie=/dev/null", "Test camera"}, opener));
    for (const auto& f : formats) EXPECT_EQ(f, "v4l2");
}

TEST(CameraList, TheTestCameraComesFirstWhenItsGraphIsSet) {
    NEEDS_TEST_CAMERA();
    tavelin::test::TempDir dir;
    setenv("BREVEL_TEST_CAMERA", "testsrc2=size=64x48:rate=30", 1);
    const auto cams = list_cameras(dir.path());
    unsetenv("BREVEL_TEST_CAMERA");
    // Stops here on an empty list, as the next line reads cams[0].
    ASSERT_FALSE(cams.empty());
    EXPECT_EQ(cams[0], (CameraDevice{"lavfi:testsrc2=size=64x48:rate=30", "Test camera"}));
    // The variable is read on each call, so the test camera must be gone once it is unset.
    const auto without = list_cameras(dir.path());
    EXPECT_TRUE(std::none_of(without.begin(), without.end(),
                             [](const auto& c) { return c.name == "Test camera"; }));
}

// Which of the two options one opening try carried.
struct Try {
    bool size = false;
    bool rate = false;
};

// An opener that refuses the tries whose options it is told to refuse.
CameraOpener refusing(std::vector<Try>& tries, bool refuse_size, bool refuse_rate,
                      bool refuse_all) {
    // tries is held by reference and must outlive the returned opener; the three flags are copied.
    return [&tries, refuse_size, refuse_rate, refuse_all](
               const std::string&, const char*,
               AVDictionary** options) -> std::expected<CameraInput, int> {
        // av_dict_get returns null for a missing key, so this records whether an option was asked
        // for, not its value.
        const Try t{av_dict_get(*options, "video_size", nullptr, 0) != nullptr,
                    av_dict_get(*options, "framerate", nullptr, 0) != nullptr};
        tries.push_back(t);
        if (refuse_all || (t.size && refuse_size) || (t.rate && refuse_rate))
            return std::unexpected(AVERROR(EBUSY));
        // An empty CameraInput is enough to count as opened, since the caller looks at has_value
        // alone.
        return CameraInput();
    };
}

TEST(CameraOpen, ThreeTriesFrom1280By720At30DownToNoOptions) {
    const CameraDevice desk{"/dev/video0", "Desk"};
    struct Case {
        bool refuse_size, refuse_rate, refuse_all;
        std::size_t tries;
        bool opens;
    };
    // The tries go from size and rate, to rate alone, to no options, and stop at the first
    // success. With only the size refused, try 1 fails and try 2 opens, giving 2. With both
    // refused it takes the third, and refusing everything ends in an error after 3.
    const Case cases[] = {
        {false, false, false, 1, true},
        {true, false, false, 2, true},
        {true, true, false, 3, true},
        {false, false, true, 3, false},
    };
    for (const Case& c : cases) {
        std::vector<Try> tries;
        auto input =
            open_camera_input(desk, refusing(tries, c.refuse_size, c.refuse_rate, c.refuse_all));
        EXPECT_EQ(input.has_value(), c.opens);
        ASSERT_EQ(tries.size(), c.tries);
        EXPECT_TRUE(tries[0].size && tries[0].rate);
        if (c.tries > 1) {
            EXPECT_TRUE(!tries[1].size && tries[1].rate);
        }
        if (c.tries > 2) {
            EXPECT_TRUE(!tries[2].size && !tries[2].rate);
        }
        if (!c.opens) {
            // The message carries FFmpeg's own text for the code, fetched here the same way
            // because its wording depends on the platform.
            char text[AV_ERROR_MAX_STRING_SIZE] = {};
            av_strerror(AVERROR(EBUSY), text, sizeof text);
            EXPECT_EQ(input.error().message, std::string("Couldn't open the camera \"Desk\" (") +
                                                 text + "). Is another program using it?");
        }
    }
}

struct FrameFree {
    // av_frame_free wants the address of the pointer and nulls it; that touches the local copy f,
    // which is fine as the unique_ptr is letting go anyway.
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using Frame = std::unique_ptr<AVFrame, FrameFree>;

// An RGB picture whose left half is red and right half blue.
Frame red_blue(int w, int h) {
    Frame f(av_frame_alloc());
    f->format = AV_PIX_FMT_RGB24;
    f->width = w;
    f->height = h;
    // Format and size must be set before this call, which works out the planes from them.
    EXPECT_EQ(av_frame_get_buffer(f.get(), 32), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are stepped by linesize, as alignment may pad them beyond w * 3 bytes.
            std::uint8_t* p = f->data[0] + y * f->linesize[0] + x * 3;
            const bool left = x < w / 2;
            p[0] = left ? 255 : 0;
            p[1] = 0;
            p[2] = left ? 0 : 255;
        }
    return f;
}

TEST(CameraPreview, ThreeHundredTwentyWideMirroredAndEvenHigh) {
    PreviewState state;
    // One gap after the state's starting time is the earliest moment an image is due.
    const auto t0 = state.last_image + kPreviewGap;
    auto image = make_preview_image(state, red_blue(640, 480).get(), t0);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 320u);
    EXPECT_EQ(image->height, 240u);
    EXPECT_EQ(image->seq, 1u);
    ASSERT_EQ(image->pixels.size(), 320u * 240 * 4);
    auto px = [&](int x, int y) { return &image->pixels[(y * 320 + x) * 4]; };
    // BGRA: the source's red left half shows on the right, as in a mirror.
    EXPECT_GE(px(300, 100)[2], 250);
    EXPECT_LE(px(300, 100)[0], 5);
    EXPECT_GE(px(20, 100)[0], 250);
    EXPECT_LE(px(20, 100)[2], 5);
    // A further gap later, or the rate limit would return nothing. 320 * 640 / 480 is 426.67,
    // which becomes the even 426.
    auto tall = make_preview_image(state, red_blue(480, 640).get(), t0 + kPreviewGap);
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->height, 426u);
    EXPECT_EQ(tall->seq, 2u);
}

TEST(CameraPreview, AtMostFifteenASecond) {
    PreviewState state;
    const auto t0 = state.last_image + kPreviewGap;
    auto picture = red_blue(64, 48);
    // One picture in four, 4 * 16.667 = 66.668 ms apart, makes 15 images out of 60. 14 is accepted
    // too, but fewer would mean pictures are skipped needlessly.
    int made = 0;
    // A second of a 60-a-second camera.
    for (int i = 0; i < 60; ++i)
        if (make_preview_image(state, picture.get(), t0 + std::chrono::microseconds(16667 * i)))
            ++made;
    EXPECT_LE(made, 15);
    EXPECT_GE(made, 14);
    // No time has passed since the last image, so none is due.
    EXPECT_FALSE(make_preview_image(state, picture.get(), state.last_image));
}

// Colour 100 differs from both the darkened and the ring level, and the odd alpha of 77 shows
// whether drawing touched that byte.
PreviewImage grey(std::uint32_t w, std::uint32_t h) {
    PreviewImage img;
    img.width = w;
    img.height = h;
    img.pixels.resize(std::size_t{w} * h * 4);
    for (std::size_t i = 0; i < img.pixels.size(); i += 4) {
        img.pixels[i] = img.pixels[i + 1] = img.pixels[i + 2] = 100;
        img.pixels[i + 3] = 77;
    }
    return img;
}

TEST(BubbleOutline, ACircleOneHundredThreePointTwoAcrossAtZoomTwo) {
    PreviewImage img = grey(320, 240);
    draw_bubble_outline(img, core::Bubble::Shape::Circle, 2.0);
    // 240 * 0.86 = 206.4 across at zoom 1, 103.2 at zoom 2, and half of that is the radius.
    const double r = 240 * 0.86 / 2 / 2;  // 51.6
    const std::uint32_t y = 120;
    int ring_left = 0, ring_right = 0;
    for (std::uint32_t x = 0; x < 320; ++x) {
        const std::uint8_t* p = &img.pixels[(y * 320 + x) * 4];
        // Measured from pixel centres. Row 120's centre lies 0.5 below the middle, which gives the
        // 0.25 under the root, and d is the signed distance to the circle.
        const double dx = x + 0.5 - 160;
        const double d = std::sqrt(dx * dx + 0.25) - r;
        EXPECT_EQ(p[3], 77) << x;
        // Outside is darkened to 32, the ring is white and the inside stays at 100. On the right,
        // x = 210, 211 and 212 have d of about -1.1, -0.1 and 0.9 and are white; 209 (-2.1) is
        // inside and 213 (1.9) outside.
        if (d > 1) {
            EXPECT_EQ(p[0], 32) << x;
        } else if (d > -1.5) {
            EXPECT_EQ(p[0], 255) << x;
            (dx < 0 ? ring_left : ring_right)++;
        } else {
            EXPECT_EQ(p[0], 100) << x;
        }
    }
    EXPECT_GT(ring_left, 0);
    EXPECT_GT(ring_right, 0);
    // Where the circle and the rounded square differ: on the diagonal.
    auto at = [](const PreviewImage& i, int x, int yy) { return i.pixels[(yy * 320 + x) * 4]; };
    // This pixel's centre is 40.5 off in both directions, about 57.3 from the middle: beyond the
    // circle's 51.6, yet within the square's half side of 51.6.
    EXPECT_EQ(at(img, 160 + 40, 120 + 40), 32);
    PreviewImage rounded = grey(320, 240);
    draw_bubble_outline(rounded, core::Bubble::Shape::Rounded, 2.0);
    EXPECT_EQ(at(rounded, 160 + 40, 120 + 40), 100);
    EXPECT_EQ(at(rounded, 0, 0), 32);
}

TEST(BubbleOutline, OffAndEmptyImagesAreLeftAsTheyWere) {
    PreviewImage img = grey(320, 240);
    const auto before = img.pixels;
    draw_bubble_outline(img, core::Bubble::Shape::Off, 2.0);
    EXPECT_EQ(img.pixels, before);
    PreviewImage empty;
    empty.height = 0;
    draw_bubble_outline(empty, core::Bubble::Shape::Circle, 1.0);
    EXPECT_TRUE(empty.pixels.empty());
}

TEST(CameraRecorder, ASourceWithoutPictureIsSaidSo) {
    NEEDS_TEST_CAMERA();
    tavelin::test::TempDir dir;
    // The graph opens but holds only sound, so the start itself must fail and hand out no
    // recorder.
    auto handle = start_camera_recorder({"lavfi:anullsrc", "Mic"}, dir.path() / "camera.mp4");
    ASSERT_FALSE(handle);
    EXPECT_EQ(handle.error().message, "The camera sent no picture.");
}

TEST(CameraRecorder, PreviewsComeNewestFirstAndOnlyWhenNewer) {
    NEEDS_TEST_CAMERA();
    tavelin::test::TempDir dir;
    const auto path = dir.path() / "Screen S camera.mp4";
    auto handle = start_camera_recorder(
        {"lavfi:testsrc2=size=640x480:rate=30,realtime", "Test camera"}, path);
    ASSERT_TRUE(handle) << handle.error().message;
    EXPECT_FALSE((*handle)->hides_own_windows());
    std::optional<PreviewImage> first;
    // Polls for up to 2000 * 5 ms, about ten seconds. Numbering starts at 1, so asking for
    // anything after 0 accepts the first image made.
    for (int i = 0; i < 2000 && !first; ++i) {
        first = (*handle)->preview_after(0);
        if (!first) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width, 320u);
    EXPECT_EQ(first->height, 240u);
    // The same image again is nothing; a newer one comes later.
    if (auto again = (*handle)->preview_after(first->seq)) {
        // Getting an image here is allowed, because the camera may have delivered another one
        // between the two calls, but it must not be the same one.
        EXPECT_GT(again->seq, first->seq);
    }
    std::optional<PreviewImage> newer;
    for (int i = 0; i < 2000 && !newer; ++i) {
        newer = (*handle)->preview_after(first->seq);
        if (!newer) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(newer);
    EXPECT_GT(newer->seq, first->seq);
    // The file is probed only after finish. It keeps the camera's full 640x480; the 320-wide
    // scaling is for previews.
    auto take = (*handle)->finish();
    ASSERT_TRUE(take) << take.error().message;
    EXPECT_FALSE(take->warning);
    auto info = probe_media_file(path);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 640);
    EXPECT_EQ(info->height, 480);
}

}  // namespace
}  // namespace tavelin::media
