#pragma once
// The stages of a video export and the messages between them: decoder threads answer the
// frame loop's requests ahead of time, the loop hands each frame's pictures to the draw threads,
// which compose and convert, and the writer puts the frames back in order, encodes them and
// interleaves the sound thread's packets.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <tbb/task_arena.h>

#include "export/held_packets.h"
#include "ffmpeg_input.h"
#include "tavelin/core/channel.h"
#include "tavelin/media/av_result.h"
#include "tavelin/media/compositor.h"
#include "tavelin/media/export.h"
#include "tavelin/media/frame.h"
#include "tavelin/media/render_layer.h"
#include "tavelin/media/video_reader.h"

namespace tavelin::media::exporting {

inline constexpr int kSoundRate = 48000;
inline constexpr std::size_t kSoundPacketRoom = 512;

// Adds the time since construction to a counter of the timing record, when there is one.
class TimingSpan {
public:
    TimingSpan(ExportTiming* timing, std::atomic<std::uint64_t> ExportTiming::*counter)
        : timing_(timing), counter_(counter) {
        if (timing_) t0_ = std::chrono::steady_clock::now();
    }
    ~TimingSpan() { stop(); }
    void stop() {
        if (!timing_) return;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now() - t0_);
        (timing_->*counter_).fetch_add(std::uint64_t(ns.count()), std::memory_order_relaxed);
        timing_ = nullptr;
    }
    TimingSpan(const TimingSpan&) = delete;
    TimingSpan& operator=(const TimingSpan&) = delete;

private:
    ExportTiming* timing_;
    std::atomic<std::uint64_t> ExportTiming::*counter_;
    std::chrono::steady_clock::time_point t0_{};
};

std::int64_t saturated(double v);

// With the timing report on, the moments each part's encoder takes its first and last frame and
// ends, and the sound's and the writer's ends, printed after the report: the gaps between them
// are where processors wait. `part` is the part's first frame, or -1 for the export as a whole.
void note_moment(const ExportTiming* timing, std::int64_t part, const char* what);
// The moments noted since the last call, in time order, one a line in seconds from `t0`.
std::string export_moments(std::chrono::steady_clock::time_point t0);

// A decoder's frame as it came out, shared by the loop, its tables and the draw threads.
struct NativeFrame {
    std::shared_ptr<const AVFrame> frame;
    double time = 0.0;
    std::int32_t rotation = 0;
};

struct DecodeRequest {
    std::optional<ReaderRegion> region;
    double time = 0.0;
};

// One per request, in request order.
struct DecodeReply {
    // Monostate when the picture could not be read.
    std::variant<std::monostate, BgraFrame, NativeFrame> picture;
    // A converted picture whose source carries alpha, so its opacity has to be looked at.
    bool alpha = false;
};

struct DecoderStart {
    bool opened = false;
    bool native = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The loop's handle on one decoder thread; dropping it closes the requests and joins the
// thread, which finishes at most its current request. Once the export is stopped the thread is
// let go instead: it may be stuck in a read that never returns, and it owns all it uses.
class ExportDecoder {
public:
    ExportDecoder() = default;
    ExportDecoder(ExportDecoder&&) noexcept = default;
    ExportDecoder& operator=(ExportDecoder&& o) noexcept;
    ~ExportDecoder();

