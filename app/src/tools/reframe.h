#pragma once
// Face following in the view: one run at a time on the "reframe" thread, in the face slot of
// the busy line's analyses.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "tools/reframe_job.h"
#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

// Follows the face in each listed media clip on the "reframe" thread; ignored while a run
// goes. Quiet runs are a Short's: no message, the Short goes on at their end.
void start_reframe(Brevel& view, const std::vector<std::string>& clip_ids, bool quiet,
                   ui::Ctx<Brevel>& cx);
void note_reframe_progress(Brevel& view, double fraction);
// Ends the run and applies its paths; a cancelled run's are dropped.
void finish_reframe_job(Brevel& view, std::vector<ReframeResult> results);
// One edit for every path: (clips followed, clips too narrow to slide).
std::pair<std::size_t, std::size_t> apply_reframe_result(Brevel& view,
                                                         const std::vector<ReframeResult>& results);

}  // namespace tavelin::app
