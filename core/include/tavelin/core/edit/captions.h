#pragma once
// Caption cues for the caption file, and the lines from which automatic captions are built.
#include <string>
#include <vector>

#include "tavelin/core/project/project.h"

namespace tavelin::core {

struct CaptionCue {
    // Timeline seconds.
    double start = 0.0;
    double end = 0.0;
    // The clip's words, bleeped ones masked, joined by single spaces.
    std::string text;

    bool operator==(const CaptionCue&) const = default;
};

}  // namespace tavelin::core
