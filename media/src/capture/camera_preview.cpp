/*
 * Runs a camera's live pictures on a thread of their own and lets the owner poll the newest one.
 * The thread and the CameraPreview share two objects through shared_ptr: the slot, whose mutex
 * guards the latest image and error text, and the stop flag. Opening blocks until the thread's
 * first report, so a handle comes back only once the camera has started.
 */
#include "tavelin/media/capture/camera_preview.h"

#include <utility>

#include "tavelin/core/channel.h"
#include "tavelin/core/thread.h"

namespace tavelin::media {

CameraPreview::CameraPreview(std::shared_ptr<PreviewSlot> slot,
                             std::shared_ptr<std::atomic<bool>> stop, std::thread thread)
    : slot_(std::move(slot)), stop_(std::move(stop)), thread_(std::move(thread)) {}

CameraPreview::~CameraPreview() {
    // The flag must be set before the join, since the join waits for a thread that is told to end
    // through it.
    if (stop_) stop_->store(true);
    if (thread_.joinable()) thread_.join();
}

std::optional<PreviewImage> CameraPreview::latest_after(std::uint64_t seq) const {
    if (!slot_) return std::nullopt;
    std::lock_guard lock(slot_->mu);
    // Strictly newer only: with picture 5 in the slot, asking after 4 returns it and asking after
    // 5 returns nothing, so a caller passing the last number it saw gets no picture twice.
    if (!slot_->image || slot_->image->seq <= seq) return std::nullopt;
    return slot_->image;
}

std::optional<std::string> CameraPreview::problem() const {
    if (!slot_) return std::nullopt;
    std::lock_guard lock(slot_->mu);
    return slot_->error;
}

core::Result<std::unique_ptr<CameraPreview>> open_camera_preview(const CameraDevice& camera) {
    if (auto why = v4l2_input_format()) return core::fail(*why);
    auto slot = std::make_shared<PreviewSlot>();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto [tx, rx] = core::make_channel<StartReport>();
    auto started =
        core::start_thread("camera-preview", [camera, stop, tx = std::move(tx), slot]() mutable {
            run_camera_preview(camera, *stop, std::move(tx), slot);
        });
    if (!started) return std::unexpected(started.error());
    std::thread thread = std::move(*started);
    // The only sender went into the thread, so a thread that ends without reporting yields an
    // empty result here instead of a wait without end.
    const std::optional<StartReport> first = rx.recv();
    if (!first || !first->started) {
        stop->store(true);
        // A std::thread destroyed while joinable terminates the program, so the failure path joins
        // too.
        thread.join();
        return core::fail(first ? first->message : std::string("The camera stopped"));
    }
    return std::make_unique<CameraPreview>(std::move(slot), std::move(stop), std::move(thread));
}

}  // namespace tavelin::media
