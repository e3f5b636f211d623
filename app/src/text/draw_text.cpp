/*
 * Draws a list of layers onto a canvas in order, each as paper, graphic, line shape or text. Text
 * is painted on a scratch canvas, cut down to the pixels it touched and kept as a sprite in the
 * renderer's cache, so an unchanged layer is just blended again. The cache and the kept paper
 * sheets are shared between threads, and their locks are held for lookups and inserts, not while
 * drawing. Colours are multiplied by alpha throughout, until render_text_layers_image divides it
 * out again for its result.
 */
#include "text/draw_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

#include "graphic/draw_graphic.h"
#include "graphic/line_shape.h"
#include "tavelin/core/records/graphic.h"

namespace tavelin::app {

namespace {

// Exact on purpose of a key: the smallest change is a new picture. A NaN equals nothing, itself
// included, so a layer that holds one is drawn anew.
bool same(float a, float b) {
    return a == b;
}

// Divides by 255 with rounding and without a division, for products of two bytes: 127 gives 0, 128
// gives 1 and 65025 gives 255.
std::uint8_t div255(unsigned v) {
    return std::uint8_t((v + ((v + 128) >> 8) + 128) >> 8);
}

void blend_sprite(std::span<std::uint8_t> canvas, std::uint32_t W, std::uint32_t H,
                  const TextSprite& s) {
    for (std::uint32_t r = 0; r < s.height; ++r) {
        // Signed 64 bits, so a sprite that starts left of or above the canvas is cut instead of
        // wrapping round.
        const std::int64_t y = s.y + r;
        if (y < 0 || y >= std::int64_t(H)) continue;
        const std::uint8_t* src = s.pixels.data() + std::size_t(r) * s.width * 4;
        std::uint8_t* dst = canvas.data() + std::size_t(y) * W * 4;
        for (std::uint32_t k = 0; k < s.width; ++k, src += 4) {
            const std::int64_t x = s.x + k;
            if (src[3] == 0 || x < 0 || x >= std::int64_t(W)) continue;
            std::uint8_t* d = dst + std::size_t(x) * 4;
            // Most of a box is opaque: it lands as it is.
            if (src[3] == 255) {
                std::memcpy(d, src, 4);
                continue;
            }
            const unsigned keep = 255u - src[3];
            // The source is already multiplied by its alpha, so it is added whole. The limit keeps
            // a sum above 255 from wrapping to a dark value.
            for (int i = 0; i < 4; ++i)
                d[i] = std::uint8_t(std::min(255u, src[i] + unsigned(div255(d[i] * keep))));
        }
    }
}

// One buffer a thread, kept between calls to save allocating a frame each time. Between calls it
// holds zeros, which render_text_sprite relies on.
std::vector<std::uint8_t>& scratch_canvas() {
    thread_local std::vector<std::uint8_t> scratch;
    return scratch;
}

// Gives null once the cache is marked broken; the caller then draws straight onto the canvas.
std::shared_ptr<const TextSprite> cached_sprite(const TextRenderer& renderer, std::uint32_t W,
                                                std::uint32_t H, const TitleLayer& layer) {
    SpriteCache& cache = renderer.sprites();
    {
        std::lock_guard<std::mutex> g(cache.lock);
        if (cache.broken) return nullptr;
        for (auto it = cache.entries.begin(); it != cache.entries.end(); ++it) {
            if (it->W != W || it->H != H || !text_render_key_eq(it->layer, layer)) continue;
            // Moves the hit to the front without copying it, so the entries dropped from the back
            // are the ones unused for longest.
            cache.entries.splice(cache.entries.begin(), cache.entries, it);
            return cache.entries.front().sprite;
        }
    }
    // Drawn without the lock, so a slow text does not hold up other threads. Two threads may draw
    // the same layer and both add it; the spare entry ages out.
    auto sprite = std::make_shared<const TextSprite>(render_text_sprite(renderer, W, H, layer));
    std::lock_guard<std::mutex> g(cache.lock);
    try {
        cache.entries.push_front({layer, W, H, sprite});
        while (cache.entries.size() > kSpriteCacheSize) cache.entries.pop_back();
    } catch (...) {
        // A failed insert ends caching for this renderer, but the sprite just drawn is still
        // returned.
        cache.broken = true;
    }
    return sprite;
}

}  // namespace

bool text_render_key_eq(const TitleLayer& a, const TitleLayer& b) {
    if (!same(a.x, b.x) || !same(a.y, b.y) || !same(a.opacity, b.opacity) ||
        !same(a.scale, b.scale) || !same(a.y_offset, b.y_offset))
        return false;
    if (a.clip_id != b.clip_id || a.text != b.text || !(a.style == b.style)) return false;
    if (a.active_word != b.active_word) return false;
    if (!same(a.accent_reveal, b.accent_reveal) || !same(a.blur, b.blur) ||
        !same(a.glitch, b.glitch) || !same(a.draw, b.draw))
        return false;
    if (a.reveal_mode != b.reveal_mode) return false;
    // Without a reveal mode the progress changes no pixel, so it must not cause a miss.
    if (a.reveal_mode != RevealMode::None && !same(a.reveal, b.reveal)) return false;
    if (a.wiggle.has_value() != b.wiggle.has_value()) return false;
    // Both have a wiggle or neither does by now, so reading b's value is covered by the test of
    // a's.
    return !a.wiggle || same(*a.wiggle, *b.wiggle);
}

TextSprite render_text_sprite(const TextRenderer& renderer, std::uint32_t W, std::uint32_t H,
                              const TitleLayer& layer) {
    TextSprite out;
    std::vector<std::uint8_t>& scratch = scratch_canvas();
    const std::size_t length = std::size_t(W) * 4 * H;
    // Cleared in full just when the size changes; otherwise the last call has already wiped what
    // it painted.
    if (scratch.size() != length) scratch.assign(length, 0);
    if (length == 0) return out;
    renderer.draw_text(scratch, W, H, layer);
    const std::size_t row_bytes = std::size_t(W) * 4;
    auto row_painted = [&](std::size_t r) {
        const std::uint8_t* p = scratch.data() + r * row_bytes;
        return std::any_of(p, p + row_bytes, [](std::uint8_t v) { return v != 0; });
    };
    std::size_t y0 = 0;
    while (y0 < H && !row_painted(y0)) ++y0;
    // Nothing was painted, so there is nothing to wipe either.
    if (y0 == H) return out;
    std::size_t y1 = H - 1;
    while (y1 > y0 && !row_painted(y1)) --y1;
    std::size_t x0 = W, x1 = 0;
    for (std::size_t r = y0; r <= y1; ++r) {
        // Reads four bytes at a time: a pixel counts as empty when colour and alpha are all 0.
        const auto* p = reinterpret_cast<const std::uint32_t*>(scratch.data() + r * row_bytes);
        std::size_t a = 0;
        while (a < W && p[a] == 0) ++a;
        if (a == W) continue;
        std::size_t b = W;
        while (b > a && p[b - 1] == 0) --b;
        // x1 is one past the last painted column while y1 is the last painted row, hence the + 1
        // in the height alone. Columns 10 to 14 and rows 3 to 6 give 5 by 4.
        x0 = std::min(x0, a);
        x1 = std::max(x1, b);
    }
    out.x = std::int64_t(x0);
    out.y = std::int64_t(y0);
    out.width = std::uint32_t(x1 - x0);
    out.height = std::uint32_t(y1 - y0 + 1);
    out.pixels.resize(std::size_t(out.width) * out.height * 4);
    for (std::size_t r = 0; r < out.height; ++r) {
        std::uint8_t* src = scratch.data() + (y0 + r) * row_bytes + x0 * 4;
        std::copy(src, src + std::size_t(out.width) * 4,
                  out.pixels.data() + r * std::size_t(out.width) * 4);
        // The cut-out holds every painted pixel, so wiping it leaves the whole scratch at zero for
        // the next call.
        std::fill(src, src + std::size_t(out.width) * 4, std::uint8_t(0));
    }
    return out;
}

void draw_text_element(const TextRenderer& renderer, std::span<std::uint8_t> canvas,
                       std::size_t canvas_length, std::uint32_t W, std::uint32_t H,
                       const std::vector<TitleLayer>& layers) {
    canvas = canvas.first(std::min(canvas.size(), canvas_length));
    if (W == 0 || H == 0 || canvas.size() < std::size_t(W) * H * 4) return;
    for (const TitleLayer& layer : layers) {
        // Written as a negation so that a NaN opacity is skipped too.
        if (!(layer.opacity > 0.01f)) continue;
        const core::TextStyle& style = layer.style;
        // The first kind that is set wins: a style with paper and text draws the paper alone.
        if (style.paper) {
            draw_paper_background(canvas, canvas.size(), W, H, layer.opacity);
        } else if (style.graphic) {
            draw_graphic(canvas, W, H, layer, *style.graphic, renderer);
        } else if (style.line) {
            const core::Rgb c = core::parse_hex_color(style.color);
            draw_line_shape(canvas, canvas.size(), W, H, layer, *style.line, {c.b, c.g, c.r});
        } else if (auto sprite = cached_sprite(renderer, W, H, layer)) {
            blend_sprite(canvas, W, H, *sprite);
        } else {
            renderer.draw_text(canvas, W, H, layer);
        }
    }
}

std::vector<std::uint8_t> render_text_layers_image(const TextRenderer& renderer, std::uint32_t W,
                                                   std::uint32_t H,
                                                   const std::vector<TitleLayer>& layers) {
    if (W == 0 || H == 0) return {};
    std::vector<std::uint8_t> out(std::size_t(W) * H * 4, 0);
    draw_text_element(renderer, out, out.size(), W, H, layers);
    for (std::size_t i = 0; i + 3 < out.size(); i += 4) {
        const unsigned a = out[i + 3];
        // Alpha 0 would divide by zero, and 255 changes nothing. Otherwise 64 at alpha 128 becomes
        // 127.
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c)
            out[i + c] = std::uint8_t(std::min(255u, out[i + c] * 255u / a));
    }
    return out;
}

