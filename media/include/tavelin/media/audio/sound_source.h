#pragma once
// What the mixer pulls sound from: interleaved stereo floats at the source's own fixed rate.
// A fill never fails; whatever can't be read is silence.
#include <cstddef>
#include <deque>
#include <vector>

#include "tavelin/media/audio/audio_decoder.h"

namespace tavelin::media {

class SoundSource {
public:
    virtual ~SoundSource() = default;
    // Writes exactly n values.
    virtual void fill(float* buffer, std::size_t n) = 0;
};

class DecoderSource final : public SoundSource {
public:
    explicit DecoderSource(AudioDecoder decoder) : decoder_(std::move(decoder)) {}
    void fill(float* buffer, std::size_t n) override;
    AudioDecoder& decoder() { return decoder_; }

private:
    AudioDecoder decoder_;
};

// Plays the file span [lower bound, cursor] from its end toward its start, a second at a time.
class ReverseSource final : public SoundSource {
public:
    ReverseSource(AudioDecoder decoder, double cursor, double lower_bound)
        : decoder_(std::move(decoder)), cursor_(cursor), lower_bound_(lower_bound) {}
    void fill(float* buffer, std::size_t n) override;

private:
    AudioDecoder decoder_;
    std::deque<float> queue_;
    std::vector<float> chunk_;
    double cursor_;
    double lower_bound_;
};

class BufferSource final : public SoundSource {
public:
    BufferSource(std::vector<float> values, std::size_t read_index)
        : values_(std::move(values)),
          index_(read_index < values_.size() ? read_index : values_.size()) {}
    void fill(float* buffer, std::size_t n) override;

private:
    std::vector<float> values_;
    std::size_t index_;
};

}  // namespace tavelin::media
