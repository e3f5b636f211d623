#pragma once
// What the edit's word steps ask of a snapshot without restoring the project from it.
#include "brevel/snapshot.h"

namespace tavelin::app {

// Whether live holds the snapshot's transcripts, equal as nlohmann compares them.
bool same_transcripts(const ProjectSnapshot& snapshot, const core::Project& live);

}  // namespace tavelin::app