namespace {

// The sheet at full strength depends only on the frame size, so it is made once per size and
// every frame after that only blends it.
struct PaperSheet {
    std::uint32_t w = 0, h = 0;
    // Blue comes first here as in the canvas, whatever the name suggests, so the sheet can be
    // copied over as it is.
    std::vector<std::uint8_t> rgba;
};

std::shared_ptr<const PaperSheet> make_paper_sheet(std::uint32_t W, std::uint32_t H) {
    auto sheet = std::make_shared<PaperSheet>();
    sheet->w = W;
    sheet->h = H;
    sheet->rgba.resize(std::size_t(W) * H * 4);
    for (std::uint32_t j = 0; j < H; ++j) {
        const float v = float(j) / float(H);
        std::uint8_t* row = sheet->rgba.data() + std::size_t(j) * W * 4;
        for (std::uint32_t i = 0; i < W; ++i) {
            const float u = float(i) / float(W);
            // The grain comes from the pixel's position alone, so a sheet made again for the same
            // size is identical and does not flicker. The products wrap, which is well defined for
            // unsigned numbers.
            const std::uint32_t hash = (i * 73856093u) ^ (j * 19349663u);
            const float n = float(hash % 1000u) / 1000.0f;
            // A base of 238, slow waves of at most 6 either way, up to 10 darker towards the
            // corners, and grain of about 3.5 either way.
            const float L =
                238.0f +
                6.0f *
                    (0.5f * std::sin(7.3f * u + 3.1f * v) + 0.5f * std::sin(2.2f * u - 5.7f * v)) -
                20.0f * ((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) + 7.0f * (n - 0.5f);
            std::uint8_t* p = row + std::size_t(i) * 4;
            // Less blue and slightly less green than red gives the sheet its warm tone.
            p[0] = std::uint8_t(std::trunc(std::clamp(L - 16.0f, 0.0f, 255.0f)));
            p[1] = std::uint8_t(std::trunc(std::clamp(L - 6.0f, 0.0f, 255.0f)));
            p[2] = std::uint8_t(std::trunc(std::clamp(L, 0.0f, 255.0f)));
            p[3] = 255;
        }
    }
    return sheet;
}

// The stage and an export can draw at two sizes at once: the two last sizes are kept.
std::shared_ptr<const PaperSheet> paper_sheet(std::uint32_t W, std::uint32_t H) {
    static std::mutex lock;
    static std::array<std::shared_ptr<const PaperSheet>, 2> kept;
    {
        std::lock_guard<std::mutex> g(lock);
        for (const auto& s : kept)
            if (s && s->w == W && s->h == H) return s;
    }
    auto made = make_paper_sheet(W, H);
    std::lock_guard<std::mutex> g(lock);
    // The older sheet drops out; a thread still drawing with it holds its own pointer.
    kept[1] = std::move(kept[0]);
    kept[0] = made;
    return made;
}

}  // namespace

void draw_paper_background(std::span<std::uint8_t> canvas, std::size_t canvas_length,
                           std::uint32_t W, std::uint32_t H, float opacity) {
    canvas = canvas.first(std::min(canvas.size(), canvas_length));
    if (W == 0 || H == 0 || canvas.size() < std::size_t(W) * H * 4 || std::isnan(opacity)) return;
    const float o = std::clamp(opacity, 0.0f, 1.0f);
    const auto sheet = paper_sheet(W, H);
    const std::size_t n = std::size_t(W) * H * 4;
    // At full strength the sheet replaces all that was drawn before, alpha included.
    if (o >= 1.0f) {
        std::memcpy(canvas.data(), sheet->rgba.data(), n);
        return;
    }
    const std::uint8_t* paper = sheet->rgba.data();
    for (std::size_t i = 0; i < n; i += 4) {
        std::uint8_t* p = canvas.data() + i;
        for (int c = 0; c < 3; ++c)
            p[c] = std::uint8_t(
                std::clamp(std::round(p[c] * (1 - o) + float(paper[i + c]) * o), 0.0f, 255.0f));
        p[3] =
            std::uint8_t(std::clamp(std::round(255.0f - (255.0f - p[3]) * (1 - o)), 0.0f, 255.0f));
    }
}

}  // namespace tavelin::app
