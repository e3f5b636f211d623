#pragma once
// The setup's live look at a camera: a "camera-preview" thread keeps the newest small mirrored
// picture in a shared slot until the preview is dropped.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "tavelin/core/result.h"
#include "tavelin/media/capture/camera.h"
#include "tavelin/media/capture/recording_handle.h"

namespace tavelin::media {

class CameraPreview {
public:
    CameraPreview(std::shared_ptr<PreviewSlot> slot, std::shared_ptr<std::atomic<bool>> stop,
                  std::thread thread);
    CameraPreview(const CameraPreview&) = delete;
    CameraPreview& operator=(const CameraPreview&) = delete;
    virtual ~CameraPreview();

    // A copy of the newest picture when it is newer than `seq`.
    virtual std::optional<PreviewImage> latest_after(std::uint64_t seq) const;
    // What stopped the camera, once it stopped.
    virtual std::optional<std::string> problem() const;

protected:
    CameraPreview() = default;

private:
    std::shared_ptr<PreviewSlot> slot_;
    std::shared_ptr<std::atomic<bool>> stop_;
    std::thread thread_;
};

// Checks the camera input, starts the thread and waits for its first word.
core::Result<std::unique_ptr<CameraPreview>> open_camera_preview(const CameraDevice& camera);

}  // namespace tavelin::media
