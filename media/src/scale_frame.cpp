/*
 * Turns decoded FFmpeg frames into packed BGRA pictures: cropped, scaled and rotated. scale_frame
 * maps the crop to the stored frame, then takes one of two roads: HDR and deep pictures without
 * alpha go through 16-bit planar RGB, the rest to BGRA in one pass, two passes or parallel bands.
 * Rotation comes last, so sizes before it are those of the unrotated frame. A ScalerSet keeps
 * contexts and frames between calls, which write into it, so two conversions can't share one at
 * once; bands borrow their contexts from a shared pool behind a mutex.
 */
#include "tavelin/media/scale_frame.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "ffmpeg_input.h"
#include "parallel.h"
#include "pixel_math.h"
#include "plain_frame.h"
#include "tavelin/media/hdr.h"
#include "tavelin/media/probe.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace tavelin::media {

ScalerSet::ScalerSet(ScalerSet&& other) noexcept
    : first(std::exchange(other.first, nullptr)),
      second(std::exchange(other.second, nullptr)),
      intermediate(std::exchange(other.intermediate, nullptr)),
      output(std::exchange(other.output, nullptr)) {}

ScalerSet& ScalerSet::operator=(ScalerSet&& other) noexcept {
    if (this != &other) {
        this->~ScalerSet();
        first = std::exchange(other.first, nullptr);
        second = std::exchange(other.second, nullptr);
        intermediate = std::exchange(other.intermediate, nullptr);
        output = std::exchange(other.output, nullptr);
    }
    return *this;
}

ScalerSet::~ScalerSet() {
    // Null is fine for both kinds of call, so an unused or moved-from set can be destroyed.
    sws_freeContext(first);
    sws_freeContext(second);
    av_frame_free(&intermediate);
    av_frame_free(&output);
    first = second = nullptr;
}

AvResult<ScalerSet> new_scaler_set() {
    // Contexts come from sws_getCachedContext on first use: an allocated but uninitialised
    // context crashes FFmpeg 5.1's scaler.
    return ScalerSet{};
}

std::pair<std::uint32_t, std::uint32_t> fit_even_size(std::uint32_t source_width,
                                                      std::uint32_t source_height,
                                                      std::uint32_t box_width,
                                                      std::uint32_t box_height, bool upscale) {
    const double a = double(box_width) / double(source_width);
    const double b = double(box_height) / double(source_height);
    // 0 / 0 is NaN: when a source side and its box side are both zero, the other side alone sets
    // the scale.
    double s = std::isnan(a) ? b : (std::isnan(b) ? a : std::min(a, b));
    if (!upscale && s > 1.0) s = 1.0;
    auto even = [s](std::uint32_t side) {
        // Halving before rounding makes the side even: 1000x333 in a 500x500 box has s = 0.5, 333
        // * 0.5 / 2 = 83.25 becomes 83, and the result is 500x166.
        const std::uint32_t half = detail::round_to_u32(side * s / 2.0);
        const std::uint64_t v = std::uint64_t(half) * 2;
        const std::uint32_t out = v > 0xffffffffu ? 0xfffffffeu : std::uint32_t(v);
        // out is even here, so this only raises 0 to 2.
        return out < 4 ? 2u : out;
    };
    return {even(source_width), even(source_height)};
}

