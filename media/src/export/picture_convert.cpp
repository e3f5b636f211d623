/*
 * Turns packed 32-bit pictures into 8-bit 4:2:0 frames, copies such frames between the planar and
 * interleaved chroma layouts, or wraps a picture's buffers in a new frame. The public functions
 * check format and size first, then walk the planes by their strides and hand single rows to the
 * helpers, which check nothing themselves. The converting and copying functions write into planes
 * the caller has already allocated. No state is kept between calls.
 */
#include "export/picture_convert.h"

#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace tavelin::media::exporting {

namespace {

// Weights of 2^16 for 8-bit R, G, B: luma 219/255 of Kr, Kg, Kb; chroma 224/255 of the
// colour differences.
constexpr double kKr = 0.2126, kKb = 0.0722, kKg = 1.0 - kKr - kKb;
// The cast to int truncates towards zero, so the half carries the value's sign to round to
// nearest: kYr is 11965.95 before rounding and becomes 11966.
constexpr int fixed(double v) {
    return int(v * 65536.0 + (v < 0 ? -0.5 : 0.5));
}
// The three sum to 56284, so white (255, 255, 255) comes out as luma 235 and black as 16.
constexpr int kYr = fixed(219.0 / 255 * kKr), kYg = fixed(219.0 / 255 * kKg),
              kYb = fixed(219.0 / 255 * kKb);
// The weights of each chroma row cancel to within one unit, which keeps greys at exactly 128; pure
// blue reaches U = 240.
constexpr int kUr = fixed(-224.0 / 255 * kKr / (2 * (1 - kKb))),
              kUg = fixed(-224.0 / 255 * kKg / (2 * (1 - kKb))), kUb = fixed(224.0 / 255 / 2);
constexpr int kVr = fixed(224.0 / 255 / 2), kVg = fixed(-224.0 / 255 * kKg / (2 * (1 - kKr))),
              kVb = fixed(-224.0 / 255 * kKb / (2 * (1 - kKr)));

// A packed pixel read as one little-endian word: blue in the low byte.
inline std::uint32_t word(const std::uint8_t* p) {
    std::uint32_t w;
    // memcpy because a byte pointer promises no 32-bit alignment, and a cast would break the
    // aliasing rules.
    std::memcpy(&w, p, 4);
    return w;
}

inline std::uint8_t luma(std::uint32_t p) {
    const int b = int(p & 0xff), g = int((p >> 8) & 0xff), r = int((p >> 16) & 0xff);
    // Adds the offset of 16 and a half for rounding, both scaled by 2^16, before the shift. The
    // top byte of the pixel is ignored.
    return std::uint8_t((kYr * r + kYg * g + kYb * b + (16 << 16) + (1 << 15)) >> 16);
}

// Sums of four pixels: the mean falls out of the wider shift.
inline std::uint8_t chroma(int wr, int wg, int wb, int r, int g, int b) {
    // Weights of 2^16 times a sum of four need 18 bits of shift. The 128 offset also keeps the
    // total positive, and it stays far below the int limit.
    return std::uint8_t((wr * r + wg * g + wb * b + (128 << 18) + (1 << 17)) >> 18);
}

// Plain loops over whole words, so the compiler can run them many pixels at a time.
__attribute__((target_clones("avx2", "default"), optimize("O3"))) void luma_row(
    const std::uint8_t* __restrict px, std::uint8_t* __restrict out, std::uint32_t width) {
    for (std::uint32_t x = 0; x < width; ++x) out[x] = luma(word(px + 4 * x));
}

// Each output sample covers two pixels, or 8 bytes, from each of two rows. The __restrict promise
// means the outputs must not overlap each other or the inputs.
__attribute__((target_clones("avx2", "default"), optimize("O3"))) void chroma_row(
    const std::uint8_t* __restrict top, const std::uint8_t* __restrict bottom,
    std::uint8_t* __restrict u, std::uint8_t* __restrict v, std::uint32_t pairs) {
    for (std::uint32_t x = 0; x < pairs; ++x) {
        const std::uint32_t p[4] = {word(top + 8 * x), word(top + 8 * x + 4), word(bottom + 8 * x),
                                    word(bottom + 8 * x + 4)};
        int b = 0, g = 0, r = 0;
        for (std::uint32_t q : p) {
            b += int(q & 0xff);
            g += int((q >> 8) & 0xff);
            r += int((q >> 16) & 0xff);
        }
        u[x] = chroma(kUr, kUg, kUb, r, g, b);
        v[x] = chroma(kVr, kVg, kVb, r, g, b);
    }
}

__attribute__((target_clones("avx2", "default"), optimize("O3"))) void interleave_row(
    const std::uint8_t* __restrict u, const std::uint8_t* __restrict v, std::uint8_t* __restrict uv,
    std::uint32_t pairs) {
    for (std::uint32_t x = 0; x < pairs; ++x) {
        uv[2 * x] = u[x];
        uv[2 * x + 1] = v[x];
    }
}

__attribute__((target_clones("avx2", "default"), optimize("O3"))) void split_row(
    const std::uint8_t* __restrict uv, std::uint8_t* __restrict u, std::uint8_t* __restrict v,
    std::uint32_t pairs) {
    for (std::uint32_t x = 0; x < pairs; ++x) {
        u[x] = uv[2 * x];
        v[x] = uv[2 * x + 1];
    }
}

// Copies row by row since the strides may differ; only the first `row` bytes of each line are
// written, so padding stays as it was.
void copy_plane(const std::uint8_t* src, int src_stride, std::uint8_t* dst, int dst_stride,
                std::size_t row, std::uint32_t rows) {
    for (std::uint32_t y = 0; y < rows; ++y)
        std::memcpy(dst + std::size_t(y) * dst_stride, src + std::size_t(y) * src_stride, row);
}

bool yuv420_layout(int format) {
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_NV12;
}

}  // namespace

