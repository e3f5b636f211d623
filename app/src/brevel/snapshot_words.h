#pragma once
// What the edit's word steps ask of a snapshot without restoring the project from it.
#include "brevel/snapshot.h"

namespace tavelin::app {

// Whether live holds the snapshot's transcripts value for value, numbers by their bits (an
// integer never equals a float): what the written forms would say.
bool same_transcripts(const ProjectSnapshot& snapshot, const core::Project& live);

}  // namespace tavelin::app
