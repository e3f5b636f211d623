/*
 * Estimates how the picture moves between neighbouring grey frames and hands those motions to
 * stabilize_path. Decoded frames are thinned by for_each_steady_frame and passed on one at a time;
 * sample_steady_frames stores them, while steady_clip compares each with the one before. A
 * comparison matches a grid of small blocks, then fits one shift and one small turn to the blocks
 * that agree. Errors from the reader and a raised stop flag travel back as an unexpected AVERROR
 * value.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "parallel.h"
#include "tavelin/media/stabilize.h"
#include "tavelin/media/video_reader.h"

extern "C" {
#include <libavutil/error.h>
}

namespace tavelin::media {
namespace {

// The block side is also baked in as 576 (24 * 24), as the half side 12, and in the 13 and 50 of
// the grid layout, so these must change together.
constexpr std::uint32_t kBlock = 24;

// Takes a copy because sorting reorders it. The input must not be empty. An even count yields the
// upper middle value: {1, 2, 3, 4} gives 3.
float median(std::vector<float> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

// Sum of absolute differences between two blocks, sampling every k-th row and column. Nothing is
// bounds-checked, so the caller must keep both blocks inside their images. Sums for different k
// aren't comparable: k = 2 adds 144 pixels, k = 1 adds 576.
float block_sad(const GreyImage& a, const GreyImage& b, std::int64_t x, std::int64_t y,
                std::int64_t x2, std::int64_t y2, std::uint32_t k) {
    float sum = 0.0f;
    for (std::uint32_t i = 0; i < kBlock; i += k) {
        const float* ra = a.values.data() + std::size_t(y + i) * a.width + x;
        const float* rb = b.values.data() + std::size_t(y2 + i) * b.width + x2;
        for (std::uint32_t j = 0; j < kBlock; j += k) sum += std::abs(ra[j] - rb[j]);
    }
    return sum;
}

// Finds where the block at (x, y) of A went in B, searching up to 12 px each way. The corner
// therefore needs at least 12 px before it and 36 px from it to the far edge, on both axes.
std::optional<BlockMotion> match_block(const GreyImage& A, const GreyImage& B, std::uint32_t x,
                                       std::uint32_t y) {
    float sum = 0.0f;
    for (std::uint32_t i = 0; i < kBlock; ++i)
        for (std::uint32_t j = 0; j < kBlock; ++j) sum += A.at(x + j, y + i);
    const float mu = sum / 576.0f;
    float var = 0.0f;
    for (std::uint32_t i = 0; i < kBlock; ++i)
        for (std::uint32_t j = 0; j < kBlock; ++j) {
            const float d = A.at(x + j, y + i) - mu;
            var += d * d;
        }
    // A nearly flat block matches almost anywhere, so its shift would mean nothing.
    if (std::sqrt(var / 576.0f) < 4.0f) return std::nullopt;
    const std::int64_t X = x, Y = y;
    float best = std::numeric_limits<float>::max();
    int cdx = 0, cdy = 0;
    // The coarse pass tries odd offsets, 12 per axis. A true shift of 4 lands on 3 or 5 here, and
    // the next pass, one pixel around that, reaches 4.
    for (int dy = -11; dy <= 11; dy += 2)
        for (int dx = -11; dx <= 11; dx += 2) {
            const float c = block_sad(A, B, X, Y, X + dx, Y + dy, 2);
            if (c < best) {
                best = c;
                cdx = dx;
                cdy = dy;
            }
        }
    // Starts again from the maximum because the coarse cost covers a quarter of the pixels and
    // would beat any full sum unfairly.
    float C = std::numeric_limits<float>::max();
    int bx = cdx, by = cdy;
    for (int oy = -1; oy <= 1; ++oy)
        for (int ox = -1; ox <= 1; ++ox) {
            const float c = block_sad(A, B, X, Y, X + cdx + ox, Y + cdy + oy, 1);
            if (c < C) {
                C = c;
                bx = cdx + ox;
                by = cdy + oy;
            }
        }
    // An offset of 12 lies on the rim of the search, so the real minimum may be further out.
    if (std::abs(bx) > 11 || std::abs(by) > 11) return std::nullopt;
    // Fits a parabola through the costs on either side of the minimum. With L = 10, C = 4, R = 6
    // the curvature e is 8 and the offset 4 * 0.5 / 8 = 0.25, towards the cheaper side. The clamp
    // matters because a neighbour outside the fine window can cost less than C.
    const auto refine = [&](float L, float R, int b) {
        const float e = L - 2 * C + R;
        if (std::abs(e) < 1e-6f) return float(b);
        return float(b) + std::clamp((L - R) * 0.5f / e, -0.5f, 0.5f);
    };
    const float fx = refine(block_sad(A, B, X, Y, X + bx - 1, Y + by, 1),
                            block_sad(A, B, X, Y, X + bx + 1, Y + by, 1), bx);
    const float fy = refine(block_sad(A, B, X, Y, X + bx, Y + by - 1, 1),
                            block_sad(A, B, X, Y, X + bx, Y + by + 1, 1), by);
    // Positions are block centres measured from the picture centre, which makes the fitted turn a
    // turn about that centre.
    return BlockMotion{float(x) + 12.0f - float(A.width) * 0.5f,
                       float(y) + 12.0f - float(A.height) * 0.5f, fx, fy};
}

// Returns a default FrameMotion when sizes differ, a side is under 50 px or fewer than three
// blocks match. The size test also keeps the unsigned W - 50 and H - 50 from wrapping.
FrameMotion estimate_frame_motion(const GreyImage& A, const GreyImage& B) {
    const std::uint32_t W = A.width, H = A.height;
    if (W != B.width || H != B.height || W < 50 || H < 50) return {};
    if (A.values.size() != std::size_t(W) * H || B.values.size() != A.values.size()) return {};
    std::vector<std::optional<BlockMotion>> found(48);
    // Eight columns by six rows, each index writing its own slot. At W = 256 the last column
    // starts at 13 + 206 = 219, and its search ends at 219 + 36 = 255, still inside.
    detail::for_each_index(48, [&](std::size_t i) {
        const std::uint32_t r = std::uint32_t(i / 8), c = std::uint32_t(i % 8);
        found[i] = match_block(A, B, 13 + (W - 50) * c / 7, 13 + (H - 50) * r / 5);
    });
    std::vector<BlockMotion> v;
    for (const auto& f : found)
        if (f) v.push_back(*f);
    if (v.size() <= 2) return {};
    std::vector<float> xs, ys;
    for (const auto& b : v) {
        xs.push_back(b.dx);
        ys.push_back(b.dy);
    }
    const float mdx = median(xs), mdy = median(ys);
    // Keeps blocks whose residual is at most 2.5 times the median. The floor stops tiny residuals
    // from rejecting good blocks: a median of 0.2 gives 0.5, raised to 1.0 in the first selection.
    const auto inliers_of = [&](auto&& residual, float floor) {
        std::vector<float> res;
        for (const auto& b : v) res.push_back(residual(b));
        const float t = std::max(2.5f * median(res), floor);
        std::vector<bool> in(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) in[i] = res[i] <= t;
        return in;
    };
    std::vector<bool> in =
        inliers_of([&](const BlockMotion& b) { return std::hypot(b.dx - mdx, b.dy - mdy); }, 1.0f);
    FrameMotion est{mdx, mdy, 0.0f};
    // Alternates between fitting the inliers and choosing them again. With fewer than three
    // inliers the last estimate stands, at first the plain median shift.
    for (int pass = 0; pass < 4; ++pass) {
        const std::size_t k = std::size_t(std::count(in.begin(), in.end(), true));
        if (k < 3) break;
        float mx = 0, my = 0, ax = 0, ay = 0;
        for (std::size_t i = 0; i < v.size(); ++i)
            if (in[i]) {
                mx += v[i].cx;
                my += v[i].cy;
                ax += v[i].dx;
                ay += v[i].dy;
            }
        mx /= float(k);
        my /= float(k);
        ax /= float(k);
        ay /= float(k);
        // Least squares for a small angle, in coordinates centred on the inliers. Points at px =
        // 10 and -10 with dy deviations 0.1 and -0.1 give z0 = 200, z1 = 2 and a turn of 0.01
        // radians.
        float z0 = 0, z1 = 0;
        for (std::size_t i = 0; i < v.size(); ++i)
            if (in[i]) {
                const float px = v[i].cx - mx, py = v[i].cy - my;
                z0 += px * px + py * py;
                z1 += px * (v[i].dy - ay) - py * (v[i].dx - ax);
            }
        const float turn = z0 > 1.0f ? z1 / z0 : 0.0f;
        // Moves the mean shift from the inliers' centroid back to the picture centre.
        est = {ax + turn * my, ay - turn * mx, turn};
        std::vector<bool> next = inliers_of(
            [&](const BlockMotion& b) {
                return std::hypot(b.dx - (est.tx - est.turn * b.cy),
                                  b.dy - (est.ty + est.turn * b.cx));
            },
            0.75f);
        // The same inliers would give the same fit again.
        if (next == in) break;
        in = std::move(next);
    }
    return est;
}

// Calls take on this thread, in decoding order. A successful run delivers at least one frame,
// since the first is accepted whatever its time. A null stop means the walk can't be cancelled.
AvResult<void> for_each_steady_frame(const std::filesystem::path& path, std::uint32_t box,
                                     double start, double end,
                                     const std::function<void(SampledGrey&&)>& take,
                                     const std::atomic<bool>* stop) {
    const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    if (stopped()) return std::unexpected(AVERROR_EXIT);
    auto reader = VideoReader::open(path, box, box);
    if (!reader) return std::unexpected(reader.error());
    // Minimum spacing between delivered frames. For 60 fps over 60 s the candidates are 0.015,
    // 0.025 and 0.0323, so every second frame passes. Long ranges are held to roughly 2400 frames:
    // 600 s gives 0.25 s.
    const double step =
        std::max({0.9 * reader->frame_duration(), (end - start) / 2400.0, 1.0 / 31.0});
    auto first = reader->frame_at(start);
    if (!first) return std::unexpected(first.error());
    std::optional<double> last;
    // False ends the walk; a frame skipped for being too close still returns true.
    const auto offer = [&](const BgraFrame& f) {
        if (last && f.time > end + 1e-6) return false;
        if (!last || f.time >= *last + step) {
            last = f.time;
            take(SampledGrey{grey_of(f), f.time});
        }
        return true;
    };
    if (!offer(*first)) return {};
    for (;;) {
        if (stopped()) return std::unexpected(AVERROR_EXIT);
        auto next = reader->next_frame();
        if (!next) return std::unexpected(next.error());
        if (!*next || !offer(**next)) return {};
    }
}

AvResult<std::vector<SampledGrey>> sample_steady_frames(const std::filesystem::path& path,
                                                        std::uint32_t box, double start, double end,
                                                        const std::atomic<bool>* stop) {
    std::vector<SampledGrey> out;
    auto ok = for_each_steady_frame(
        path, box, start, end, [&](SampledGrey&& g) { out.push_back(std::move(g)); }, stop);
    if (!ok) return std::unexpected(ok.error());
    return out;
}

// Holds one earlier image instead of the whole clip. motions[i] leads from times[i] to times[i +
// 1], so it is one shorter than times. Fewer than three frames count as success with a default
// path.
AvResult<SteadyPath> steady_clip(const std::filesystem::path& path, double start, double end,
                                 double strength, const std::atomic<bool>* stop) {
    std::vector<double> times;
    std::vector<FrameMotion> motions;
    std::optional<GreyImage> previous;
    std::uint32_t w = 0, h = 0;
    auto ok = for_each_steady_frame(
        path, 256, start, end,
        [&](SampledGrey&& g) {
            if (previous)
                motions.push_back(estimate_frame_motion(*previous, g.image));
            else {
                w = g.image.width;
                h = g.image.height;
            }
            times.push_back(g.time);
            // The image may be moved away only after it has been compared and, for the first
            // frame, measured.
            previous = std::move(g.image);
        },
        stop);
    if (!ok) return std::unexpected(ok.error());
    if (times.size() <= 2) return SteadyPath{};
    return stabilize_path(times, motions, w, h, strength);
}

}  // namespace tavelin::media
