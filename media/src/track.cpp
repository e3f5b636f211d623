/*
 * Follows a boxed patch of picture through a series of grey frames by normalised correlation.
 * sample_and_track decodes the clip, picks the frame nearest the anchor and gives the images to
 * track_point, which cuts the template there and runs one pass forwards and one backwards. Each
 * pass searches around the last known centre, tries slightly different sizes, checks the result
 * against the original template and slowly adapts a working copy. A lost frame keeps the last
 * position, marked as not found, and the search resumes from there.
 */
#include "tavelin/media/track.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

#include "parallel.h"
#include "tavelin/media/stabilize.h"

namespace tavelin::media {
namespace {

std::int64_t round_i(double v) {
    return std::int64_t(std::llround(v));
}

// Shifts t to mean zero and leaves its Euclidean length in norm; zncc_score needs both. {1, 3}
// becomes {-1, 1} with a norm of about 1.414.
void zero_mean(std::vector<float>& t, float& norm) {
    float sum = 0.0f;
    for (float v : t) sum += v;
    const float mean = t.empty() ? 0.0f : sum / float(t.size());
    float sq = 0.0f;
    for (float& v : t) {
        v -= mean;
        sq += v * v;
    }
    norm = std::sqrt(sq);
}

// What a pass carries from frame to frame: the adapting template R, a smoothed score d, the scale
// s against the original template, and the last accepted centre.
struct Pass {
    std::vector<float> R;
    float d = 0.9f;
    double s = 1.0;
    // The centre in pixels, used for searching; px and py hold it as fractions of the frame, used
    // for reporting.
    double cx = 0.0, cy = 0.0;
    double px = 0.0, py = 0.0;
};

// Fixed for the whole track. T0 is the template cut from the start frame and is never adapted; r
// is the search reach in pixels.
struct Setup {
    std::uint32_t W, H, tw, th, r;
    std::vector<float> T0;
};

// Template size at a scale, held between min(t, 12) and half the frame. A 40 px side at 1.05 gives
// 42; at scale 6 in a 320 px frame, 240 is cut to 160.
std::pair<std::uint32_t, std::uint32_t> size_at(const Setup& k, double sigma) {
    const auto one = [](std::uint32_t t, std::uint32_t full, double sg) {
        const double lo = std::min<double>(t, 12), hi = full / 2;
        return std::uint32_t(std::clamp(std::round(t * sg), lo, hi));
    };
    return {one(k.tw, k.W, sigma), one(k.th, k.H, sigma)};
}

bool usable(double s) {
    return s >= 0.5 && s <= 6.0;
}

// Walks from the given index in steps of dir until it leaves the range, so a start past the end
// does nothing. The state arrives by value, and changes made here don't reach the caller.
void run_pass(std::span<const GreyImage> frames, const Setup& k, std::vector<TrackedBox>& out,
              Pass st, std::size_t from, int dir) {
    for (std::int64_t fi = std::int64_t(from); fi >= 0 && fi < std::int64_t(frames.size());
         fi += dir) {
        const GreyImage& f = frames[std::size_t(fi)];
        TrackedBox& entry = out[std::size_t(fi)];
        const auto lose = [&] { entry = {st.px, st.py, st.s, false}; };
        if (f.width != k.W || f.height != k.H || f.values.size() != std::size_t(k.W) * k.H) {
            lose();
            continue;
        }
        // The bar follows recent scores: d = 0.9 asks for 0.765, and it never drops below 0.6.
        const float theta = std::max(0.85f * st.d, 0.6f);
        auto [m, h] = size_at(k, st.s);
        TemplateMatch best = search_template(f, st.R, k.tw, k.th, m, h, k.r, st.cx, st.cy);
        if (best.score < 0.6f) {
            lose();
            continue;
        }
        double s2 = st.s;
        std::uint32_t m2 = m, h2 = h;
        const double c2x = best.xs + m * 0.5, c2y = best.ys + h * 0.5;
        // Both candidates derive from st.s, not from each other, so the scale changes by at most
        // one step of 5% per frame.
        for (const double cand : {st.s * 1.05, st.s / 1.05}) {
            if (!usable(cand)) continue;
            const auto [cm, ch] = size_at(k, cand);
            // Rounding can undo the step: a 10 px side divided by 1.05 is 9.52, which is 10 again.
            // If neither side changes, a search would gain nothing.
            if (cm == m && ch == h) continue;
            const TemplateMatch t = search_template(f, st.R, k.tw, k.th, cm, ch, 4, c2x, c2y);
            // The margin stops the size from flickering on near-equal scores. The second candidate
            // must also beat the first by it if the first was taken.
            if (t.score > best.score + 0.015f) {
                best = t;
                s2 = cand;
                m2 = cm;
                h2 = ch;
            }
        }
        // Compares the spot with the untouched start template. The working template adapts, so it
        // could drift onto something else and still score well by itself.
        std::vector<float> O = resize_grey(k.T0, k.tw, k.th, m2, h2);
        float nO = 0.0f;
        zero_mean(O, nO);
        const float w =
            zncc_score(f, O, nO, m2, h2, std::uint32_t(best.bx), std::uint32_t(best.by));
        const double ncx = best.xs + m2 * 0.5, ncy = best.ys + h2 * 0.5;
        const float J = best.score;
        bool ok = w >= 0.45f && J >= theta;
        // A middling score is trusted only near the last centre: with r = 38, within 22.8 px on
        // each axis.
        if (ok && J < 0.75f)
            ok = std::max(std::abs(ncx - st.cx), std::abs(ncy - st.cy)) <= 0.6 * k.r;
        if (!ok) {
            lose();
            continue;
        }
        st.cx = ncx;
        st.cy = ncy;
        st.px = ncx / k.W;
        st.py = ncy / k.H;
        entry = {st.px, st.py, s2, true};
        // Weak matches don't feed the template, which would blend in background or an occluding
        // object.
        if (J > 0.75f) {
            // The patch goes back to the original template size so the three arrays line up index
            // by index. The weights add up to 1, and the 0.05 share keeps pulling R towards the
            // start.
            const std::vector<float> P =
                resize_grey(crop_grey(f, std::uint32_t(best.bx), std::uint32_t(best.by), m2, h2),
                            m2, h2, k.tw, k.th);
            for (std::size_t i = 0; i < st.R.size(); ++i)
                st.R[i] = 0.85f * st.R[i] + 0.1f * P[i] + 0.05f * k.T0[i];
        }
        st.d = 0.8f * st.d + 0.2f * J;
        st.s = s2;
    }
}

// Outside the frame the score is -1. Searches begin at -1 and need a strictly higher score, so
// such a position can't win.
float score_at(const GreyImage& f, std::span<const float> t, float n, std::uint32_t m,
               std::uint32_t h, std::int64_t x, std::int64_t y) {
    if (x < 0 || y < 0 || x + m > f.width || y + h > f.height) return -1.0f;
    return zncc_score(f, t, n, m, h, std::uint32_t(x), std::uint32_t(y));
}

}  // namespace

// Weighted sum of blue, green and red. The weights add up to 256, so white stays 255. Expects four
// bytes per pixel with no row padding.
GreyImage grey_of(const BgraFrame& frame) {
    GreyImage g{frame.width, frame.height, {}};
    const std::size_t n = std::size_t(frame.width) * frame.height;
    g.values.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* p = frame.data.data() + i * 4;
        g.values[i] = float(29 * p[0] + 150 * p[1] + 77 * p[2]) / 256.0f;
    }
    return g;
}

