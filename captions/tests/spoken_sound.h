#pragma once
// Speech made at test time with espeak-ng, as 16 kHz mono floats.
#include <fstream>
#include <string>
#include <vector>

#include "tavelin_test/support.h"

namespace tavelin::test {

// Empty when espeak-ng or ffmpeg is missing or fails.
inline std::vector<float> spoken_sound(const std::string& text, double lead_seconds = 0.0) {
    TempDir dir;
    const auto wav = (dir / "speech.wav").string();
    const auto raw = (dir / "speech.f32").string();
    if (run_quiet({"espeak-ng", "-w", wav, text}) != 0) return {};
    std::string pad = "adelay=" + std::to_string(static_cast<int>(lead_seconds * 1000)) + ":all=1";
    if (run_quiet({"ffmpeg", "-nostdin", "-y", "-i", wav, "-af", pad, "-f", "f32le", "-ac", "1",
                   "-ar", "16000", raw}) != 0)
        return {};
    std::ifstream in(raw, std::ios::binary | std::ios::ate);
    std::vector<float> samples(static_cast<size_t>(in.tellg()) / sizeof(float));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(samples.data()),
            static_cast<std::streamsize>(samples.size() * sizeof(float)));
    return samples;
}

}  // namespace tavelin::test
