// The draw threads: each composes frames and converts them to the encoder's pixel format.
extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <new>
#include <optional>

#include "export/picture_convert.h"
#include "export/stages.h"
#include "plain_frame.h"
#include "tavelin/media/probe.h"

namespace tavelin::media::exporting {

namespace {

struct SwsFree {
    void operator()(SwsContext* c) const { sws_freeContext(c); }
};

bool rgb_format(AVPixelFormat f) {
    return f == AV_PIX_FMT_RGBA || f == AV_PIX_FMT_BGRA || f == AV_PIX_FMT_GBRP16LE;
}

// An encoder frame of the export's size, tagged as the encoder was opened.
detail::FramePtr output_frame(AVPixelFormat fmt, int w, int h) {
    detail::FramePtr dst(av_frame_alloc());
    if (!dst) return dst;
    dst->format = fmt;
    dst->width = w;
    dst->height = h;
    if (rgb_format(fmt)) {
        dst->color_range = AVCOL_RANGE_JPEG;
    } else {
        dst->color_range = AVCOL_RANGE_MPEG;
        dst->color_primaries = AVCOL_PRI_BT709;
        dst->color_trc = AVCOL_TRC_BT709;
        dst->colorspace = AVCOL_SPC_BT709;
    }
    if (av_frame_get_buffer(dst.get(), 32) < 0) dst.reset();
    return dst;
}

// Composes the job's layers and converts the picture into dst; an FFmpeg error or 0.
int draw_frame(const DrawArgs& a, FrameJob& job, const DrawCallback& draw, SpareCanvases& spares,
               ScalerCache& scalers, tbb::task_arena* pool, tbb::task_arena* in_place,
               SwsContext* sws, AVFrame* dst) {
    const ExportSettings& s = *a.settings;
    BgraFrame pic;
    const std::uint64_t titles_before = a.timing ? a.timing->titles_captions.load() : 0;
    const auto t0 = std::chrono::steady_clock::now();
    auto compose = [&] {
        pic = compose_layers(s.layers, job.layers, job.time, a.width, a.height, draw, spares,
                             scalers);
    };
    if (pool && in_place)
        pool->execute([&] { in_place->execute(compose); });
    else if (pool)
        pool->execute(compose);
    else
        compose();
    if (a.timing) {
        const auto ns = std::uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now() - t0)
                                          .count());
        // Other threads' titles may land in between; the split is a measure, not a ledger.
        const std::uint64_t titles = a.timing->titles_captions.load() - titles_before;
        a.timing->compose.fetch_add(ns > titles ? ns - titles : 0);
    }
    TimingSpan convert(a.timing, &ExportTiming::convert);
    int rc = 0;
    if (!bgra_to_yuv420(pic.data.data(), a.width, a.height, dst)) {
        const std::uint8_t* src[1] = {pic.data.data()};
        const int stride[1] = {int(a.width) * 4};
        rc = sws_scale(sws, src, stride, 0, int(a.height), dst->data, dst->linesize);
    }
    if (spares.size() < 2) spares.push_back(std::move(pic.data));
    return rc < 0 ? rc : 0;
}

}  // namespace

void draw_stage(const DrawArgs& a, core::Receiver<FrameJob> jobs, core::Sender<DrawnFrame> drawn,
                tbb::task_arena* pool, std::vector<core::Sender<DrawnFrame>> later) {
    lower_thread_priority();
    const ExportSettings& s = *a.settings;
    const auto fmt = static_cast<AVPixelFormat>(a.pixel_format);
    const int w = int(a.width), h = int(a.height);
    std::unique_ptr<SwsContext, SwsFree> sws(
        sws_getContext(w, h, AV_PIX_FMT_BGRA, w, h, fmt, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (sws && !rgb_format(fmt)) {
        // This swscale ignores the frames' colour tags: BT.709 and limited range are set here.
        const int* coeffs = sws_getCoefficients(SWS_CS_ITU709);
        sws_setColorspaceDetails(sws.get(), coeffs, 1, coeffs, 0, 0, 1 << 16, 1 << 16);
    }
    // The titles' share of composing is counted apart.
    DrawCallback draw = s.draw;
    if (draw && a.timing)
        draw = [&s, timing = a.timing](std::span<std::uint8_t> px, std::uint32_t pw,
                                       std::uint32_t ph, double t) {
            TimingSpan span(timing, &ExportTiming::titles_captions);
            s.draw(px, pw, ph, t);
        };
    SpareCanvases spares;
    ScalerCache scalers;
    // One slot, kept for whichever pool thread enters it: no other thread ever joins.
    std::optional<tbb::task_arena> in_place;
    if (pool && a.whole_frames) in_place.emplace(1, 1);
    while (auto job = jobs.recv()) {
        DrawnFrame out;
        out.index = job->index;
        try {
            if (!sws) throw std::bad_alloc();
            // A plain video frame goes to the encoder as it was decoded: composing and
            // converting it back would only cost time and round its samples.
            const AVFrame* plain =
                unchanged_decoded_frame(s.layers, job->layers, job->time, a.width, a.height);
            if (s.draw) plain = nullptr;
            detail::FramePtr dst;
            if (plain) {
                TimingSpan copy(a.timing, &ExportTiming::convert);
                dst.reset(share_yuv420(plain, fmt));
                if (!dst) {
                    dst = output_frame(fmt, w, h);
                    if (dst && !copy_yuv420(plain, dst.get())) plain = nullptr;
                }
            }
            if (!dst) dst = output_frame(fmt, w, h);
            if (!dst) throw std::bad_alloc();
            if (!plain)
                out.error = draw_frame(a, *job, draw, spares, scalers, pool,
                                       in_place ? &*in_place : nullptr, sws.get(), dst.get());
            dst->pts = job->index;
            if (out.error == 0) out.frame = std::move(dst);
        } catch (const std::bad_alloc&) {
            out.error = AVERROR(ENOMEM);
            out.frame.reset();
        } catch (...) {
            // A fault while drawing fails this frame, so the export ends instead of waiting.
            out.error = AVERROR_BUG;
            out.frame.reset();
        }
        // The part whose encoder takes the frame: the last one starting at or before it.
        const auto part =
            std::size_t(std::upper_bound(a.part_starts.begin(), a.part_starts.end(), out.index) -
                        a.part_starts.begin());
        if (!(part == 0 ? drawn : later[part - 1]).send(std::move(out))) return;
    }
}

}  // namespace tavelin::media::exporting
