// The look renderer: a neutral look returns at once, a log profile is one byte table, a
// byte-wise look three tables, and everything else the kernel on blocks of 16 pixels.
#include "tavelin/media/look.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "look_film.h"
#include "look_kernel.h"
#include "parallel.h"
#include "pixel_math.h"
#include "plain_frame.h"

namespace tavelin::media {
namespace {

// Chunks are cut at whole rows, and look_kernel multiplies a chunk's index by this to find its
// first row.
constexpr std::uint32_t kRowsPerChunk = 16;
// Must stay a multiple of 8, because the vignette step reads and writes eight lanes at a time.
constexpr std::size_t kBlock = 16;

using detail::unit;

// For a value already in 0..1: its byte, as a whole number the vector units can convert to.
std::int32_t unit_int_of_clamped(float v) {
    // A negative value would set bits beyond its own byte and spoil the other channels when
    // look_row joins them into one word, so look_block has to end with a clamp.
    return static_cast<std::int32_t>(std::min(v * 255.0f + 0.5f, 255.0f));
}

std::uint8_t unit_byte(float v) {
    return detail::to_byte(v * 255.0f + 0.5f);
}

// The test for a width above 0 also protects the division by the row size in look_kernel. A height
// of 0 passes and leaves nothing to do.
bool frame_ok(const BgraFrame& frame) {
    return frame.width > 0 && frame.data.size() >= std::size_t(frame.width) * frame.height * 4;
}

// Everything but the log profile at rest.
bool rest_is_neutral(const core::Look& l) {
    // A film look counts as a change even at strength 0; such a look goes on to the kernel, which
    // then leaves the film step out.
    return l.split == 0.0f && l.exposure == 0.0f && l.brightness == 0.0f && l.contrast == 0.0f &&
           l.highlights == 0.0f && l.shadows == 0.0f && l.saturation == 0.0f &&
           l.temperature == 0.0f && l.tint == 0.0f && l.fade == 0.0f && l.vignette == 0.0f &&
           !l.film_look;
}

// True when each output byte depends on nothing but the input byte of the same channel. Split,
// film, highlights, shadows and saturation need the pixel's luma, and a vignette needs its
// position, so any of them rules the tables out.
bool is_byte_wise(const core::Look& l) {
    return l.split == 0.0f && !l.film_look && l.highlights == 0.0f && l.shadows == 0.0f &&
           l.saturation == 0.0f && !(l.vignette > 0.0f);
}

// Maps a byte straight to a level: byte * gain + offset, with the division by 255 already in the
// gain.
struct Tone {
    float gain;
    float offset;
};

Tone tone_of(const core::Look& l) {
    const float c = l.fade / 4.0f;
    const float gain = std::exp2(1.5f * l.exposure) * (1.0f + l.contrast) * (1.0f - c) / 255.0f;
    const float offset =
        ((0.2f * l.brightness - 0.5f) * (1.0f + l.contrast) + 0.5f) * (1.0f - c) + c;
    return {gain, offset};
}

// Has to give the kernel's bytes for the same look, so the factors 0.12 and 0.08 and the order of
// the steps must change in both places together. With tint 0.5 and the rest neutral, green 128
// becomes 0.502 - 0.04 = 0.462, byte 118.
void table_path(BgraFrame& frame, const core::Look& l) {
    const Tone tone = tone_of(l);
    ByteTable red{}, green{}, blue{};
    for (int j = 0; j < 256; ++j) {
        // Clamped before the colour shift, as look_row does: a level of 1.1 has to count as 1
        // before temperature or tint moves it.
        const float p = unit(float(j) * tone.gain + tone.offset);
        red[j] = unit_byte(unit(p + 0.12f * l.temperature));
        green[j] = unit_byte(unit(p - 0.08f * l.tint));
        blue[j] = unit_byte(unit(p - 0.12f * l.temperature));
    }
    apply_channel_tables(frame, blue, green, red);
}

// What stays the same for every pixel of a call, worked out once by look_kernel and only read by
// the rows. column_terms points into a vector owned by that call.
struct KernelValues {
    Tone tone;
    float temperature, tint, shadows, highlights, split;
    float saturation;  // 1 + saturation
    bool balance, film;
    core::FilmLookPreset preset;
    float film_strength;
    float vignette;
    const float* column_terms;
    std::uint32_t y0;
    float full_height;
};

// Always a whole block: a fixed trip count lets the compiler run the loops four pixels at a
// time. Lanes past the row's end hold zeros and are never written back.
inline __attribute__((always_inline)) void look_block(float* R, float* G, float* B,
                                                      const KernelValues& k, float row_term,
                                                      const float* __restrict cols) {
    constexpr std::size_t n = kBlock;
    // The steps run in a fixed order, and each takes its luma from the result of the one before,
    // so swapping two of them changes the picture. Values may leave 0..1 between steps.
    if (k.balance) {
        for (std::size_t j = 0; j < n; ++j) {
            const float y = 0.2126f * R[j] + 0.7152f * G[j] + 0.0722f * B[j];
            const float inv = 1.0f - y;
            // The squares keep each setting to its own end of the scale: at y = 0.2 shadows weigh
            // 0.64 and highlights 0.04.
            const float lift = k.shadows * (inv * inv) + k.highlights * (y * y);
            R[j] += lift + k.temperature;
            G[j] += lift - k.tint;
            B[j] += lift - k.temperature;
        }
    }
    if (k.split != 0.0f) {
        for (std::size_t j = 0; j < n; ++j) {
            const float y = 0.2126f * R[j] + 0.7152f * G[j] + 0.0722f * B[j];
            const float inv = 1.0f - y;
            const float a = k.split * (inv * inv);
            const float h = k.split * (y * y);
            // A positive split warms the bright end and cools the dark one: at 1, white gets +0.09
            // red and -0.08 blue, black -0.07 red and +0.06 blue. A negative split turns both
            // around.
            R[j] += 0.09f * h - 0.07f * a;
            G[j] += 0.03f * h + 0.015f * a;
            B[j] += 0.06f * a - 0.08f * h;
        }
    }
    if (k.film) film::emulate_block<n>(R, G, B, k.preset, k.film_strength);
    if (k.saturation != 1.0f) {
        for (std::size_t j = 0; j < n; ++j) {
            const float y = 0.2126f * R[j] + 0.7152f * G[j] + 0.0722f * B[j];
            // Scales the distance from luma. The three weights sum to 1, so luma itself stays; a
            // factor of 0 gives grey.
            R[j] = y + (R[j] - y) * k.saturation;
            G[j] = y + (G[j] - y) * k.saturation;
            B[j] = y + (B[j] - y) * k.saturation;
        }
    }
    if (k.vignette > 0.0f) {
        float m[n];
        const float depth = 0.7f * k.vignette;
        // Written on eight lanes: the compiler keeps this clamp a branch otherwise. The
        // squares' sum is never below 0, so only the top needs the clamp.
        using Lanes = float __attribute__((vector_size(32)));
        for (std::size_t j = 0; j < n; j += 8) {
            Lanes v;
            std::memcpy(&v, cols + j, sizeof v);
            // The squared distances reach 0.25 + 0.25 in a corner, so doubling them gives 1 there
            // and 0.5 at the middle of an edge. At full vignette the corner keeps 0.3 of its light
            // and that edge 0.65.
            v = 2.0f * (v + row_term);
            const Lanes one = {1, 1, 1, 1, 1, 1, 1, 1};
            v = one < v ? one : v;
            const Lanes out = 1.0f - depth * v;
            std::memcpy(m + j, &out, sizeof out);
        }
        for (std::size_t j = 0; j < n; ++j) {
            R[j] = unit(R[j] * m[j]);
            G[j] = unit(G[j] * m[j]);
            B[j] = unit(B[j] * m[j]);
        }
    } else {
        for (std::size_t j = 0; j < n; ++j) {
            R[j] = unit(R[j]);
            G[j] = unit(G[j]);
            B[j] = unit(B[j]);
        }
    }
}

// Built twice, so the blocks run eight lanes wide where the processor has them; without FMA,
// so both builds round alike.
__attribute__((target_clones("avx2", "default"), optimize("O3"))) void look_row(
    std::uint8_t* row, std::uint32_t width, std::uint32_t y, const KernelValues& k) {
    // Measured in the full picture, so a region drawn on its own gets the same vignette as it
    // would inside the whole. The sum is taken in 64 bits so that it cannot wrap.
    const float dy = float(std::uint64_t(k.y0) + y) / k.full_height - 0.5f;
    const float row_term = dy * dy;
    float R[kBlock], G[kBlock], B[kBlock];
    // Each block goes through a copy of whole length, so every loop has a fixed trip count;
    // lanes past the row's end are never copied back. The pixels are handled as whole words:
    // taken apart and put together with shifts, which run on every lane at once, where byte
    // by byte the compiler moves one lane at a time.
    static_assert(std::endian::native == std::endian::little, "blue is the word's low byte");
    std::uint32_t px[kBlock];
    for (std::uint32_t x = 0; x < width; x += kBlock) {
        // Below 16 only in a row's last block: a width of 40 makes blocks of 16, 16 and 8.
        const std::size_t n = std::min<std::size_t>(kBlock, width - x);
        std::uint8_t* p = row + std::size_t(x) * 4;
        if (n == kBlock) {
            std::memcpy(px, p, sizeof px);
        } else {
            std::memset(px, 0, sizeof px);
            std::memcpy(px, p, n * 4);
        }
        for (std::size_t j = 0; j < kBlock; ++j) {
            B[j] = unit(float(std::int32_t(px[j] & 0xffu)) * k.tone.gain + k.tone.offset);
            G[j] = unit(float(std::int32_t((px[j] >> 8) & 0xffu)) * k.tone.gain + k.tone.offset);
            R[j] = unit(float(std::int32_t((px[j] >> 16) & 0xffu)) * k.tone.gain + k.tone.offset);
        }
        look_block(R, G, B, k, row_term, k.column_terms + x);
        // The mask carries the pixel's alpha byte over unchanged.
        for (std::size_t j = 0; j < kBlock; ++j)
            px[j] = (px[j] & 0xff000000u) | std::uint32_t(unit_int_of_clamped(B[j])) |
                    std::uint32_t(unit_int_of_clamped(G[j])) << 8 |
                    std::uint32_t(unit_int_of_clamped(R[j])) << 16;
        if (n == kBlock)
            std::memcpy(p, px, sizeof px);
        else
            std::memcpy(p, px, n * 4);
    }
}

}  // namespace

float log_to_display(core::LogProfile profile, float x) {
    float l = 0.0f;
    switch (profile) {
        case core::LogProfile::AppleLog:
            if (x >= 0.20855926f)
                l = std::exp2((x - 0.69336945f) / 0.08550479f) - 0.00964052f;
            else if (x > 0.0f)
                l = std::sqrt(std::max(x / 47.287113f, 0.0f)) - 0.05641088f;
            break;
        case core::LogProfile::SonySLog3: {
            const float v = 1023.0f * x;
            if (v >= 171.2103f)
                l = std::pow(10.0f, (v - 420.0f) / 261.5f) * 0.19f - 0.01f;
            else
                l = (v - 95.0f) * 0.01125f / 76.2103f;
            break;
        }
        case core::LogProfile::CanonCLog3:
            if (x < 0.04076162f)
                l = (std::pow(10.0f, (0.07623209f - x) / 0.4288991f) - 1.0f) / -14.98325f;
            else if (x <= 0.1053571f)
                l = (x - 0.07305936f) / 2.3069816f;
            else
                l = (std::pow(10.0f, (x - 0.06988663f) / 0.4288991f) - 1.0f) / 14.98325f;
            break;
    }
    // The negated test also turns a result that is not a number into black.
    if (!(l > 0.0f)) l = 0.0f;
    if (l > 1.0f) l = 1.0f + 0.5f * (l - 1.0f) / ((l - 1.0f) + 0.5f);
    // The straight part near black and the power curve meet at l = 0.018, at about 0.081.
    const float e = l < 0.018f ? 4.5f * l : 1.099f * std::pow(l, 0.45f) - 0.099f;
    return unit(e);
}

void apply_channel_table(BgraFrame& frame, const ByteTable& table) {
    apply_channel_tables(frame, table, table, table);
}

// Alpha is left alone. A frame with too little data is processed as far as it goes. The chunk size
// has to be a multiple of 4, or a chunk would begin inside a pixel and the tables would meet the
// wrong channels.
void apply_channel_tables(BgraFrame& frame, const ByteTable& blue, const ByteTable& green,
                          const ByteTable& red) {
    const std::size_t len =
        std::min(frame.data.size(), std::size_t(frame.width) * frame.height * 4);
    detail::for_each_chunk(frame.data.data(), len, detail::kColourChunk,
                           [&](std::uint8_t* p, std::size_t n, std::size_t) {
                               for (std::size_t i = 0; i + 4 <= n; i += 4) {
                                   p[i] = blue[p[i]];
                                   p[i + 1] = green[p[i + 1]];
                                   p[i + 2] = red[p[i + 2]];
                               }
                           });
}

namespace detail {

void look_kernel(BgraFrame& frame, const core::Look& look, std::uint32_t x0, std::uint32_t y0,
                 std::uint32_t full_width, std::uint32_t full_height) {
    if (!frame_ok(frame)) return;
    // At least 1, so that an empty full size does not divide by zero; the height is treated alike
    // below.
    const float fw = float(std::max<std::uint32_t>(full_width, 1));
    // Padded to whole blocks for the last block of a row.
    std::vector<float> columns((frame.width + kBlock - 1) / kBlock * kBlock, 0.0f);
    // The horizontal half of the vignette distance is the same in every row, so it is computed
    // once here and look_row adds only its own vertical term.
    for (std::uint32_t x = 0; x < frame.width; ++x) {
        const float dx = float(std::uint64_t(x0) + x) / fw - 0.5f;
        columns[x] = dx * dx;
    }
    KernelValues k{};
    k.tone = tone_of(look);
    k.temperature = 0.12f * look.temperature;
    k.tint = 0.08f * look.tint;
    k.shadows = 0.3f * look.shadows;
    k.highlights = 0.3f * look.highlights;
    k.split = look.split;
    k.saturation = 1.0f + look.saturation;
    k.balance = look.highlights != 0.0f || look.shadows != 0.0f || look.temperature != 0.0f ||
                look.tint != 0.0f;
    k.film = look.film_look.has_value() && look.film_strength > 0.0f;
    // The fallback preset only fills the field: without a film look k.film is false and the preset
    // is not read.
    k.preset = look.film_look.value_or(core::FilmLookPreset::WarmPrint);
    // Above 1 the film step's mix would overshoot the film colour, away from the input.
    k.film_strength = std::min(look.film_strength, 1.0f);
    k.vignette = look.vignette;
    k.column_terms = columns.data();
    k.y0 = y0;
    k.full_height = float(std::max<std::uint32_t>(full_height, 1));

    const std::uint32_t width = frame.width;
    const std::size_t row_bytes = frame.row_bytes();
    const std::size_t len = row_bytes * frame.height;
    for_each_chunk(frame.data.data(), len, row_bytes * kRowsPerChunk,
                   [&](std::uint8_t* p, std::size_t n, std::size_t index) {
                       const std::uint32_t first = std::uint32_t(index * kRowsPerChunk);
                       const std::size_t rows = n / row_bytes;
                       for (std::size_t r = 0; r < rows; ++r)
                           look_row(p + r * row_bytes, width, first + std::uint32_t(r), k);
                   });
}

}  // namespace detail

// x0 and y0 place the frame within the full picture and matter only to the vignette. The log
// profile comes first, so the other settings work on display levels; after it the look takes the
// tables if it can and the kernel otherwise.
void apply_look_region(BgraFrame& frame, const core::Look& look, std::uint32_t x0, std::uint32_t y0,
                       std::uint32_t full_width, std::uint32_t full_height) {
    if (!frame_ok(frame)) return;
    if (look_changes_nothing(look)) return;
    if (look.log_profile) {
        ByteTable table{};
        // The converted levels are rounded to bytes before the rest of the look runs, so any later
        // step starts from 256 possible levels per channel.
        for (int j = 0; j < 256; ++j)
            table[j] = unit_byte(unit(log_to_display(*look.log_profile, float(j) / 255.0f)));
        apply_channel_table(frame, table);
        if (rest_is_neutral(look)) return;
    }
    if (is_byte_wise(look)) {
        table_path(frame, look);
        return;
    }
    detail::look_kernel(frame, look, x0, y0, full_width, full_height);
}

void apply_look(BgraFrame& frame, const core::Look& look) {
    apply_look_region(frame, look, 0, 0, frame.width, frame.height);
}

bool look_changes_nothing(const core::Look& look) {
    return rest_is_neutral(look) && !look.log_profile;
}

}  // namespace tavelin::media
