#pragma once
// The pointer and its left-button presses during a screen recording, sampled on the
// "cursor-recorder" thread into a cursor track on the screen video's time axis.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "tavelin/core/records/cursor_track.h"
#include "tavelin/media/record/pointer_source.h"

namespace tavelin::media {

struct CursorRecorder {
    std::shared_ptr<std::atomic<bool>> stop;
    std::thread thread;  // not joinable when it could not be started
    std::shared_ptr<core::CursorTrack> result;

    CursorRecorder() = default;
    CursorRecorder(CursorRecorder&&) noexcept = default;
    CursorRecorder& operator=(CursorRecorder&&) = delete;
    // A recording dropped without being stopped (the program quitting while it runs) still
    // stops its thread: a running thread here would end the program on the spot.
    ~CursorRecorder() {
        if (!thread.joinable()) return;
        if (stop) stop->store(true);
        thread.join();
    }
};

// Time zero is the screen recording's start instant: the track's t = 0 is the video's first
// instant.
CursorRecorder start_cursor_recorder(std::chrono::steady_clock::time_point time_zero);
// Stops and joins; the empty track when there was no thread.
core::CursorTrack stop_cursor_recorder(CursorRecorder& recorder);

// The sampling loop: `seconds` gives the time since time zero, `pause` waits between passes.
// A null source is the empty one.
core::CursorTrack sample_pointer(PointerSource* source, const std::atomic<bool>& stop,
                                 const std::function<double()>& seconds,
                                 const std::function<void()>& pause);

}  // namespace tavelin::media
