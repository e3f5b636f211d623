/*
 * Places a camera bubble in the frame and writes it to a media clip as position, scale and crop.
 * Positions are fractions of the frame, but the diameter is a share of its shorter side, so the
 * half sizes differ by axis unless the frame is square. apply_bubble turns down locked tracks and
 * passes the rest to apply_bubble_on_any_track, which also stores the bubble in the clip's extra
 * data, from where reapply_bubbles can apply it again. zoom_cover_for_rect separately records
 * which planned zooms overlap a rectangle, and ZoomCover::amount_at uses that to get the hide
 * amount at a time.
 */
#include "tavelin/core/motion/bubble.h"

#include <algorithm>
#include <cmath>

#include "tavelin/core/motion/zoom_hide.h"
#include "tavelin/core/project/frame_shape.h"
#include "tavelin/core/project/project.h"

namespace tavelin::core {

namespace {

constexpr double size_per_scale = 0.86;
// Source size assumed when the asset is missing or has no width or height.
constexpr std::uint32_t camera_width = 1280;
constexpr std::uint32_t camera_height = 720;
constexpr double cover_share = 0.1;
constexpr double tiny = 1e-9;

struct Margins {
    double left, right, top, bottom;
};

Margins margins_of(const Aspect& aspect) {
    switch (aspect.kind()) {
        case Aspect::Kind::Portrait:
            return {0.05, 0.14, 0.1, 0.2};
        case Aspect::Kind::Square:
            return {0.05, 0.05, 0.05, 0.05};
        case Aspect::Kind::Feed:
            return {0.05, 0.05, 0.04, 0.1};
        case Aspect::Kind::Landscape:
            return {0.0225, 0.0225, 0.04, 0.04};
        case Aspect::Kind::Custom:
            break;
    }
    const auto [w, h] = aspect.frame_size();
    const double fw = w, fh = h;
    // One pixel margin for all edges, taken from the shorter side and then divided by each axis. A
    // 2000 by 1000 frame gives 40 pixels, so 0.02 across and 0.04 down.
    const double m = std::min(fw, fh) * (fw >= fh ? 0.04 : 0.05);
    return {m / fw, m / fw, m / fh, m / fh};
}

// Half the bubble's diameter as fractions of the frame's width and height.
std::array<double, 2> half_size(const Bubble& b, const Aspect& aspect) {
    // A zero side counts as 1 to avoid dividing by zero.
    const auto [w, h] = aspect.frame_size();
    const double fw = std::max<double>(w, 1), fh = std::max<double>(h, 1);
    // At size M in a 1920 by 1080 frame the diameter is 237.6 pixels, giving half sizes of about
    // 0.062 and 0.11.
    const double d = std::min(fw, fh) * bubble_size_fraction(b.size);
    return {d / (2 * fw), d / (2 * fh)};
}

// NaN passes through std::clamp, so a value that is no number takes the fallback first.
double held(double v, double lo, double hi, double fallback) {
    return std::isnan(v) ? fallback : std::clamp(v, lo, hi);
}

// Sides are used as divisors, so zero becomes 1.
double side_of(std::uint32_t v) {
    return v == 0 ? 1.0 : static_cast<double>(v);
}

}  // namespace

double bubble_size_fraction(Bubble::Size size) {
    switch (size) {
        case Bubble::Size::S:
            return 0.16;
        case Bubble::Size::L:
            return 0.3;
        case Bubble::Size::M:
            break;
    }
    return 0.22;
}

Result<Bubble::Corner> corner_from_name(std::string_view name) {
    return json::from_value<Bubble::Corner>(Json(std::string(name)));
}

std::array<double, 2> bubble_center(const Bubble& b, const Aspect& aspect) {
    // A position set by hand wins over the corner and is returned without clamping.
    if (b.at) return *b.at;
    const auto corner = b.corner;
    const auto [hx, hy] = half_size(b, aspect);
    const Margins m = margins_of(aspect);
    using Corner = Bubble::Corner;
    const bool left = corner == Corner::TopLeft || corner == Corner::BottomLeft;
    const bool top = corner == Corner::TopLeft || corner == Corner::TopRight;
    // Margins run to the bubble's edge, so the half size is added to reach its centre: margin 0.05
    // and half size 0.11 give 0.16 on the near side and 0.84 on the far side.
    return {left ? m.left + hx : 1 - m.right - hx, top ? m.top + hy : 1 - m.bottom - hy};
}

std::array<double, 4> bubble_canvas_rect(const Bubble& b, const Aspect& aspect) {
    const auto [cx, cy] = bubble_center(b, aspect);
    const auto [hx, hy] = half_size(b, aspect);
    // Left, top, right, bottom. The values can pass 0 or 1 when the bubble was placed by hand near
    // an edge.
    return {cx - hx, cy - hy, cx + hx, cy + hy};
}

Bubble bubble_moved_to(const Bubble& b, const Aspect& aspect, std::array<double, 2> point) {
    // A point that is not finite leaves the bubble as it was, corner placement included.
    if (!std::isfinite(point[0]) || !std::isfinite(point[1])) return b;
    const auto [hx, hy] = half_size(b, aspect);
    Bubble moved = b;
    // std::clamp wants lo <= hi; a bubble wider than the frame sits at its middle.
    moved.at = std::array<double, 2>{hx <= 0.5 ? std::clamp(point[0], hx, 1 - hx) : 0.5,
                                     hy <= 0.5 ? std::clamp(point[1], hy, 1 - hy) : 0.5};
    return moved;
}

void write_bubble(const Bubble& bubble, Clip& clip) {
    (void)clip.set_extra("bubble", json::to_value(bubble));
}

bool clip_has_bubble(const Clip& clip) {
    // Tests only that the entry exists, not that it can be read as a bubble.
    return clip.extra().contains("bubble");
}

// Inverts the pan step in apply_bubble_on_any_track: finds the pan that centres the crop square on
// the point, as far as the picture allows. For 1280 by 720 at zoom 1 the square is 720 wide and
// range_x is 0.21875, so x = 0.6 gives a pan of about 0.46.
std::array<double, 2> bubble_pan_for_point(std::uint32_t width, std::uint32_t height, double zoom,
                                           std::array<double, 2> point) {
    const double w = side_of(width), h = side_of(height);
    const double z = held(zoom, 1.0, 3.0, 1.0);
    const double side = std::min(w, h) / z;
    const double range_x = (1 - side / w) / 2, range_y = (1 - side / h) / 2;
    auto pan = [](double p, double range) {
        // The square fills this axis, so there is no room to pan and nothing to divide by.
        if (range <= tiny) return 0.0;
        return held((p - 0.5) / range, -1.0, 1.0, 0.0);
    };
    return {pan(point[0], range_x), pan(point[1], range_y)};
}

bool apply_bubble(Project& project, std::string_view clip_id, const Bubble& bubble) {
    auto it = project.clips.find(std::string(clip_id));
    if (it == project.clips.end() || !it->second.as<MediaClip>()) return false;
    // A clip whose track can't be found is treated as unlocked.
    if (const Track* t = project.find_track(it->second.track_id()); t != nullptr && t->locked)
        return false;
    return apply_bubble_on_any_track(project, clip_id, bubble);
}

bool apply_bubble_on_any_track(Project& project, std::string_view clip_id, const Bubble& bubble) {
    auto it = project.clips.find(std::string(clip_id));
    if (it == project.clips.end() || !it->second.as<MediaClip>()) return false;
    // All changes go to a copy that replaces the clip in one step at the end.
    Clip copy = it->second;
    auto& m = *copy.as<MediaClip>();
    double w = camera_width, h = camera_height;
    if (auto a = project.assets.find(m.asset_id); a != project.assets.end()) {
        if (a->second.width) w = side_of(*a->second.width);
        if (a->second.height) h = side_of(*a->second.height);
    }
    write_bubble(bubble, copy);
    const Aspect& aspect = project.settings.aspect;
    const auto [fw, fh] = aspect.frame_size();
    m.transform.rotation = 0;
    m.transform.opacity = 1;
    if (bubble.shape == Bubble::Shape::Off) {
        m.transform.x = m.transform.y = 0.5;
        m.crop = Crop{};
        const double sx = fw / w, sy = fh / h;
        // The ratio of the scale that covers the frame to the one that fits inside it. A 1440 by
        // 1080 source in a 1920 by 1080 frame gives 4/3; equal proportions give 1.
        m.transform.scale = std::max(sx, sy) / std::min(sx, sy);
    } else {
        const double z = held(bubble.zoom, 1.0, 3.0, 1.0);
        // The crop keeps a square with this side in source pixels. At 1280 by 720, zoom 1 and pan
        // 0, left and right each lose 0.21875 and top and bottom nothing; pan 1 moves the whole
        // cut to the left, 0.4375.
        const double side = std::min(w, h) / z;
        const double pan_x = held(bubble.pan[0], -1.0, 1.0, 0.0);
        const double pan_y = held(bubble.pan[1], -1.0, 1.0, 0.0);
        const double cx = 0.5 + (1 - side / w) * pan_x / 2;
        const double cy = 0.5 + (1 - side / h) * pan_y / 2;
        m.crop.left = cx - side / (2 * w);
        m.crop.right = 1 - cx - side / (2 * w);
        m.crop.top = cy - side / (2 * h);
        m.crop.bottom = 1 - cy - side / (2 * h);
        const auto [x, y] = bubble_center(bubble, aspect);
        m.transform.x = x;
        m.transform.y = y;
        m.transform.scale = bubble_size_fraction(bubble.size) / size_per_scale;
    }
    it->second = std::move(copy);
    return true;
}

void reapply_bubbles(Project& project) {
    // Goes through apply_bubble, so clips on locked tracks keep their current placement.
    for (const auto& [id, bubble] : project.clip_bubbles()) (void)apply_bubble(project, id, bubble);
}

ZoomCover zoom_cover_for_rect(std::shared_ptr<const FocusZoomPlan> plan, std::array<double, 4> rect,
                              double start, double end) {
    ZoomCover cover{std::move(plan), {}, start, end};
    // Without a plan covers stays empty, and amount_at returns 0 before using it.
    if (!cover.plan) return cover;
    const auto [x0, y0, x1, y1] = rect;
    // A zoom counts when it overlaps at least a tenth of the rectangle: 0.2 by 0.2 needs 0.004.
    // The tiny floor keeps the need above zero, so an empty rectangle is never covered.
    const double need = std::max((x1 - x0) * (y1 - y0), tiny) * cover_share;
    for (const auto& z : cover.plan->zooms) {
        // Each overlap is held at zero, or two negative ones would multiply into a positive area.
        const double ox = std::max(std::min(x1, z.x + z.w) - std::max(x0, z.x), 0.0);
        const double oy = std::max(std::min(y1, z.y + z.h) - std::max(y0, z.y), 0.0);
        // One entry per zoom in plan order, so covers can be matched to plan->zooms by index.
        cover.covers.push_back(ox * oy >= need);
    }
    return cover;
}

double ZoomCover::amount_at(double t) const {
    return plan ? zoom_hide_amount(*plan, start, end, covers, t) : 0.0;
}

}  // namespace tavelin::core
