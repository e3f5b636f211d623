#pragma once
// The clock that spaces the feedback outbox's sends on activation; tests set their own.
#include <chrono>
#include <functional>

namespace tavelin::app {

using OutboxClock = std::function<std::chrono::steady_clock::time_point()>;

inline OutboxClock& outbox_clock() {
    static OutboxClock clock = [] { return std::chrono::steady_clock::now(); };
    return clock;
}

}  // namespace tavelin::app
