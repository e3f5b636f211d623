#include "tavelin/media/audio/time_stretcher.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace tavelin::media {

TimeStretcher::TimeStretcher(std::unique_ptr<SoundSource> source, std::uint32_t rate, double speed)
    : source_(std::move(source)),
      hop_(std::max<std::size_t>(rate / 50, 64)),
      length_(2 * hop_),
      radius_(static_cast<std::int64_t>(hop_ / 2)),
      window_(length_),
      speed_(speed),
      accumulator_(2 * length_, 0.0f) {
    for (std::size_t i = 0; i < length_; ++i) {
        window_[i] = static_cast<float>(
            0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) /
                                 static_cast<double>(length_)));
    }
}

void TimeStretcher::ensure_input(std::int64_t end) {
    const std::int64_t have = base_ + static_cast<std::int64_t>(input_.size() / 2);
    if (end <= have) return;
    const std::size_t old = input_.size();
    input_.resize(2 * static_cast<std::size_t>(end - base_), 0.0f);
    source_->fill(input_.data() + old, input_.size() - old);
}

void TimeStretcher::produce_frame() {
    const std::int64_t h = static_cast<std::int64_t>(hop_);
    const std::int64_t nominal = static_cast<std::int64_t>(
        std::round(static_cast<double>(h) * static_cast<double>(k_) * speed_));
    std::int64_t chosen = nominal;
    if (started_) {
        const std::int64_t natural = previous_ + h;
        const std::int64_t lo = std::max(nominal - radius_, base_);
        const std::int64_t hi = nominal + radius_;
        ensure_input(std::max(hi, natural) + h);
        if (lo <= hi) {
            const float* c = input_frame(natural);
            float best = 0.0f;
            bool any = false;
            for (std::int64_t q = lo; q <= hi; ++q) {
                const float* x = input_frame(q);
                float score = 0.0f;
                for (std::size_t m = 0; m < hop_; m += 3) {
                    score += (c[2 * m] + c[2 * m + 1]) * (x[2 * m] + x[2 * m + 1]);
                }
                if (!any || score > best) {
                    best = score;
                    chosen = q;
                    any = true;
                }
            }
        } else {
            chosen = std::max(nominal, lo);
        }
    } else {
        chosen = nominal;
    }
    ensure_input(chosen + static_cast<std::int64_t>(length_));

    const float* in = input_frame(chosen);
    for (std::size_t i = 0; i < length_; ++i) {
        const float w = (!started_ && i < hop_) ? 1.0f : window_[i];
        accumulator_[2 * i] += in[2 * i] * w;
        accumulator_[2 * i + 1] += in[2 * i + 1] * w;
    }
    if (queue_head_ > 0 && queue_head_ * 2 >= queue_.size()) {
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(queue_head_));
        queue_head_ = 0;
    }
    queue_.insert(queue_.end(), accumulator_.begin(),
                  accumulator_.begin() + static_cast<std::ptrdiff_t>(2 * hop_));
    std::memmove(accumulator_.data(), accumulator_.data() + 2 * hop_, 2 * hop_ * sizeof(float));
    std::fill(accumulator_.begin() + static_cast<std::ptrdiff_t>(2 * hop_), accumulator_.end(),
              0.0f);

    started_ = true;
    previous_ = chosen;
    ++k_;

    const std::int64_t trimmed =
        std::min(std::max(static_cast<std::int64_t>(std::floor(static_cast<double>(h) *
                                                               static_cast<double>(k_) * speed_)) -
                              radius_,
                          std::int64_t{0}),
                 chosen + h);
    if (trimmed - base_ > 4096) {
        input_.erase(input_.begin(),
                     input_.begin() + static_cast<std::ptrdiff_t>(2 * (trimmed - base_)));
        base_ = trimmed;
    }
}

void TimeStretcher::fill(float* buffer, std::size_t n) {
    while (queue_.size() - queue_head_ < n) produce_frame();
    if (n == 0) return;
    std::memcpy(buffer, queue_.data() + queue_head_, n * sizeof(float));
    queue_head_ += n;
}

}  // namespace tavelin::media
