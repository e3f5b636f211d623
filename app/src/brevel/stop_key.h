#pragma once
// The global stop key of a screen recording: its key grab notes presses from its own thread,
// the recording takes them. Presses between two takes count as one.
namespace tavelin::app {

void note_stop_key_press();
// Whether the key was pressed since the last take; clears it in the same step.
bool take_stop_key_press();

}  // namespace tavelin::app
