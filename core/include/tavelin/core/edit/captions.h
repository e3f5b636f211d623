#pragma once
// Caption cues for the caption file, and the lines from which automatic captions are built.
#include <string>
#include <vector>

#include "tavelin/core/edit/edit_types.h"
#include "tavelin/core/project/project.h"
#include "tavelin/core/transcript/words.h"

namespace tavelin::core {

struct CaptionCue {
    // Timeline seconds.
    double start = 0.0;
    double end = 0.0;
    // The clip's words, bleeped ones masked, joined by single spaces.
    std::string text;

    bool operator==(const CaptionCue&) const = default;
};

// Where a caption word came from: seconds in its asset's file.
struct CaptionSource {
    std::string asset_id;
    double src_start = 0.0;
    double src_end = 0.0;
};

// One line of automatic captions, times on the timeline. `sources` runs parallel to `words`
// and may be shorter.
struct CaptionLine {
    std::vector<WordTriple> words;
    std::vector<CaptionSource> sources;
    double start = 0.0;
    double end = 0.0;
};

// A transcript word whose caption clip the user deleted.
using HiddenCaptionWord = HiddenWordEntry;

}  // namespace tavelin::core
