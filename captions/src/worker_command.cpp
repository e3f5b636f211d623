/*
 * Remembers how to start this same program again as the listening helper, from the path of the
 * running executable; both functions share one slot under one lock.
 */
#include "tavelin/captions/worker_command.h"

#include <filesystem>
#include <mutex>
#include <system_error>

namespace tavelin::captions {

namespace {
std::mutex slot_mutex;
std::optional<WorkerCommand> slot;
}  // namespace

void register_captions_worker_command() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return;
    std::lock_guard lock(slot_mutex);
    // The first command registered stays; later calls change nothing.
    if (slot) return;
    slot = WorkerCommand{exe.string(), {kWorkerArgument}};
}

std::optional<WorkerCommand> captions_worker_command() {
    std::lock_guard lock(slot_mutex);
    return slot;
}

}  // namespace tavelin::captions
