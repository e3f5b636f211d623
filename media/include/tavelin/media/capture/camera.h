#pragma once
// Cameras: the list, opening one through FFmpeg's v4l2 input, the small mirrored previews that
// mark what the round bubble will show, and the recorder beside a screen recording.
//
// Test hook (only in a build with TAVELIN_TEST_HOOKS): when BREVEL_TEST_CAMERA holds an FFmpeg
// lavfi test pattern (for example "testsrc2=size=640x480:rate=30,realtime"; see
// is_test_pattern_graph), list_cameras lists first a camera named "Test camera" with the path
// "lavfi:" + the graph, and open_camera_input opens such a path with FFmpeg's "lavfi" input in
// place of "v4l2". Only those two functions read it; everything after the open is the real road.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavelin/core/channel.h"
#include "tavelin/core/records/bubble.h"
#include "tavelin/core/result.h"
#include "tavelin/media/capture/recording_handle.h"

struct AVDeviceInfoList;
struct AVDictionary;
struct AVFormatContext;
struct AVFrame;
struct SwsContext;

namespace tavelin::media {

struct CameraDevice {
    std::string path;  // what FFmpeg opens
    std::string name;  // what the user sees
    bool operator==(const CameraDevice&) const = default;
};

// Where a decoding thread leaves its newest preview (and the preview loop its error).
struct PreviewSlot {
    std::mutex mu;
    std::optional<PreviewImage> image;
    std::optional<std::string> error;
};

// What make_preview_image keeps between pictures.
class PreviewState {
public:
    PreviewState();
    PreviewState(const PreviewState&) = delete;
    PreviewState& operator=(const PreviewState&) = delete;
    ~PreviewState();

    RecordingClock::time_point last_image;
    std::uint64_t count = 0;
    // Made again whenever the picture's format or size changes.
    SwsContext* scaler = nullptr;
};

inline constexpr auto kPreviewGap = std::chrono::nanoseconds(66'666'667);

// None, or why this copy of the program can't use cameras at all.
std::optional<std::string> v4l2_input_format();

// The cameras FFmpeg lists, else the "video<digits>" nodes of `dev_folder`. Never fails.
std::vector<CameraDevice> list_cameras(const std::filesystem::path& dev_folder = "/dev");
// Whether a graph is one the test camera opens: one chain of the generated pictures the tests
// use (testsrc, testsrc2, color, drawbox, realtime, and anullsrc: a source without pictures),
// no labels, no second chain, no filter that could read a file or reach out.
bool is_test_pattern_graph(std::string_view graph);
// The two halves of the list, for tests.
std::vector<CameraDevice> cameras_from_sources(const AVDeviceInfoList* list);
std::vector<CameraDevice> cameras_in_folder(const std::filesystem::path& dev_folder);

// An open camera input; the context closes with the last holder.
using CameraInput = std::shared_ptr<AVFormatContext>;
// One try at opening: the device, FFmpeg's input format name and the try's options (owned by
// the caller). Gives the input or FFmpeg's error code.
using CameraOpener = std::function<std::expected<CameraInput, int>(
    const std::string& path, const char* format, AVDictionary** options)>;

// Tries 1280x720 at 30, then 30, then no options.
core::Result<CameraInput> open_camera_input(const CameraDevice& device);
core::Result<CameraInput> open_camera_input(const CameraDevice& device, const CameraOpener& opener);

// The recorded size of a camera picture: within 1280×720, each side even and at least 2.
std::pair<std::uint32_t, std::uint32_t> camera_output_size(std::uint32_t width,
                                                           std::uint32_t height);

// A 320-wide mirrored BGRA copy of the picture, at most 15 a second.
std::optional<PreviewImage> make_preview_image(PreviewState& state, const AVFrame* picture);
std::optional<PreviewImage> make_preview_image(PreviewState& state, const AVFrame* picture,
                                               RecordingClock::time_point now);

// Dims what lies outside the bubble's shape and draws its edge; alpha is never touched.
void draw_bubble_outline(PreviewImage& image, core::Bubble::Shape shape, double zoom);

// The setup's preview loop (its thread body): previews into the slot until stopped; the report
// says whether the camera opened.
void run_camera_preview(const CameraDevice& device, const std::atomic<bool>& stop,
                        core::Sender<StartReport> report, std::shared_ptr<PreviewSlot> slot);

// The camera into an H.264 MP4 on the "camera-recorder" thread, its previews in the handle.
core::Result<std::unique_ptr<RecordingHandle>> start_camera_recorder(
    const CameraDevice& device, const std::filesystem::path& path);

}  // namespace tavelin::media
