#pragma once
// Element tags: ids under which elements publish where they lie in each frame, for the
// automation port, together with the timing of those frames, of arriving pictures and of the
// main thread's ticks. Off by default; while off, tag() returns the element untouched and
// allocates nothing.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "ui/element.h"

namespace tavelin::ui {

struct TagBounds {
    // The box clipped to what its clipping ancestors leave visible (never negative in size).
    Rect visible;
    // The box as laid out.
    Rect whole;
};

// Counters since the last take_perf (or since start).
struct TagPerf {
    uint32_t frames = 0;
    double frame_total_ms = 0;
    double frame_worst_ms = 0;
    double stall_worst_ms = 0;
    uint32_t stalls = 0;
    uint32_t pictures = 0;
    double picture_gap_worst_ms = 0;
};

// A tick interval above this counts as a stall of the main thread.
inline constexpr double kStallMs = 100;

class ElementTags {
public:
    static ElementTags& instance();
    void set_enabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }

    // A frame collects the tags prepainted in it; ending it publishes them, replacing the
    // previous frame's, and times the frame from its beginning. A frame ended without a
    // beginning is published but not timed. Of several elements with one id, the one
    // prepainted last wins.
    void begin_frame();
    void record(const std::string& id, Rect visible, Rect whole);
    void end_frame();
    std::unordered_map<std::string, TagBounds> published() const;
    uint64_t frames_published() const;

    // A picture arrived for display; the gap since the previous one is measured.
    void note_picture();
    // One interval of the main thread's tick watch.
    void note_tick(double interval_ms);
    // Hands out the counters and starts them again (the last picture is forgotten too).
    TagPerf take_perf();

private:
    using Clock = std::chrono::steady_clock;
    std::atomic<bool> enabled_{false};
    mutable std::mutex mu_;
    std::unordered_map<std::string, TagBounds> frame_, published_;
    uint64_t published_count_ = 0;
    std::optional<Clock::time_point> last_picture_;
    std::optional<Clock::time_point> frame_start_;
    TagPerf perf_;
};

// Attaches a recorder covering the box (absolute, 0/0, 100 % by 100 %) when tags are on.
Box& tag(Box& element, const ElementId& id);
inline Box& tag(Box&& element, const ElementId& id) {
    return tag(element, id);
}

}  // namespace tavelin::ui
