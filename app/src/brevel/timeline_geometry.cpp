// The timeline's one coordinate system: rows, pointer times, zoom, scroll and the follow steps.
#include <algorithm>
#include <cmath>

#include "brevel/brevel.h"

namespace tavelin::app {

namespace {

constexpr float kInset = 12.0f;
constexpr float kRuler = 24.0f;
constexpr float kRowGap = 6.0f;
constexpr float kMinZoom = 1.0f;
constexpr float kMaxZoom = 400.0f;

float finite_or(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

}  // namespace

float Brevel::row_height(core::TrackKind kind) const {
    const bool compact = compact_rows();
    switch (kind) {
        case core::TrackKind::Video:
            return compact ? 44.0f : 60.0f;
        case core::TrackKind::Audio:
            return compact ? 30.0f : 36.0f;
        case core::TrackKind::Text:
            return compact ? 22.0f : 26.0f;
    }
    return 60.0f;
}

float Brevel::rows_height() const {
    float h = kRowGap;
    for (const auto& t : project.tracks) h += row_height(t.kind) + kRowGap;
    return h;
}

float Brevel::visible_content_width() const {
    return std::max(100.0f, timeline_width - track_header_width() - kInset);
}

std::optional<std::string> Brevel::track_at_y(float y) const {
    float b = timeline_top + kRuler - scroll_y;
    for (const auto& t : project.tracks) {
        const float h = row_height(t.kind);
        if (y >= b && y < b + kRowGap + h) return t.id;
        b += h + kRowGap;
    }
    return std::nullopt;
}

double Brevel::pointer_time(float x) const {
    return static_cast<double>(x - timeline_left - kInset - track_header_width() + scroll_x) /
           static_cast<double>(pixels_per_second);
}

float Brevel::time_x(double t) const {
    return timeline_left + track_header_width() + kInset +
           static_cast<float>(t) * pixels_per_second - scroll_x;
}

void Brevel::zoom_to_fit() {
    const float v = visible_content_width();
    const float length = std::max(static_cast<float>(project.duration()), 5.0f);
    pixels_per_second = std::clamp((v - 40.0f) / length, kMinZoom, kMaxZoom);
    scroll_x = 0.0f;
}

void Brevel::clamp_timeline_scroll() {
    const float v = visible_content_width();
    const float content = static_cast<float>(project.duration()) * pixels_per_second + 120.0f;
    scroll_x = std::min(std::max(finite_or(scroll_x, 0.0f), 0.0f), std::max(0.0f, content - v));
    const float rows = rows_height() - (timeline_area_height - kRuler);
    scroll_y = std::min(std::max(finite_or(scroll_y, 0.0f), 0.0f), std::max(0.0f, rows));
}

void Brevel::fit_timeline_zoom() {
    // Nothing can be fitted or followed before the area has been measured.
    if (!(timeline_width > 0.0f)) return;
    if (fit_timeline_pending) {
        zoom_to_fit();
        fit_timeline_pending = false;
    }
    if (project.tracks.size() != tracks_seen) {
        tracks_seen = project.tracks.size();
        const auto main = project.main_track_id();
        const float r = timeline_area_height - kRuler;
        if (main && r > 0.0f) {
            float above = 0.0f, h = 0.0f;
            for (const auto& t : project.tracks) {
                if (t.id == *main) {
                    h = row_height(t.kind);
                    break;
                }
                above += row_height(t.kind) + kRowGap;
            }
            const float bottom = kRowGap + above + h + kRowGap;
            if (bottom > r + scroll_y) scroll_y = std::min(above, bottom - r);
            if (above < scroll_y) scroll_y = above;
        }
    }
    if (playing || playhead != playhead_seen) {
        playhead_seen = playhead;
        const float v = visible_content_width();
        const float x = static_cast<float>(playhead) * pixels_per_second;
        if (x - scroll_x < 0.0f || x - scroll_x > v - 40.0f) scroll_x = x - 0.2f * v;
    }
    clamp_timeline_scroll();
}

void Brevel::on_timeline_scroll_wheel(const ui::ScrollWheelEvent& e) {
    const float unit = e.lines ? 16.0f : 1.0f;
    const float dx = e.delta.x * unit, dy = e.delta.y * unit;
    if (e.mods.control) {
        const float factor = std::clamp(dy / 200.0f + 1.0f, 0.5f, 2.0f);
        const float next = std::clamp(pixels_per_second * factor, kMinZoom, kMaxZoom);
        const float t = static_cast<float>(std::max(0.0, pointer_time(e.position.x)));
        scroll_x = next * t - (pixels_per_second * t - scroll_x);
        pixels_per_second = next;
    } else if (rows_height() > timeline_area_height - kRuler && !e.mods.shift) {
        scroll_x -= dx;
        scroll_y -= dy;
    } else {
        scroll_x -= dx != 0.0f ? dx : dy;
    }
    clamp_timeline_scroll();
}

bool Brevel::on_timeline_bounds(ui::Rect r) {
    timeline_left = r.x;
    timeline_top = r.y;
    if (r.w == timeline_width && r.h == timeline_area_height) return false;
    timeline_width = r.w;
    timeline_area_height = r.h;
    if (!fit_timeline_pending) return false;
    fit_timeline_zoom();
    return true;
}

}  // namespace tavelin::app
