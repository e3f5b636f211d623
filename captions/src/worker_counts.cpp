/*
 * Decides how many workers run and how many threads each gets. A setting such as "3x4" wins when
 * both halves parse; otherwise the counts come from the cores this process may run on.
 * `caption_worker_counts_for` reads no environment itself, so the same input gives the same
 * answer.
 */
#include "tavelin/captions/worker_counts.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace tavelin::captions {

namespace {

// A hand-set value is taken as given within these bounds, so a typo can't start thousands
// of threads or hand the library a thread count it aborts on.
constexpr unsigned kMostWorkers = 16;
constexpr std::int32_t kMostThreads = 64;

// Takes one optional sign, then digits up to the very end. A second minus has to be refused
// because `from_chars` would accept it. "-3" parses for a signed T but falls below the minimum of
// an unsigned one.
template <class T>
std::optional<T> parse_whole(std::string_view text, bool allow_minus) {
    if (!text.empty() && (text[0] == '+' || (allow_minus && text[0] == '-'))) {
        if (text.size() > 1 && (text[1] == '+' || text[1] == '-')) return std::nullopt;
    }
    bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    if (negative) value = -value;
    if (value < std::int64_t(std::numeric_limits<T>::min()) ||
        value > std::int64_t(std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(value);
}

}  // namespace

unsigned available_cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask can hold fewer cores than the machine has. If it can't be read, 4 is
    // assumed.
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int n = CPU_COUNT(&set);
        if (n > 0) return static_cast<unsigned>(n);
    }
    return 4;
}

WorkerCounts caption_worker_counts_for(unsigned cores, const char* setting) {
    if (setting != nullptr) {
        std::string_view text(setting);
        auto x = text.find('x');
        if (x != std::string_view::npos) {
            auto workers = parse_whole<std::uint32_t>(text.substr(0, x), false);
            auto threads = parse_whole<std::int32_t>(text.substr(x + 1), true);
            // Out-of-range counts are pulled in, not refused: "0x-3" gives one worker with one
            // thread.
            if (workers && threads)
                return {std::clamp<unsigned>(*workers, 1, kMostWorkers),
                        std::clamp<std::int32_t>(*threads, 1, kMostThreads)};
        }
    }
    // Two cores are left free where possible. 16 cores leave 14: 3 workers with 4 threads each. 8
    // cores leave 6: 1 worker with 6 threads. 2 cores still give 1 worker with 2 threads.
    unsigned usable = cores > 2 ? cores - 2 : 1;
    unsigned workers = std::clamp(usable / 4, 1u, 3u);
    auto threads = static_cast<std::int32_t>(std::clamp(usable / workers, 2u, 8u));
    return {workers, threads};
}

WorkerCounts caption_worker_counts() {
    return caption_worker_counts_for(available_cores(), std::getenv("BREVEL_CAPTION_WORKERS"));
}

}  // namespace tavelin::captions
