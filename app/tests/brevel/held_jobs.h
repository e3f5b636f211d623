#pragma once
// Holds the jobs the view hands off its thread, so a test sees the window while the work is
// still to come, then runs them when it says.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "brevel/brevel.h"
#include "library/state.h"

namespace tavelin::app::test {

struct HeldJobs {
    std::vector<std::pair<std::string, std::function<void()>>> jobs;

    explicit HeldJobs(Brevel& b) {
        b.library->job_seam = [this](std::string_view purpose, std::function<void()> job) {
            jobs.emplace_back(std::string(purpose), std::move(job));
        };
    }
    std::vector<std::string> purposes() const {
        std::vector<std::string> out;
        for (const auto& j : jobs) out.push_back(j.first);
        return out;
    }
    // Runs what is held, in the order handed over; their results come back through the
    // event loop.
    void run() {
        auto held = std::exchange(jobs, {});
        for (auto& j : held) j.second();
    }
};

}  // namespace tavelin::app::test
