#pragma once
// The short-time spectrum that noise measurement and reduction share: 1024 points, periodic
// Hann window. FFTW's planner is not thread-safe, so plans are made under one lock.
#include <fftw3.h>

#include <array>
#include <cmath>
#include <mutex>
#include <numbers>

namespace tavelin::media::audio {

inline constexpr int kSpectrumSize = 1024;
inline constexpr int kSpectrumBins = kSpectrumSize / 2 + 1;

inline std::mutex& fftw_planner_lock() {
    static std::mutex lock;
    return lock;
}

inline const std::array<float, kSpectrumSize>& spectrum_window() {
    static const std::array<float, kSpectrumSize> window = [] {
        std::array<float, kSpectrumSize> w{};
        for (int i = 0; i < kSpectrumSize; ++i) {
            w[i] = static_cast<float>(0.5 -
                                      0.5 * std::cos(2.0 * std::numbers::pi * i / kSpectrumSize));
        }
        return w;
    }();
    return window;
}

// A real-to-spectrum and spectrum-to-real pair over fixed buffers; the spectrum of a real
// signal is Hermitian, so the upper half is implied.
struct SpectrumPair {
    float* time = nullptr;
    fftwf_complex* freq = nullptr;
    fftwf_plan forward = nullptr;
    fftwf_plan inverse = nullptr;

    SpectrumPair() {
        std::lock_guard guard(fftw_planner_lock());
        time = fftwf_alloc_real(kSpectrumSize);
        freq = fftwf_alloc_complex(kSpectrumBins);
        forward = fftwf_plan_dft_r2c_1d(kSpectrumSize, time, freq, FFTW_ESTIMATE);
        inverse = fftwf_plan_dft_c2r_1d(kSpectrumSize, freq, time, FFTW_ESTIMATE);
    }
    ~SpectrumPair() {
        std::lock_guard guard(fftw_planner_lock());
        fftwf_destroy_plan(forward);
        fftwf_destroy_plan(inverse);
        fftwf_free(time);
        fftwf_free(freq);
    }
    SpectrumPair(const SpectrumPair&) = delete;
    SpectrumPair& operator=(const SpectrumPair&) = delete;
};

}  // namespace tavelin::media::audio
