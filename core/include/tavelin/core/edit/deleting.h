#pragma once
// Where deleted clips lay on the main track.
#include <vector>

#include "tavelin/core/project/clip.h"
#include "tavelin/core/project/model_helpers.h"
#include "tavelin/core/project/track.h"

namespace tavelin::core {

// The spans of the clips that lay on the last video track, in list order.
std::vector<Span> main_track_spans_of(const std::vector<Track>& tracks,
                                      const std::vector<Clip>& clips);

}  // namespace tavelin::core
