#include <algorithm>
#include <vector>

#include "parallel.h"
#include "tavelin/media/frame_ops.h"

namespace tavelin::media {

namespace {

// Division by a window count through a 32-bit reciprocal: the rounded-down quotient, exact below
// 4104.
struct Divider {
    std::uint64_t reciprocal;
    explicit Divider(std::uint64_t n) : reciprocal((std::uint64_t{1} << 32) / n + 1) {}
    std::uint8_t operator()(std::uint64_t sum) const {
        return static_cast<std::uint8_t>(std::min<std::uint64_t>((sum * reciprocal) >> 32, 255));
    }
};

void blur_rows(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t w, std::uint32_t r) {
    std::uint32_t sum[4] = {0, 0, 0, 0};
    const std::uint32_t first_end = std::min<std::uint64_t>(r, w - 1);
    for (std::uint32_t x = 0; x <= first_end; ++x) {
        for (int k = 0; k < 4; ++k) sum[k] += src[x * 4 + k];
    }
    for (std::uint32_t i = 0; i < w; ++i) {
        const std::uint64_t hi = std::min<std::uint64_t>(std::uint64_t(i) + r, w - 1);
        const std::uint64_t lo = i >= r ? i - r : 0;
        const Divider div(hi - lo + 1);
        for (int k = 0; k < 4; ++k) dst[i * 4 + k] = div(sum[k]);
        const std::uint64_t add = std::uint64_t(i) + r + 1;
        if (add < w) {
            for (int k = 0; k < 4; ++k) sum[k] += src[add * 4 + k];
        }
        if (i >= r) {
            for (int k = 0; k < 4; ++k) sum[k] -= src[(i - r) * 4 + k];
        }
    }
}

void blur_columns(const std::uint8_t* scratch, std::uint8_t* dst, std::uint32_t w, std::uint32_t h,
                  std::uint32_t r) {
    const std::size_t row = std::size_t(w) * 4;
    std::vector<std::uint32_t> sums(row, 0);
    const std::uint32_t first_end = std::min<std::uint64_t>(r, h - 1);
    for (std::uint32_t y = 0; y <= first_end; ++y) {
        const std::uint8_t* s = scratch + y * row;
        for (std::size_t i = 0; i < row; ++i) sums[i] += s[i];
    }
    for (std::uint32_t y = 0; y < h; ++y) {
        const std::uint64_t hi = std::min<std::uint64_t>(std::uint64_t(y) + r, h - 1);
        const std::uint64_t lo = y >= r ? y - r : 0;
        const Divider div(hi - lo + 1);
        std::uint8_t* d = dst + y * row;
        for (std::size_t i = 0; i < row; ++i) d[i] = div(sums[i]);
        const std::uint64_t add = std::uint64_t(y) + r + 1;
        if (add < h) {
            const std::uint8_t* s = scratch + add * row;
            for (std::size_t i = 0; i < row; ++i) sums[i] += s[i];
        }
        if (y >= r) {
            const std::uint8_t* s = scratch + (y - r) * row;
            for (std::size_t i = 0; i < row; ++i) sums[i] -= s[i];
        }
    }
}

BgraFrame halve_or_copy(const BgraFrame& picture) {
    const std::uint32_t w = std::max<std::uint32_t>((picture.width + 1) / 2, 1);
    const std::uint32_t h = std::max<std::uint32_t>((picture.height + 1) / 2, 1);
    if (w == picture.width && h == picture.height) return picture;
    return scale_frame_region(picture, w, h, 0, w, 0, h);
}

}  // namespace

BgraFrame blur_frame(const BgraFrame& source, std::uint32_t radius) {
    BgraFrame out = source;
    const std::uint32_t w = source.width;
    const std::uint32_t h = source.height;
    // An empty picture has no rows to blur: it comes back as it was.
    if (radius == 0 || w == 0 || h == 0 || out.data.size() < std::size_t(w) * h * 4) return out;
    std::vector<std::uint8_t> scratch(out.data.size(), 0);
    const std::size_t row = std::size_t(w) * 4;
    for (int pass = 0; pass < 2; ++pass) {
        detail::for_each_chunk(scratch.data(), std::size_t(h) * row, row,
                               [&](std::uint8_t* dst, std::size_t, std::size_t y) {
                                   blur_rows(out.data.data() + y * row, dst, w, radius);
                               });
        blur_columns(scratch.data(), out.data.data(), w, h, radius);
    }
    return out;
}

BgraFrame fast_blur(const BgraFrame& source, std::uint32_t radius) {
    if (source.width < 64 || source.height < 64 || radius < 6) return blur_frame(source, radius);
    const int levels = radius < 16 ? 1 : 2;
    BgraFrame reduced = halve_or_copy(source);
    if (levels == 2) reduced = halve_or_copy(reduced);
    BgraFrame blurred = blur_frame(reduced, std::max<std::uint32_t>(radius >> levels, 1));
    if (blurred.width == source.width && blurred.height == source.height) {
        blurred.time = source.time;
        return blurred;
    }
    BgraFrame out =
        scale_frame_region(blurred, source.width, source.height, 0, source.width, 0, source.height);
    out.time = source.time;
    return out;
}

}  // namespace tavelin::media
