#pragma once
// Paint steps that views hand to canvases: the clip face's fade triangles and sound waveform,
// and the stage overlay's polylines.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ui/color.h"
#include "ui/geometry.h"
#include "ui/painter.h"

namespace tavelin::ui {

// What a clip face hands its waveform canvas.
struct WaveformStrip {
    // The sound's peaks, 20 a second of source time, shared with the view's table.
    std::shared_ptr<const std::vector<float>> peaks;
    // The clip's volume at a time in the clip: its keyframes' value, else its fixed volume;
    // 0 for a muted clip.
    std::function<double(double)> volume_at;
    double duration = 0.0;
    double source_in = 0.0;
    double speed = 1.0;
    Color colour;
    float pixels_per_second = 1.0f;
    // The tallest bar, at least 1 px.
    float bar_limit = 1.0f;
    bool reversed = false;
};

// The silhouette of the 3 px bars that lie in mask, flat over each bar's width; none when no
// bar does.
std::optional<PathBuilder> waveform_path(const WaveformStrip& strip, Rect bounds, Rect mask);
void paint_clip_waveform(const WaveformStrip& strip, Rect bounds, Painter& painter);

// The dark triangles of a fade in and a fade out, widths in px; a width of 0 draws none.
void paint_clip_fades(float fade_in, float fade_out, Rect bounds, Painter& painter);

// A 1.5 px line through points given from the canvas's top-left corner.
void paint_polyline(const std::vector<Point>& points, Color colour, bool closed, Rect bounds,
                    Painter& painter);

}  // namespace tavelin::ui
