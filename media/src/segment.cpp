/*
 * Finds a person in a frame with an ONNX network and turns the result into one coverage byte per
 * pixel. person_coverage drives it: segment_person samples the frame onto an N by N grid, runs the
 * network and cleans its scores, then coverage_from_scores enlarges them and fits them to the
 * picture's edges with a guided filter. The model bytes, their generation and the usable flag are
 * shared between threads under g_lock, while each thread runs a Net of its own. A failure at any
 * stage before the enlargement comes back as nullopt.
 */
#include "tavelin/media/segment.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <opencv2/dnn.hpp>
#include <optional>
#include <string_view>

#include "parallel.h"
#include "pixel_math.h"

namespace tavelin::embedded {
struct File {
    std::string_view name;
    std::span<const unsigned char> bytes;
};
std::span<const File> person_model();
}  // namespace tavelin::embedded

namespace tavelin::media {
namespace {

constexpr std::uint32_t N = kPersonGrid;
constexpr std::size_t kCells = std::size_t(N) * N;

// Only the first embedded file is used. With none, the empty span makes load_net return an empty
// Net, so the model counts as unusable.
std::span<const std::uint8_t> model_bytes() {
    const auto files = embedded::person_model();
    return files.empty() ? std::span<const std::uint8_t>{} : files[0].bytes;
}

// A Net is not safe to run from two threads at once, so each thread keeps its own. The first
// load decides whether the model is usable until the model is replaced; callers arriving
// meanwhile wait for it.
std::mutex g_lock;
// Null means the embedded model is in use. Shared ownership lets a thread go on loading from old
// bytes after they have been replaced.
std::shared_ptr<const std::vector<std::uint8_t>> g_replacement;
// Goes up with every replacement, which is how a thread learns that its own Net is out of date.
std::uint64_t g_generation = 0;
std::optional<bool> g_usable;

// Call with g_lock held, since g_replacement can change under another thread. The span owns
// nothing, so whoever uses it after unlocking must also hold a copy of the shared pointer.
std::span<const std::uint8_t> current_bytes() {
    return g_replacement ? std::span<const std::uint8_t>(*g_replacement) : model_bytes();
}

// Missing bytes and bytes that OpenCV rejects both give an empty Net, so callers need only test
// empty().
cv::dnn::Net load_net(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return {};
    try {
        cv::dnn::Net net =
            cv::dnn::readNetFromONNX(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
        net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
        return net;
    } catch (const cv::Exception&) {
        return {};
    }
}

// Returns this thread's Net, or null when the model can't be loaded. The shared state is copied
// under the lock and the thread's own load runs outside it, so threads can load their copies side
// by side. The pointer refers to thread-local storage and must not be handed to another thread.
cv::dnn::Net* thread_net() {
    std::shared_ptr<const std::vector<std::uint8_t>> keep;
    std::span<const std::uint8_t> bytes;
    std::uint64_t generation;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (!g_usable) g_usable = !load_net(current_bytes()).empty();
        if (!*g_usable) return nullptr;
        // Keeps replacement bytes alive for load_net below, even if replace_person_model drops
        // them once the lock is released.
        keep = g_replacement;
        bytes = current_bytes();
        generation = g_generation;
    }
    // Starts at a value that generation 0 doesn't match, so a thread's first call loads the Net.
    thread_local std::uint64_t loaded = ~std::uint64_t{0};
    thread_local cv::dnn::Net net;
    if (loaded != generation) {
        net = load_net(bytes);
        loaded = generation;
    }
    return net.empty() ? nullptr : &net;
}

}  // namespace

bool person_model_available() {
    return thread_net() != nullptr;
}

// Passing nullopt goes back to the embedded model, while an empty vector is a replacement that
// can't load and makes the model unavailable. Clearing g_usable forces a fresh trial load, and the
// new generation makes each thread reload on its next call.
void replace_person_model(std::optional<std::vector<std::uint8_t>> bytes) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_replacement =
        bytes ? std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes)) : nullptr;
    ++g_generation;
    g_usable.reset();
}

