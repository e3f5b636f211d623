/*
 * Prepares a recorded cursor track for drawing and works out what to show at a given time.
 * cursor_overlay_source does the work that spans the whole track: it sorts the samples, finds the
 * rests, smooths the path and hashes the inputs into a fingerprint. cursor_overlay_at then needs
 * just that source and a time, and it keeps no state between calls, so times can be asked for in
 * any order. The settings are stored under "cursorFx" in the clip's extra keys.
 */
#include "tavelin/core/motion/cursor_overlay.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "tavelin/core/edit/edit_types.h"

namespace tavelin::core {

namespace {

constexpr double smooth_sigma = 0.05;
constexpr double rest_radius = 0.0008;
constexpr double still_after = 2.0;
constexpr double fade_out = 0.35;
constexpr double fade_in = 0.15;
constexpr double ripple_life = 0.4;
constexpr double spot_lead = 0.1;
constexpr double spot_life = 0.6;
constexpr double spot_fall = 0.15;
constexpr double spot_strength = 0.55;

constexpr std::uint64_t fnv_basis = 14695981039346656037ull;
constexpr std::uint64_t fnv_prime = 1099511628211ull;

void fold_bytes(std::uint64_t& h, std::string_view bytes) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= fnv_prime;
    }
}

// Takes the whole 64-bit word in one step, so folding a number gives a different hash from folding
// its eight bytes. Unsigned wrap-around in the product is intended.
void fold(std::uint64_t& h, std::uint64_t v) {
    h ^= v;
    h *= fnv_prime;
}

void fold(std::uint64_t& h, double v) {
    fold(h, std::bit_cast<std::uint64_t>(v));
}

}  // namespace

std::optional<CursorFx> read_cursor_fx(const Clip& clip) {
    const Json* value = clip.extra().find("cursorFx");
    if (value == nullptr) return std::nullopt;
    auto fx = json::from_value<CursorFx>(*value);
    if (!fx) return std::nullopt;
    return *fx;
}

// Only smooth, highlight or a click effect keeps the entry. Settings with just hide_still or a
// size erase it, and those values are then not stored.
void write_cursor_fx(const CursorFx& fx, Clip& clip) {
    if (fx.smooth || fx.highlight || fx.click != ClickFx::None)
        (void)clip.set_extra("cursorFx", json::to_value(fx));
    else
        clip.erase_extra("cursorFx");
}

std::pair<std::vector<CursorSample>, std::vector<StillSpan>> cursor_still_spans(
    const std::vector<std::array<double, 3>>& raw) {
    std::vector<CursorSample> sorted;
    sorted.reserve(raw.size());
    for (const auto& s : raw) sorted.push_back({s[0], s[1], s[2]});
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return total_less(a.time, b.time); });
    std::vector<StillSpan> stills;
    std::size_t i = 0;
    // Each run is measured from its first sample, not from the previous one, so a slow drift also
    // ends it once it is more than rest_radius away. The next run starts at the sample that broke
    // out.
    while (i + 1 < sorted.size()) {
        std::size_t k = i + 1;
        while (k < sorted.size() &&
               std::hypot(sorted[k].x - sorted[i].x, sorted[k].y - sorted[i].y) <= rest_radius)
            ++k;
        // The rest lasts until the sample that moved, so a recording gap counts as rest: samples
        // at 1.0 and 4.0 in different places give a still span from 1.0 to 4.0.
        const double end = k < sorted.size() ? sorted[k].time : sorted.back().time;
        if (end - sorted[i].time > still_after) stills.push_back({sorted[i].time, end});
        i = std::max(k, i + 1);
    }
    // Must come after the rest search, which needs the unsmoothed positions.
    if (sorted.size() >= 3) sorted = collect_cursor_samples(sorted, smooth_sigma, 3 * smooth_sigma);
    return {std::move(sorted), std::move(stills)};
}

