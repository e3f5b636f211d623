#pragma once
// Caption cues for the caption file, and the lines from which automatic captions are built.
#include <map>
#include <memory>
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

// Every clip of a project in id order, as a walk of its map lists them.
using ClipNodes = std::vector<std::map<std::string, Clip>::iterator>;

// A rebuild of the automatic captions with one walk over the clips for its two steps. Made, it
// has retimed the hand-made caption clips on words, as retime_caption_clips does; replace then
// does what Project::replace_caption_clips does. Nothing else may change the project between.
class CaptionRebuild {
public:
    // nodes, when given, are the project's clips listed since its last change: the map is then
    // not walked again.
    CaptionRebuild(Project& project, const std::vector<TimelineWord>& words,
                   const ClipNodes* nodes = nullptr);
    ~CaptionRebuild();
    CaptionRebuild(const CaptionRebuild&) = delete;
    CaptionRebuild& operator=(const CaptionRebuild&) = delete;

    // The hand-made caption clips' spans as retiming left them, in id order.
    const std::vector<Span>& hand_made() const;
    // The id of the "Captions" track.
    std::string replace(const std::vector<CaptionLine>& lines, const Json& style);

    // What the walk found (its own file's business).
    struct Found;

private:
    Project& project_;
    std::unique_ptr<Found> found_;
};

}  // namespace tavelin::core
