#pragma once
// PortAudio's process-wide start and stop, shared by playback and the voice recorder.
#include <portaudio.h>

#include <mutex>

namespace tavelin::media::audio {

// Held while a stream is opened or closed: PortAudio's set-up, tear-down and device lists are
// process-wide, and two players or a player and a recorder may use them at once.
std::mutex& audio_layer_lock();

// Pa_Initialize. Before the first one, ALSA and JACK are told to keep their probing to
// themselves: a computer without a sound card or a JACK server would fill the terminal.
PaError start_audio_layer();

// Pa_Terminate, once for each start that succeeded.
void stop_audio_layer();

}  // namespace tavelin::media::audio
