#pragma once
// A running screen or camera recording as its starter holds it: one interface, so the editor
// treats both alike, with the start report its capture thread sends and what finishing gives.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tavelin/core/result.h"

namespace tavelin::media {

using RecordingClock = std::chrono::steady_clock;

// A small mirrored camera picture: BGRA rows of exactly `width` pixels, top to bottom.
struct PreviewImage {
    std::vector<std::uint8_t> pixels;
    std::uint64_t seq = 0;
    std::uint32_t width = 320;
    std::uint32_t height = 0;
};

// The one message a capture thread sends its starter: started (the instant that is time 0 of
// the file) or failed (a sentence for the user).
struct StartReport {
    bool started = false;
    RecordingClock::time_point started_at{};
    bool hides_own_windows = false;
    std::string message;
};

struct RecordedTake {
    std::filesystem::path path;
    // The error that ended the recording early, when the file still holds something.
    std::optional<std::string> warning;
};

class RecordingHandle {
public:
    virtual ~RecordingHandle() = default;
    // The newest preview whose seq is above `seq`; none for a recorder without previews.
    virtual std::optional<PreviewImage> preview_after(std::uint64_t seq) const = 0;
    virtual RecordingClock::time_point started_at() const = 0;
    virtual double elapsed_seconds() const = 0;
    // The capture thread has ended by itself; false once finish took it.
    virtual bool is_finished() const = 0;
    virtual bool hides_own_windows() const = 0;
    // Stops and waits for the file's trailer. Call once; the handle is only dropped after.
    virtual core::Result<RecordedTake> finish() = 0;
};

// The whole screen of DISPLAY (":0.0" without it) into an H.264 MP4 at 30 frames a second;
// returns once the file's header is written and frames are being taken, or with the failure.
core::Result<std::unique_ptr<RecordingHandle>> start_screen_recorder(
    const std::filesystem::path& path, bool show_pointer);

// The recorded size of a screen: at most 1920 wide, each side even.
std::pair<std::uint32_t, std::uint32_t> screen_output_size(std::uint32_t width,
                                                           std::uint32_t height);

// Which 1/30 s slot a picture taken `seconds` after the start falls in; a picture whose slot
// was already filled is not encoded.
class FrameSlots {
public:
    std::optional<std::int64_t> take(double seconds);

private:
    std::int64_t last_ = -1;
};

}  // namespace tavelin::media
