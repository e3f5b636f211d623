/*
 * Plays a mix plan on the default output device. play() and stop() queue commands for one mixer
 * thread, which mixes about 80 ms ahead into a lock-free ring, and PortAudio's callback empties
 * that ring. Generation numbers tie the two ends together: requested counts plays and stops,
 * installed names the plan the mixer last took up, and position() answers only while they match.
 * The device is opened before the mixer thread starts, and both are shut down before State is
 * freed.
 */
#include "tavelin/media/audio/playback.h"

#include <portaudio.h>
#include <pthread.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <variant>

#include "audio/audio_layer.h"
#include "audio/output_latency.h"
#include "audio/output_ring.h"
#include "tavelin/core/signal_stack.h"
#include "tavelin/core/thread.h"
#include "tavelin/media/audio/mixer.h"

namespace tavelin::media {

namespace {

constexpr std::size_t kBlock = 1024;
constexpr const char* kMixerThread = "audio-mixer";

struct PlayCommand {
    MixPlan plan;
    double start = 0.0;
    std::uint64_t generation = 0;
};
struct StopCommand {};
using MixCommand = std::variant<PlayCommand, StopCommand>;

// A failed exchange reloads seen, so the loop ends as soon as the stored level is at least value,
// whoever stored it.
void raise_level(std::atomic<std::uint32_t>& level, float value) {
    // Non-negative floats order the same as their bit patterns.
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    std::uint32_t seen = level.load();
    while (seen < bits && !level.compare_exchange_weak(seen, bits)) {
    }
}

}  // namespace

void audio_output_error(std::string_view text) {
    std::fprintf(stderr, "audio output error: %.*s\n", int(text.size()), text.data());
}

// Lives on the heap at a fixed address, since the callback and the mixer thread keep raw pointers
// to it while Playback itself may be moved.
struct Playback::State {
    // Shared with the mixer thread and the device callback.
    audio::OutputRing ring;
    // The ring index of the current plan's first value; start_bits holds the plan's start time as
    // the bits of a double.
    std::atomic<std::uint64_t> plan_begin{0};
    std::atomic<std::uint64_t> start_bits{0};
    std::atomic<std::uint64_t> requested{0};
    std::atomic<std::uint64_t> installed{0};
    std::atomic<std::uint64_t> latency_us{0};
    std::atomic<std::uint32_t> level_left{0};
    std::atomic<std::uint32_t> level_right{0};
    std::atomic<bool> closing{false};

    std::mutex commands_lock;
    std::condition_variable commands_ready;
    std::deque<MixCommand> commands;
    bool commands_closed = false;

    PaStream* stream = nullptr;
    bool portaudio_up = false;
    int channels = 2;
    std::uint32_t rate = 48000;
    std::string problem;
    std::thread mixer_thread;

    explicit State(std::size_t ring_capacity) : ring(ring_capacity) {}

    void send(MixCommand command) {
        {
            std::lock_guard guard(commands_lock);
            if (commands_closed) return;
            commands.push_back(std::move(command));
        }
        commands_ready.notify_one();
    }

    // Without a stream nobody takes from the ring, so the drop mark must be applied here;
    // otherwise dropped values would go on using up space().
    void drop_queued() {
        ring.drop_all();
        if (!stream) ring.discard_dropped();
    }

