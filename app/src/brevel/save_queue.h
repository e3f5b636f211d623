#pragma once
// Project saves run one at a time on one thread of their own, so two saves never overlap.
// While one runs, only the newest waiting request of each project is kept: an older copy of a
// project is never written after a newer one, and a waiting save of one project is never
// dropped for another's. Other work on the stored files (a load, a rename, a copy) queues
// between the saves, so it sees what was saved before it was asked for.
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "tavelin/core/project/project.h"
#include "tavelin/core/result.h"

namespace tavelin::app {

// Writes the project into the projects folder, then to its project file when it has one.
// Both are tried; the folder's error comes first.
core::Result<void> save_project_job(const std::filesystem::path& projects_dir,
                                    const core::Project& project);

class SaveQueue {
public:
    using SaveFn = std::function<core::Result<void>(const core::Project&)>;
    // Called on the save thread with the revision saved and the outcome.
    using Done = std::function<void(std::uint64_t revision, core::Result<void> result)>;

    explicit SaveQueue(SaveFn save);
    // Finishes the running and the waiting save first.
    ~SaveQueue();
    SaveQueue(const SaveQueue&) = delete;
    SaveQueue& operator=(const SaveQueue&) = delete;

    // Queues a save. A waiting save of the same project is merged with it: the newer revision
    // is written, and each one's done is called with that outcome and its own revision.
    void submit(std::uint64_t revision, core::Project project, Done done);
    // Queues other work on the store, run on the save thread after what was queued before.
    void submit_job(std::function<void()> job);
    // Quit's save: waits for the running save, then saves on the calling thread in place of
    // the waiting one of this project, whose done gets this outcome.
    core::Result<void> save_now(const core::Project& project);
    void wait_idle();
    bool idle() const;

private:
    struct Request {
        std::uint64_t revision = 0;
        // None for a job.
        std::optional<core::Project> project;
        std::vector<std::pair<std::uint64_t, Done>> done;
        std::function<void()> job;
    };
    static void report(Request& r, const core::Result<void>& result);
    void run();

    SaveFn save_;
    mutable std::mutex mu_;
    std::condition_variable cv_;
    // In the order their projects were first queued; one request per project id.
    std::vector<Request> waiting_;
    bool running_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace tavelin::app
