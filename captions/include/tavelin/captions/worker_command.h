#pragma once
// The command line that starts this program again as the captions worker, recorded once at
// start-up by the editor process.
#include <optional>
#include <string>
#include <vector>

namespace tavelin::captions {

inline constexpr const char* kWorkerArgument = "--captions-worker";

struct WorkerCommand {
    std::string program;
    std::vector<std::string> args;
};

// Records the running executable with "--captions-worker" unless a command is recorded
// already; records nothing when the executable's path can't be found.
void register_captions_worker_command();
// The recorded command, if any; safe from any thread.
std::optional<WorkerCommand> captions_worker_command();

}  // namespace tavelin::captions
