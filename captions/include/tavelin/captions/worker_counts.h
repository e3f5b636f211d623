#pragma once
// How many parts are heard at once and how many library threads each uses.
#include <cstdint>
#include <optional>
#include <string>

namespace tavelin::captions {

struct WorkerCounts {
    unsigned workers = 1;
    std::int32_t threads = 2;
    bool operator==(const WorkerCounts&) const = default;
};

// The processors this process may run on; 4 when the system can't tell.
unsigned available_cores();

// From the core count, or from BREVEL_CAPTION_WORKERS ("<workers>x<threads>").
WorkerCounts caption_worker_counts();
WorkerCounts caption_worker_counts_for(unsigned cores, const char* setting);

}  // namespace tavelin::captions
