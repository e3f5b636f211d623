/*
 * Writes float samples as a 16-bit PCM WAV file whose header is kept up to date while recording.
 * create puts down a header for zero bytes, write appends samples and refreshes the header about
 * once per second of audio, and finish refreshes it a last time. A recording that is cut off
 * therefore still has a header covering nearly all its sound.
 */
#include "tavelin/media/record/wav_writer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace tavelin::media {

namespace {

std::error_code last_error() {
    // Callers set errno to 0 before their call, so an old error isn't reported; EIO stands in when
    // the C library set none.
    return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

// WAV numbers are little-endian whatever the machine: 0x1234 is stored as 34 12.
void put16(std::uint8_t* at, std::uint16_t v) {
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::uint8_t* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

IoResult<void> put_all(std::FILE* file, const void* data, std::size_t size) {
    errno = 0;
    if (std::fwrite(data, 1, size, file) != size) return std::unexpected(last_error());
    return {};
}

IoResult<void> flush(std::FILE* file) {
    errno = 0;
    if (std::fflush(file) != 0) return std::unexpected(last_error());
    return {};
}

IoResult<void> seek(std::FILE* file, std::uint64_t at) {
    errno = 0;
    if (fseeko(file, static_cast<off_t>(at), SEEK_SET) != 0) return std::unexpected(last_error());
    return {};
}

}  // namespace

std::array<std::uint8_t, 44> wav_header(std::uint64_t data_bytes, std::uint32_t rate,
                                        std::uint16_t channels) {
    // The size fields have 32 bits, so a larger count is capped instead of wrapping round to a
    // small one.
    const auto data = static_cast<std::uint32_t>(std::min(data_bytes, kWavLargestData));
    std::array<std::uint8_t, 44> h{};
    std::memcpy(h.data(), "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 header bytes plus the data.
    put32(h.data() + 4, data + 36);
    std::memcpy(h.data() + 8, "WAVEfmt ", 8);
    put32(h.data() + 16, 16);
    put16(h.data() + 20, 1);
    put16(h.data() + 22, channels);
    put32(h.data() + 24, rate);
    // Bytes per second: 48000 Hz in stereo gives 48000 * 2 * 2 = 192000.
    put32(h.data() + 28, rate * channels * 2u);
    put16(h.data() + 32, static_cast<std::uint16_t>(channels * 2u));
    put16(h.data() + 34, 16);
    std::memcpy(h.data() + 36, "data", 4);
    put32(h.data() + 40, data);
    return h;
}

IoResult<WavWriter> WavWriter::create(std::FILE* file, std::uint32_t rate, std::uint16_t channels) {
    WavWriter writer(file, rate, channels);
    const auto header = wav_header(0, rate, channels);
    if (auto ok = put_all(file, header.data(), header.size()); !ok)
        return std::unexpected(ok.error());
    if (auto ok = flush(file); !ok) return std::unexpected(ok.error());
    return writer;
}

WavWriter::WavWriter(WavWriter&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      bytes_written_(other.bytes_written_),
      bytes_at_rewrite_(other.bytes_at_rewrite_),
      rate_(other.rate_),
      channels_(other.channels_) {}

WavWriter& WavWriter::operator=(WavWriter&& other) noexcept {
    if (this != &other) {
        if (file_) std::fclose(file_);
        file_ = std::exchange(other.file_, nullptr);
        bytes_written_ = other.bytes_written_;
        bytes_at_rewrite_ = other.bytes_at_rewrite_;
        rate_ = other.rate_;
        channels_ = other.channels_;
    }
    return *this;
}

WavWriter::~WavWriter() {
    if (file_) std::fclose(file_);
}

// count covers the samples of all channels together, not frames.
IoResult<void> WavWriter::write(const float* samples, std::size_t count) {
    std::vector<std::uint8_t> bytes(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        // NaN has no level; it becomes silence rather than an undefined conversion.
        const float x = std::isnan(samples[i]) ? 0.0f : std::clamp(samples[i], -1.0f, 1.0f);
        // Scaling by 32767 keeps both ends in range: 1.0 gives 32767, -1.0 gives -32767, and 0.5
        // is cut to 16383.
        const auto v = static_cast<std::int16_t>(std::trunc(x * 32767.0f));
        put16(bytes.data() + 2 * i, static_cast<std::uint16_t>(v));
    }
    if (auto ok = put_all(file_, bytes.data(), bytes.size()); !ok) return ok;
    bytes_written_ += 2 * static_cast<std::uint64_t>(count);
    const std::uint64_t second = std::uint64_t{rate_} * channels_ * 2;
    if (bytes_written_ - bytes_at_rewrite_ >= second) return rewrite_header();
    return {};
}

// The file stays open afterwards; the destructor closes it.
IoResult<void> WavWriter::finish() {
    return rewrite_header();
}

IoResult<void> WavWriter::rewrite_header() {
    // The samples are flushed before the header that counts them, so the header doesn't get ahead
    // of the data handed to the system.
    if (auto ok = flush(file_); !ok) return ok;
    if (auto ok = seek(file_, 0); !ok) return ok;
    const auto header = wav_header(bytes_written_, rate_, channels_);
    if (auto ok = put_all(file_, header.data(), header.size()); !ok) return ok;
    if (auto ok = flush(file_); !ok) return ok;
    // Returns to the end of the data, using the real count rather than the capped one; otherwise
    // the next samples would overwrite earlier sound.
    if (auto ok = seek(file_, 44 + bytes_written_); !ok) return ok;
    bytes_at_rewrite_ = bytes_written_;
    return flush(file_);
}

}  // namespace tavelin::media
