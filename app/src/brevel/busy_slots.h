#pragma once
// The background analyses the busy line can stop: one slot per kind. Following the face runs
// on a thread of its own and stops through a shared flag; the others are tasks of the view
// whose result is dropped with their handle, and whose work stops at the flag where the task
// reads one.
#include <atomic>
#include <cstdint>
#include <memory>

#include "ui/ui.h"

namespace tavelin::app {

// The kinds, by the numbers the busy line reports them with.
enum class BackgroundJob : std::uint8_t {
    FaceFollow = 0,
    ObjectFollow = 1,
    FaceBlur = 2,
    Colour = 3,
    Beat = 4,
    Noise = 5,
};

enum class SlotState : std::uint8_t { Running = 1, Empty = 2 };

struct FaceFollowSlot {
    SlotState state = SlotState::Empty;
    // Shared with the analysis thread; a result that comes with a raised flag is dropped.
    std::shared_ptr<std::atomic<bool>> cancel;
    // Started for a Short: no message at its end, the Short goes on instead.
    bool quiet = false;
    // Brings the thread's messages back; dropped, nothing more of the run arrives.
    ui::TaskHandle task;
};

struct TaskSlot {
    SlotState state = SlotState::Empty;
    ui::TaskHandle task;
    // Raised when the job is cancelled, so work on the pool stops before its end.
    std::shared_ptr<std::atomic<bool>> cancel;
};

struct BackgroundSlots {
    FaceFollowSlot face;
    TaskSlot object_follow;
    TaskSlot face_blur;
    TaskSlot colour;
    TaskSlot beat;
    TaskSlot noise;
};

}  // namespace tavelin::app
