#pragma once
// Beats and tempo of a song: a log-energy onset envelope, tempo by weighted autocorrelation,
// a comb for the phase, and beats snapped to the strongest nearby onset.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tavelin/media/av_result.h"

namespace tavelin::media {

struct Beats {
    std::vector<double> times;  // seconds from the start, ascending
    double tempo = 0.0;         // beats per minute; 0 with no beats
};

// Pure; finding nothing gives no times and tempo 0.
Beats find_beats(const float* samples, std::size_t count, std::uint32_t rate);

// Reads at most `seconds` of the file's sound from its start. Blocking.
AvResult<Beats> find_beats_in_file(const std::string& path, double seconds);

}  // namespace tavelin::media
