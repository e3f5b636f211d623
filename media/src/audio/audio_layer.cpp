#include "audio/audio_layer.h"

#include <alsa/error.h>
#include <dlfcn.h>

#include <cstdlib>

namespace tavelin::media::audio {

namespace {

void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}

void quiet_jack(const char*) {}

void quiet_sound_libraries() {
    snd_lib_error_set_handler(quiet_alsa);
    // Looking for a JACK server must not start one; a user's own setting stands.
    setenv("JACK_NO_START_SERVER", "1", 0);
    // PortAudio brings JACK in on most systems but not all: reach it only where it is loaded.
    if (void* jack = dlopen("libjack.so.0", RTLD_LAZY | RTLD_NOLOAD)) {
        using SetPrinter = void (*)(void (*)(const char*));
        for (const char* name : {"jack_set_error_function", "jack_set_info_function"})
            if (auto set = reinterpret_cast<SetPrinter>(dlsym(jack, name))) set(quiet_jack);
        dlclose(jack);
    }
}

}  // namespace

std::mutex& audio_layer_lock() {
    static std::mutex lock;
    return lock;
}

PaError start_audio_layer() {
    std::lock_guard guard(audio_layer_lock());
    static const bool quiet = (quiet_sound_libraries(), true);
    (void)quiet;
    return Pa_Initialize();
}

void stop_audio_layer() {
    std::lock_guard guard(audio_layer_lock());
    Pa_Terminate();
}

}  // namespace tavelin::media::audio
