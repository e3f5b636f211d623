#pragma once
// Screen, camera and sound recording's state, held by the view (Brevel::recording).

namespace tavelin::app {

struct RecordingState {};

}  // namespace tavelin::app
