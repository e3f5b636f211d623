#pragma once
// The reader's decoding state, shared by its positioning and its picture code.
#include <array>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "ffmpeg_input.h"
#include "tavelin/media/video_reader.h"

namespace tavelin::media {

struct Decoded {
    detail::FramePtr frame;
    double time = 0.0;
};

enum class FallbackMode { Stream, StartOfFile, Reopen };

// decode_next's answer: a frame, the end, or an error.
struct NextDecoded {
    std::optional<Decoded> frame;  // none at the end
};

struct VideoReader::State {
    std::string path;
    detail::InputHandle input;
    int stream_index = -1;
    detail::CodecHandle decoder;
    detail::PacketPtr packet;
    double time_base = 0.0;
    double start_offset = 0.0;
    double frame_duration = 1.0 / 30.0;
    std::int32_t rotation = 0;
    std::uint32_t box_width = 2;
    std::uint32_t box_height = 2;
    bool still = false;
    bool upscale = false;
    std::optional<BgraFrame> tile;

    std::optional<Decoded> current;
    std::optional<Decoded> pending;
    std::vector<BgraFrame> cache;
    double cache_end = 0.0;
    std::optional<double> last_request;
    std::uint32_t back_steps = 0;
    std::optional<double> first_frame_time;
    std::optional<ReaderRegion> region;
    std::optional<ScalerSet> main_scalers;
    std::optional<ScalerSet> preview_scalers;
    bool input_ended = false;
    // The input ended at the real end of the file, not by giving up on failed reads.
    bool at_eof = false;
    bool nothing_read = true;
    bool record_first_frame = true;
    ReaderStats stats;
    // While decoding up to a target: packet times sent since the last flush (the newest few),
    // so a non-reference frame with a later frame still at or before the target can be skipped.
    std::optional<double> skip_target;
    std::optional<double> highest_target;
    std::array<double, 16> sent_times{};
    std::size_t sent_count = 0;
    // For H.264, the NAL length size of its packets (see h264_length_size); -1 otherwise.
    int h264_length_size = -1;
    // Where the file says its pictures end (seconds, as frame times): none when it doesn't say.
    std::optional<double> promised_end;
    // Nothing in the file gives its length (a raw stream).
    bool length_unknown = false;
    // Where the container says it ends (frame times), and the latest end of any packet read
    // from it, of any stream: a file whose every stream stops well before its stated end was
    // cut off, where one whose pictures alone stop early has sound going on.
    std::optional<double> container_end;
    double read_until = -std::numeric_limits<double>::infinity();
    // Once pictures were found to be missing past some time (the file ends early, or nothing
    // could be decoded at all: minus infinity), requests past it fail at once instead of
    // decoding the file again, until the file on disk changes.
    std::optional<double> failing_past;
    std::optional<std::uintmax_t> failing_size;
    std::optional<std::filesystem::file_time_type> failing_modified;

    AVStream* stream() const { return input->streams[stream_index]; }
    std::int64_t stream_ticks(double t) const;
    double frame_time(const AVFrame* frame);
    bool skippable(const AVPacket* p);
    void note_packet_end(const AVPacket* p);

    AvResult<NextDecoded> decode_next();
    AvResult<void> decode_until(double t);
    AvResult<void> seek(double t);
    AvResult<void> fallback_seek(FallbackMode mode, double t);
    AvResult<void> position_at(double t);
    // `sought` is set when the ladder of seeks ran.
    AvResult<void> place_at(double t, bool& sought);
    AvResult<void> seek_to(double t);
    // The end of the time the current picture stands for, with the slack a file that ends a
    // little early gets.
    double covered_until() const;
    bool ran_out_before(double t) const;
    void mark_failing_past(double t);
    bool failing_file_changed() const;
    AvResult<BgraFrame> convert_frame();
    std::pair<std::uint32_t, std::uint32_t> output_size() const;
    void drop_frames();
};

}  // namespace tavelin::media
