#pragma once
// Keeps each benchmark's time per iteration so a run can print ours against a peer's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace tavelin::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "ours / peer = r" (below 1: ours is faster); nothing when either did not run.
    void print_ratio(const std::string& ours, const std::string& peer) const {
        auto a = times_.find(ours);
        auto b = times_.find(peer);
        if (a == times_.end() || b == times_.end()) return;
        std::printf("%s / %s = %.2f (below 1: ours is faster)\n", ours.c_str(), peer.c_str(),
                    a->second / b->second);
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace tavelin::bench
