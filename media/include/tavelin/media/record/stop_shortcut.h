#pragma once
// Ctrl+Shift+2 stops a screen recording while another program has the keyboard: a listener
// thread ("stop-shortcut") grabs the key on the X11 root window and notes each press in a
// process-wide flag that the editor's recording tick takes.
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "tavelin/core/result.h"

namespace tavelin::media {

// Shift|Control, then with Lock, Mod2, and both: Caps Lock and Num Lock change nothing.
inline constexpr unsigned kStopKeyMasks[4] = {5, 7, 21, 23};
inline constexpr unsigned long kStopKeysym = 0x32;  // the digit 2

// Set by the listener on every press; cleared only by take_stop_request.
extern std::atomic<bool> stop_requested;
// Whether the key was pressed since the last take; clears it in the same step.
bool take_stop_request();

// Why no global stop key can be had here; none when it can.
std::optional<std::string> stop_shortcut_unavailable_reason();

// A running listener; dropping it ungrabs the key within one 40 ms pause.
class StopShortcut {
public:
    StopShortcut(std::shared_ptr<std::atomic<bool>> stop, std::thread thread)
        : stop_(std::move(stop)), thread_(std::move(thread)) {}
    StopShortcut(StopShortcut&&) noexcept = default;
    StopShortcut& operator=(StopShortcut&&) = delete;
    StopShortcut(const StopShortcut&) = delete;
    ~StopShortcut();

private:
    std::shared_ptr<std::atomic<bool>> stop_;
    std::thread thread_;
};

// Starts the listener and waits for its first word: ready, or why not.
core::Result<StopShortcut> start_stop_shortcut();

}  // namespace tavelin::media