    void mixer_loop();
    void mix_ahead(std::optional<MixCommand>& command, std::optional<Mixer>& mixer,
                   std::size_t target, std::vector<float>& block);
    void open_device();
};

void Playback::State::mixer_loop() {
    // At 48 kHz this is 2 * 3840 = 7680 values, or 80 ms.
    const std::size_t target = 2 * static_cast<std::size_t>(std::floor(rate * 0.08));
    std::optional<Mixer> mixer;
    std::vector<float> block(kBlock);
    for (;;) {
        std::optional<MixCommand> command;
        {
            std::unique_lock lock(commands_lock);
            // While a plan plays, the thread wakes every 3 ms to top up the ring; when idle it
            // only needs the notification.
            const auto wait = mixer ? std::chrono::milliseconds(3) : std::chrono::hours(1);
            commands_ready.wait_for(lock, wait,
                                    [&] { return commands_closed || !commands.empty(); });
            if (commands_closed) return;
            if (!commands.empty()) {
                command = std::move(commands.front());
                commands.pop_front();
            }
        }
        // Mixing happens outside the lock, so play() and stop() don't wait for it.
        try {
            mix_ahead(command, mixer, target, block);
        } catch (const std::exception& e) {
            // This playback stops; the next Play starts afresh.
            core::report_thread_failure(kMixerThread, e.what());
            drop_queued();
            mixer.reset();
        } catch (...) {
            core::report_thread_failure(kMixerThread, "an unknown exception");
            drop_queued();
            mixer.reset();
        }
    }
}

void Playback::State::mix_ahead(std::optional<MixCommand>& command, std::optional<Mixer>& mixer,
                                std::size_t target, std::vector<float>& block) {
    if (command) {
        if (std::holds_alternative<StopCommand>(*command)) {
            // stop() drops the ring itself, but this thread may have pushed more blocks before it
            // got here.
            drop_queued();
            mixer.reset();
            return;
        }
        auto& play = std::get<PlayCommand>(*command);
        // This thread is the only producer, so the mark is the index where the next push lands and
        // the new plan begins.
        const std::uint64_t begin = ring.drop_all();
        if (!stream) ring.discard_dropped();
        plan_begin.store(begin);
        start_bits.store(std::bit_cast<std::uint64_t>(play.start));
        // Stored last: once position() sees this generation, its begin and start are already in
        // place.
        installed.store(play.generation);
        mixer.emplace(std::move(play.plan), rate, play.start);
    }
    if (!mixer) return;
    // queued() leaves dropped values out, but space() counts them until the consumer passes them,
    // so both are checked. From empty, a target of 7680 takes 8 blocks, 8192 values.
    while (ring.queued() < target && ring.space() >= kBlock) {
        mix_audio_chunk(*mixer, block.data(), block.size());
        float left = 0.0f, right = 0.0f;
        for (std::size_t i = 0; i < kBlock; i += 2) {
            left = std::max(left, std::abs(block[i]));
            right = std::max(right, std::abs(block[i + 1]));
        }
        raise_level(level_left, left);
        raise_level(level_right, right);
        ring.push(block.data(), block.size());
    }
}

namespace {

int fill_output_buffer(const void*, void* output, unsigned long frame_count,
                       const PaStreamCallbackTimeInfo* time, PaStreamCallbackFlags, void* user) {
    // PortAudio's own thread: it gets its signal stack on the first call.
    core::keep_thread_signal_stack();
    auto& s = *static_cast<Playback::State*>(user);
    if (time)
        s.latency_us.store(audio::output_latency_us(time->outputBufferDacTime, time->currentTime));
    float* out = static_cast<float*>(output);
    const int channels = s.channels;
    // The ring is read in pieces of up to 256 frames to keep this buffer small and on the stack: a
    // request for 600 is served as 256, 256 and 88.
    float pairs[2 * 256];
    unsigned long done = 0;
    while (done < frame_count) {
        const std::size_t want = std::min<unsigned long>(256, frame_count - done);
        const std::size_t got = s.ring.take(pairs, want);
        // Missing frames (the mixer is late) are silence and are not counted as heard.
        for (std::size_t f = 0; f < want; ++f) {
            float* frame = out + (done + f) * static_cast<std::size_t>(channels);
            const float l = f < got ? pairs[2 * f] : 0.0f;
            const float r = f < got ? pairs[2 * f + 1] : 0.0f;
            frame[0] = l;
            if (channels > 1) frame[1] = r;
            for (int c = 2; c < channels; ++c) frame[c] = 0.0f;
        }
        done += want;
    }
    return paContinue;
}

// PortAudio also calls this after a wanted Pa_StopStream(), which the destructor marks by raising
// closing first.
void stream_finished(void* user) {
    auto& s = *static_cast<Playback::State*>(user);
    if (!s.closing.load()) audio_output_error("the output stream stopped");
}

}  // namespace

// Each failure leaves a message in problem and stream null, with 2 channels and 48000 Hz still
// set, so the rest runs on without sound.
void Playback::State::open_device() {
    PaError err = audio::start_audio_layer();
    if (err != paNoError) {
        problem = std::string("The sound output couldn't start: ") + Pa_GetErrorText(err);
        return;
    }
    portaudio_up = true;
    std::lock_guard guard(audio::audio_layer_lock());
    const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
    const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
    if (!info || info->maxOutputChannels < 1) {
        problem = "No sound output device was found, so playback is silent.";
        return;
    }
    // ALSA's "default" may claim 128 channels; the mix has two.
    const int device_channels = std::min(info->maxOutputChannels, 2);
    const double device_rate = info->defaultSampleRate;
    PaStreamParameters params{};
    params.device = device;
    params.channelCount = device_channels;
    params.sampleFormat = paFloat32;
    params.suggestedLatency = info->defaultLowOutputLatency;
    // Set before the stream starts, since the callback reads it.
    channels = device_channels;
    err = Pa_OpenStream(&stream, nullptr, &params, device_rate, paFramesPerBufferUnspecified,
                        paNoFlag, fill_output_buffer, this);
    if (err == paNoError) {
        Pa_SetStreamFinishedCallback(stream, stream_finished);
        err = Pa_StartStream(stream);
        if (err != paNoError) {
            Pa_CloseStream(stream);
            stream = nullptr;
        }
    } else {
        stream = nullptr;
    }
    if (!stream) {
        channels = 2;
        problem = std::string("The sound output couldn't start: ") + Pa_GetErrorText(err);
        return;
    }
    rate = static_cast<std::uint32_t>(std::llround(device_rate));
}

Playback Playback::start() {
    // Room for the 0.08 s target plus a block at any device rate up to 384 kHz.
    auto state = std::make_unique<State>(2 * 32768 + 2 * kBlock);
    // Must come before the thread, which reads rate and stream.
    state->open_device();
    if (!state->problem.empty()) std::fprintf(stderr, "%s\n", state->problem.c_str());
    // Without its thread the player stays silent; editing goes on.
    auto started = core::start_thread(kMixerThread, [s = state.get()] { s->mixer_loop(); });
    if (started) {
        state->mixer_thread = std::move(*started);
    } else {
        std::fprintf(stderr, "%s\n", started.error().message.c_str());
    }
    return Playback(std::move(state));
}

Playback::Playback(std::unique_ptr<State> state) : state_(std::move(state)) {}
Playback::Playback(Playback&&) noexcept = default;
// The old playback moves into dropped, whose destructor shuts it down at the end of the block.
// Replacing state_ directly would destroy a std::thread that is still joinable, which ends the
// program.
Playback& Playback::operator=(Playback&& other) noexcept {
    if (this != &other) {
        Playback dropped(std::move(*this));
        state_ = std::move(other.state_);
    }
    return *this;
}

// The order matters: closing first, so the stop isn't reported; then the stream, so that no
// callback uses the ring again; then the mixer thread; and the audio layer last. A moved-from
// object has no state and skips it all.
Playback::~Playback() {
    if (!state_) return;
    State& s = *state_;
    s.closing.store(true);
    if (s.stream) {
        Pa_StopStream(s.stream);
        Pa_CloseStream(s.stream);
        s.stream = nullptr;
    }
    {
        // Set under the lock so that the mixer can't miss it between its check and its wait.
        std::lock_guard guard(s.commands_lock);
        s.commands_closed = true;
    }
    s.commands_ready.notify_one();
    if (s.mixer_thread.joinable()) s.mixer_thread.join();
    if (s.portaudio_up) audio::stop_audio_layer();
}

// Generations start at 1, so installed == 0 means no plan yet. position() gives nothing from here
// until the mixer takes this plan up.
void Playback::play(MixPlan plan, double start) {
    const std::uint64_t generation = state_->requested.fetch_add(1) + 1;
    state_->send(PlayCommand{std::move(plan), start, generation});
}

// This number is never installed, so position() stays empty until a later plan is.
void Playback::stop() {
    state_->requested.fetch_add(1);
    state_->send(StopCommand{});
    // Silence now, without waiting for the mixer thread.
    state_->ring.drop_all();
}

std::optional<double> Playback::position() const {
    const State& s = *state_;
    if (!s.stream) return std::nullopt;
    const std::uint64_t installed = s.installed.load();
    if (installed == 0 || installed != s.requested.load()) return std::nullopt;
    const std::uint64_t begin = s.plan_begin.load();
    const double start = std::bit_cast<double>(s.start_bits.load());
    const std::uint64_t read = s.ring.read_index();
    // A plan installed while we read would mix two plans' figures.
    if (s.installed.load() != installed) return std::nullopt;
    if (read <= begin) return std::nullopt;
    // From begin 8192 to read 104192 is 48000 frames, or 1 s at 48 kHz; with start 10 and 20 ms of
    // latency the result is 10.98. The max keeps the latency from pulling it before start.
    const double heard = static_cast<double>((read - begin) / 2) / s.rate;
    return std::max(start + heard - static_cast<double>(s.latency_us.load()) / 1e6, start);
}

Levels Playback::take_levels() {
    return {std::bit_cast<float>(state_->level_left.exchange(0)),
            std::bit_cast<float>(state_->level_right.exchange(0))};
}

std::uint32_t Playback::rate() const {
    return state_->rate;
}
int Playback::channels() const {
    return state_->channels;
}
// A stream that stops by itself later doesn't change this answer.
bool Playback::has_sound() const {
    return state_->stream != nullptr;
}
const std::string& Playback::sound_problem() const {
    return state_->problem;
}

}  // namespace tavelin::media
