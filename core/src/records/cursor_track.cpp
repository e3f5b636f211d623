/*
 * Reads and writes recorded cursor tracks and supplies the clicks that zooms are based on.
 * Non-finite entries are removed on writing, and reading is all or nothing. When clicks were not
 * captured and none are stored, places where the pointer rested stand in for them. A sample is an
 * array of time, x and y, in that order.
 */
#include "tavelin/core/records/cursor_track.h"

#include <cmath>

#include "tavelin/core/json/text_reader.h"

namespace tavelin::core {

namespace {

// Dwell clicks: rest radius, shortest rest, delay after the rest begins, spacing.
constexpr double rest_radius = 0.02;
constexpr double shortest_rest = 0.7;
constexpr double click_delay = 0.2;
constexpr double click_spacing = 0.04;

bool finite_sample(const std::array<double, 3>& s) {
    return std::isfinite(s[0]) && std::isfinite(s[1]) && std::isfinite(s[2]);
}

bool finite_click(const Click& c) {
    return std::isfinite(c.t) && std::isfinite(c.x) && std::isfinite(c.y);
}

}  // namespace

const json::RecordSpec<Click>& describe(json::Tag<Click>) {
    static const auto spec = json::RecordSpec<Click>("Click")
                                 .required("t", &Click::t)
                                 .required("x", &Click::x)
                                 .required("y", &Click::y)
                                 .array_form();
    return spec;
}

std::string Click::to_json() const {
    return json::to_text(*this, json::Layout::Compact);
}

const json::RecordSpec<CursorTrack>& describe(json::Tag<CursorTrack>) {
    static const auto spec = json::RecordSpec<CursorTrack>("CursorTrack")
                                 .defaulted("version", &CursorTrack::version)
                                 .defaulted("samples", &CursorTrack::samples)
                                 .defaulted("clicks", &CursorTrack::clicks)
                                 .defaulted("clicksCaptured", &CursorTrack::clicks_captured);
    return spec;
}

// Works on a copy, so the caller's track keeps its entries. JSON has no number for NaN or
// infinity, hence a sample or click with one bad part is dropped whole.
std::string write_cursor_track_json(const CursorTrack& track) {
    CursorTrack clean = track;
    std::erase_if(clean.samples, [](const auto& s) { return !finite_sample(s); });
    std::erase_if(clean.clicks, [](const Click& c) { return !finite_click(c); });
    return json::to_text(clean, json::Layout::Compact);
}

std::optional<CursorTrack> read_cursor_track_json(std::string_view text) {
    json::TextReader in(text);
    bool repeated = false;
    auto value = in.read_buffered(repeated);
    // The text must end after the one value; anything the reader flags as repeated rejects the
    // track too.
    if (!value || repeated || !in.finish() || !value->is_object()) return std::nullopt;
    auto track = json::from_value<CursorTrack>(*value);
    if (!track) return std::nullopt;
    return std::move(*track);
}

std::vector<Click> CursorTrack::zoom_clicks() const {
    // A captured track with no clicks returns an empty list: nobody clicked, so nothing is
    // inferred from rests.
    if (clicks_captured || !clicks.empty()) return clicks;
    return dwell_clicks();
}

std::vector<Click> CursorTrack::dwell_clicks() const {
    std::vector<Click> out;
    std::size_t j = 0;
    while (j < samples.size()) {
        const auto& first = samples[j];
        std::size_t b = j;
        // Distance is measured from the first sample of the rest, not the previous one, so a slow
        // drift ends the rest once it is over the radius.
        while (b + 1 < samples.size() && std::hypot(samples[b + 1][1] - first[1],
                                                    samples[b + 1][2] - first[2]) <= rest_radius)
            ++b;
        if (samples[b][0] - first[0] >= shortest_rest) {
            double sx = 0, sy = 0;
            for (std::size_t i = j; i <= b; ++i) {
                sx += samples[i][1];
                sy += samples[i][2];
            }
            const double n = static_cast<double>(b - j + 1);
            // Samples at times 0, 0.5 and 1 within the radius last 1, at least 0.7, and give one
            // click at time 0.2 at their mean position.
            const Click c{first[0] + click_delay, sx / n, sy / n};
            // Only the last accepted click is compared, so a return to an earlier spot counts
            // again.
            if (out.empty() || std::hypot(c.x - out.back().x, c.y - out.back().y) > click_spacing)
                out.push_back(c);
            j = b + 1;
        } else {
            // Moves on by one sample, since a long enough rest may start at the next.
            ++j;
        }
    }
    return out;
}

}  // namespace tavelin::core