// Fills three planes in the order red, green, blue, scaled to 0..1, by taking one nearby source
// pixel per cell. Width and height must not be zero, as the minus one below would wrap;
// segment_person checks that first.
std::vector<float> person_input(const BgraFrame& frame) {
    std::vector<float> in(3 * kCells);
    for (std::uint32_t y = 0; y < N; ++y) {
        const std::uint32_t sy =
            std::min<std::uint32_t>(std::uint64_t(y) * frame.height / N, frame.height - 1);
        for (std::uint32_t x = 0; x < N; ++x) {
            const std::uint32_t sx =
                std::min<std::uint32_t>(std::uint64_t(x) * frame.width / N, frame.width - 1);
            const std::uint8_t* p = frame.row(sy) + std::size_t(sx) * 4;
            const std::size_t i = std::size_t(y) * N + x;
            in[i] = p[2] / 255.0f;
            in[kCells + i] = p[1] / 255.0f;
            in[2 * kCells + i] = p[0] / 255.0f;
        }
    }
    return in;
}

// Dilate looks for a 1 in the 7 by 7 square around a cell, Erode for a 0, and a hit decides the
// cell. A lone 1 therefore dilates to a 7 by 7 block. Windows are cut at the border, so nothing
// outside the grid counts as a hit. The grid must hold n * n cells of 0 or 1.
std::vector<std::uint8_t> morph_grid(std::uint32_t n, const std::vector<std::uint8_t>& grid,
                                     Morph mode) {
    // Separable: a 7-wide pass along rows, then along columns.
    const std::uint8_t hit = mode == Morph::Dilate ? 1 : 0;
    std::vector<std::uint8_t> rows(grid.size()), out(grid.size());
    for (std::uint32_t y = 0; y < n; ++y)
        for (std::uint32_t x = 0; x < n; ++x) {
            std::uint8_t v = 1 - hit;
            for (std::uint32_t k = x < 3 ? 0 : x - 3; k <= std::min(x + 3, n - 1); ++k)
                if (grid[std::size_t(y) * n + k] == hit) v = hit;
            rows[std::size_t(y) * n + x] = v;
        }
    for (std::uint32_t y = 0; y < n; ++y)
        for (std::uint32_t x = 0; x < n; ++x) {
            std::uint8_t v = 1 - hit;
            for (std::uint32_t k = y < 3 ? 0 : y - 3; k <= std::min(y + 3, n - 1); ++k)
                if (rows[std::size_t(k) * n + x] == hit) v = hit;
            out[std::size_t(y) * n + x] = v;
        }
    return out;
}

