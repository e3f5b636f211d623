#pragma once
// libx264's thread count for encoders that run side by side in one export: each would otherwise
// take threads for the whole machine, and together they would crowd it.
#include <cstdint>

namespace tavelin::media::detail {

// While one lives, libx264 encoders opened on this thread get `threads` threads (0: libx264's
// own choice).
class SoftwareEncoderThreads {
public:
    explicit SoftwareEncoderThreads(std::uint32_t threads);
    ~SoftwareEncoderThreads();
    SoftwareEncoderThreads(const SoftwareEncoderThreads&) = delete;
    SoftwareEncoderThreads& operator=(const SoftwareEncoderThreads&) = delete;

private:
    std::uint32_t before_;
};

}  // namespace tavelin::media::detail
