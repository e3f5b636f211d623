#pragma once
// Timeline word lists made from overlapping transcripts repeat words; this drops the echoes.
#include <vector>

#include "tavelin/core/transcript/words.h"

namespace tavelin::core {

// Drops a word equal in text to the last kept one and starting within 0.05 s of it.
void dedupe_timeline_words(std::vector<TimelineWord>& words);

}  // namespace tavelin::core