    core::Sender<DecodeRequest> requests;
    core::Receiver<DecodeReply> replies;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool native = false;
    std::thread thread;
    const std::atomic<bool>* stop = nullptr;
    // Set once it kept the loop waiting past its patience: it is let go as a stopped one is.
    bool stuck = false;

private:
    void close();
};

// Every wait on a decoder is cut into waits of this length, with the stop flag read between.
inline constexpr std::chrono::milliseconds kStopPoll{100};
// How long a decoder may take to open its file or to answer one request before its source
// counts as unreadable: a pipe or a share that stopped answering never does.
inline constexpr std::chrono::milliseconds kDecoderPatience{15'000};
// How much of the timeline a layer may go without a new picture (its file yields none) before
// the export stops rather than show a frozen or missing picture there.
inline constexpr double kMissingPictureSeconds = 1.0;

// The decoder, or why there is none: the file can't be opened as media, the export was
// stopped while the file was being opened, or no thread could be started for it.
enum class DecoderFailure { Unreadable, Stopped, NoThread };
std::expected<ExportDecoder, DecoderFailure> start_export_decoder(
    const std::string& path, std::uint32_t box_w, std::uint32_t box_h, bool forward,
    const std::atomic<bool>* stop = nullptr, std::chrono::milliseconds patience = kDecoderPatience);

// The first source file an export couldn't open, shared by the frame loops of one export.
class UnreadableSource {
public:
    void note(const std::string& path) {
        std::lock_guard lock(mu_);
        if (path_.empty()) path_ = path;
    }
    std::string path() const {
        std::lock_guard lock(mu_);
        return path_;
    }

private:
    mutable std::mutex mu_;
    std::string path_;
};

struct FrameJob {
    std::vector<LayerFrame> layers;
    std::int64_t index = 0;
    double time = 0.0;
};

struct DrawnFrame {
    std::int64_t index = 0;
    detail::FramePtr frame;
    int error = 0;
};

using Permit = char;

// The export's keyframe interval: two seconds of frames.
inline std::uint32_t export_keyframe_interval(std::uint32_t rate_num, std::uint32_t rate_den) {
    return 2 * ((rate_num + rate_den - 1) / rate_den);
}

// Frames that come in any order, handed on in index order.
class FrameOrder {
public:
    explicit FrameOrder(std::int64_t first) : next_(first) {}
    void put(std::int64_t index, detail::FramePtr frame) { waiting_[index] = std::move(frame); }
    // The next frame in order once it has come; the count moves on past it.
    std::optional<detail::FramePtr> take() {
        if (waiting_.empty() || waiting_.begin()->first != next_) return std::nullopt;
        detail::FramePtr f = std::move(waiting_.begin()->second);
        waiting_.erase(waiting_.begin());
        ++next_;
        return f;
    }
    std::int64_t next() const { return next_; }

private:
    std::map<std::int64_t, detail::FramePtr> waiting_;
    std::int64_t next_;
};

// Counted for tests of decoder sharing.
struct FrameLoopStats {
    std::size_t decoders_started = 0;
    std::size_t requests_sent = 0;
};

// Frames handed on by frame loops running side by side, reported as one fraction.
class SharedProgress {
public:
    SharedProgress(ExportProgress* progress, std::int64_t total)
        : progress_(progress), total_(total < 1 ? 1 : total) {}
    void frame_handed() {
        if (!progress_) return;
        std::lock_guard lock(mu_);
        progress_->report(double(++handed_) / double(total_));
    }

private:
    std::mutex mu_;
    ExportProgress* progress_;
    std::int64_t total_;
    std::int64_t handed_ = 0;
};

struct FrameLoopArgs {
    const std::vector<RenderLayer>* layers = nullptr;
    double start = 0.0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    double fps = 30.0;
    std::int64_t frames = 0;
    std::int64_t depth = 1;  // frames decoded ahead
    const std::atomic<bool>* stop = nullptr;
    ExportProgress* progress = nullptr;
    ExportTiming* timing = nullptr;
    FrameLoopStats* stats = nullptr;
    std::int64_t first = 0;                     // the loop walks frames first .. first + frames - 1
    SharedProgress* shared_progress = nullptr;  // in place of progress, when set
    UnreadableSource* unreadable = nullptr;
    std::chrono::milliseconds decoder_patience = kDecoderPatience;
};

// Success also when the draw side or the writer went away; their failure is reported by them.
// AVERROR_EXIT when stopped; AVERROR_INVALIDDATA when a source file can't be opened as media,
// keeps a decoder waiting past its patience, or yields no picture for more than
// kMissingPictureSeconds of a layer; its path then goes to `unreadable`.
AvResult<void> export_frame_loop(const FrameLoopArgs& args, const core::Sender<FrameJob>& jobs,
                                 core::Receiver<Permit>& permits);

struct DrawArgs {
    const ExportSettings* settings = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int pixel_format = -1;
    ExportTiming* timing = nullptr;
    // With enough draw threads to keep the pool busy with whole frames, each frame's loops run
    // on the one pool thread that took it: splitting them only adds hand-overs and idle spins.
    bool whole_frames = false;
    // The first frame of each later part, rising; its frames go to that part's encoder.
    std::vector<std::int64_t> part_starts{};
};

// Composes and converts frames until the jobs are closed or the writer is gone. The pool
// runs the compositor's parallel loops.
void draw_stage(const DrawArgs& args, core::Receiver<FrameJob> jobs, core::Sender<DrawnFrame> drawn,
                tbb::task_arena* pool, std::vector<core::Sender<DrawnFrame>> later = {});

// How an export is split between encoders running side by side: where each part after the first
// begins, at keyframe-interval boundaries, parts of about equal length; none when one encoder
// serves best (short exports, few processors).
std::vector<std::int64_t> export_part_starts(std::int64_t frames, std::uint32_t keyframe_interval,
                                             std::uint32_t processors);

// The threads each encoder of a split export gets, so that together they fill the processors
// without crowding them.
std::uint32_t export_part_encoder_threads(std::uint32_t processors, std::size_t parts);

// A later part's frames, coming to its encoder, and the permits going back to its frame loop.
struct PartChannels {
    core::Receiver<DrawnFrame> frames;
    core::Sender<Permit> permits;
};

struct MuxArgs {
    const ExportSettings* settings = nullptr;  // output is the partial path
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t rate_num = 1;
    std::uint32_t rate_den = 1;
    std::int64_t frames = 1;
    ExportTiming* timing = nullptr;
    // Asked for: each later part's first frame, as export_part_starts gives them (empty: one
    // encoder), and the threads of each encoder when split.
    std::vector<std::int64_t> part_starts{};
    std::uint32_t encoder_threads = 0;
    const std::atomic<bool>* stop = nullptr;
    // Set by the writer when a part fails, and read by it: every part is then given up. The
    // writer keeps its own when none is given.
    std::atomic<bool>* halt = nullptr;
    // How the later parts' held files are opened.
    FileOpener opener = open_file;
};

struct MuxStart {
    int pixel_format = -1;
    bool split = false;  // as taken: false when one encoder writes every frame
};

// The writer: opens the output and every part's encoder and reports the video encoder's pixel
// format (or the error) on `started` before any frame is drawn; then writes the frames in index
// order with the sound interleaved, and the trailer only when all frames came. With a split,
// each later part's frames come on its own channel of `later` to its own encoder, which returns
// their permits on that part's permits; its packets are held until the parts before it are
// written.
AvResult<void> mux_stage(const MuxArgs& args, core::Receiver<DrawnFrame> drawn,
                         core::Sender<Permit> permits, core::Sender<AvResult<MuxStart>> started,
                         std::vector<PartChannels> later = {});

AvResult<void> sound_only_export(const ExportSettings& settings, const std::atomic<bool>& stop,
                                 ExportProgress& progress);

}  // namespace tavelin::media::exporting