// Keeps the large solid regions, fills their holes and pushes everything else down. Scores of the
// wrong size are left untouched.
void clean_person_scores(std::vector<float>& p) {
    if (p.size() != kCells) return;
    std::vector<std::uint8_t> B(kCells);
    for (std::size_t i = 0; i < kCells; ++i) B[i] = p[i] > 0.45f ? 1 : 0;
    // Growing and then shrinking closes gaps up to six cells wide without thickening the outline
    // overall.
    const auto C = morph_grid(N, morph_grid(N, B, Morph::Dilate), Morph::Erode);
    std::vector<std::uint8_t> V(kCells, 0);
    std::vector<std::size_t> stack;
    // Marks a cell before pushing it, so it enters the stack at most once.
    const auto seed = [&](std::size_t i) {
        if (!C[i] && !V[i]) {
            V[i] = 1;
            stack.push_back(i);
        }
    };
    // V spreads inwards from all four edges through the empty cells. An empty cell it can't reach
    // is a hole enclosed by the person and is later treated as filled.
    for (std::uint32_t k = 0; k < N; ++k) {
        seed(k);
        seed(std::size_t(N - 1) * N + k);
        seed(std::size_t(k) * N);
        seed(std::size_t(k) * N + N - 1);
    }
    // The tests on x stop i - 1 and i + 1 from slipping into the row above or below.
    const auto neighbours = [&](std::size_t i, auto&& visit) {
        const std::uint32_t x = std::uint32_t(i % N), y = std::uint32_t(i / N);
        if (x > 0) visit(i - 1);
        if (x + 1 < N) visit(i + 1);
        if (y > 0) visit(i - N);
        if (y + 1 < N) visit(i + N);
    };
    while (!stack.empty()) {
        const std::size_t i = stack.back();
        stack.pop_back();
        neighbours(i, seed);
    }
    constexpr std::size_t kNone = ~std::size_t{0};
    std::vector<std::size_t> label(kCells, kNone);
    std::vector<std::size_t> sizes;
    for (std::size_t i = 0; i < kCells; ++i) {
        // Each cell still unlabelled here starts a new region, and the inner loop labels and
        // counts all of it before the scan moves on. The stack is empty again after the flood
        // above, so it can be reused.
        if (V[i] || label[i] != kNone) continue;
        const std::size_t id = sizes.size();
        std::size_t count = 0;
        label[i] = id;
        stack.push_back(i);
        while (!stack.empty()) {
            const std::size_t j = stack.back();
            stack.pop_back();
            ++count;
            neighbours(j, [&](std::size_t k) {
                if (!V[k] && label[k] == kNone) {
                    label[k] = id;
                    stack.push_back(k);
                }
            });
        }
        sizes.push_back(count);
    }
    const std::size_t largest = sizes.empty() ? 0 : *std::max_element(sizes.begin(), sizes.end());
    for (std::size_t i = 0; i < kCells; ++i) {
        const bool filled = !V[i];
        const std::size_t size = filled ? sizes[label[i]] : 0;
        // Regions under 164 cells, or under a sixth of the largest, are capped at 0.15: beside
        // 6000 cells, 900 are dropped but 1000 stay. In kept regions, cells that passed the
        // threshold get at least 0.6. Filled gaps and holes scored 0.45 or less, so they are
        // lifted to 0.85 to become solid.
        if (!filled || size < 164 || largest > 6 * size)
            p[i] = std::min(p[i], 0.15f);
        else if (C[i] && B[i])
            p[i] = std::max(p[i], 0.6f);
        else
            p[i] = std::max(p[i], 0.85f);
    }
}

// Takes the input by value because the Mat below wraps its storage without copying, so it has to
// outlive forward().
std::optional<std::vector<float>> person_scores(std::vector<float> in) {
    if (in.size() != 3 * kCells) return std::nullopt;
    cv::dnn::Net* net = thread_net();
    if (!net) return std::nullopt;
    std::vector<float> p;
    try {
        const int shape[] = {1, 3, int(N), int(N)};
        cv::Mat blob(4, shape, CV_32F, in.data());
        net->setInput(blob);
        cv::Mat out = net->forward();
        if (out.total() != kCells) return std::nullopt;
        // The copy below reads one run of kCells floats, so a Mat with gaps between rows is packed
        // first. Count and type are checked before anything is read.
        cv::Mat flat = out.isContinuous() ? out : out.clone();
        if (flat.depth() != CV_32F) return std::nullopt;
        p.assign(flat.ptr<float>(), flat.ptr<float>() + kCells);
    } catch (const cv::Exception&) {
        return std::nullopt;
    }
    return p;
}

std::optional<std::vector<float>> segment_person(const BgraFrame& frame) {
    if (frame.width == 0 || frame.height == 0 ||
        frame.data.size() < std::size_t(frame.width) * frame.height * 4)
        return std::nullopt;
    // Asked before person_input so that no grid is built when there is no model to run.
    if (!person_model_available()) return std::nullopt;
    auto p = person_scores(person_input(frame));
    if (p) clean_person_scores(*p);
    return p;
}

