#pragma once
// What the "beats" thread sends back once, and the song clip's timing the run keeps.
#include <optional>
#include <string>
#include <vector>

#include "tavelin/core/channel.h"

namespace tavelin::app {

struct BeatResult {
    // Seconds of the sound file, in the order found, and the tempo in beats per minute.
    std::vector<double> times;
    double tempo = 0.0;
    // The decoder's text when the sound couldn't be read.
    std::optional<std::string> error;
};

// Where the song clip plays its file: timeline start and length, source in-point and speed.
struct BeatClipTiming {
    double start = 0.0;
    double duration = 0.0;
    double source_in = 0.0;
    double speed = 1.0;
    bool reversed = false;
};

// The body of the "beats" thread: the whole file's beats (up to `duration` seconds), sent once.
void run_beat_job(const std::string& path, double duration, const core::Sender<BeatResult>& out);

// The found beats that the clip plays, as timeline times.
std::vector<double> beats_on_timeline(const std::vector<double>& file_times,
                                      const BeatClipTiming& clip);

}  // namespace tavelin::app
