#pragma once
// The stage's decoder as the view sees it: the picture height it decodes at, the frames it
// keeps and the layers asked of it. Its threads read the height; the view writes it.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace tavelin::app {

struct PreviewEngine {
    std::atomic<std::uint32_t> requested_height{0};
    std::mutex mutex;
    // Times of the frames decoded at the current height.
    std::vector<double> cached_frames;
    std::vector<std::string> shown;
    std::vector<std::string> prefetch;

    // Frames of another height are of no use; true when the cache was dropped.
    bool set_height(std::uint32_t height) {
        if (requested_height.exchange(height) == height) return false;
        std::lock_guard lock(mutex);
        cached_frames.clear();
        return true;
    }
    void request(std::vector<std::string> layers, std::vector<std::string> ahead) {
        std::lock_guard lock(mutex);
        shown = std::move(layers);
        prefetch = std::move(ahead);
    }
};

}  // namespace tavelin::app
