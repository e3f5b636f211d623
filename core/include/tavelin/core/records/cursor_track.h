#pragma once
// The pointer track written beside a screen recording (cursor.json): samples and clicks in
// the recording's own seconds, positions as fractions of the recorded picture.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavelin/core/json/record.h"

namespace tavelin::core {

struct Click {
    double t = 0.0;
    double x = 0.0;
    double y = 0.0;

    // One compact object {"t":..,"x":..,"y":..}.
    std::string to_json() const;
    bool operator==(const Click&) const = default;
};
const json::RecordSpec<Click>& describe(json::Tag<Click>);

struct CursorTrack {
    std::uint32_t version = 0;
    // (t, x, y)
    std::vector<std::array<double, 3>> samples;
    std::vector<Click> clicks;
    bool clicks_captured = false;

    // The clicks automatic zooms are made from: the stored ones when presses were captured
    // or any are stored, else the clicks inferred from rests.
    std::vector<Click> zoom_clicks() const;
    bool has_clicks() const { return !zoom_clicks().empty(); }
    // Clicks inferred where the pointer rested at least 0.7 s.
    std::vector<Click> dwell_clicks() const;

    bool operator==(const CursorTrack&) const = default;
};
const json::RecordSpec<CursorTrack>& describe(json::Tag<CursorTrack>);

// One line without white space. Samples and clicks holding a value that is not finite are
// left out: the reader refuses null there, and one such value would lose the whole track.
std::string write_cursor_track_json(const CursorTrack& track);
// None for anything but the track's object form (a key given twice included).
std::optional<CursorTrack> read_cursor_track_json(std::string_view text);

}  // namespace tavelin::core
