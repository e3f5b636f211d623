#pragma once
// What the edit's word steps ask of a snapshot without restoring the project from it.
#include <memory>
#include <vector>

#include "brevel/snapshot.h"

namespace tavelin::app {

// Whether live holds the snapshot's transcripts value for value, numbers by their bits (an
// integer never equals a float): what the written forms would say.
bool same_transcripts(const ProjectSnapshot& snapshot, const core::Project& live);

// The snapshot's stored transcripts, held. A snapshot shares a stored transcript with the one
// it was taken against only when the two are equal, so a later snapshot that holds exactly
// these holds the same transcripts, without comparing them again.
using HeldTranscripts = std::vector<std::shared_ptr<const void>>;
HeldTranscripts held_transcripts(const ProjectSnapshot& snapshot);
bool holds_transcripts(const ProjectSnapshot& snapshot, const HeldTranscripts& held);

}  // namespace tavelin::app
