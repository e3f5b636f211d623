#pragma once
// The captions worker process: it reads the request named by BREVEL_CAPTIONS_REQUEST, hears
// the sound and writes one JSON event a line on standard output.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavelin/captions/sound_parts.h"
#include "tavelin/captions/transcribe.h"

namespace tavelin::captions {

// Exit code of a worker whose request can't be used.
inline constexpr int kWorkerBadRequest = 2;

struct WorkerRequest {
    std::string model;
    std::string sound;
    std::optional<std::string> language;
    double part_seconds = 30.0;
    bool own_language = false;
    std::vector<SampleSpan> skip;
};

// None when the text is not JSON, "model" or "sound" is not a text, or "partSeconds" is a
// number that is not positive and finite; other keys fall back to their defaults, and skip
// items that are not pairs of non-negative integers are left out.
std::optional<WorkerRequest> read_worker_request(std::string_view text);

// The compact event lines, without their line feed.
std::string progress_event_line(const TranscribeProgress& progress);
std::string done_event_line();
std::string error_event_line(std::string_view message);

// Samples of raw little-endian 32-bit floats; a partial float at the end is ignored.
std::vector<float> floats_from_bytes(std::string_view bytes);

// Runs the worker; returns the process exit code (2 for an unusable request, else 0).
int captions_worker_main();

}  // namespace tavelin::captions
