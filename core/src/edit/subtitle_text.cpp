/*
 * Writes caption cues as numbered text blocks, each with a start and end time and the cue's text,
 * with a blank line between blocks.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "tavelin/core/edit/subtitle_text.h"

namespace tavelin::core {

namespace {

std::string padded(std::uint64_t v, std::size_t width) {
    std::string s = std::to_string(v);
    if (s.size() < width) s.insert(0, width - s.size(), '0');
    return s;
}

}  // namespace

std::string subtitle_time(double seconds) {
    // NaN and negative times count as zero. Rounding to whole milliseconds comes before the split
    // into fields, so a carry reaches them: 59.9996 gives 60000 and prints 00:01:00,000.
    const double ms_f = std::round((std::isnan(seconds) || seconds < 0 ? 0.0 : seconds) * 1000.0);
    constexpr auto top = std::numeric_limits<std::uint64_t>::max();
    // 2^64 is the first double that does not fit.
    const std::uint64_t ms =
        ms_f >= 18446744073709551616.0 ? top : static_cast<std::uint64_t>(ms_f);
    // The hours are not wrapped, so they may grow past two digits.
    return padded(ms / 3'600'000, 2) + ":" + padded(ms / 60'000 % 60, 2) + ":" +
           padded(ms / 1000 % 60, 2) + "," + padded(ms % 1000, 3);
}

std::string subtitle_text(const std::vector<CaptionCue>& cues) {
    std::string out;
    for (std::size_t i = 0; i < cues.size(); ++i) {
        if (i > 0) out += '\n';
        out += std::to_string(i + 1) + "\n" + subtitle_time(cues[i].start) + " --> " +
               subtitle_time(cues[i].end) + "\n" + cues[i].text + "\n";
    }
    return out;
}

}  // namespace tavelin::core
