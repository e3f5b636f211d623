/*
 * Records the default microphone as mono sound. PortAudio calls on_block on its own thread;
 * take_microphone_block measures the level, mixes to mono and pushes into a ring that the
 * SoundSink was opened on. start_voice_recorder sets up audio layer, state, sink and stream in
 * that order, and the destructor takes them down with the stream first, because the callback holds
 * a bare pointer to the state.
 */
#include "tavelin/media/capture/voice_recorder.h"

#include <portaudio.h>

#include <algorithm>
#include <cmath>

#include "audio/audio_layer.h"
#include "tavelin/core/signal_stack.h"

namespace tavelin::media {

namespace {

// Ten seconds of mono sound at 48 kHz: the writer drains it every 10 ms.
constexpr std::size_t kRingSamples = 480000;

int on_block(const void* input, void*, unsigned long frames, const PaStreamCallbackTimeInfo*,
             PaStreamCallbackFlags, void* user) {
    // PortAudio's own thread: it gets its signal stack on the first call.
    core::keep_thread_signal_stack();
    auto* state = static_cast<MicrophoneState*>(user);
    // PortAudio counts frames, not samples: 256 stereo frames are 512 floats.
    const std::size_t count = frames * static_cast<std::size_t>(state->channels);
    // A null input is passed on as a count of zero, so the pointer is not read.
    take_microphone_block(*state, input ? static_cast<const float*>(input) : nullptr,
                          input ? count : 0, SoundClock::now());
    return paContinue;
}

}  // namespace

void take_microphone_block(MicrophoneState& state, const float* samples, std::size_t count,
                           SoundClock::time_point now) {
    state.first_sound.mark(now);
    const MonoMix mono = mix_to_mono(samples, count, state.channels);
    const std::size_t frames = mono.frames();
    float level = 0.0f;
    // An infinity let through here would stay the peak for good, because the loop below only
    // raises it.
    for (std::size_t f = 0; f < frames; ++f)
        if (const float s = mono(f); std::isfinite(s)) level = std::max(level, std::fabs(s));
    state.level.store(level, std::memory_order_relaxed);
    float seen = state.peak.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends as soon as the stored peak is at least this
    // level.
    while (level > seen && !state.peak.compare_exchange_weak(seen, level)) {
    }
    // Never waits: a block that does not fit is dropped and counted.
    state.ring->push(frames, mono);
}

core::Result<std::unique_ptr<SoundRecorder>> start_voice_recorder(
    const std::filesystem::path& path) {
    std::unique_ptr<SoundRecorder> r(new SoundRecorder());
    if (audio::start_audio_layer() != paNoError) return core::fail("No microphone was found.");
    // Set only after a successful start, so the destructor stops the layer exactly when this
    // recorder started it.
    r->audio_layer_up_ = true;
    const PaDeviceIndex device = Pa_GetDefaultInputDevice();
    const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
    if (!info) return core::fail("No microphone was found.");
    // A device with eight inputs is opened with two channels; one with none is refused below.
    const int channels = std::clamp(info->maxInputChannels, 0, 2);
    const double rate = info->defaultSampleRate;
    // Written as a negation so that a NaN rate is refused too.
    if (channels < 1 || !(rate > 0.0))
        return core::fail(
            "No working microphone was found. Plug one in, or choose one in the system's sound "
            "settings, then try again.");
    r->state_ = std::make_shared<MicrophoneState>(channels, kRingSamples);
    // The sink is opened before the stream, with one channel because the ring carries the mono
    // mix.
    auto sink =
        SoundSink::open(path, static_cast<std::uint32_t>(std::lround(rate)), 1, r->state_->ring);
    if (!sink) return std::unexpected(sink.error());
    r->sink_ = std::move(*sink);
    r->path_ = r->sink_->path();

    PaStreamParameters in{};
    in.device = device;
    in.channelCount = channels;
    in.sampleFormat = paFloat32;
    in.suggestedLatency = info->defaultLowInputLatency;
    PaStream* stream = nullptr;
    PaError err = Pa_OpenStream(&stream, &in, nullptr, rate, paFramesPerBufferUnspecified, paNoFlag,
                                on_block, r->state_.get());
    if (err != paNoError)
        return core::fail(std::string("Couldn't open the microphone: ") + Pa_GetErrorText(err));
    // Stored before the start, so a stream that opens but fails to start is still closed by the
    // destructor.
    r->stream_ = stream;
    err = Pa_StartStream(stream);
    if (err != paNoError)
        return core::fail(std::string("Couldn't start the microphone: ") + Pa_GetErrorText(err));
    return r;
}

double SoundRecorder::elapsed_seconds() const {
    // Time is counted from the frames written, not from a clock: 96000 frames at 48000 Hz are 2
    // seconds. Without a sink it is 0.
    const double rate = sink_ ? sink_->sample_rate() : 0.0;
    return rate > 0.0 ? static_cast<double>(sink_->frames_written()) / rate : 0.0;
}

void SoundRecorder::stop_input() {
    // The null check lets this run twice, once by hand and again from the destructor.
    if (!stream_) return;
    auto* s = static_cast<PaStream*>(stream_);
    // Waits for the pending buffers, so on_block no longer runs once the stream is closed.
    Pa_StopStream(s);
    Pa_CloseStream(s);
    stream_ = nullptr;
}

// Closing the sink becomes the caller's job: the destructor skips the empty pointer.
std::unique_ptr<SoundSink> SoundRecorder::release_sink() {
    return std::move(sink_);
}

SoundRecorder::~SoundRecorder() {
    stop_input();
    if (sink_) sink_->close();
    if (audio_layer_up_) audio::stop_audio_layer();
}

}  // namespace tavelin::media