// Bilinear resize from a x b to c x d with pixel centres aligned. Going from 4 to 2 columns
// samples at 0.5 and 2.5, the averages of pixels 0, 1 and 2, 3. Both source sides must be at least
// 1, as the unsigned a - 1 and b - 1 would wrap.
std::vector<float> resize_grey(std::span<const float> v, std::uint32_t a, std::uint32_t b,
                               std::uint32_t c, std::uint32_t d) {
    if (a == c && b == d) return {v.begin(), v.end()};
    std::vector<float> out(std::size_t(c) * d);
    for (std::uint32_t o = 0; o < d; ++o) {
        const float sy = std::clamp((o + 0.5f) * float(b) / float(d) - 0.5f, 0.0f, float(b - 1));
        const std::uint32_t y0 = std::uint32_t(std::floor(sy)), y1 = std::min(y0 + 1, b - 1);
        const float fy = sy - float(y0);
        for (std::uint32_t j = 0; j < c; ++j) {
            const float sx =
                std::clamp((j + 0.5f) * float(a) / float(c) - 0.5f, 0.0f, float(a - 1));
            const std::uint32_t x0 = std::uint32_t(std::floor(sx)), x1 = std::min(x0 + 1, a - 1);
            const float fx = sx - float(x0);
            const auto at = [&](std::uint32_t x, std::uint32_t y) {
                return v[std::size_t(y) * a + x];
            };
            out[std::size_t(o) * c + j] = (at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) +
                                          (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy;
        }
    }
    return out;
}

// Copies without bounds checks; the caller must keep the rectangle inside the image.
std::vector<float> crop_grey(const GreyImage& f, std::uint32_t x, std::uint32_t y, std::uint32_t w,
                             std::uint32_t h) {
    std::vector<float> out(std::size_t(w) * h);
    for (std::uint32_t j = 0; j < h; ++j)
        std::copy_n(f.values.data() + std::size_t(y + j) * f.width + x, w,
                    out.data() + std::size_t(j) * w);
    return out;
}

// Correlation from about -1 to 1, unaffected by brightness offset and contrast. t must already
// have mean zero and n must be its norm: that is why the frame's mean needn't be subtracted from
// X.
float zncc_score(const GreyImage& f, std::span<const float> t, float n, std::uint32_t m,
                 std::uint32_t h, std::uint32_t x, std::uint32_t y) {
    float S = 0.0f, Q = 0.0f, X = 0.0f;
    for (std::uint32_t j = 0; j < h; ++j) {
        const float* row = f.values.data() + std::size_t(y + j) * f.width + x;
        const float* tr = t.data() + std::size_t(j) * m;
        for (std::uint32_t i = 0; i < m; ++i) {
            S += row[i];
            Q += row[i] * row[i];
            X += tr[i] * row[i];
        }
    }
    const float N = float(m) * float(h);
    // Q - S * S / N is the sum of squared deviations: pixels 1 and 3 give 10 - 16 / 2 = 2.
    // Rounding can push it slightly below zero, hence the max. A flat patch has no contrast to
    // divide by and scores 0.
    const float v = std::sqrt(std::max(Q - S * S / N, 0.0f));
    if (v < 0.001f || n < 0.001f) return 0.0f;
    return X / (n * v);
}

// Scans a grid with 2 px spacing, walks to better neighbours, then refines below one pixel. bx and
// by are the whole-pixel corner for cropping; xs and ys are the refined corner.
TemplateMatch search_template(const GreyImage& f, std::span<const float> tmpl, std::uint32_t tw,
                              std::uint32_t th, std::uint32_t m, std::uint32_t h, std::uint32_t q,
                              double cx, double cy) {
    std::vector<float> T = resize_grey(tmpl, tw, th, m, h);
    float n = 0.0f;
    zero_mean(T, n);
    const auto origin = [](double c, std::uint32_t size, std::uint32_t full) {
        std::int64_t v = round_i(c - size * 0.5);
        v = std::max<std::int64_t>(v, 0);
        return std::min<std::int64_t>(v, std::int64_t(full) - std::int64_t(size));
    };
    const std::int64_t x0 = origin(cx, m, f.width), y0 = origin(cy, h, f.height);
    // Offsets run from -q to q in twos, which makes q + 1 per axis: q = 4 gives -4, -2, 0, 2, 4.
    const std::int64_t side = std::int64_t(q) + 1;
    const std::size_t count = std::size_t(side * side);
    std::vector<float> scores(count);
    detail::for_each_index(count, [&](std::size_t i) {
        const std::int64_t dy = -std::int64_t(q) + 2 * std::int64_t(i / side);
        const std::int64_t dx = -std::int64_t(q) + 2 * std::int64_t(i % side);
        scores[i] = score_at(f, T, n, m, h, x0 + dx, y0 + dy);
    });
    TemplateMatch best{x0, y0, double(x0), double(y0), -1.0f};
    // Choosing the winner after the scan, in index order, makes ties independent of the order in
    // which scores were computed.
    for (std::size_t i = 0; i < count; ++i)
        if (scores[i] > best.score) {
            best.score = scores[i];
            best.by = y0 - std::int64_t(q) + 2 * std::int64_t(i / side);
            best.bx = x0 - std::int64_t(q) + 2 * std::int64_t(i % side);
        }
    static constexpr int kWalk[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                        {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
    // One round over the eight neighbours. A successful step moves the position at once, and later
    // steps start from there.
    for (const auto& d : kWalk) {
        const float s = score_at(f, T, n, m, h, best.bx + d[0], best.by + d[1]);
        if (s > best.score) {
            best.score = s;
            best.bx += d[0];
            best.by += d[1];
        }
    }
    // Parabola peak from the scores on either side. L = 0.7, best 0.9, R = 0.8 gives e = -0.3 and
    // an offset of about +0.17, towards the better side. A neighbour outside the frame enters as
    // -1, and the clamp bounds the result.
    const auto refine = [&](float L, float R) {
        const float e = L - 2 * best.score + R;
        if (std::abs(e) < 1e-6f) return 0.0;
        return std::clamp(double((L - R) * 0.5f / e), -0.5, 0.5);
    };
    best.xs = double(best.bx) + refine(score_at(f, T, n, m, h, best.bx - 1, best.by),
                                       score_at(f, T, n, m, h, best.bx + 1, best.by));
    best.ys = double(best.by) + refine(score_at(f, T, n, m, h, best.bx, best.by - 1),
                                       score_at(f, T, n, m, h, best.bx, best.by + 1));
    return best;
}

// Returns one box per frame, or nothing if start is out of range. box holds its centre and size as
// fractions of the frame.
std::vector<TrackedBox> track_point(std::span<const GreyImage> frames, std::size_t start,
                                    const TrackBox& box) {
    if (start >= frames.size()) return {};
    const GreyImage& f0 = frames[start];
    Setup k{f0.width, f0.height, 0, 0, 0, {}};
    // A side is at least 10 px and at most half the frame: in 320 px, 0.1 gives 32 and 0.9 gives
    // 160. The outer min covers frames smaller than 10 px.
    const auto side = [](double frac, std::uint32_t full) {
        const double hi = std::max<double>(full / 2, 10);
        return std::uint32_t(std::min(std::clamp(std::round(frac * full), 10.0, hi), double(full)));
    };
    k.tw = side(box.w, k.W);
    k.th = side(box.h, k.H);
    const auto left = [](double c, std::uint32_t size, std::uint32_t full) {
        const double v = std::round(c * full - size * 0.5);
        return std::uint32_t(std::clamp(v, 0.0, double(full - size)));
    };
    const std::uint32_t x0 = left(box.x, k.tw, k.W), y0 = left(box.y, k.th, k.H);
    // Taken from the rounded and clamped pixel box, so the start position can differ slightly from
    // the one passed in.
    const double px = (x0 + k.tw * 0.5) / std::max(k.W, 1u);
    const double py = (y0 + k.th * 0.5) / std::max(k.H, 1u);
    std::vector<TrackedBox> out(frames.size(), TrackedBox{px, py, 1.0, true});
    // Frames under 20 px leave no room between the smallest and largest template: nothing
    // but the start frame can be found.
    if (k.W < 20 || k.H < 20 || f0.values.size() != std::size_t(k.W) * k.H) {
        for (std::size_t i = 0; i < out.size(); ++i)
            if (i != start) out[i].found = false;
        return out;
    }
    k.T0 = crop_grey(f0, x0, y0, k.tw, k.th);
    // The reach is 12% of the longer side, 38 px for 320, and never under 8.
    const std::uint32_t r = std::uint32_t(std::lround(0.12 * std::max(k.W, k.H)));
    k.r = r < 9 ? 8 : r;
    Pass st;
    st.R = k.T0;
    st.px = px;
    st.py = py;
    st.cx = px * k.W;
    st.cy = py * k.H;
    // Both passes start from the same copy of the state, so what the forward pass learned doesn't
    // affect the backward one.
    run_pass(frames, k, out, st, start + 1, +1);
    // For start = 0 the unsigned start - 1 would wrap.
    if (start > 0) run_pass(frames, k, out, st, start - 1, -1);
    return out;
}

std::optional<std::size_t> nearest_frame(std::span<const double> times, double anchor) {
    std::optional<std::size_t> best;
    double gap = 0.0;
    for (std::size_t i = 0; i < times.size(); ++i) {
        const double d = std::abs(times[i] - anchor);
        // Strictly nearer only: on a tie the earlier frame stays.
        if (!best || d < gap) {
            best = i;
            gap = d;
        }
    }
    return best;
}

// The clip is held in memory as a whole because the backward pass needs frames before the anchor.
// A clip without frames gives an empty list, not an error.
AvResult<std::vector<TrackedPoint>> sample_and_track(const std::filesystem::path& path,
                                                     double start, double end, double anchor,
                                                     const TrackBox& box,
                                                     const std::atomic<bool>* stop) {
    auto frames = sample_steady_frames(path, 320, start, end, stop);
    if (!frames) return std::unexpected(frames.error());
    std::vector<TrackedPoint> out;
    if (frames->empty()) return out;
    std::vector<double> times;
    std::vector<GreyImage> images;
    times.reserve(frames->size());
    images.reserve(frames->size());
    for (auto& f : *frames) {
        times.push_back(f.time);
        images.push_back(std::move(f.image));
    }
    // Dereferencing is fine here: times has an entry for each frame, and an empty clip has already
    // returned.
    const std::size_t at = *nearest_frame(times, anchor);
    const std::vector<TrackedBox> boxes = track_point(images, at, box);
    const std::size_t n = std::min(times.size(), boxes.size());
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        out.push_back({times[i], boxes[i].x, boxes[i].y, boxes[i].scale, boxes[i].found});
    return out;
}

}  // namespace tavelin::media