namespace {

// The box mean written over its input: a row is all in its sums before it is written back, and
// so is a strip of columns.
void box_mean_in_place(std::span<float> v, std::uint32_t w, std::uint32_t h, std::uint32_t r) {
    detail::for_each_index(h, [&](std::size_t y) {
        // pre[i] is the sum of the first i values, so a window from a to b sums to pre[b + 1] -
        // pre[a] whatever its radius. For 3, 6, 9 with r = 1, pre is 0, 3, 9, 18 and the means are
        // 4.5, 6, 7.5; windows cut at an edge divide by the cells they really hold.
        std::vector<double> pre(std::size_t(w) + 1);
        float* row = v.data() + y * w;
        for (std::uint32_t x = 0; x < w; ++x) pre[x + 1] = pre[x] + row[x];
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::uint32_t a = x < r ? 0 : x - r, b = std::min(x + r, w - 1);
            row[x] = float((pre[b + 1] - pre[a]) / double(b - a + 1));
        }
    });
    // Columns in strips, so each step down reads a run of neighbouring values rather than one
    // value a cache line; every column still has its own prefix sums in the same order.
    constexpr std::uint32_t kStrip = 64;
    // Rounded up so the last, narrower strip is included: a width of 130 gives strips of 64, 64
    // and 2.
    detail::for_each_index((w + kStrip - 1) / kStrip, [&](std::size_t s) {
        const std::uint32_t x0 = std::uint32_t(s) * kStrip, n = std::min(kStrip, w - x0);
        std::vector<double> pre((std::size_t(h) + 1) * n);
        for (std::uint32_t y = 0; y < h; ++y) {
            const float* src = v.data() + std::size_t(y) * w + x0;
            const double* above = pre.data() + std::size_t(y) * n;
            double* here = pre.data() + std::size_t(y + 1) * n;
            for (std::uint32_t k = 0; k < n; ++k) here[k] = above[k] + src[k];
        }
        for (std::uint32_t y = 0; y < h; ++y) {
            const std::uint32_t a = y < r ? 0 : y - r, b = std::min(y + r, h - 1);
            const double* lo = pre.data() + std::size_t(a) * n;
            const double* hi = pre.data() + std::size_t(b + 1) * n;
            float* dst = v.data() + std::size_t(y) * w + x0;
            for (std::uint32_t k = 0; k < n; ++k)
                dst[k] = float((hi[k] - lo[k]) / double(b - a + 1));
        }
    });
}

}  // namespace

std::vector<float> box_mean(std::span<const float> v, std::uint32_t w, std::uint32_t h,
                            std::uint32_t r) {
    std::vector<float> out(v.begin(), v.end());
    box_mean_in_place(out, w, h, r);
    return out;
}

// Fits P as a * I + b inside each window, so the result follows edges of the guide I. Both inputs
// must hold w * h values.
std::vector<float> guided_filter(std::span<const float> I, std::span<const float> P,
                                 std::uint32_t w, std::uint32_t h, float eps, std::uint32_t r) {
    // Every mean is taken in place, so the filter holds four planes besides its inputs.
    const std::size_t n = std::size_t(w) * h;
    std::vector<float> mean_i(I.begin(), I.end()), mean_p(P.begin(), P.end()), mean_ip(n),
        mean_ii(n);
    for (std::size_t i = 0; i < n; ++i) {
        mean_ip[i] = I[i] * P[i];
        mean_ii[i] = I[i] * I[i];
    }
    box_mean_in_place(mean_i, w, h, r);
    box_mean_in_place(mean_p, w, h, r);
    box_mean_in_place(mean_ip, w, h, r);
    box_mean_in_place(mean_ii, w, h, r);
    // a into mean_ip, b into mean_p.
    for (std::size_t i = 0; i < n; ++i) {
        // Covariance over variance plus eps. Where the guide is flat the variance is near zero,
        // eps takes over, a drops towards 0 and the output becomes the plain local mean of P.
        const float a =
            (mean_ip[i] - mean_i[i] * mean_p[i]) / (mean_ii[i] - mean_i[i] * mean_i[i] + eps);
        mean_ip[i] = a;
        mean_p[i] = mean_p[i] - a * mean_i[i];
    }
    mean_ii = {};
    mean_i = {};
    // Each pixel lies in many windows with different fits, so the coefficients are averaged before
    // being applied.
    box_mean_in_place(mean_ip, w, h, r);
    box_mean_in_place(mean_p, w, h, r);
    for (std::size_t i = 0; i < n; ++i) mean_ip[i] = mean_ip[i] * I[i] + mean_p[i];
    return mean_ip;
}

