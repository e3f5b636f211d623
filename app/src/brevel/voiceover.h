#pragma once
// A voice-over while it records: the microphone, the watch task and where the take goes.
#include <memory>

#include "ui/ui.h"

namespace tavelin::media {
class SoundRecorder;
}

namespace tavelin::app {

struct VoiceoverSession {
    std::shared_ptr<media::SoundRecorder> recorder;
    ui::TaskHandle watch;
    // The timeline time the take starts at.
    double start_time = 0.0;
    bool silence_warned = false;
};

}  // namespace tavelin::app
