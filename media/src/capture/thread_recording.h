#pragma once
// What the screen and camera recorders share: a capture thread that sends one start report,
// a stop flag it reads before every packet, and the handle that finishes it.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "tavelin/core/channel.h"
#include "tavelin/media/capture/camera.h"
#include "tavelin/media/capture/recording_handle.h"

namespace tavelin::media::capture {

// A capture thread's body: none when it ended well, else the text of what ended it.
using CaptureBody = std::function<std::optional<std::string>(const std::atomic<bool>& stop,
                                                             core::Sender<StartReport> report)>;

struct RecorderTexts {
    std::string thread;   // "screen-recorder"
    std::string ended;    // the start's text for a thread that ended without a report
    std::string crashed;  // finish's text for a thread that crashed
};

// Starts the thread and waits for its report. `slot`, when given, is where previews arrive.
core::Result<std::unique_ptr<RecordingHandle>> start_capture_thread(
    const std::filesystem::path& path, const RecorderTexts& texts, CaptureBody body,
    std::shared_ptr<PreviewSlot> slot);

// The recorder's parent folder, made as the recorders make it: the system's text on failure.
std::optional<std::string> make_parent_folder(const std::filesystem::path& path);

}  // namespace tavelin::media::capture
