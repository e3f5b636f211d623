#pragma once
// Selections over plain lists that need no project.
#include <string>
#include <vector>

#include "tavelin/core/edit/edit_types.h"
#include "tavelin/core/json/value.h"
#include "tavelin/core/project/clip.h"

namespace tavelin::core {

std::vector<std::string> track_ids_of(const std::vector<Clip>& clips);

// Each range put on the frame grid; kept when still at least min_length long.
std::vector<Span> snap_ranges_to_frames(const std::vector<Span>& ranges, double min_length,
                                        double fps);

// The readable [asset id, start, end] items of a JSON array; anything else gives nothing.
std::vector<HiddenWordEntry> read_hidden_word_entries(const Json& values);

}  // namespace tavelin::core
