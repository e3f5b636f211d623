/*
 * Builds vector paths for a clip's waveform, its fades and overlay polylines, and hands them to
 * the painter in one flat colour. For the waveform, the painter's content mask selects a range of
 * bars, and each bar looks up its peak and volume to get a height. Joining the bars into one
 * filled outline means a single path call, with cost following the visible width and not the
 * clip's length.
 */
#include "ui/clip_painters.h"

#include <algorithm>
#include <cmath>

namespace tavelin::ui {

namespace {

constexpr float kBar = 3.0f;

// Maps clip time to source time, then to a peak. With speed 2, source_in 0.5 and t = 1, source is
// 2.5 s and the index 50. An index outside the table leaves peak at 0, which gives the 1 px
// hairline.
float bar_height(const WaveformStrip& s, double t) {
    const double source =
        s.reversed ? (s.duration - t) * s.speed + s.source_in : t * s.speed + s.source_in;
    const double at = std::floor(source * 20.0);
    float peak = 0.0f;
    if (s.peaks && at >= 0.0 && at < double(s.peaks->size())) peak = (*s.peaks)[std::size_t(at)];
    const double volume = s.volume_at ? s.volume_at(t) : 1.0;
    const float limit = std::max(s.bar_limit, 1.0f);
    // Louder than 1.5 draws no taller; silence still shows a hairline.
    return std::min(limit, std::max(1.0f, float(std::min(volume, 1.5)) * peak * limit));
}

}  // namespace

std::optional<PathBuilder> waveform_path(const WaveformStrip& strip, Rect r, Rect mask) {
    // Bars are numbered from the clip's left edge. A mask from 10 to 100 px into a 90 px clip
    // gives first 3, last 34 and end 30. A partial bar at the clip's right end is dropped.
    const long long first = std::max(0LL, (long long)std::floor((mask.x - r.x) / kBar));
    const long long last = std::max(0LL, (long long)std::ceil((mask.x + mask.w - r.x) / kBar));
    const long long end = std::min((long long)std::floor(r.w / kBar), last);
    if (first >= end) return std::nullopt;
    const float bottom = r.y + r.h;
    PathBuilder path;
    long long made = 0;
    for (long long i = first; i < end; ++i) {
        const double t = double(kBar * float(i) / strip.pixels_per_second);
        if (t > strip.duration) break;
        const float h = bar_height(strip, t);
        const float x = r.x + kBar * float(i);
        if (made == 0) path.move_to({x, bottom});
        path.line_to({x, bottom - h}).line_to({x + kBar, bottom - h});
        ++made;
    }
    if (made == 0) return std::nullopt;
    // Uses the count of bars made, not end, because the loop may stop early at the clip's
    // duration.
    path.line_to({r.x + kBar * float(first + made), bottom}).close().fill();
    return path;
}

void paint_clip_waveform(const WaveformStrip& strip, Rect bounds, Painter& painter) {
    if (auto path = waveform_path(strip, bounds, painter.content_mask()))
        painter.path(*path, strip.colour);
}

void paint_clip_fades(float fade_in, float fade_out, Rect r, Painter& painter) {
    const Color shade = Color::rgba(0x00000078);
    if (fade_in > 0.0f) {
        PathBuilder a;
        a.move_to({r.x, r.y})
            .line_to({r.x + fade_in, r.y})
            .line_to({r.x, r.y + r.h})
            .close()
            .fill();
        painter.path(a, shade);
    }
    if (fade_out > 0.0f) {
        PathBuilder b;
        b.move_to({r.x + r.w, r.y})
            .line_to({r.x + r.w - fade_out, r.y})
            .line_to({r.x + r.w, r.y + r.h})
            .close()
            .fill();
        painter.path(b, shade);
    }
}

void paint_polyline(const std::vector<Point>& points, Color colour, bool closed, Rect r,
                    Painter& painter) {
    if (points.empty()) return;
    PathBuilder path;
    path.move_to(points[0] + Point{r.x, r.y});
    for (std::size_t i = 1; i < points.size(); ++i) path.line_to(points[i] + Point{r.x, r.y});
    // Closing must come before the stroke, so that the joining segment is drawn too.
    if (closed) path.close();
    path.stroke(1.5f);
    painter.path(path, colour);
}

}  // namespace tavelin::ui
