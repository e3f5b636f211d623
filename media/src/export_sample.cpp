/*
 * Encodes stretches of an export's timeline and keeps only the time and size of each packet.
 * sample_video_packets gives every stretch a thread running sample_stretch, which is a small
 * export of its own: a frame loop hands jobs to draw threads, and count_packets encodes the drawn
 * frames and returns a permit for each. The threads of a stretch end when the channel ends they
 * depend on are dropped, so the order of resets and joins matters. A count of running calls lets
 * wait_for_size_samples wait until they are over.
 */
#include "tavelin/media/export_sample.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <tbb/task_arena.h>

#include "export/stages.h"
#include "tavelin/core/thread.h"
#include "tavelin/media/picture_memory.h"
#include "tavelin/media/probe.h"

namespace tavelin::media {

namespace {

using namespace exporting;

// avformat_free_context closes no output file, and sample_stretch opens none.
struct FormatFree {
    void operator()(AVFormatContext* c) const { avformat_free_context(c); }
};

// Encodes the drawn frames in index order and notes the packets; AVERROR_EXIT when stopped
// or when frames are missing. A stop is not held up by the frames already drawn: the real
// export it usually makes way for needs the memory.
AvResult<SampledPackets> count_packets(AVCodecContext* enc, std::int64_t frames,
                                       core::Receiver<DrawnFrame>& drawn,
                                       const core::Sender<Permit>& permits,
                                       const std::atomic<bool>& stop) {
    detail::PacketPtr pkt(av_packet_alloc());
    if (!pkt) return std::unexpected(AVERROR(ENOMEM));
    const double tb = av_q2d(enc->time_base);
    SampledPackets out;
    out.reserve(std::size_t(std::max<std::int64_t>(frames, 0)));
    // An encoder may hold frames back, so one frame sent can yield no packet or several; this
    // takes whatever is ready.
    auto take = [&] {
        while (avcodec_receive_packet(enc, pkt.get()) >= 0) {
            // Packets without a presentation time fall back on the decoding time, and those with
            // neither are left out. With a time base of 1/30, a timestamp of 45 is noted as 1.5 s.
            const std::int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
            if (ts != AV_NOPTS_VALUE) out.emplace_back(double(ts) * tb, pkt->size);
            av_packet_unref(pkt.get());
        }
    };
    // Draw threads finish in any order: if frame 1 comes before frame 0 it waits here, and the
    // arrival of frame 0 then releases both.
    FrameOrder order(0);
    while (auto d = drawn.recv()) {
        if (stop.load()) return std::unexpected(AVERROR_EXIT);
        if (d->error != 0) return std::unexpected(d->error);
        order.put(d->index, std::move(d->frame));
        while (auto f = order.take()) {
            if (int rc = avcodec_send_frame(enc, f->get()); rc < 0) return std::unexpected(rc);
            take();
            // Returned only once the frame has gone to the encoder, so frames still waiting for an
            // earlier one keep their permits.
            permits.send(Permit{});
        }
    }
    // The channel has closed, and next() equals the number of frames encoded: 88 of 90 means that
    // two never came, and a partial sample is not handed out.
    if (order.next() < frames) return std::unexpected(AVERROR_EXIT);
    // A null frame tells the encoder that no more will come, so the take() below gets the packets
    // it was still holding.
    if (int rc = avcodec_send_frame(enc, nullptr); rc < 0) return std::unexpected(rc);
    take();
    return out;
}

AvResult<SampledPackets> sample_stretch(const ExportSettings& s, const std::atomic<bool>& stop,
                                        std::uint32_t draw_count) {
    lower_thread_priority();
    // Clears the lowest bit, so an odd size is rounded down to an even one: 1081 becomes 1080.
    const std::uint32_t width = s.width & ~1u, height = s.height & ~1u;
    const std::uint32_t num = std::max(1u, s.rate_num), den = std::max(1u, s.rate_den);
    const std::int64_t frames = export_frame_count(s.duration, num, den);

    // The container only decides how the encoder puts out its headers.
    AVFormatContext* raw = nullptr;
    if (int rc = avformat_alloc_output_context2(&raw, nullptr, nullptr, s.output.c_str());
        rc < 0 || !raw)
        return std::unexpected(rc < 0 ? rc : AVERROR_UNKNOWN);
    // Declared before the encoder, so it is freed after it.
    std::unique_ptr<AVFormatContext, FormatFree> container(raw);
    const std::uint32_t gop = export_keyframe_interval(num, den);
    auto video = open_video_encoder(raw, width, height, num, den, s.video, gop);
    if (!video) return std::unexpected(video.error());

    const std::uint32_t permit_count = export_permits(draw_count);
    auto [jobs_tx, jobs_rx] = core::make_channel<FrameJob>();
    auto [drawn_tx, drawn_rx] = core::make_channel<DrawnFrame>();
    auto [permits_tx, permits_rx] = core::make_channel<Permit>(permit_count);
    // The channel has room for exactly these, so filling it before anyone receives doesn't block.
    for (std::uint32_t i = 0; i < permit_count; ++i) permits_tx.send(Permit{});

    DrawArgs draw{&s, width, height, video->pixel_format(), nullptr};
    std::vector<std::thread> drawers;
    bool started = true;
    // The draw threads borrow `draw` from this stack frame, so every path below has to join them
    // before returning. After one failed start no more are tried.
    for (std::uint32_t i = 0; i < draw_count && started; ++i) {
        auto t = core::start_thread("sample-draw-" + std::to_string(i),
                                    [&draw, rx = jobs_rx, tx = drawn_tx]() mutable {
                                        // The compositor's loops run on this thread alone: a
                                        // pool's idle threads would spin beside the encoders.
                                        tbb::task_arena own(1, 1);
                                        draw_stage(draw, std::move(rx), std::move(tx), &own);
                                    });
        if (t)
            drawers.push_back(std::move(*t));
        else
            started = false;
    }
    // The draw threads hold their own copies; with this one kept, the receive loop in
    // count_packets would never see the channel close.
    drawn_tx.reset();

    const FrameLoopArgs args{.layers = &s.layers,
                             .start = s.start,
                             .width = width,
                             .height = height,
                             .fps = double(num) / double(den),
                             .frames = frames,
                             .depth = std::int64_t(draw_count) + 2,
                             .stop = &stop};
    std::optional<AvResult<void>> loop_result;
    std::optional<std::thread> loop;
    if (started) {
        auto t = core::start_thread(
            "sample-frames", [&, tx = std::move(jobs_tx), rx = std::move(permits_rx)]() mutable {
                lower_thread_priority();
                loop_result = export_frame_loop(args, tx, rx);
            });
        if (t) loop.emplace(std::move(*t));
    }
    // Drops this function's remaining ends. If the loop never started, this closes the jobs, and
    // the draw threads already running can finish.
    jobs_tx.reset();
    jobs_rx.reset();
    permits_rx.reset();
    // Stands when a draw thread or the loop could not be started, as nothing is then counted.
    AvResult<SampledPackets> counted = std::unexpected(AVERROR_BUG);
    if (loop) counted = count_packets(video->context(), frames, drawn_rx, permits_tx, stop);
    // The loop and the draw threads end once nobody takes their frames.
    drawn_rx.reset();
    // Has to come before the join: a loop waiting for a permit would otherwise wait on.
    permits_tx.reset();
    if (loop) loop->join();
    for (auto& t : drawers) t.join();
    // The loop's own error comes first, since count_packets sees a failed loop merely as missing
    // frames and answers AVERROR_EXIT.
    if (loop_result && !*loop_result) return std::unexpected(loop_result->error());
    return counted;
}

// Samples under way, which an export waits for once it has stopped them.
std::mutex g_samples_mu;
std::condition_variable g_samples_done;
// Counts calls of sample_video_packets, not stretches; guarded by g_samples_mu.
int g_samples_running = 0;

struct RunningSample {
    RunningSample() {
        std::lock_guard lock(g_samples_mu);
        ++g_samples_running;
    }
    ~RunningSample() {
        {
            std::lock_guard lock(g_samples_mu);
            --g_samples_running;
        }
        g_samples_done.notify_all();
    }
    RunningSample(const RunningSample&) = delete;
    RunningSample& operator=(const RunningSample&) = delete;
};

std::uint32_t processors() {
    // The standard allows 0 here when the number is unknown; 4 is then assumed.
    const unsigned p = std::thread::hardware_concurrency();
    return p ? p : 4;
}

}  // namespace

// Gives up after `most` without telling the caller whether samples are still running.
void wait_for_size_samples(std::chrono::milliseconds most) {
    std::unique_lock lock(g_samples_mu);
    g_samples_done.wait_for(lock, most, [] { return g_samples_running == 0; });
}

AvResult<std::vector<SampledPackets>> sample_video_packets(const ExportSettings& settings,
                                                           std::span<const SampleStretch> stretches,
                                                           const std::atomic<bool>& stop) {
    ffmpeg_init();
    if (stretches.empty()) return std::vector<SampledPackets>{};
    // Counted before the stop flag is read: a caller that sets the flag and then finds the count
    // at zero knows that a later call will see the flag. Being declared ahead of the buffers and
    // threads, it is also destroyed after them.
    const RunningSample running;
    // Stopped before it began: an export has started and needs the memory.
    if (stop.load()) return std::unexpected(AVERROR_EXIT);
    const std::uint32_t n = std::uint32_t(stretches.size());
    // Between them the stretches draw with as many threads as one export.
    const std::uint32_t draw_count = std::max(1u, export_draw_threads(processors()) / n);

    std::vector<ExportSettings> each(n, settings);
    // Sized up front and never grown, so each thread can write its own slot without a lock; the
    // joins below make the results visible here.
    std::vector<std::optional<AvResult<SampledPackets>>> results(n);
    std::vector<std::thread> threads;
    for (std::uint32_t i = 0; i < n; ++i) {
        each[i].start = stretches[i].start;
        each[i].duration = stretches[i].duration;
        auto t = core::start_thread("sample-" + std::to_string(i), [&, i] {
            // An exception leaving a thread's function would end the whole program, so it becomes
            // an error of this stretch.
            try {
                results[i] = sample_stretch(each[i], stop, draw_count);
            } catch (...) {
                results[i] = std::unexpected(AVERROR_BUG);
            }
        });
        // The stretches already started run to their end, and the slots left empty turn into
        // AVERROR_BUG below.
        if (!t) break;
        threads.push_back(std::move(*t));
    }
    for (auto& t : threads) t.join();
    release_picture_memory();
    std::vector<SampledPackets> out;
    out.reserve(n);
    // Results keep the order of `stretches`. One failure fails the whole call, and the earliest
    // failed stretch decides the error.
    for (auto& r : results) {
        if (!r) return std::unexpected(AVERROR_BUG);
        if (!*r) return std::unexpected(r->error());
        out.push_back(std::move(**r));
    }
    return out;
}

}  // namespace tavelin::media
