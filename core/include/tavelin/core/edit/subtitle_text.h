#pragma once
// The caption cues as a SubRip (.srt) file.
#include <string>
#include <vector>

#include "tavelin/core/edit/captions.h"

namespace tavelin::core {

// Numbered blocks "1\n00:00:00,000 --> 00:00:01,250\ntext\n" joined by "\n"; no cues give
// the empty text.
std::string subtitle_text(const std::vector<CaptionCue>& cues);
// "00:01:01,000": whole milliseconds, halves away from zero, below 0 as 0.
std::string subtitle_time(double seconds);

}  // namespace tavelin::core