namespace {

bool is_rgb(AVPixelFormat format) {
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    return d && (d->flags & AV_PIX_FMT_FLAG_RGB);
}

bool is_full_range(const AVFrame* f) {
    // The YUVJ formats mean full range by themselves, whatever the tag says. For other formats an
    // untagged frame counts as limited.
    switch (f->format) {
        case AV_PIX_FMT_YUVJ420P:
        case AV_PIX_FMT_YUVJ422P:
        case AV_PIX_FMT_YUVJ444P:
        case AV_PIX_FMT_YUVJ440P:
        case AV_PIX_FMT_YUVJ411P:
            return true;
        default:
            return f->color_range == AVCOL_RANGE_JPEG;
    }
}

bool is_hdr(const AVFrame* f) {
    return f->color_trc == AVCOL_TRC_SMPTE2084 || f->color_trc == AVCOL_TRC_ARIB_STD_B67;
}

// FFmpeg 5.1's scaler ignores the colour tags on frames: without this BT.709 video converts
// with BT.601 coefficients.
int sws_colorspace_of(const AVFrame* f) {
    switch (f->colorspace) {
        case AVCOL_SPC_BT709:
            return SWS_CS_ITU709;
        case AVCOL_SPC_FCC:
            return SWS_CS_FCC;
        case AVCOL_SPC_BT470BG:
        case AVCOL_SPC_SMPTE170M:
            return SWS_CS_ITU601;
        case AVCOL_SPC_SMPTE240M:
            return SWS_CS_SMPTE240M;
        case AVCOL_SPC_BT2020_NCL:
        case AVCOL_SPC_BT2020_CL:
            return SWS_CS_BT2020;
        default:
            // No usable tag: guessed by size, as HD video is normally BT.709 and smaller video
            // BT.601.
            return f->height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    }
}

// A context cached by sizes and formats, with the colours of `colours`.
SwsContext* prepare(SwsContext*& ctx, int src_w, int src_h, AVPixelFormat src_format, int dst_w,
                    int dst_h, AVPixelFormat dst_format, const AVFrame* colours) {
    // FFmpeg returns the same context when nothing changed, else frees it and makes a new one, so
    // the result must replace ctx.
    ctx = sws_getCachedContext(ctx, src_w, src_h, src_format, dst_w, dst_h, dst_format,
                               SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!ctx) return nullptr;
    // Set on each call, as a reused context may have last served a frame with other colours.
    if (!is_rgb(src_format)) {
        const int* coefficients = sws_getCoefficients(sws_colorspace_of(colours));
        const int src_range = is_full_range(colours) ? 1 : 0;
        // RGB comes out full range; YUV keeps the source's range, so the first of two passes
        // doesn't shift levels.
        const int dst_range = is_rgb(dst_format) ? 1 : src_range;
        // Brightness 0 with contrast and saturation of 1.0 in 16.16 fixed point leaves the
        // picture's look unchanged.
        sws_setColorspaceDetails(ctx, coefficients, src_range, coefficients, dst_range, 0, 1 << 16,
                                 1 << 16);
    }
    return ctx;
}

// Where a conversion writes: planes and their strides, of a given size and format.
struct Target {
    std::uint8_t* data[4] = {};
    int linesize[4] = {};
    int width = 0;
    int height = 0;
    AVPixelFormat format = AV_PIX_FMT_NONE;
};

Target target_of(AVFrame* f) {
    Target t;
    for (int i = 0; i < 4; ++i) {
        t.data[i] = f->data[i];
        t.linesize[i] = f->linesize[i];
    }
    t.width = f->width;
    t.height = f->height;
    t.format = static_cast<AVPixelFormat>(f->format);
    return t;
}

// Converts src into dst through a context cached by sizes and formats.
int convert(SwsContext*& ctx, const AVFrame* src, const Target& dst, const AVFrame* colours) {
    const auto src_format = static_cast<AVPixelFormat>(src->format);
    // `colours` is apart from src because the second of two passes reads the intermediate frame
    // with the source's tags.
    if (!prepare(ctx, src->width, src->height, src_format, dst.width, dst.height, dst.format,
                 colours)) {
        return AVERROR(ENOMEM);
    }
    const int rows =
        sws_scale(ctx, src->data, src->linesize, 0, src->height, dst.data, dst.linesize);
    // sws_scale returns the number of rows written, so 0 counts as a failure too.
    return rows > 0 ? 0 : AVERROR_EXTERNAL;
}

int convert(SwsContext*& ctx, const AVFrame* src, AVFrame* dst, const AVFrame* colours) {
    return convert(ctx, src, target_of(dst), colours);
}

constexpr int kMaxBands = 8;
constexpr int kBandRows = 64;  // fewer rows a band aren't worth a hand-over

// One context a band; sets are lent out one a conversion, as conversions run side by side.
struct BandContexts {
    SwsContext* bands[kMaxBands] = {};
    BandContexts() = default;
    BandContexts(const BandContexts&) = delete;
    BandContexts& operator=(const BandContexts&) = delete;
    ~BandContexts() {
        for (SwsContext* c : bands) sws_freeContext(c);
    }
};

class BandLoan {
public:
    // Never waits for a set to come back: with the pool empty it makes one, so the pool grows to
    // the most conversions that ran at once.
    BandLoan() {
        std::lock_guard lock(mutex());
        auto& idle = pool();
        if (idle.empty()) {
            set_ = std::make_unique<BandContexts>();
        } else {
            set_ = std::move(idle.back());
            idle.pop_back();
        }
    }
    ~BandLoan() {
        std::lock_guard lock(mutex());
        pool().push_back(std::move(set_));
    }
    BandLoan(const BandLoan&) = delete;
    BandLoan& operator=(const BandLoan&) = delete;
    BandContexts& operator*() { return *set_; }

private:
    // Never destroyed: threads let go at the program's quit may still convert.
    static std::mutex& mutex() {
        static auto* m = new std::mutex;
        return *m;
    }
    static std::vector<std::unique_ptr<BandContexts>>& pool() {
        static auto* idle = new std::vector<std::unique_ptr<BandContexts>>;
        return *idle;
    }
    std::unique_ptr<BandContexts> set_;
};

// Whether an 8-bit 4:2:0 picture converts to BGRA of its own size in bands: the scaler's
// unscaled road reads each pair of rows with its own chroma row and nothing else, so bands
// starting on even rows give the same bytes as one pass. Small pictures aren't worth it.
bool converts_in_bands(const AVFrame* src, int out_w, int out_h) {
    const auto format = static_cast<AVPixelFormat>(src->format);
    // An odd height would leave a last row without its pair. The limit is 256 rows, so
    // convert_in_bands makes at least four bands.
    return (format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P) && src->width == out_w &&
           src->height == out_h && out_h % 2 == 0 && out_h >= 4 * kBandRows;
}

// Converts src into out's BGRA plane, the bands at once. The scaler writes whole groups of
// pixels, past the end of a row whose width isn't a multiple of them: out's rows must take
// that.
int convert_in_bands(const AVFrame* src, const Target& out) {
    BandLoan loan;
    BandContexts& set = *loan;
    const auto format = static_cast<AVPixelFormat>(src->format);
    const int w = src->width;
    const int pairs = src->height / 2;
    std::atomic<int> failed{0};
    const int bands = std::clamp(src->height / kBandRows, 1, kMaxBands);
    detail::for_each_index(std::size_t(bands), [&](std::size_t i) {
        // Counted in pairs of rows so that bands start on even rows and meet without gaps: 1080
        // rows make 8 bands from 540 pairs, and band 1 runs from 67 * 2 = 134 to 135 * 2 = 270.
        const int top = pairs * int(i) / bands * 2;
        const int bottom = pairs * (int(i) + 1) / bands * 2;
        const int h = bottom - top;
        SwsContext* ctx = prepare(set.bands[i], w, h, format, w, h, AV_PIX_FMT_BGRA, src);
        if (!ctx) {
            // The other bands still run; one error is enough to fail the whole picture, and the
            // last one stored is reported.
            failed = AVERROR(ENOMEM);
            return;
        }
        // Chroma has one row for two of luma; top is even, so top / 2 is exact.
        const std::uint8_t* planes[4] = {
            src->data[0] + std::ptrdiff_t(src->linesize[0]) * top,
            src->data[1] + std::ptrdiff_t(src->linesize[1]) * (top / 2),
            src->data[2] + std::ptrdiff_t(src->linesize[2]) * (top / 2), nullptr};
        std::uint8_t* dst[4] = {out.data[0] + std::ptrdiff_t(out.linesize[0]) * top, nullptr,
                                nullptr, nullptr};
        // The context is as high as the band, so its slice starts at 0 and the pointers carry the
        // offset.
        if (sws_scale(ctx, planes, src->linesize, 0, h, dst, out.linesize) <= 0) {
            failed = AVERROR_EXTERNAL;
        }
    });
    return failed.load();
}

// Rows hold at least row_pixels pixels.
detail::FramePtr make_frame(AVPixelFormat format, int w, int h, int row_pixels) {
    detail::FramePtr f(av_frame_alloc());
    if (!f) return f;
    f->format = format;
    // The buffer is laid out for the wider picture to get longer rows, then the width is set back;
    // linesize keeps the length.
    f->width = std::max(w, row_pixels);
    f->height = h;
    if (av_frame_get_buffer(f.get(), 32) < 0) f.reset();
    if (f) f->width = w;
    return f;
}

// A kept frame of that format and size, made anew when either changed.
AVFrame* kept_frame(AVFrame*& slot, AVPixelFormat format, int w, int h, int row_pixels = 0) {
    // The row check takes four bytes a pixel, so only formats with that layout may pass
    // row_pixels; the default 0 turns it off. A reused frame still holds the last picture, and a
    // failed allocation leaves the slot null.
    if (!slot || slot->format != format || slot->width != w || slot->height != h ||
        slot->linesize[0] < row_pixels * 4) {
        av_frame_free(&slot);
        slot = make_frame(format, w, h, row_pixels).release();
    }
    return slot;
}

// Turns a rect on the picture as shown into one on the frame as stored, in fractions of its sides.
// At 90 the shown left half {0, 0, 0.5, 1} becomes {0, 0.5, 1, 1}, the stored bottom half. Angles
// other than 90, 180 and 270 leave it alone.
void map_to_coded(CropRectF& r, std::int32_t rotation) {
    const CropRectF d = r;
    switch (rotation) {
        case 90:
            r = {d.y0, 1 - d.x1, d.y1, 1 - d.x0};
            break;
        case 180:
            r = {1 - d.x1, 1 - d.y1, 1 - d.x0, 1 - d.y0};
            break;
        case 270:
            r = {1 - d.y1, d.x0, 1 - d.y0, d.x1};
            break;
        default:
            break;
    }
}

}  // namespace

