#pragma once
// The export's timing report: a switch read once from BREVEL_EXPORT_TIMING and stage totals in
// nanoseconds that every export adds to, from any thread, for the life of the process.
#include <atomic>
#include <cstdint>

namespace tavelin::media {

struct ExportTiming {
    bool enabled = false;
    std::atomic<std::uint64_t> decode_wait{0};
    std::atomic<std::uint64_t> compose{0};
    std::atomic<std::uint64_t> titles_captions{0};
    std::atomic<std::uint64_t> blocked_on_writer{0};
    std::atomic<std::uint64_t> convert{0};
    std::atomic<std::uint64_t> encode{0};
    std::atomic<std::uint64_t> audio{0};
    std::atomic<std::uint64_t> waiting_for_pictures{0};

    // On when the variable is present, whatever its value (the empty value too).
    static bool switch_from_environment();
};

// Made by the first caller; later changes to the environment are not seen.
ExportTiming& export_timing();

}  // namespace tavelin::media
