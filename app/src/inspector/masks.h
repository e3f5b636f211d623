#pragma once
// The background blur behind a person, as the cinematic tool switches it.

namespace tavelin::app {

class Brevel;

// On (at amount) or off for the selected media clip, as one step. A mask the user drew is
// never replaced: switching on then only says so.
void set_background_blur(Brevel& b, bool on, float amount);

}  // namespace tavelin::app
