#pragma once
// Changes the pace of a sound without changing its pitch: Hann-windowed frames are laid at a
// fixed output hop, each taken where the input best continues the previous one.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "tavelin/media/audio/sound_source.h"

namespace tavelin::media {

class TimeStretcher final : public SoundSource {
public:
    // speed: input seconds per output second (2 plays twice as fast).
    TimeStretcher(std::unique_ptr<SoundSource> source, std::uint32_t rate, double speed);
    void fill(float* buffer, std::size_t n) override;

    std::size_t hop() const { return hop_; }

private:
    void produce_frame();
    // Makes the input buffer reach absolute input frame `end` (exclusive).
    void ensure_input(std::int64_t end);
    const float* input_frame(std::int64_t frame) const {
        return input_.data() + 2 * static_cast<std::size_t>(frame - base_);
    }

    std::unique_ptr<SoundSource> source_;
    std::size_t hop_;
    std::size_t length_;
    std::int64_t radius_;
    std::vector<float> window_;
    double speed_;

    std::vector<float> input_;
    std::int64_t base_ = 0;
    std::vector<float> accumulator_;
    std::vector<float> queue_;
    std::size_t queue_head_ = 0;
    bool started_ = false;
    std::int64_t previous_ = 0;
    std::uint64_t k_ = 0;
};

}  // namespace tavelin::media
