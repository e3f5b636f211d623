#pragma once
// Starting the media engine's threads for the view, and applying their replies to it.
#include <vector>

#include "engine/engine_threads.h"
#include "engine/preview_engine.h"
#include "tavelin/media/preview_copy.h"
#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

// Starts the engine's threads and the loops that apply their replies (create does it).
void start_engines(ui::App& app, const ui::Entity<Brevel>& view,
                   media::FreeSpaceQuery free_space = nullptr);
// Each returns whether the view changed.
bool on_stage_preview_reply(Brevel& view, PreviewFrame frame, ui::App& app);
bool on_camera_preview_reply(Brevel& view, PreviewFrame frame, ui::App& app);
bool on_tile_reply(Brevel& view, TileReply reply);
bool on_waveform_reply(Brevel& view, WaveformReply reply);
bool on_preview_copy_reply(Brevel& view, const media::PreviewCopyProgress& reply);
// While playing forward: the sources of clips starting within the next 2 x max(speed, 1)
// seconds, each once, so their readers are open before the cut.
std::vector<PrefetchItem> stage_prefetch(Brevel& view);

}  // namespace tavelin::app
