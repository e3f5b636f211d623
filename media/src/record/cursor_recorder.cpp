/*
 * Records where the pointer goes and when its button is pressed, on a background thread.
 * start_cursor_recorder opens the pointer source and starts the thread, which runs sample_pointer
 * until the shared stop flag is set. stop_cursor_recorder sets that flag, joins the thread and
 * only then reads the shared track, since the thread writes it without a lock.
 */
#include "tavelin/media/record/cursor_recorder.h"

#include <cmath>
#include <limits>

#include "tavelin/core/thread.h"

namespace tavelin::media {

namespace {

double round_to(double v, double steps) {
    return std::round(v * steps) / steps;  // halves away from zero
}

}  // namespace

core::CursorTrack sample_pointer(PointerSource* source, const std::atomic<bool>& stop,
                                 const std::function<double()>& seconds,
                                 const std::function<void()>& pause) {
    core::CursorTrack track;
    track.version = 1;
    track.clicks_captured = source != nullptr;
    // The lowest possible time makes the first reading always count as due.
    double last_t = -std::numeric_limits<double>::max();
    bool was_pressed = false;
    while (!stop.load(std::memory_order_relaxed)) {
        const double t = seconds();
        if (const auto r = source ? source->read() : std::nullopt) {
            // Thins positions to at most 30 a second. With readings every 8 ms from 0, the one at
            // 32 ms is too early and the one at 40 ms is kept.
            if (t - last_t >= 1.0 / 30.0) {
                track.samples.push_back({t, r->x, r->y});
                last_t = t;
            }
            // Only the change from released to pressed makes a click, so holding the button adds
            // one. A press that begins outside the 0 to 1 range is still remembered, so dragging
            // it inside adds none.
            if (r->pressed && !was_pressed) {
                if (r->x >= 0 && r->x <= 1 && r->y >= 0 && r->y <= 1)
                    track.clicks.push_back({t, r->x, r->y});
                was_pressed = true;
            } else {
                was_pressed = r->pressed;
            }
        }
        pause();
    }
    // Rounding waits until the end so that the spacing test uses exact times: 12.34567 s becomes
    // 12.346, and a position of 0.123456 becomes 0.1235.
    for (auto& s : track.samples)
        s = {round_to(s[0], 1000), round_to(s[1], 1e4), round_to(s[2], 1e4)};
    for (auto& c : track.clicks) c = {round_to(c.t, 1000), round_to(c.x, 1e4), round_to(c.y, 1e4)};
    return track;
}

CursorRecorder start_cursor_recorder(std::chrono::steady_clock::time_point time_zero) {
    CursorRecorder r;
    r.stop = std::make_shared<std::atomic<bool>>(false);
    r.result = std::make_shared<core::CursorTrack>();
    r.result->version = 1;
    auto thread = core::start_thread(
        "cursor-recorder", [source = std::shared_ptr<PointerSource>(open_pointer_source()),
                            stop = r.stop, result = r.result, time_zero]() mutable {
            *result = sample_pointer(
                source.get(), *stop,
                [time_zero] {
                    return std::chrono::duration<double>(std::chrono::steady_clock::now() -
                                                         time_zero)
                        .count();
                },
                [] { std::this_thread::sleep_for(std::chrono::milliseconds(8)); });
        });
    if (thread) r.thread = std::move(*thread);
    return r;
}

core::CursorTrack stop_cursor_recorder(CursorRecorder& recorder) {
    core::CursorTrack empty;
    empty.version = 1;
    // A thread that never started, or was already joined by an earlier stop, gives an empty track.
    if (!recorder.thread.joinable()) return empty;
    recorder.stop->store(true);
    recorder.thread.join();
    return recorder.result ? *recorder.result : empty;
}

}  // namespace tavelin::media