CursorOverlaySource cursor_overlay_source(const CursorTrack& track, const CursorFx& fx,
                                          std::string_view name) {
    CursorOverlaySource source;
    auto [samples, stills] = cursor_still_spans(track.samples);
    source.samples = std::move(samples);
    source.stills = std::move(stills);
    source.clicks = track.clicks;
    source.fx = fx;
    std::uint64_t h = fnv_basis;
    fold_bytes(h, name);
    fold_bytes(h, cursor_fx_compact_text(fx));
    // The counts separate samples from clicks. Without them, one sample and no clicks could hash
    // the same as no samples and one click with equal numbers.
    fold(h, static_cast<std::uint64_t>(track.samples.size()));
    fold(h, static_cast<std::uint64_t>(track.clicks.size()));
    for (const auto& s : track.samples)
        for (double v : s) fold(h, v);
    for (const auto& c : track.clicks) {
        fold(h, c.t);
        fold(h, c.x);
        fold(h, c.y);
    }
    source.fingerprint = h;
    return source;
}

// The square root makes the ripple's area, not its radius, grow by 1.6 or 2.4: Large gives about
// 0.057 and Huge about 0.070.
double ripple_radius(CursorSize size) {
    switch (size) {
        case CursorSize::Large:
            return 0.045 * std::sqrt(1.6);
        case CursorSize::Huge:
            return 0.045 * std::sqrt(2.4);
        case CursorSize::Normal:
            break;
    }
    return 0.045;
}

CursorOverlay cursor_overlay_at(const CursorOverlaySource& source, double t) {
    CursorOverlay out;
    const auto& fx = source.fx;
    const auto& s = source.samples;
    if (!s.empty() && (fx.smooth || fx.highlight)) {
        double x = s.front().x, y = s.front().y;
        if (!(t <= s.front().time)) {
            // The last sample before t.
            auto after = std::lower_bound(
                s.begin(), s.end(), t, [](const CursorSample& a, double v) { return a.time < v; });
            const std::size_t k = static_cast<std::size_t>(after - s.begin()) - 1;
            if (k + 1 >= s.size()) {
                x = s.back().x;
                y = s.back().y;
            } else {
                // Linear blend between the two samples around t: with samples at 1.0 and 1.2, t =
                // 1.05 gives u = 0.25.
                const double u = (t - s[k].time) / std::max(s[k + 1].time - s[k].time, 1e-9);
                x = s[k].x + (s[k + 1].x - s[k].x) * u;
                y = s[k].y + (s[k + 1].y - s[k].y) * u;
            }
        }
        double opacity = 1.0;
        if (fx.hide_still) {
            for (const auto& still : source.stills) {
                // A rest from 10 to 15 shows the dot until 12, fades it out by 12.35, hides it
                // until 15 and brings it back by 15.15.
                const double h = still.start + still_after;
                double f = 1.0;
                if (t < h)
                    f = 1.0;
                else if (t < h + fade_out)
                    f = 1.0 - (t - h) / fade_out;
                else if (t < still.end)
                    f = 0.0;
                else if (t < still.end + fade_in)
                    f = (t - still.end) / fade_in;
                opacity = std::min(opacity, f);
            }
        }
        if (opacity > 0) out.cursor = CursorDot{x, y, opacity};
    }
    if (fx.click == ClickFx::Ripple) {
        const double full = ripple_radius(fx.size);
        for (const auto& c : source.clicks) {
            const double a = t - c.t;
            if (!(a >= 0 && a < ripple_life)) continue;
            // q falls from 1 to 0 over the ripple's life. Halfway, at q = 0.5, the radius is
            // already 0.89 of full while the opacity has dropped from 0.9 to about 0.34.
            const double q = 1.0 - a / ripple_life;
            out.ripples.push_back(
                {c.x, c.y, ((1 - q * q * q) * 0.88 + 0.12) * full, std::pow(q, 1.4) * 0.9});
        }
    } else if (fx.click == ClickFx::Spotlight) {
        const Click* best = nullptr;
        double strength = 0.0;
        for (const auto& c : source.clicks) {
            // The spotlight starts 0.1 before the click, reaches full strength at the click, holds
            // until 0.35 after it and is gone at 0.5.
            const double v = t - c.t + spot_lead;
            if (!(v >= 0 && v < spot_life)) continue;
            const double st =
                spot_strength * std::min({1.0, v / spot_lead, (spot_life - v) / spot_fall});
            // On equal strength the later click in the list wins.
            if (st > 0 && st >= strength) {
                strength = st;
                best = &c;
            }
        }
        if (best) out.spotlight = Spotlight{best->x, best->y, strength};
    }
    return out;
}

}  // namespace tavelin::core
