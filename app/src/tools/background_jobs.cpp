/*
 * Stops one analysis by raising its shared cancel flag, dropping its handles and marking its slot
 * empty, without waiting for the worker to end. Face following has its own slot type and progress,
 * so it is handled apart from the kinds that task_slot() maps.
 */
#include "tools/background_jobs.h"

#include "brevel/brevel.h"
#include "library/analysis_results.h"
#include "posts/commands.h"
#include "posts/state.h"
#include "tools/state.h"

namespace tavelin::app {

namespace {

// Null for FaceFollow, whose slot is not a TaskSlot.
TaskSlot* task_slot(BackgroundSlots& analyses, BackgroundJob kind) {
    switch (kind) {
        case BackgroundJob::ObjectFollow:
            return &analyses.object_follow;
        case BackgroundJob::FaceBlur:
            return &analyses.face_blur;
        case BackgroundJob::Colour:
            return &analyses.colour;
        case BackgroundJob::Beat:
            return &analyses.beat;
        case BackgroundJob::Noise:
            return &analyses.noise;
        case BackgroundJob::FaceFollow:
            break;
    }
    return nullptr;
}

}  // namespace

void cancel_background_job(Brevel& view, BackgroundJob kind) {
    BackgroundSlots& analyses = view.tools->background_slots;
    if (kind == BackgroundJob::FaceFollow) {
        FaceFollowSlot& slot = analyses.face;
        // Read before the state is overwritten, because the flag is raised only for a slot that
        // was in use.
        const bool was_running = slot.state != SlotState::Empty;
        slot.state = SlotState::Empty;
        if (was_running && slot.cancel) slot.cancel->store(true);
        slot.cancel.reset();
        slot.task = {};
        view.tools->face_follow_progress.reset();
        // Comes last, so this call already finds the slot empty and the progress cleared.
        if (view.posts->short_stage == 1) make_my_short(view);
        return;
    }
    TaskSlot* slot = task_slot(analyses, kind);
    if (!slot) return;
    // The noise listening keeps its own handle.
    if (kind == BackgroundJob::Noise) drop_noise_task(view);
    if (slot->cancel) slot->cancel->store(true);
    slot->cancel.reset();
    slot->task = {};
    slot->state = SlotState::Empty;
}

}  // namespace tavelin::app
