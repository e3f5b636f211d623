/*
 * Makes the preview copies on a background worker. make_preview_copy takes requests one at a time,
 * skips those that are repeated, unneeded, too large or short of disk space, and has
 * write_preview_copy decode, shrink and encode the source as H.264. The result is written under an
 * unfinished name, renamed into place, and only then entered in the shared index. Progress goes
 * out by source: 0 to 0.99 while writing, 1 when the work has ended, and -1 when space is low.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <utility>

#include "ffmpeg_input.h"
#include "preview_copy_running.h"
#include "tavelin/media/encoder.h"
#include "tavelin/media/preview_copy.h"
#include "tavelin/media/preview_copy_hold.h"
#include "tavelin/media/probe.h"
#include "tavelin/media/video_reader.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace tavelin::media {

namespace fs = std::filesystem;

namespace {

// Closes the file before freeing the context, since avformat_free_context doesn't close it. This
// covers the early returns of write_preview_copy.
struct Output {
    AVFormatContext* ctx = nullptr;
    ~Output() {
        if (!ctx) return;
        if (ctx->pb) avio_closep(&ctx->pb);
        avformat_free_context(ctx);
    }
};

struct SwsFree {
    void operator()(SwsContext* c) const { sws_freeContext(c); }
};

// Moves every packet the encoder has ready into the file. EAGAIN means it wants another frame and
// EOF that it is drained; both count as success, so the same function serves the loop and the
// final flush.
AvResult<void> write_packets(AVFormatContext* out, AVCodecContext* enc, int stream) {
    detail::PacketPtr pkt(av_packet_alloc());
    if (!pkt) return std::unexpected(AVERROR(ENOMEM));
    for (;;) {
        const int rc = avcodec_receive_packet(enc, pkt.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return {};
        if (rc < 0) return std::unexpected(rc);
        pkt->stream_index = stream;
        // Set before rescaling, as the 1 is a tick of the encoder's time base and not of the
        // stream's.
        if (pkt->duration == 0) pkt->duration = 1;
        av_packet_rescale_ts(pkt.get(), enc->time_base, out->streams[stream]->time_base);
        if (int w = av_interleaved_write_frame(out, pkt.get()); w < 0) return std::unexpected(w);
    }
}

// 29.97 becomes 30, 0.2 becomes 1, 240 becomes 120, and a rate that isn't finite becomes 1.
// estimated_copy_bytes rounds the same way.
std::uint32_t whole_rate(double fps) {
    return static_cast<std::uint32_t>(
        std::clamp(std::round(std::isfinite(fps) ? fps : 1.0), 1.0, 120.0));
}

// The outcome of the send is dropped, so a listener that has gone away doesn't end the copy.
void send(const core::Sender<PreviewCopyProgress>& tx, const std::string& source, double p) {
    (void)tx.send({source, p});
}

struct Hold {
    std::mutex mu;
    std::function<void()> then;
};

// Never destroyed, as the workers that read it may outlive the other static objects at quit.
Hold& copy_hold() {
    static Hold* hold = new Hold;
    return *hold;
}

// The function is copied under the lock and called outside it, so a hold that blocks doesn't stop
// set_preview_copy_hold from replacing it.
void hold_part_way() {
    Hold& hold = copy_hold();
    std::function<void()> h;
    {
        std::lock_guard lock(hold.mu);
        h = hold.then;
    }
    if (h) h();
}

// Marks a copy as just used without touching its bytes.
void touch(const fs::path& p) {
    const timespec now[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
    (void)::utimensat(AT_FDCWD, p.c_str(), now, 0);
}

}  // namespace

// An empty function removes the hold.
void set_preview_copy_hold(std::function<void()> h) {
    Hold& hold = copy_hold();
    std::lock_guard lock(hold.mu);
    hold.then = std::move(h);
}

// Writes the whole copy to the given path and returns an error code on failure, leaving any
// partial file for the caller to delete. The stop flag is read once per frame and ends the work
// with AVERROR_EXIT.
AvResult<void> write_preview_copy(const fs::path& source, const fs::path& copy,
                                  const std::atomic<bool>& stop,
                                  const std::function<void(double)>& progress) {
    ffmpeg_init();
    auto info = probe_media_file(source);
    if (!info) return std::unexpected(info.error());
    const std::uint32_t fps = whole_rate(info->fps);
    auto reader = VideoReader::open(source, 1080, 1080);
    if (!reader) return std::unexpected(reader.error());
    auto first = reader->frame_at(0.0);
    if (!first) return std::unexpected(first.error());
    // Rounded down to even numbers, so 607 rows become 606 and the last row is left out. A side of
    // 1 becomes 0 and is refused below.
    const std::uint32_t width = first->width & ~1u;
    const std::uint32_t height = first->height & ~1u;
    if (width == 0 || height == 0) return std::unexpected(AVERROR_INVALIDDATA);

    std::error_code ec;
    fs::create_directories(copy.parent_path(), ec);
    Output out;
    if (int rc = avformat_alloc_output_context2(&out.ctx, nullptr, nullptr, copy.c_str()); rc < 0)
        return std::unexpected(rc);
    VideoEncoderChoice choice;
    choice.codec = VideoCodec::H264;
    choice.bit_rate = default_video_bit_rate(width, height, fps) * 2 / 3;
    // A copy must not change what the export reports as its encoder.
    choice.quiet = true;
    choice.light_decoding = true;
    auto enc = open_video_encoder(out.ctx, width, height, fps, 1, choice, 6);
    if (!enc) return std::unexpected(enc.error());
    AVCodecContext* c = enc->context();
    if (int rc = avio_open(&out.ctx->pb, copy.c_str(), AVIO_FLAG_WRITE); rc < 0)
        return std::unexpected(rc);
    if (int rc = avformat_write_header(out.ctx, nullptr); rc < 0) return std::unexpected(rc);

    const auto fmt = static_cast<AVPixelFormat>(enc->pixel_format());
    std::unique_ptr<SwsContext, SwsFree> sws(
        sws_getContext(int(width), int(height), AV_PIX_FMT_BGRA, int(width), int(height), fmt,
                       SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!sws) return std::unexpected(AVERROR(ENOMEM));
    const int* coeffs = sws_getCoefficients(SWS_CS_ITU709);
    // Full-range BGRA goes in and limited-range BT.709 comes out. The tags set on the frame below
    // must agree with this, or players would show wrong colours.
    sws_setColorspaceDetails(sws.get(), coeffs, 1, coeffs, 0, 0, 1 << 16, 1 << 16);
    detail::FramePtr dst(av_frame_alloc());
    if (!dst) return std::unexpected(AVERROR(ENOMEM));
    dst->format = fmt;
    dst->width = int(width);
    dst->height = int(height);
    dst->color_range = AVCOL_RANGE_MPEG;
    dst->color_primaries = AVCOL_PRI_BT709;
    dst->color_trc = AVCOL_TRC_BT709;
    dst->colorspace = AVCOL_SPC_BT709;
    if (int rc = av_frame_get_buffer(dst.get(), 32); rc < 0) return std::unexpected(rc);

    // Never zero, as the progress is divided by it.
    const double duration = std::max(info->duration, 0.01);
    std::int64_t previous = -1;
    std::optional<BgraFrame> pic = std::move(*first);
    while (pic) {
        if (stop.load()) return std::unexpected(AVERROR_EXIT);
        // The scaler was set up for the first frame's size and would read past the end of a
        // smaller picture.
        if (pic->width < width || pic->height < height) return std::unexpected(AVERROR_INVALIDDATA);
        // The encoder may still hold the last frame's buffers, so they mustn't be overwritten in
        // place.
        if (int rc = av_frame_make_writable(dst.get()); rc < 0) return std::unexpected(rc);
        const std::uint8_t* src[1] = {pic->data.data()};
        const int stride[1] = {int(pic->row_bytes())};
        if (int rc = sws_scale(sws.get(), src, stride, 0, int(height), dst->data, dst->linesize);
            rc < 0)
            return std::unexpected(rc);
        const double t = pic->time;
        const auto wanted = static_cast<std::int64_t>(std::llround(t * double(fps)));
        // Timestamps must rise with every frame. At 30 frames a second, pictures at 0, 0.010 and
        // 0.033 seconds want 0, 0 and 1 and are given 0, 1 and 2.
        previous = std::max<std::int64_t>(std::max<std::int64_t>(wanted, 0), previous + 1);
        dst->pts = previous;
        if (int rc = avcodec_send_frame(c, dst.get()); rc < 0) return std::unexpected(rc);
        if (auto w = write_packets(out.ctx, c, enc->stream_index()); !w) return w;
        // Held below 1, which the worker sends itself once the copy has ended.
        if (progress) progress(std::min(std::max(t / duration, 0.0), 0.99));
        auto next = reader->next_frame();
        if (!next) return std::unexpected(next.error());
        pic = std::move(*next);
    }
    // The null frame makes the encoder release its delayed packets, which must be written before
    // the trailer.
    if (int rc = avcodec_send_frame(c, nullptr); rc < 0) return std::unexpected(rc);
    if (auto w = write_packets(out.ctx, c, enc->stream_index()); !w) return w;
    if (int rc = av_write_trailer(out.ctx); rc < 0) return std::unexpected(rc);
    // Closed here so that a failed last write is reported. The pointer is cleared, so Output
    // doesn't close it again.
    if (int rc = avio_closep(&out.ctx->pb); rc < 0) return std::unexpected(rc);
    return {};
}

// Runs until the requests end or the shared stop flag is seen set.
void make_preview_copy(core::Receiver<PreviewCopyRequest> requests,
                       core::Sender<PreviewCopyProgress> progress,
                       std::shared_ptr<PreviewCopyShared> shared) {
    lower_thread_priority();
    PreviewCopySettings& settings = *shared->settings;
    while (auto request = requests.recv()) {
        if (shared->stop.load()) return;
        const std::string& source = request->source;
        {
            std::lock_guard lock(shared->requested_mu);
            // One entry per source and forced flag, so a forced request still goes through after
            // an ordinary one. The entry stays after a failure, and the same request is then
            // passed over.
            if (!shared->requested.insert({source, request->forced}).second) continue;
            // A source asked for again is no longer let go; a leftover entry would stop the new
            // copy at its first progress report.
            shared->let_go.erase(source);
        }
        const fs::path folder = settings.current_folder();
        const fs::path copy = preview_copy_path(folder, source);
        std::error_code ec;
        if (fs::is_regular_file(copy, ec)) {
            // Trimming and pruning go by modification time, so reuse makes the copy count as new.
            touch(copy);
            {
                std::unique_lock lock(shared->index_mu);
                shared->index[source] = copy.string();
            }
            send(progress, source, 1.0);
            continue;
        }
        if (!request->forced && !needs_preview_copy(source)) continue;
        if (auto info = probe_media_file(source)) {
            // Copies estimated above 2 GiB are not made, not even when forced. A source that can't
            // be probed goes on and fails in write_preview_copy.
            if (estimated_copy_bytes(info->width, info->height, info->fps, info->duration) >
                2'147'483'648.0)
                continue;
        }
        if (settings.free_space) {
            if (auto free = settings.free_space(folder); free && *free < settings.min_free) {
                // The exchange lets the low-space report out once; while the flag stays set, later
                // requests are dropped silently.
                if (!settings.low_space.exchange(true)) send(progress, source, -1.0);
                continue;
            }
        }
        fs::create_directories(folder, ec);
        send(progress, source, 0.0);
        const fs::path part = unfinished_copy_path(copy);
        AvResult<void> made;
        // Ends the copy when the program stops, or when its source is let go meanwhile.
        std::atomic<bool> stop{shared->stop.load()};
        {
            // Registered until after the rename or the removal, so pruning in another worker
            // leaves the file alone.
            RunningCopy running(part);
            bool held = false;
            // The callback is also where stopping is noticed: it sets the flag after a frame, and
            // the writer reads it before the next.
            made = write_preview_copy(source, part, stop, [&](double p) {
                {
                    std::lock_guard lock(shared->requested_mu);
                    if (shared->stop.load() || shared->let_go.contains(source)) stop.store(true);
                }
                send(progress, source, p);
                // Holds at most once per copy, at the first report above zero; a first picture at
                // time 0 doesn't trigger it.
                if (p > 0.0 && !std::exchange(held, true)) hold_part_way();
            });
            if (made) {
                // Both names are in one folder, so the finished name appears only with a complete
                // file behind it.
                fs::rename(part, copy, ec);
                if (ec) made = std::unexpected(AVERROR(ec.value()));
            }
            // Whatever went wrong, no unfinished copy is left behind.
            if (!made) fs::remove(part, ec);
        }
        if (made) {
            // The new copy is passed as the one to keep, so it survives even when it alone exceeds
            // the limit.
            trim_preview_copies(folder, copy, settings.size_limit);
            {
                std::unique_lock lock(shared->index_mu);
                shared->index[source] = copy.string();
            }
        } else if (!stop.load()) {
            std::fprintf(stderr, "preview copy of %s failed: %s\n", source.c_str(),
                         av_error_text(made.error()).c_str());
        }
        // Sent after a failure or a stop as well, so 1 means the work is over; the index tells
        // whether there is a copy.
        send(progress, source, 1.0);
    }
}

}  // namespace tavelin::media
