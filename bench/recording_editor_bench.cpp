// The editor's frames while it records the screen, against the same editor idle in the same
// run: the real editor on a 1920x1080 Xvfb screen with a private PulseAudio server (the
// end-to-end harness and its pulse.sh), 30 s idle, then 30 s of a screen recording with the
// microphone and the computer's sound while speech and a tone play; in both the pointer moves
// over the window, so the editor draws. Every 250 ms the
// automation port's "perf" hands over (and starts again) the frames since the last ask; the
// 95th percentile of those takes' worst frames is printed for each phase with their ratio,
// recording against idle (target at most 1.5), and the longest stall of the main thread.
// Needs Xvfb, xdotool, pulseaudio, paplay, espeak-ng and sox.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tavelin/core/json/text_reader.h"

namespace {

// Run by bash with the harness sourced; prints one "PHASE JSON" line per perf take.
const char* kDriver = R"sh(
set -euo pipefail
source "$E2E/harness.sh"
source "$E2E/editor_args.sh"
source "$E2E/pulse.sh"
harness_need espeak-ng sox paplay
t="$HARNESS_TMP"
harness_xvfb 1920x1080x24
pulse_start "$t/pulse"
espeak-ng -w "$t/speech.wav" "This is the voice of the screen recording while the editor is timed."
sox -n -r 48000 -c 2 "$t/tone.wav" synth 4 sine 660 vol 0.5
editor_start QT_QPA_PLATFORM=xcb BREVEL_WINDOW=1600x1000 PULSE_SERVER="$PULSE_SERVER" --
harness_wait_state screen Home
# The pointer goes to and fro over the window in both phases, so the editor draws frames.
wid="$(harness_window)"
takes() {  # PHASE
  harness_ask perf >/dev/null
  for i in $(seq 120); do
    xdotool mousemove --window "$wid" $((300 + (i % 2) * 700)) $((400 + (i % 4) * 60))
    sleep 0.25  # the take's span, not a wait for anything
    echo "$1 $(harness_ask perf)"
  done
}
takes idle
harness_click quick-screen
harness_wait_state cameraLooking false
harness_click record-system
harness_wait_state recordSystem true
# The editor stays on screen, drawing, while it records.
harness_click record-hide-app
harness_click screen-start
harness_wait_state recording true
( for _ in $(seq 8); do paplay --device=mic "$t/speech.wav"; paplay "$t/tone.wav"; done ) 2>/dev/null &
HARNESS_PIDS+=($!)
takes recording
xdotool key ctrl+shift+2
harness_wait_state recording false
harness_stop
)sh";

struct Phase {
    std::vector<double> worst;
    double stall = 0;
    unsigned frames = 0;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(at, v.size() - 1)];
}

}  // namespace

int main() {
    const std::filesystem::path here = std::filesystem::path(__FILE__).parent_path();
    const std::filesystem::path e2e = here.parent_path() / "tests" / "e2e";
    const std::filesystem::path bin = std::filesystem::path(TAVELIN_BENCH_BIN);
    const std::filesystem::path driver =
        std::filesystem::temp_directory_path() / "tavelin_recording_editor_bench.sh";
    if (FILE* f = std::fopen(driver.c_str(), "w")) {
        std::fputs(kDriver, f);
        std::fclose(f);
    }
    const std::string command = "E2E='" + e2e.string() + "' TAVELIN_BIN='" + bin.string() +
                                "' bash '" + driver.string() + "'";
    FILE* out = popen(command.c_str(), "r");
    if (!out) {
        std::fprintf(stderr, "could not run the driver\n");
        return 1;
    }
    std::map<std::string, Phase> phases;
    char line[4096];
    while (std::fgets(line, sizeof line, out)) {
        const std::string text(line);
        const auto space = text.find(' ');
        if (space == std::string::npos) continue;
        const std::string name = text.substr(0, space);
        if (name != "idle" && name != "recording") continue;
        auto read = tavelin::core::json::parse(text.substr(space + 1));
        if (!read || !read->is_object()) continue;
        const tavelin::core::Json& json = *read;
        Phase& p = phases[name];
        const unsigned frames = json.value("frames", 0u);
        p.frames += frames;
        if (frames > 0) p.worst.push_back(json.value("frameWorstMs", 0.0));
        p.stall = std::max(p.stall, json.value("stallWorstMs", 0.0));
    }
    const int status = pclose(out);
    std::filesystem::remove(driver);
    if (status != 0 || phases.size() != 2) {
        std::fprintf(stderr, "the run did not finish (status %d)\n", status);
        return 1;
    }
    const Phase& idle = phases["idle"];
    const Phase& rec = phases["recording"];
    const double p_idle = percentile(idle.worst, 0.95);
    const double p_rec = percentile(rec.worst, 0.95);
    std::printf("editor frames, 1920x1080 Xvfb, 30 s each (worst frame of each 250 ms take):\n");
    std::printf("  idle:      %5u frames, p95 %7.2f ms, longest stall %7.1f ms\n", idle.frames,
                p_idle, idle.stall);
    std::printf("  recording: %5u frames, p95 %7.2f ms, longest stall %7.1f ms\n", rec.frames,
                p_rec, rec.stall);
    if (p_idle > 0)
        std::printf("  recording / idle p95 = %.2f (target at most 1.5)\n", p_rec / p_idle);
    return 0;
}
