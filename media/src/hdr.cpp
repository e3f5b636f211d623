/*
 * Turns 16-bit planar RGB pictures into 8-bit BGRA with opaque alpha, either by plain scaling or
 * by tone mapping PQ or HLG to SDR. Tone mapping looks up linear light in a table of 65536
 * entries, moves it to Rec. 709 primaries, compresses the highlights and looks up the sRGB byte in
 * a second table. Both tables are built on first use and then kept unchanged for the life of the
 * program, so the spans handed out stay valid.
 */
#include "tavelin/media/hdr.h"

#include <tbb/parallel_for.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "parallel.h"
#include "pixel_math.h"

namespace tavelin::media {

namespace {

struct DecodeTable {
    std::vector<float> values = std::vector<float>(65536);
};

// The PQ curve, scaled so that 1.0 is 203 nits: a full signal of 10000 nits gives about 49.3.
// Close to black the difference goes below zero, and the max keeps it out of pow.
double pq_light(double e) {
    const double p = std::pow(e, 1.0 / 78.84375);
    const double num = std::max(p - 0.8359375, 0.0);
    return std::pow(num / (18.8515625 - 18.6875 * p), 1.0 / 0.1593017578125) * 10000.0 / 203.0;
}

// The inverse HLG curve, giving scene light from 0 to 1: 0.5 gives 1/12 and 1.0 gives about 1. The
// display's part of the curve depends on all three channels, so it can't be in the table and is
// applied in tone_map_hdr.
double hlg_light(double e) {
    if (e <= 0.5) return e * e / 3.0;
    return (std::exp((e - 0.5599107) / 0.17883277) + 0.28466892) / 12.0;
}

const std::vector<float>& decode_table(bool is_pq) {
    static std::once_flag once[2];
    static DecodeTable tables[2];
    const int which = is_pq ? 0 : 1;
    // Each curve has its own flag, so only the one asked for is built, and callers arriving
    // meanwhile wait until it is filled.
    std::call_once(once[which], [&] {
        float* t = tables[which].values.data();
        watch_pool_workers();
        tbb::parallel_for(0, 65536, 4096, [&](int start) {
            for (int c = start; c < start + 4096; ++c) {
                const double e = c / 65535.0;
                t[c] = static_cast<float>(is_pq ? pq_light(e) : hlg_light(e));
            }
        });
    });
    return tables[which].values;
}

// Indexed by linear light in 4096 steps, 0 for black and 4095 for 1.0. The added 0.5 is for
// rounding to the nearest byte.
const std::vector<std::uint8_t>& encode_table() {
    static const std::vector<std::uint8_t> table = [] {
        std::vector<std::uint8_t> t(4096);
        for (int i = 0; i < 4096; ++i) {
            const double v = i / 4095.0;
            const double e = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
            t[i] = detail::to_byte(e * 255.0 + 0.5);
        }
        return t;
    }();
    return table;
}

// Strides count bytes, and samples are little-endian. A position outside the plane ends the
// process rather than reading beyond it, so width and height passed to the converters must fit the
// picture.
std::uint16_t sample(const Planar16& p, int plane, std::uint32_t x, std::uint32_t y) {
    const std::size_t at = std::size_t(y) * p.strides[plane] + std::size_t(x) * 2;
    if (at + 2 > p.planes[plane].size()) std::abort();
    const std::uint8_t* b = p.planes[plane].data() + at;
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

template <class PixelFn>
std::vector<std::uint8_t> convert_rows(std::uint32_t width, std::uint32_t height, PixelFn&& fn) {
    std::vector<std::uint8_t> out(std::size_t(width) * height * 4, 0);
    const std::size_t row = std::size_t(width) * 4;
    detail::for_each_chunk(out.data(), out.size(), row,
                           [&](std::uint8_t* dst, std::size_t, std::size_t y) {
                               for (std::uint32_t x = 0; x < width; ++x, dst += 4) {
                                   fn(x, static_cast<std::uint32_t>(y), dst);
                               }
                           });
    return out;
}

}  // namespace

Rgb16 read_planar16_pixel(const Planar16& picture, std::uint32_t x, std::uint32_t y) {
    // The planes are held in the order green, blue, red.
    return {sample(picture, 2, x, y), sample(picture, 0, x, y), sample(picture, 1, x, y)};
}

std::span<const float> hdr_decode_table(bool is_pq) {
    return decode_table(is_pq);
}

std::span<const std::uint8_t> srgb_encode_table() {
    return encode_table();
}

std::vector<std::uint8_t> planar16_to_frame(const Planar16& picture, std::uint32_t width,
                                            std::uint32_t height) {
    return convert_rows(width, height, [&](std::uint32_t x, std::uint32_t y, std::uint8_t* d) {
        const Rgb16 v = read_planar16_pixel(picture, x, y);
        // 65535 is 255 x 257, so dividing by 257 maps full white exactly to 255, and the 128
        // rounds to nearest: 128 gives 0 and 129 gives 1.
        d[0] = static_cast<std::uint8_t>((v.b + 128) / 257);
        d[1] = static_cast<std::uint8_t>((v.g + 128) / 257);
        d[2] = static_cast<std::uint8_t>((v.r + 128) / 257);
        d[3] = 255;
    });
}

std::vector<std::uint8_t> tone_map_hdr(const Planar16& picture, std::uint32_t width,
                                       std::uint32_t height, bool is_pq) {
    const float* light = decode_table(is_pq).data();
    const std::uint8_t* enc = encode_table().data();
    return convert_rows(width, height, [&](std::uint32_t x, std::uint32_t y, std::uint8_t* d) {
        const Rgb16 v = read_planar16_pixel(picture, x, y);
        float R = light[v.r], G = light[v.g], B = light[v.b];
        if (!is_pq) {
            const float ys = 0.2627f * R + 0.678f * G + 0.0593f * B;
            // The HLG system gamma of 1.2 for a 1000 nit display, on the same scale as PQ with 1.0
            // at 203 nits. Scaling all three channels by one factor from their luminance keeps
            // their ratios. The floor keeps the base above zero for black.
            const float k = std::pow(std::max(ys, 0.000001f), 0.2f) * 1000.0f / 203.0f;
            R *= k;
            G *= k;
            B *= k;
        }
        // From Rec. 2020 to Rec. 709 primaries. Each row sums to about 1, so greys stay grey,
        // while strongly saturated colours can go negative and are cut to zero in encode.
        float r = 1.6605f * R - 0.5876f * G - 0.0728f * B;
        float g = -0.1246f * R + 1.1329f * G - 0.0083f * B;
        float b = -0.0182f * R - 0.1006f * G + 1.1187f * B;
        const float luma = 0.2126f * r + 0.7152f * g + 0.0722f * b;
        if (luma > 0.8f) {
            // Above 0.8 brightness bends towards 1.0 without passing it: 1.0 becomes about 0.926.
            // The curve starts with slope 1, so no step shows at the knee, and one scale for all
            // channels holds the hue.
            const float u = std::exp((luma - 0.8f) / -0.19999999f);
            const float scale = (0.8f + 0.19999999f * (1.0f - u)) / luma;
            r *= scale;
            g *= scale;
            b *= scale;
        }
        auto encode = [enc](float c) {
            // One channel can still exceed 1 when the luma doesn't, so each is clamped to keep the
            // index within 0..4095. The negated test also sends NaN to 0.
            const float clamped = !(c > 0.0f) ? 0.0f : (c > 1.0f ? 1.0f : c);
            return enc[static_cast<int>(clamped * 4095.0f + 0.5f)];
        };
        d[0] = encode(b);
        d[1] = encode(g);
        d[2] = encode(r);
        d[3] = 255;
    });
}

}  // namespace tavelin::media
