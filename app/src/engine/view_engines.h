#pragma once
// The worker threads the editor's view owns: the preview-copy workers, the tile and waveform
// threads and the loops that bring their replies to the main thread. Dropping it closes the
// request channels, so every thread ends.
#include <memory>

#include "engine/engine_threads.h"
#include "engine/reply_loops.h"
#include "tavelin/media/preview_copy.h"

namespace tavelin::app {

struct ViewEngines {
    // First, so that the threads are joined once every channel below has closed.
    JoinedThreads workers;
    std::shared_ptr<media::PreviewCopyShared> copies;
    core::Sender<media::PreviewCopyRequest> copy_requests;
    core::Sender<TileRequest> thumbnails;
    core::Sender<TileRequest> filmstrips;
    core::Sender<WaveformRequest> waveforms;
    std::unique_ptr<ReplyLoops> loops;

    ~ViewEngines() {
        // A copy under way stops at its next picture instead of holding up the quit.
        if (copies) copies->stop = true;
    }
};

}  // namespace tavelin::app
