#pragma once
// Project saves run one at a time on one thread of their own, so two saves never overlap.
// While one runs, only the newest waiting request of each project is kept: an older copy of a
// project is never written after a newer one, and a waiting save of one project is never
// dropped for another's.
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

    // Queues a save; replaces a waiting one of the same project and an older revision (its done
    // is not called).
    void submit(std::uint64_t revision, core::Project project, Done done);
    // Waits for the running save, drops the waiting one of this project and saves on the
    // calling thread.
    core::Result<void> save_now(const core::Project& project);
    void wait_idle();
    bool idle() const;

private:
    struct Request {
        std::uint64_t revision;
        core::Project project;
        Done done;
    };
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
