#pragma once
// Zooms made from a recording's clicks, and the cursor path a following zoom aims along.
#include <array>
#include <vector>

#include "tavelin/core/project/clip.h"
#include "tavelin/core/records/cursor_track.h"

namespace tavelin::core {

struct ClickGroup {
    double first_time = 0.0;
    double last_time = 0.0;
    double x = 0.0;
    double y = 0.0;
    std::size_t count = 0;
};

// Clicks in time order join the last group within 1.5 s and 0.22 of its mean position.
std::vector<ClickGroup> group_clicks(const std::vector<Click>& clicks);
// (clip time, x, y) of the smoothed cursor within from - 0.3 .. to + 0.3, points at least
// 0.1 s apart.
std::vector<std::array<double, 3>> cursor_follow_path(const CursorTrack& track,
                                                      const MediaClip& clip, double from,
                                                      double to);
// One zoom per click group the clip shows, sorted by start.
std::vector<FocusZoom> auto_focus_zooms_from_clicks(const CursorTrack& track, const MediaClip& clip,
                                                    bool follow);

}  // namespace tavelin::core