bool converts_as_bt709_video(const AVFrame* frame) {
    if (!frame) return false;
    const auto format = static_cast<AVPixelFormat>(frame->format);
    if (format != AV_PIX_FMT_YUV420P && format != AV_PIX_FMT_NV12) return false;
    // An untagged frame can pass when it has 720 rows or more, by the fallback in
    // sws_colorspace_of.
    return !is_hdr(frame) && !is_full_range(frame) && sws_colorspace_of(frame) == SWS_CS_ITU709;
}

// rect, width and height describe the picture after rotation, and a size of 0 becomes 1.
AvResult<BgraFrame> scale_frame(const AVFrame* frame, std::int32_t rotation, const CropRectF& rect,
                                std::uint32_t width, std::uint32_t height, double time,
                                ScalerSet& scalers, bool two_step) {
    CropRectF r{detail::unit(rect.x0), detail::unit(rect.y0), detail::unit(rect.x1),
                detail::unit(rect.y1)};
    map_to_coded(r, rotation);
    const bool sideways = rotation % 180 == 90;
    // A 1080x1920 picture at 90 is converted as 1920x1080 and turned at the end.
    const int out_w = static_cast<int>(std::max<std::uint32_t>(sideways ? height : width, 1));
    const int out_h = static_cast<int>(std::max<std::uint32_t>(sideways ? width : height, 1));

    detail::FramePtr source(av_frame_alloc());
    // A second reference to the same pixels: cropping moves its pointers and leaves the caller's
    // frame alone.
    if (!source || av_frame_ref(source.get(), frame) < 0) return std::unexpected(AVERROR(ENOMEM));
    if (!(r == CropRectF{})) {
        const std::uint32_t W = static_cast<std::uint32_t>(frame->width);
        const std::uint32_t H = static_cast<std::uint32_t>(frame->height);
        // At least one pixel is kept each way. With W = 1920, x0 = 0.25 and x1 = 0.75 give left
        // 480 and right 1440, so crop_right is 480.
        const std::uint32_t left = std::min(detail::saturate_u32(r.x0 * W), W - 1);
        const std::uint32_t top = std::min(detail::saturate_u32(r.y0 * H), H - 1);
        const std::uint32_t right = std::clamp(detail::round_to_u32(r.x1 * W), left + 1, W);
        const std::uint32_t bottom = std::clamp(detail::round_to_u32(r.y1 * H), top + 1, H);
        source->crop_left = left;
        source->crop_top = top;
        source->crop_right = W - right;
        source->crop_bottom = H - bottom;
        // Without the flag FFmpeg may round the left crop to keep pointers aligned.
        if (av_frame_apply_cropping(source.get(), AV_FRAME_CROP_UNALIGNED) < 0) {
            return std::unexpected(AVERROR_INVALIDDATA);
        }
    }

    const auto format = static_cast<AVPixelFormat>(source->format);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    const bool deep = desc && desc->comp[0].depth > 8;
    const bool hdr = is_hdr(source.get());
    // A deep picture with alpha (ProRes 4444) takes the 8-bit road, which keeps its alpha.
    const bool keeps_alpha = desc && (desc->flags & AV_PIX_FMT_FLAG_ALPHA) && !hdr;

    std::vector<std::uint8_t> packed;
    // HDR goes here even with alpha, since tone mapping needs the 16-bit planes.
    if ((deep || hdr) && !keeps_alpha) {
        AVFrame* out = kept_frame(scalers.output, AV_PIX_FMT_GBRP16LE, out_w, out_h);
        if (!out) return std::unexpected(AVERROR(ENOMEM));
        out->color_range = AVCOL_RANGE_JPEG;
        if (hdr) {
            out->colorspace = AVCOL_SPC_RGB;
            out->color_primaries = AVCOL_PRI_BT2020;
            out->color_trc = source->color_trc;
        }
        if (int err = convert(scalers.first, source.get(), out, source.get()); err < 0) {
            return std::unexpected(err);
        }
        Planar16 planes;
        for (int p = 0; p < 3; ++p) {
            // Views into the kept frame, padding included, so they hold only until the next use of
            // scalers.
            planes.planes[p] = {out->data[p], std::size_t(out->linesize[p]) * out_h};
            planes.strides[p] = std::size_t(out->linesize[p]);
        }
        packed = hdr ? tone_map_hdr(planes, out_w, out_h, source->color_trc == AVCOL_TRC_SMPTE2084)
                     : planar16_to_frame(planes, out_w, out_h);
    } else {
        const bool subsampled = format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P ||
                                format == AV_PIX_FMT_NV12;
        // The first pass scales within the source's format and the second only converts it to
        // BGRA; at equal size one pass does.
        const bool two_passes =
            two_step && subsampled && (source->width != out_w || source->height != out_h);
        const std::size_t row = std::size_t(out_w) * 4;
        // The scaler writes groups of up to 16 pixels: rows of a multiple of that take its
        // output as they are, without a padded picture to copy from.
        const bool straight = !two_passes && out_w % 16 == 0;
        Target target;
        if (straight) {
            packed.resize(row * out_h);
            // packed must not be resized until the conversion is done, as target points into it.
            target.data[0] = packed.data();
            target.linesize[0] = static_cast<int>(row);
            target.width = out_w;
            target.height = out_h;
            target.format = AV_PIX_FMT_BGRA;
        } else {
            // Rows of whole groups: a group spilling into the next row would land on a row a
            // band beside it may already have written.
            AVFrame* out =
                kept_frame(scalers.output, AV_PIX_FMT_BGRA, out_w, out_h, (out_w + 15) / 16 * 16);
            if (!out) return std::unexpected(AVERROR(ENOMEM));
            target = target_of(out);
        }
        int err = 0;
        if (two_passes) {
            AVFrame*& mid = scalers.intermediate;
            if (!kept_frame(mid, format, out_w, out_h)) return std::unexpected(AVERROR(ENOMEM));
            mid->color_range = source->color_range;
            mid->color_primaries = source->color_primaries;
            mid->color_trc = source->color_trc;
            mid->colorspace = source->colorspace;
            err = convert(scalers.first, source.get(), mid, source.get());
            if (err == 0) err = convert(scalers.second, mid, target, source.get());
        } else if (!two_step && converts_in_bands(source.get(), out_w, out_h)) {
            err = convert_in_bands(source.get(), target);
        } else {
            err = convert(scalers.first, source.get(), target, source.get());
        }
        if (err < 0) return std::unexpected(err);
        // With out_w = 1000 the kept frame's rows hold 1008 pixels or more; only the first 4000
        // bytes of each are copied.
        if (!straight) {
            packed.resize(row * out_h);
            for (int y = 0; y < out_h; ++y) {
                std::memcpy(packed.data() + row * y,
                            target.data[0] + std::size_t(target.linesize[0]) * y, row);
            }
        }
    }
    BgraFrame picture;
    picture.data = std::move(packed);
    picture.width = static_cast<std::uint32_t>(out_w);
    picture.height = static_cast<std::uint32_t>(out_h);
    picture.time = time;
    return rotate_picture(std::move(picture), rotation);
}

}  // namespace tavelin::media
