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
        for (const auto& run : runs) {
            times_[run.benchmark_name()] = run.GetAdjustedRealTime();
            cpu_[run.benchmark_name()] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "ours / peer = r" (below 1: ours is faster) and the same for CPU time, steadier
    // on a shared machine; nothing when either did not run.
    void print_ratio(const std::string& ours, const std::string& peer) const {
        auto a = times_.find(ours);
        auto b = times_.find(peer);
        if (a == times_.end() || b == times_.end()) return;
        std::printf("%s / %s = %.2f (below 1: ours is faster); CPU time %.2f\n", ours.c_str(),
                    peer.c_str(), a->second / b->second, cpu_.at(ours) / cpu_.at(peer));
    }

    // Prints "label: a / b = r" and the same for CPU time, for two runs of ours.
    void print_ratio(const std::string& a, const std::string& b, const std::string& label) const {
        auto x = times_.find(a);
        auto y = times_.find(b);
        if (x == times_.end() || y == times_.end()) return;
        std::printf("%s: %s / %s = %.2f; CPU time %.2f\n", label.c_str(), a.c_str(), b.c_str(),
                    x->second / y->second, cpu_.at(a) / cpu_.at(b));
    }

    // The real time per iteration of a run, in its own unit; 0 when it did not run.
    double time_of(const std::string& name) const {
        auto it = times_.find(name);
        return it == times_.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> times_, cpu_;
};

}  // namespace tavelin::bench
