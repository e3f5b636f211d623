#include "tavelin/media/capture/voice_recorder.h"

#include <portaudio.h>

#include <algorithm>
#include <cmath>

#include "audio/audio_layer.h"

namespace tavelin::media {

namespace {

int on_block(const void* input, void*, unsigned long frames, const PaStreamCallbackTimeInfo*,
             PaStreamCallbackFlags, void* user) {
    auto* state = static_cast<SoundRecorder::State*>(user);
    if (!input) return paContinue;
    const auto* samples = static_cast<const float*>(input);
    SoundBlock mono = mix_to_mono(samples, frames * static_cast<unsigned long>(state->channels),
                                  state->channels);
    float level = 0.0f;
    for (float s : mono)
        if (std::isfinite(s)) level = std::max(level, std::fabs(s));
    state->level.store(level, std::memory_order_relaxed);
    float seen = state->peak.load(std::memory_order_relaxed);
    while (level > seen && !state->peak.compare_exchange_weak(seen, level)) {
    }
    state->heard_any.store(true, std::memory_order_relaxed);
    // An unbounded channel: sending never waits on the writer.
    state->tx.send(std::move(mono));
    return paContinue;
}

}  // namespace

SoundBlock mix_to_mono(const float* samples, std::size_t count, int channels) {
    const std::size_t c = static_cast<std::size_t>(std::max(channels, 1));
    SoundBlock out;
    out.reserve((count + c - 1) / c);
    for (std::size_t i = 0; i < count; i += c) {
        const std::size_t n = std::min(c, count - i);
        float sum = 0.0f;
        for (std::size_t k = 0; k < n; ++k) sum += samples[i + k];
        out.push_back(sum / static_cast<float>(n));
    }
    return out;
}

core::Result<std::unique_ptr<SoundRecorder>> start_voice_recorder(
    const std::filesystem::path& path) {
    std::unique_ptr<SoundRecorder> r(new SoundRecorder());
    if (audio::start_audio_layer() != paNoError) return core::fail("No microphone was found.");
    r->audio_layer_up_ = true;
    const PaDeviceIndex device = Pa_GetDefaultInputDevice();
    const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
    if (!info) return core::fail("No microphone was found.");
    const int channels = std::clamp(info->maxInputChannels, 0, 2);
    const double rate = info->defaultSampleRate;
    if (channels < 1 || !(rate > 0.0))
        return core::fail(
            "No working microphone was found. Plug one in, or choose one in the system's sound "
            "settings, then try again.");
    auto sink = SoundSink::open(path, static_cast<std::uint32_t>(std::lround(rate)), 1);
    if (!sink) return std::unexpected(sink.error());
    r->sink_ = std::move(*sink);
    r->state_ = std::make_shared<SoundRecorder::State>();
    r->state_->channels = channels;
    r->state_->tx = r->sink_->sender();

    PaStreamParameters in{};
    in.device = device;
    in.channelCount = channels;
    in.sampleFormat = paFloat32;
    in.suggestedLatency = info->defaultLowInputLatency;
    PaStream* stream = nullptr;
    PaError err = Pa_OpenStream(&stream, &in, nullptr, rate, paFramesPerBufferUnspecified,
                                paNoFlag, on_block, r->state_.get());
    if (err != paNoError)
        return core::fail(std::string("Couldn't open the microphone: ") + Pa_GetErrorText(err));
    r->stream_ = stream;
    err = Pa_StartStream(stream);
    if (err != paNoError)
        return core::fail(std::string("Couldn't start the microphone: ") + Pa_GetErrorText(err));
    return r;
}

double SoundRecorder::elapsed_seconds() const {
    const double rate = sink_->sample_rate();
    return rate > 0.0 ? static_cast<double>(sink_->frames_written()) / rate : 0.0;
}

void SoundRecorder::finish() {
    if (stream_) {
        auto* s = static_cast<PaStream*>(stream_);
        Pa_StopStream(s);
        Pa_CloseStream(s);
        stream_ = nullptr;
    }
    if (state_) state_->tx.reset();
    if (sink_) sink_->close();
}

SoundRecorder::~SoundRecorder() {
    finish();
    if (audio_layer_up_) audio::stop_audio_layer();
}

}  // namespace tavelin::media
