#include "tavelin/captions/voice_detection.h"

#include <limits>
#include <mutex>

#include "memory_loader.h"
#include "tavelin/captions/whisper_context.h"
#include "whisper.h"

namespace tavelin::captions {

extern const std::uint8_t voice_model_bytes[];
extern const std::size_t voice_model_bytes_size;
extern const char voice_model_bytes_sha256[];

namespace {

std::mutex g_voice_lock;
std::span<const std::uint8_t> g_override;

std::uint64_t centiseconds_to_sample(float cs, std::uint64_t length) {
    double v = static_cast<double>(cs) / 100.0 * kSampleRate;
    if (!(v > 0.0)) return 0;
    if (v >= static_cast<double>(length)) return length;
    return static_cast<std::uint64_t>(v);
}

}  // namespace

std::span<const std::uint8_t> builtin_voice_model() {
    return {voice_model_bytes, voice_model_bytes_size};
}

const char* builtin_voice_model_sha256() {
    return voice_model_bytes_sha256;
}

void override_voice_model(std::span<const std::uint8_t> model) {
    std::lock_guard lock(g_voice_lock);
    g_override = model;
}

std::optional<std::vector<SampleSpan>> detect_voice_spans(std::span<const float> sound) {
    std::span<const std::uint8_t> model;
    {
        std::lock_guard lock(g_voice_lock);
        model = g_override.empty() ? builtin_voice_model() : g_override;
    }
    return detect_voice_spans_with_model(sound, model);
}

std::optional<std::vector<SampleSpan>> detect_voice_spans_with_model(
    std::span<const float> sound, std::span<const std::uint8_t> model) {
    install_whisper_log_hook();
    std::lock_guard lock(g_voice_lock);
    if (sound.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return std::nullopt;
    if (sound.empty()) return std::vector<SampleSpan>{};

    whisper_vad_context_params ctx_params = whisper_vad_default_context_params();
    // Each 32 ms window is far less work than handing it to other threads and waking them:
    // on one thread the voice of six minutes is found in a sixth of the time four take, and
    // the spans are the same. It also runs before any part can be heard.
    ctx_params.n_threads = 1;
    ctx_params.use_gpu = false;
    ctx_params.gpu_device = 0;
    // The model is read from memory: no file with a guessable name in a shared folder.
    MemoryLoader loader(model);
    std::unique_ptr<whisper_vad_context, decltype(&whisper_vad_free)> vctx(
        whisper_vad_init_with_params(loader.get(), ctx_params), &whisper_vad_free);
    if (!vctx) return std::nullopt;

    whisper_vad_params params = whisper_vad_default_params();
    params.threshold = 0.5f;
    params.min_speech_duration_ms = 250;
    params.min_silence_duration_ms = 300;
    params.max_speech_duration_s = std::numeric_limits<float>::max();
    params.speech_pad_ms = 150;
    params.samples_overlap = 0.1f;
    std::unique_ptr<whisper_vad_segments, decltype(&whisper_vad_free_segments)> segments(
        whisper_vad_segments_from_samples(vctx.get(), params, sound.data(),
                                          static_cast<int>(sound.size())),
        &whisper_vad_free_segments);
    if (!segments) return std::nullopt;

    std::vector<SampleSpan> spans;
    const int n = whisper_vad_segments_n_segments(segments.get());
    for (int i = 0; i < n; ++i) {
        spans.push_back(
            {centiseconds_to_sample(whisper_vad_segments_get_segment_t0(segments.get(), i),
                                    sound.size()),
             centiseconds_to_sample(whisper_vad_segments_get_segment_t1(segments.get(), i),
                                    sound.size())});
    }
    return spans;
}

}  // namespace tavelin::captions
