#pragma once
// Recorded sound as a 16-bit PCM WAV file that stays playable while it grows: the header's
// sizes are rewritten after every second of sound and once more at the end.
#include <array>
#include <cstdint>
#include <cstdio>
#include <expected>
#include <system_error>

namespace tavelin::media {

template <class T>
using IoResult = std::expected<T, std::error_code>;

inline constexpr std::uint64_t kWavLargestData = 4294967259;  // data size + 36 fits in 32 bits

// The 44-byte header for `data_bytes` bytes of samples (capped at kWavLargestData).
std::array<std::uint8_t, 44> wav_header(std::uint64_t data_bytes, std::uint32_t rate,
                                        std::uint16_t channels);

class WavWriter {
public:
    // Takes the open file; on an error it is closed.
    static IoResult<WavWriter> create(std::FILE* file, std::uint32_t rate, std::uint16_t channels);

    WavWriter(WavWriter&& other) noexcept;
    WavWriter& operator=(WavWriter&& other) noexcept;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter();

    // Appends `count` interleaved samples, clamped to [-1, 1].
    IoResult<void> write(const float* samples, std::size_t count);
    // The last header rewrite; the file stays open until the writer goes.
    IoResult<void> finish();

    std::uint64_t bytes_written() const { return bytes_written_; }
    std::uint64_t bytes_at_last_rewrite() const { return bytes_at_rewrite_; }

private:
    WavWriter(std::FILE* file, std::uint32_t rate, std::uint16_t channels)
        : file_(file), rate_(rate), channels_(channels) {}
    IoResult<void> rewrite_header();

    std::FILE* file_ = nullptr;
    std::uint64_t bytes_written_ = 0;
    std::uint64_t bytes_at_rewrite_ = 0;
    std::uint32_t rate_ = 0;
    std::uint16_t channels_ = 0;
};

}  // namespace tavelin::media
