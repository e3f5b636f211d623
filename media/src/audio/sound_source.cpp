#include "tavelin/media/audio/sound_source.h"

#include <algorithm>
#include <cstring>

#include "audio/rounding.h"

namespace tavelin::media {

void DecoderSource::fill(float* buffer, std::size_t n) {
    if (!decode_audio(decoder_, buffer, n)) std::fill(buffer, buffer + n, 0.0f);
}

void ReverseSource::fill(float* buffer, std::size_t n) {
    const double rate = decoder_.rate();
    while (queue_.size() < n && cursor_ > lower_bound_ + 1e-6) {
        const double chunk = std::min(cursor_ - lower_bound_, 1.0);
        const std::size_t frames = static_cast<std::size_t>(audio::round_to_count(rate * chunk));
        chunk_.assign(2 * frames, 0.0f);
        if (!audio_seek(decoder_, cursor_ - chunk) ||
            !decode_audio(decoder_, chunk_.data(), chunk_.size())) {
            std::fill(chunk_.begin(), chunk_.end(), 0.0f);
        }
        for (std::size_t f = frames; f-- > 0;) {
            queue_.push_back(chunk_[2 * f]);
            queue_.push_back(chunk_[2 * f + 1]);
        }
        cursor_ -= chunk;
    }
    const std::size_t take = std::min(queue_.size(), n);
    std::copy_n(queue_.begin(), take, buffer);
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(take));
    std::fill(buffer + take, buffer + n, 0.0f);
}

void BufferSource::fill(float* buffer, std::size_t n) {
    const std::size_t take = std::min(n, values_.size() - index_);
    if (take > 0) std::memcpy(buffer, values_.data() + index_, take * sizeof(float));
    index_ += take;
    std::fill(buffer + take, buffer + n, 0.0f);
}

}  // namespace tavelin::media