// The weights add up to 1, so the guide runs from 0 to 1, the scale the filter's eps is set
// against. The buffer must hold every pixel.
std::vector<float> luma_guide(const BgraFrame& f) {
    const std::size_t n = std::size_t(f.width) * f.height;
    std::vector<float> g(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* p = f.data.data() + i * 4;
        g[i] = (0.299f * p[2] + 0.587f * p[1] + 0.114f * p[0]) / 255.0f;
    }
    return g;
}

// The radius grows with the picture: 1920x1080 gives 10, and small frames keep at least 2.
std::uint32_t guided_radius(std::uint32_t w, std::uint32_t h) {
    return std::max<std::uint32_t>(std::max(w, h) / 180, 2);
}

// Expects N * N scores and a complete frame, which segment_person has already checked on the path
// through person_coverage.
std::vector<std::uint8_t> coverage_from_scores(const BgraFrame& frame, std::span<const float> p) {
    const std::uint32_t W = frame.width, H = frame.height;
    const std::size_t n = std::size_t(W) * H;
    std::vector<float> up(n);
    const auto axis = [](std::uint32_t i, std::uint32_t len, std::uint32_t& a, std::uint32_t& b,
                         float& f) {
        // Lines up cell centres rather than corners. When len is twice N, pixel 1 maps to 1.5 *
        // 0.5 - 0.5 = 0.25, so it mixes cells 0 and 1 at 3 to 1; the clamp repeats the outer cells
        // at the borders.
        const float s =
            std::clamp((float(i) + 0.5f) * float(N) / float(len) - 0.5f, 0.0f, float(N - 1));
        a = std::uint32_t(s);
        b = std::min(a + 1, N - 1);
        f = s - float(a);
    };
    for (std::uint32_t y = 0; y < H; ++y) {
        std::uint32_t y0, y1;
        float fy;
        axis(y, H, y0, y1, fy);
        for (std::uint32_t x = 0; x < W; ++x) {
            std::uint32_t x0, x1;
            float fx;
            axis(x, W, x0, x1, fx);
            const float top = (1 - fx) * p[y0 * N + x0] + fx * p[y0 * N + x1];
            const float bot = (1 - fx) * p[y1 * N + x0] + fx * p[y1 * N + x1];
            up[std::size_t(y) * W + x] = top * (1 - fy) + bot * fy;
        }
    }
    const std::vector<float> guide = luma_guide(frame);
    const std::vector<float> q = guided_filter(guide, up, W, H, 0.002f, guided_radius(W, H));
    std::vector<std::uint8_t> out(n);
    // Stretches the middle of the range: 0.3 and below give 0, 0.7 and above give 255, and 0.4
    // gives about 64. This makes a capped 0.15 vanish and a raised 0.85 fully solid, apart from
    // the filter's blending near edges.
    for (std::size_t i = 0; i < n; ++i)
        out[i] = detail::to_byte(
            std::clamp(std::clamp((q[i] - 0.3f) / 0.4f, 0.0f, 1.0f) * 255.0f + 0.5f, 0.0f, 255.0f));
    return out;
}

std::optional<std::vector<std::uint8_t>> person_coverage(const BgraFrame& frame) {
    auto p = segment_person(frame);
    if (!p) return std::nullopt;
    return coverage_from_scores(frame, *p);
}

}  // namespace tavelin::media
