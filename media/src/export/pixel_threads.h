#pragma once
// The export's own data-parallel threads. oneTBB's workers serve the whole program, so they
// are never niced; instead the export brings W + 1 threads of its own, at low priority, into an
// arena whose every slot is kept for them, and no oneTBB worker ever joins it.
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <cstdint>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

namespace tavelin::media::exporting {

class PixelThreads {
public:
    // Threads named "export-pixels-0" onwards; none when one of them can't start.
    static std::unique_ptr<PixelThreads> start(std::uint32_t count);
    ~PixelThreads();
    PixelThreads(const PixelThreads&) = delete;
    PixelThreads& operator=(const PixelThreads&) = delete;

    // Work handed to execute() from outside runs on one of the threads; its parallel loops
    // spread over all of them.
    tbb::task_arena& arena() { return arena_; }

private:
    explicit PixelThreads(std::uint32_t count);
    void stop();

    tbb::task_arena arena_;
    // Every thread holds its slot before start() returns: a caller that found one free would
    // take it and could then be handed another thread's endless wait.
    std::latch entered_;
    // Each thread waits on its own group, kept open by a task that only stop() submits; a
    // thread waiting in the arena takes any of its work meanwhile.
    std::vector<std::unique_ptr<tbb::task_group>> groups_;
    std::vector<tbb::task_handle> holds_;
    std::vector<std::thread> threads_;
};

}  // namespace tavelin::media::exporting