bool copy_yuv420(const AVFrame* src, AVFrame* dst) {
    if (!yuv420_layout(src->format) || !yuv420_layout(dst->format)) return false;
    if (src->width != dst->width || src->height != dst->height || src->width <= 0 ||
        src->height <= 0)
        return false;
    const auto w = std::uint32_t(src->width), h = std::uint32_t(src->height);
    // Chroma rounds up so an odd last column or row keeps its sample: a width of 5 has 3 chroma
    // columns.
    const std::uint32_t cw = (w + 1) / 2, ch = (h + 1) / 2;
    copy_plane(src->data[0], src->linesize[0], dst->data[0], dst->linesize[0], w, h);
    const bool from_nv12 = src->format == AV_PIX_FMT_NV12, to_nv12 = dst->format == AV_PIX_FMT_NV12;
    if (from_nv12 == to_nv12) {
        // NV12 has one chroma plane with 2 * cw bytes a row, YUV420P two planes with cw bytes
        // each.
        for (int p = 1; p < (to_nv12 ? 2 : 3); ++p)
            copy_plane(src->data[p], src->linesize[p], dst->data[p], dst->linesize[p],
                       to_nv12 ? 2 * cw : cw, ch);
        return true;
    }
    for (std::uint32_t y = 0; y < ch; ++y) {
        const auto row = [y](const AVFrame* f, int p) {
            return f->data[p] + std::size_t(y) * f->linesize[p];
        };
        if (to_nv12)
            interleave_row(row(src, 1), row(src, 2), row(dst, 1), cw);
        else
            split_row(row(src, 1), row(dst, 1), row(dst, 2), cw);
    }
    return true;
}

// The caller owns the returned frame and frees it with av_frame_free. Its pixels are still the
// source's memory, so writing to them would change the source picture too. The colour tags are set
// outright, not read from `src`.
AVFrame* share_yuv420(const AVFrame* src, int format) {
    if (!yuv420_layout(format) || src->format != format || src->width <= 0 || src->height <= 0)
        return nullptr;
    AVFrame* f = av_frame_alloc();
    if (!f) return nullptr;
    f->format = format;
    f->width = src->width;
    f->height = src->height;
    f->color_range = AVCOL_RANGE_MPEG;
    f->color_primaries = AVCOL_PRI_BT709;
    f->color_trc = AVCOL_TRC_BT709;
    f->colorspace = AVCOL_SPC_BT709;
    for (int i = 0; i < AV_NUM_DATA_POINTERS; ++i) {
        f->data[i] = src->data[i];
        f->linesize[i] = src->linesize[i];
        // The new reference keeps the memory alive after `src` lets go of its own. If one fails,
        // av_frame_free drops those already taken.
        if (src->buf[i] && !(f->buf[i] = av_buffer_ref(src->buf[i]))) {
            av_frame_free(&f);
            return nullptr;
        }
    }
    return f;
}

bool bgra_to_yuv420(const std::uint8_t* bgra, std::uint32_t width, std::uint32_t height,
                    AVFrame* dst) {
    const bool nv12 = dst->format == AV_PIX_FMT_NV12;
    if (!nv12 && dst->format != AV_PIX_FMT_YUV420P) return false;
    // Odd sizes are refused because the loop takes two rows at a time and chroma_row two columns;
    // `bottom` would otherwise run past the picture.
    if (width % 2 || height % 2 || dst->width != int(width) || dst->height != int(height))
        return false;
    std::vector<std::uint8_t> u_row, v_row;
    // Scratch rows for NV12 only: chroma_row writes U and V apart, and interleave_row then merges
    // them. YUV420P gets its chroma written straight into the planes.
    if (nv12) {
        u_row.resize(width / 2);
        v_row.resize(width / 2);
    }
    for (std::uint32_t y = 0; y < height; y += 2) {
        // The source rows are tightly packed, width * 4 bytes with no padding, unlike the
        // destination's, which follow linesize.
        const std::uint8_t* top = bgra + std::size_t(y) * width * 4;
        const std::uint8_t* bottom = top + std::size_t(width) * 4;
        std::uint8_t* y0 = dst->data[0] + std::size_t(y) * dst->linesize[0];
        luma_row(top, y0, width);
        luma_row(bottom, y0 + dst->linesize[0], width);
        if (nv12) {
            chroma_row(top, bottom, u_row.data(), v_row.data(), width / 2);
            interleave_row(u_row.data(), v_row.data(),
                           dst->data[1] + std::size_t(y / 2) * dst->linesize[1], width / 2);
        } else {
            chroma_row(top, bottom, dst->data[1] + std::size_t(y / 2) * dst->linesize[1],
                       dst->data[2] + std::size_t(y / 2) * dst->linesize[2], width / 2);
        }
    }
    return true;
}

}  // namespace tavelin::media::exporting
