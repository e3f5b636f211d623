#pragma once
// The one way to get pictures out of a video or picture file: the picture shown at a time,
// fitted to a box, or the next one in order. Forward requests decode on, jumps seek with a
// ladder of retries, and small steps backwards are served from a window decoded ahead.
// A reader belongs to one thread at a time.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "tavelin/media/av_result.h"
#include "tavelin/media/frame.h"
#include "tavelin/media/scale_frame.h"

struct AVFrame;

namespace tavelin::media {

// A conversion region: a crop of the displayed picture and its own output size.
struct ReaderRegion {
    CropRectF rect;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const ReaderRegion&) const = default;
};

// Counters for tests and benchmarks.
struct ReaderStats {
    std::uint64_t decoded_frames = 0;
    std::uint64_t seeks = 0;
    std::uint64_t packets_sent = 0;  // handed to the decoder
};

// How many pictures of this size the backward-step window holds: at most 160 MiB of them,
// within 4..150.
std::uint32_t window_pictures(std::uint32_t width, std::uint32_t height);

class VideoReader {
public:
    static AvResult<VideoReader> open(const std::filesystem::path& path, std::uint32_t box_width,
                                      std::uint32_t box_height);

    VideoReader(VideoReader&&) noexcept;
    VideoReader& operator=(VideoReader&&) noexcept;
    ~VideoReader();

    std::pair<std::uint32_t, std::uint32_t> output_size() const;

    AvResult<BgraFrame> frame_at(double t);

    // The next picture in order; none at the end.
    AvResult<std::optional<BgraFrame>> next_frame();

    // A smaller picture at t for the preview, scaled straight from the decoded frame.
    AvResult<BgraFrame> preview_frame_at(double t, std::uint32_t box_width,
                                         std::uint32_t box_height);

    // Warms up for a request soon to come; the time of the frame it positioned at.
    std::optional<double> prepare_at(double t);

    VideoReader& allow_upscale(bool allowed);

    // Makes the frame shown at t current without converting it.
    AvResult<void> position_at(double t);

    // Whether the last request found the file's pictures ending before t although the file
    // says they go on, or says nothing of its length (a raw stream that stops early): the
    // current picture is then an old one, shown for want of any other.
    bool ran_out_before(double t) const;

    // The owner's conversion region; setting a different one empties the cache.
    void set_region(std::optional<ReaderRegion> region);
    const std::optional<ReaderRegion>& region() const;

    // The current decoded frame (null when there is none), its time and the display rotation.
    const AVFrame* current_frame() const;
    double current_time() const;
    std::int32_t rotation() const;
    double frame_duration() const;
    bool is_still() const;

    ReaderStats stats() const;

    struct State;

private:
    explicit VideoReader(std::unique_ptr<State> state);
    std::unique_ptr<State> s_;
};

// A layer's reader for an export box: pictures fill the box even when the file is smaller,
// as the export draws them. Everything that composes a frame as the export does opens its
// readers here, so none of them can drift from the export.
AvResult<VideoReader> open_layer_reader(const std::filesystem::path& path, std::uint32_t box_width,
                                        std::uint32_t box_height);

}  // namespace tavelin::media
