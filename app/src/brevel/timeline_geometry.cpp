// The timeline's one coordinate system: rows, pointer times, zoom, scroll and the follow steps.
#include <algorithm>
#include <cmath>

#include "brevel/brevel.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"

namespace tavelin::app {

namespace {

// Maps between window pixels and the project's times and tracks, and keeps zoom and scroll within
// bounds. All of it works on the fields of view.timeline: on_timeline_bounds records the measured
// area, and the other functions read it. pointer_time and time_x are inverses, so a change to one
// offset has to be made in both. Code that moves the scroll from a wheel or a follow step ends in
// clamp_timeline_scroll.
constexpr float kInset = 12.0f;
constexpr float kRuler = 24.0f;
constexpr float kRowGap = 6.0f;
constexpr float kMinZoom = 1.0f;
constexpr float kMaxZoom = 400.0f;

// std::max and std::min can let a NaN through, so a bad scroll value would otherwise stay in the
// state.
float finite_or(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

}  // namespace

float track_header_width(const Brevel& view) {
    return view.advanced_mode ? 194.0f : 100.0f;
}

bool compact_rows(const Brevel& view) {
    // A height of zero gives full-size rows.
    return view.window_height > 0.0f && view.window_height < 760.0f;
}

float row_height(const Brevel& view, core::TrackKind kind) {
    const bool compact = compact_rows(view);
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

float rows_height(const Brevel& view) {
    // One gap on top, then one after each row: a 60 px video row and a 36 px audio row give 6 + 66
    // + 42 = 114.
    float h = kRowGap;
    for (const auto& t : view.project.tracks) h += row_height(view, t.kind) + kRowGap;
    return h;
}

float visible_content_width(const Brevel& view) {
    // The floor of 100 keeps the zoom computed in zoom_to_fit positive in a very narrow window.
    return std::max(100.0f, view.timeline->timeline_width - track_header_width(view) - kInset);
}

std::optional<std::string> track_at_y(const Brevel& view, float y) {
    float b = view.timeline->timeline_top + kRuler - view.timeline->scroll_y;
    for (const auto& t : view.project.tracks) {
        const float h = row_height(view, t.kind);
        // Each row owns the gap above it, and the half-open test makes neighbouring bands meet
        // without overlap.
        if (y >= b && y < b + kRowGap + h) return t.id;
        b += h + kRowGap;
    }
    return std::nullopt;
}

double pointer_time(const Brevel& view, float x) {
    // May be negative left of time zero; callers clamp where that matters. With left 0, header
    // 100, scroll 50 and 20 px per second, x = 162 gives 100 / 20 = 5 s.
    return static_cast<double>(x - view.timeline->timeline_left - kInset -
                               track_header_width(view) + view.timeline->scroll_x) /
           static_cast<double>(view.timeline->pixels_per_second);
}

float time_x(const Brevel& view, double t) {
    return view.timeline->timeline_left + track_header_width(view) + kInset +
           static_cast<float>(t) * view.timeline->pixels_per_second - view.timeline->scroll_x;
}

void zoom_to_fit(Brevel& view) {
    const float v = visible_content_width(view);
    // The five-second minimum avoids dividing by zero in an empty project. At a width of 1000, a
    // 10 s project gets 960 / 10 = 96 px per second.
    const float length = std::max(static_cast<float>(view.project.duration()), 5.0f);
    view.timeline->pixels_per_second = std::clamp((v - 40.0f) / length, kMinZoom, kMaxZoom);
    view.timeline->scroll_x = 0.0f;
}

void clamp_timeline_scroll(Brevel& view) {
    const float v = visible_content_width(view);
    const float content =
        static_cast<float>(view.project.duration()) * view.timeline->pixels_per_second + 120.0f;
    // The end of the project can be scrolled 120 px clear of the right edge; content narrower than
    // the view pins the scroll to 0.
    view.timeline->scroll_x = std::min(std::max(finite_or(view.timeline->scroll_x, 0.0f), 0.0f),
                                       std::max(0.0f, content - v));
    const float rows = rows_height(view) - (view.timeline->timeline_area_height - kRuler);
    view.timeline->scroll_y =
        std::min(std::max(finite_or(view.timeline->scroll_y, 0.0f), 0.0f), std::max(0.0f, rows));
}

void request_timeline_fit(Brevel& view) {
    view.timeline->fit_timeline_pending = true;
}

void fit_timeline_zoom(Brevel& view) {
    // Nothing can be fitted or followed before the area has been measured.
    if (!(view.timeline->timeline_width > 0.0f)) return;
    if (view.timeline->fit_timeline_pending) {
        zoom_to_fit(view);
        view.timeline->fit_timeline_pending = false;
    }
    // Runs when the track count changes, so a vertical scroll made by hand is otherwise left
    // alone.
    if (view.project.tracks.size() != view.timeline->tracks_seen) {
        view.timeline->tracks_seen = view.project.tracks.size();
        const auto main = view.project.main_track_id();
        const float r = view.timeline->timeline_area_height - kRuler;
        if (main && r > 0.0f) {
            float above = 0.0f, h = 0.0f;
            for (const auto& t : view.project.tracks) {
                if (t.id == *main) {
                    h = row_height(view, t.kind);
                    break;
                }
                above += row_height(view, t.kind) + kRowGap;
            }
            const float bottom = kRowGap + above + h + kRowGap;
            // Scrolls down just far enough to show the main row's bottom, but not past its top.
            // With 100 px of room, 132 above and a 60 px row, bottom is 204 and the scroll becomes
            // min(132, 104) = 104.
            if (bottom > r + view.timeline->scroll_y)
                view.timeline->scroll_y = std::min(above, bottom - r);
            if (above < view.timeline->scroll_y) view.timeline->scroll_y = above;
        }
    }
    // While paused with an unmoved playhead nothing follows, so the user can scroll away from it.
    if (view.playing || view.playhead != view.timeline->playhead_seen) {
        view.timeline->playhead_seen = view.playhead;
        const float v = visible_content_width(view);
        const float x = static_cast<float>(view.playhead) * view.timeline->pixels_per_second;
        // A playhead outside the view is brought back to a fifth of the width from the left.
        if (x - view.timeline->scroll_x < 0.0f || x - view.timeline->scroll_x > v - 40.0f)
            view.timeline->scroll_x = x - 0.2f * v;
    }
    clamp_timeline_scroll(view);
}

void on_timeline_scroll_wheel(Brevel& view, const ui::ScrollWheelEvent& e) {
    const float unit = e.lines ? 16.0f : 1.0f;
    const float dx = e.delta.x * unit, dy = e.delta.y * unit;
    if (e.mods.control) {
        const float factor = std::clamp(dy / 200.0f + 1.0f, 0.5f, 2.0f);
        const float next =
            std::clamp(view.timeline->pixels_per_second * factor, kMinZoom, kMaxZoom);
        const float t = static_cast<float>(std::max(0.0, pointer_time(view, e.position.x)));
        // Keeps the time under the pointer where it is: at 100 px per second, scroll 50 and t = 5
        // it sits at 450, so zooming to 120 gives scroll 600 - 450 = 150. The old zoom is needed
        // here, so it is replaced afterwards.
        view.timeline->scroll_x =
            next * t - (view.timeline->pixels_per_second * t - view.timeline->scroll_x);
        view.timeline->pixels_per_second = next;
    } else if (rows_height(view) > view.timeline->timeline_area_height - kRuler && !e.mods.shift) {
        view.timeline->scroll_x -= dx;
        view.timeline->scroll_y -= dy;
    } else {
        // When the rows fit, or with Shift held, a plain vertical wheel scrolls through time.
        view.timeline->scroll_x -= dx != 0.0f ? dx : dy;
    }
    clamp_timeline_scroll(view);
}

bool on_timeline_bounds(Brevel& view, ui::Rect r) {
    // The position is stored before the size test, since the area can move without resizing. The
    // result is true when a pending fit ran and the caller has to redraw.
    view.timeline->timeline_left = r.x;
    view.timeline->timeline_top = r.y;
    if (r.w == view.timeline->timeline_width && r.h == view.timeline->timeline_area_height)
        return false;
    view.timeline->timeline_width = r.w;
    view.timeline->timeline_area_height = r.h;
    if (!view.timeline->fit_timeline_pending) return false;
    fit_timeline_zoom(view);
    return true;
}

}  // namespace tavelin::app
