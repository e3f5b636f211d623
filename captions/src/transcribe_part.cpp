/*
 * Recognizes one part of the sound and returns its words, timed from the start of the whole sound,
 * with the language the library settled on. The samples are copied, muted where no voice was found
 * and padded, then go through the library in a state made for this call. Its segments become
 * words, which are clamped to the part and shifted. For own-language models the times are then
 * spread again over the voiced stretches.
 */
#include "transcribe_part.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tavelin/captions/speech_model_lock.h"
#include "tavelin/captions/whisper_context.h"
#include "whisper.h"

namespace tavelin::captions {

namespace {

// The library asks this while it computes; true makes it give up, and transcribe_part then sees a
// nonzero code.
bool abort_when_closing(void*) {
    return speech_closing();
}

// Unvoiced samples are set to zero rather than cut out, so that times in the result still fit the
// sound. With a part starting at 1000, a span from 1200 to 1500 marks positions 200 to 499.
std::vector<float> part_samples(std::span<const float> sound, const SpeechPart& part,
                                const std::optional<std::vector<SampleSpan>>& voice) {
    std::vector<float> samples(sound.begin() + static_cast<long>(part.start),
                               sound.begin() + static_cast<long>(part.end));
    if (voice) {
        std::vector<bool> spoken(samples.size(), false);
        for (const auto& span : *voice) {
            auto s = std::max(span.start, part.start), e = std::min(span.end, part.end);
            for (auto i = s; i < e; ++i) spoken[i - part.start] = true;
        }
        for (size_t i = 0; i < samples.size(); ++i)
            if (!spoken[i]) samples[i] = 0.0f;
    }
    if (samples.size() < kShortestPart) samples.resize(kShortestPart, 0.0f);
    return samples;
}

// Ids outside the model's own languages give nullopt, so a caller never takes another token for a
// language.
std::optional<std::string> language_code(whisper_context* ctx, int id) {
    if (id < 0 || id >= model_language_count(ctx)) return std::nullopt;
    const char* code = whisper_lang_str(id);
    if (code == nullptr) return std::nullopt;
    return std::string(code);
}

}  // namespace

int model_language_count(whisper_context* ctx) {
    // A multilingual vocabulary of 51865 gives 99 languages, one of 51866 gives 100. The clamp
    // keeps an unusual vocabulary size within the library's language table.
    int n = whisper_model_n_vocab(ctx) - 51765 - (whisper_is_multilingual(ctx) ? 1 : 0);
    return std::clamp(n, 0, whisper_lang_max_id() + 1);
}

// Shortens the audio window for short parts, with 96 positions to spare: 15 seconds give 750 + 96
// = 846. The limits turn 3 seconds into 384 and 30 seconds into 1500. The value 0 has the library
// use its full window.
int english_audio_context(std::size_t padded_samples) {
    if (std::getenv("BREVEL_CAPTION_FULL_WINDOW") != nullptr) return 0;
    double ctx = std::trunc(static_cast<double>(padded_samples) / 16000.0 / 30.0 * 1500.0) + 96;
    return static_cast<int>(std::clamp(ctx, 384.0, 1500.0));
}

core::Result<PartHeard> transcribe_part(whisper_context* ctx, std::span<const float> sound,
                                        const SpeechPart& part, const std::string& language,
                                        std::int32_t threads, bool own_language,
                                        const std::optional<std::vector<SampleSpan>>& voice) {
    clear_whisper_error();
    // A fresh state per call is what lets several workers use the same ctx at once.
    WhisperState state(whisper_init_state(ctx));
    if (!state) return core::fail(whisper_error_or("couldn't make a speech recognition state"));

    const auto samples = part_samples(sound, part, voice);
    // English gets the quick greedy search and the shortened window. Everything else, "auto"
    // included, gets a beam search with the full window.
    const bool english = language == "en";
    whisper_full_params params = whisper_full_default_params(
        english ? WHISPER_SAMPLING_GREEDY : WHISPER_SAMPLING_BEAM_SEARCH);
    if (english) {
        params.greedy.best_of = 1;
        params.audio_ctx = english_audio_context(samples.size());
    } else {
        params.beam_search.beam_size = 5;
        params.beam_search.patience = -1.0f;
    }
    // Only the pointer is stored, so language has to outlive the recognition call below.
    params.language = language.c_str();
    params.n_threads = std::max<std::int32_t>(1, threads);
    params.abort_callback = abort_when_closing;
    params.abort_callback_user_data = nullptr;
    params.no_timestamps = own_language;
    // Parts are heard separately and in any order, so no earlier text may steer this one.
    params.no_context = true;
    params.print_special = false;
    params.print_progress = false;
    params.print_realtime = false;
    params.print_timestamps = false;
    // These three belong together: token times, a length limit of 1 and splitting at words yield
    // segments of about one word each, which gives the words their times.
    params.token_timestamps = true;
    params.max_len = 1;
    params.split_on_word = true;
    params.suppress_blank = true;
    params.suppress_nst = true;
    params.temperature = 0.0f;
    // When a result misses the thresholds below, the library tries again at a temperature 0.2
    // higher.
    params.temperature_inc = 0.2f;
    params.entropy_thold = 2.4f;
    params.logprob_thold = -1.0f;
    params.no_speech_thold = 0.6f;

    int rc = whisper_full_with_state(ctx, state.get(), params, samples.data(),
                                     static_cast<int>(samples.size()));
    if (rc != 0) {
        std::string why = speech_closing() ? "the program is closing"
                                           : "the library stopped with code " + std::to_string(rc);
        return core::fail("speech recognition failed: " + whisper_error_or(why));
    }

    PartHeard heard;
    heard.language = language_code(ctx, whisper_full_lang_id_from_state(state.get()));

    const int n = whisper_full_n_segments_from_state(state.get());
    // A single segment above 0.85 silences the whole part: the language is returned, but no words.
    for (int i = 0; i < n; ++i)
        if (whisper_full_get_segment_no_speech_prob_from_state(state.get(), i) > 0.85f)
            return heard;

    std::vector<RawSegment> segments;
    segments.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const char* text = whisper_full_get_segment_text_from_state(state.get(), i);
        segments.push_back({text ? std::optional<std::string>(text) : std::nullopt,
                            whisper_full_get_segment_t0_from_state(state.get(), i),
                            whisper_full_get_segment_t1_from_state(state.get(), i)});
    }
    auto words = segment_words(segments, whisper_error_or("a segment's text can't be read"));
    if (!words) return core::fail(words.error().message);

