#pragma once
// Reads a media file's sound as interleaved stereo 32-bit floats at a rate fixed when it is
// opened, whatever the file holds. Reads always hand out exactly what was asked for, with
// silence after the end of the sound.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "tavelin/media/av_result.h"

namespace tavelin::media {

class AudioDecoder {
public:
    AudioDecoder(AudioDecoder&&) noexcept;
    AudioDecoder& operator=(AudioDecoder&&) noexcept;
    ~AudioDecoder();

    bool at_end() const;
    // Converted values waiting to be handed out.
    std::size_t queued() const;
    // File time, in seconds, of the next value handed out.
    double position() const;
    std::uint32_t rate() const;

    struct State;

private:
    explicit AudioDecoder(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;

    friend AvResult<AudioDecoder> open_audio_decoder(const std::string& path, std::uint32_t rate);
    friend AvResult<void> decode_audio(AudioDecoder& decoder, float* buffer, std::size_t n);
    friend AvResult<std::size_t> decode_audio_counted(AudioDecoder& decoder, float* buffer,
                                                      std::size_t n);
    friend AvResult<void> audio_seek(AudioDecoder& decoder, double t);
};

AvResult<AudioDecoder> open_audio_decoder(const std::string& path, std::uint32_t rate);

// Writes exactly n values (n even). On an error nothing is written and the position stays.
AvResult<void> decode_audio(AudioDecoder& decoder, float* buffer, std::size_t n);

// The same, giving how many of the n values came from the file (the rest is the silence after
// its end).
AvResult<std::size_t> decode_audio_counted(AudioDecoder& decoder, float* buffer, std::size_t n);

// The next value handed out is the one at file time max(t, 0).
AvResult<void> audio_seek(AudioDecoder& decoder, double t);

}  // namespace tavelin::media
