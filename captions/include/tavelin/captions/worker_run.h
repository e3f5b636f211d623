#pragma once
// The editor's side of the captions worker: the sound and a request go to a child process,
// its progress lines come back. A child that dies is started once more with the finished
// parts skipped; one that dies twice without a word is given up for the program's run.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tavelin/captions/transcribe.h"
#include "tavelin/captions/worker_command.h"
#include "tavelin/core/json/value.h"
#include "tavelin/core/result.h"

namespace tavelin::captions {

// None: the worker was not used, so the caller hears in its own process.
using WorkerOutcome = std::optional<core::Result<std::vector<HeardWord>>>;

// Only when BREVEL_CAPTIONS_WORKER is exactly "always", a command was recorded and the worker
// has not been given up.
WorkerOutcome run_captions_worker(const std::string& model_path, std::span<const float> sound,
                                  const std::optional<std::string>& language, double part_seconds,
                                  bool own_language, const TranscribeCallback& progress);

// The same with a given command and no checks of the environment.
WorkerOutcome run_captions_worker_with(const WorkerCommand& command, const std::string& model_path,
                                       std::span<const float> sound,
                                       const std::optional<std::string>& language,
                                       double part_seconds, bool own_language,
                                       const TranscribeCallback& progress);

bool captions_worker_broken();

// The request's compact JSON, keys in the order the child expects.
std::string worker_request_text(const std::string& model, const std::string& sound,
                                const std::optional<std::string>& language, double part_seconds,
                                bool own_language, const std::vector<SampleSpan>& skip);

// One child line as a progress report, when it is one.
std::optional<TranscribeProgress> read_progress_line(const core::Json& line);

}  // namespace tavelin::captions