    const double part_start = static_cast<double>(part.start) / kSampleRate;
    const double dur = static_cast<double>(part.end - part.start) / kSampleRate;
    // The library counts time from the start of the part. In a part that begins at 30 seconds, a
    // word from 1.2 to 1.2 becomes 31.2 to 31.25, since each word lasts at least 0.05 seconds.
    for (auto& w : *words) {
        // Drops sound notes such as "(music)" or "[noise]", which are not speech.
        if (w.text.empty() || w.text[0] == '(' || w.text[0] == '[') continue;
        // Padding can make the sound longer than the part, so a time may fall after its end.
        const double t0 = std::min(w.start, dur);
        const double t1 = std::min(w.end, dur);
        heard.words.push_back({w.text, part_start + t0, part_start + std::max(t1, t0 + 0.05)});
    }

    if (own_language) {
        std::vector<std::pair<double, double>> speech;
        if (voice) {
            for (const auto& span : *voice) {
                auto s = std::max(span.start, part.start), e = std::min(span.end, part.end);
                if (s < e) speech.emplace_back(s / kSampleRate, e / kSampleRate);
            }
        }
        // With no voice spans, or none within this part, the words are spread over the whole part,
        // so the list passed on is never empty.
        if (speech.empty()) speech.emplace_back(part_start, part_start + dur);
        spread_words_over_speech(heard.words, speech);
    }
    return heard;
}

}  // namespace tavelin::captions
