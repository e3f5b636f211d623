/*
 * Turns sound into timed words, and guesses the spoken language. A run loads the model, finds the
 * voiced stretches, splits the sound into parts and drops those with too little voice. If the
 * language isn't given, the first part left is heard alone to settle it; workers then share the
 * others and pass their results through a channel to the calling thread, which gathers the words
 * and calls the progress callback. Parts finish in any order, so the words are sorted by time at
 * the end. One loaded model serves all the workers, and they are joined before it is released.
 */
#include "tavelin/captions/transcribe.h"

#include <pthread.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>

#include <system_error>
#include <thread>

#include "tavelin/captions/speech_model_lock.h"
#include "tavelin/captions/step_thread.h"
#include "tavelin/captions/voice_detection.h"
#include "tavelin/captions/whisper_context.h"
#include "tavelin/captions/worker_counts.h"
#include "tavelin/core/thread.h"
#include "transcribe_part.h"
#include "whisper.h"

namespace tavelin::captions {

namespace {

constexpr double kLeastVoiceSeconds = 0.4;

double seconds_of(const SpeechPart& p) {
    return static_cast<double>(p.end - p.start) / kSampleRate;
}

// Adds up the overlap of each span with the part. For a part from 100 to 200 and spans 50 to 120
// and 180 to 300, that is 20 + 20 = 40.
std::uint64_t voiced_samples(const SpeechPart& part, const std::vector<SampleSpan>& spans) {
    std::uint64_t sum = 0;
    for (const auto& s : spans) {
        auto a = std::max(s.start, part.start), b = std::min(s.end, part.end);
        // The sum is unsigned, so a span wholly outside the part would add a huge wrapped number
        // without this test.
        if (a < b) sum += b - a;
    }
    return sum;
}

// The part travels with its result, because the order of arrival says nothing about which part was
// heard.
struct PartResult {
    SpeechPart part;
    core::Result<PartHeard> heard;
};

// Results travel from the workers to the calling thread in the order parts finish.
class ResultChannel {
public:
    // The count must equal the number of sender_done calls to come. One call too few and receive
    // waits forever.
    explicit ResultChannel(unsigned senders) : senders_(senders) {}
    // Never waits for the receiver: the queue has no upper limit, so a slow progress callback
    // doesn't hold up the workers.
    void send(PartResult r) {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(r));
        ready_.notify_one();
    }
    void sender_done() {
        std::lock_guard lock(mutex_);
        --senders_;
        ready_.notify_one();
    }
    // None once every sender is gone and nothing is left.
    std::optional<PartResult> receive() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return !queue_.empty() || senders_ == 0; });
        // The wait has ended with an empty queue, so the senders are all gone. Results still
        // queued when the last sender leaves are delivered first.
        if (queue_.empty()) return std::nullopt;
        PartResult r = std::move(queue_.front());
        queue_.pop_front();
        return r;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<PartResult> queue_;
    unsigned senders_;
};

core::Result<PartHeard> hear_on_step_thread(whisper_context* ctx, std::span<const float> sound,
                                            const SpeechPart& part, const std::string& language,
                                            std::int32_t threads, bool own_language,
                                            const std::optional<std::vector<SampleSpan>>& voice) {
    return run_step_thread("captions-part", [&] {
        return transcribe_part(ctx, sound, part, language, threads, own_language, voice);
    });
}

// Sorting has to come before the cleaning, which gets the words of all parts as one list.
// strong_order orders every double, NaN included, so the comparison stays valid; words with equal
// starts keep their order.
std::vector<HeardWord> finish(std::vector<HeardWord> words) {
    std::stable_sort(words.begin(), words.end(), [](const HeardWord& a, const HeardWord& b) {
        return std::strong_order(a.start, b.start) < 0;
    });
    return clean_heard_words(std::move(words));
}

// A callback that returns false ends the run early but not as an error: the words gathered so far
// are returned.
core::Result<std::vector<HeardWord>> run_transcription(const std::string& model_path,
                                                       std::span<const float> sound,
                                                       const std::optional<std::string>& language,
                                                       double part_seconds, bool own_language,
                                                       const std::vector<SampleSpan>& skip,
                                                       const TranscribeCallback& progress) {
    install_whisper_log_hook();
    // Owns the loaded model for the whole function, while ctx is only borrowed from it. It is
    // declared before the workers, so it is destroyed after they are joined.
    auto model = load_speech_model(model_path);
    if (!model) return core::fail(model.error().message);
    whisper_context* ctx = model->context();

    std::optional<std::vector<SampleSpan>> voice;
    // The mere presence of the variable switches detection off, whatever its value. Without spans
    // no part is dropped for silence.
    if (std::getenv("BREVEL_CAPTION_NO_VAD") == nullptr) {
        // A failed or crashed detection leaves the run without voice spans.
        auto ran = run_on_step_thread("captions-voice", [&] { voice = detect_voice_spans(sound); });
        if (!ran) voice.reset();
    }

    std::vector<SpeechPart> parts = split_into_parts(sound, part_seconds);
    // This comes before the totals are taken, so silent parts don't count in the progress. A
    // detection that worked but found no voice drops every part, and the run ends with no words.
    if (voice) {
        std::erase_if(parts, [&](const SpeechPart& p) {
            return static_cast<double>(voiced_samples(p, *voice)) / kSampleRate <
                   kLeastVoiceSeconds;
        });
    }

    TranscribeProgress report;
    report.total = static_cast<unsigned>(parts.size());
    for (const auto& p : parts) report.seconds_total += seconds_of(p);

    const WorkerCounts counts = caption_worker_counts();

    std::vector<SpeechPart> remaining;
    for (const auto& p : parts) {
        // A skip entry matches only when both ends are equal, so spans saved from a run with other
        // part boundaries don't match.
        bool skipped = p.done || std::any_of(skip.begin(), skip.end(), [&](const SampleSpan& s) {
                           return s.start == p.start && s.end == p.end;
                       });
        if (skipped) {
            // Skipped parts count as done in the progress, but their words are not in the result.
            ++report.done;
            report.seconds_done += seconds_of(p);
        } else {
            remaining.push_back(p);
        }
    }

    std::vector<HeardWord> words;
    // Tells the callback where a resumed run starts, before the first slow step, and gives it a
    // chance to stop there.
    if (report.done > 0 && !remaining.empty()) {
        if (!progress(report)) return finish({});
    }

    std::string run_language = language.value_or("auto");
    if (run_language == "auto" && !remaining.empty()) {
        // Copied before the erase, which would destroy the element a reference points to.
        SpeechPart first = remaining.front();
        remaining.erase(remaining.begin());
        // This part runs alone, so it may use the threads of all the workers, up to 8: 3 workers
        // with 4 threads each give 12, cut to 8. The product is taken in 64 bits so that it can't
        // overflow.
        auto threads = static_cast<std::int32_t>(
            std::min<std::int64_t>(std::int64_t(counts.workers) * counts.threads, 8));
        auto heard = hear_on_step_thread(ctx, sound, first, "auto", threads, own_language, voice);
        // An error here ends the whole run, as no words have been gathered yet.
        if (!heard) return core::fail(heard.error().message);
        // If no language was reported, run_language stays "auto" and each later part has its
        // language detected separately.
        if (heard->language) run_language = *heard->language;
        ++report.done;
        report.seconds_done += seconds_of(first);
        report.part = SampleSpan{first.start, first.end};
        // Holds the words of this part only; the callback has to collect them itself if it wants
        // the full text.
        report.words = heard->words;
        report.language = run_language;
        words.insert(words.end(), heard->words.begin(), heard->words.end());
        if (!progress(report)) return finish(std::move(words));
    }

    std::optional<std::string> failure;
    if (!remaining.empty()) {
        // There is no use for more workers than parts: 4 workers and 2 parts give 2.
        const unsigned n =
            std::min<unsigned>(counts.workers, static_cast<unsigned>(remaining.size()));
        // Hands out each index once, so no two workers hear the same part.
        std::atomic<size_t> next{0};
        std::atomic<bool> stop{false};
        ResultChannel channel(n);
        std::vector<std::thread> workers;
        // With the room set aside, push_back can't run out of memory while it holds a running
        // thread; destroying a thread that wasn't joined would end the program.
        workers.reserve(n);
        // Stops and joins the workers on every way out, a throwing callback included.
        struct JoinOnExit {
            std::atomic<bool>& stop;
            std::vector<std::thread>& threads;
            // Declared last, so it runs first on the way out, while the channel, the counters and
            // the model that the workers use still exist.
            ~JoinOnExit() {
                stop.store(true);
                for (auto& t : threads)
                    if (t.joinable()) t.join();
            }
        } join_on_exit{stop, workers};
        for (unsigned w = 0; w < n; ++w) {
            auto started = core::start_thread("captions-worker", [&] {
                try {
                    for (;;) {
                        size_t i = next.fetch_add(1);
                        // stop is looked at between parts only; a part already under way is heard
                        // to its end.
                        if (i >= remaining.size() || stop.load()) break;
                        auto heard = hear_on_step_thread(ctx, sound, remaining[i], run_language,
                                                         counts.threads, own_language, voice);
                        channel.send({remaining[i], std::move(heard)});
                    }
                } catch (...) {
                    // The empty part is just a filler, since the receiving loop doesn't look at
                    // the part of a failed result.
                    channel.send({SpeechPart{}, core::fail(kStepCrashed)});
                }
                // Comes after the worker's last send, so the count can't reach zero while a result
                // is still on its way.
                channel.sender_done();
            });
            if (started) {
                workers.push_back(std::move(*started));
            } else {
                // A worker that never started must be counted off here, or receive would wait for
                // it forever. The workers that did start take over its share through next.
                channel.sender_done();
                failure = "couldn't start listening: " + started.error().message;
            }
        }
        // Runs on the calling thread, so calls to progress never overlap.
        while (auto result = channel.receive()) {
            if (!result->heard) {
                // Stops new parts but keeps receiving, so parts heard in the meantime still add
                // their words. With several failures the last one is kept.
                stop.store(true);
                failure = result->heard.error().message;
                continue;
            }
            ++report.done;
            report.seconds_done += seconds_of(result->part);
            report.part = SampleSpan{result->part.start, result->part.end};
            report.words = result->heard->words;
            report.language = run_language;
            if (!progress(report)) stop.store(true);
            // Runs even when the callback has just asked to stop, so the part it was told about is
            // in the result.
            words.insert(words.end(), result->heard->words.begin(), result->heard->words.end());
        }
    }

    // Words outrank an error: if three parts were heard and a fourth failed, the words of the
    // three are returned as a success.
    if (failure && words.empty()) return core::fail(*failure);
    return finish(std::move(words));
}

}  // namespace

core::Result<std::vector<HeardWord>> transcribe(const std::string& model_path,
                                                std::span<const float> sound,
                                                const std::optional<std::string>& language,
                                                double part_seconds, bool own_language,
                                                const std::vector<SampleSpan>& skip,
                                                const TranscribeCallback& progress) {
    // A zero or NaN length would split the sound into endless empty parts.
    if (!(part_seconds > 0.0) || !std::isfinite(part_seconds))
        return core::fail("The part length for listening must be a positive number of seconds.");
    // Nothing thrown on this thread (a callback's exception, memory running out) may leave
    // the library; the workers are joined on the way out.
    try {
        // Without a callback nobody listens, so the run simply goes on.
        static const TranscribeCallback go_on = [](const TranscribeProgress&) { return true; };
        return run_transcription(model_path, sound, language, part_seconds, own_language, skip,
                                 progress ? progress : go_on);
    } catch (...) {
        return core::fail(kStepCrashed);
    }
}

// Judges by the first part of at most 30 seconds. Sound that gives no parts yields an empty list,
// not an error, and the model isn't loaded for it.
core::Result<std::vector<LanguageGuess>> detect_language(const std::string& model_path,
                                                         std::span<const float> sound) {
    install_whisper_log_hook();
    auto parts = split_into_parts(sound, 30.0);
    if (parts.empty()) return std::vector<LanguageGuess>{};
    auto model = load_speech_model(model_path);
    if (!model) return core::fail(model.error().message);
    whisper_context* ctx = model->context();

    // Clears any older message, so that whisper_error_or can't report one from an earlier call.
    clear_whisper_error();
    WhisperState state(whisper_init_state(ctx));
    if (!state) return core::fail(whisper_error_or("couldn't make a speech recognition state"));
    std::vector<float> samples(sound.begin() + static_cast<long>(parts[0].start),
                               sound.begin() + static_cast<long>(parts[0].end));
    // Silence is added to bring very short sound up to the shortest accepted length.
    if (samples.size() < kShortestPart) samples.resize(kShortestPart, 0.0f);

    const unsigned cores = available_cores();
    // Leaves two cores free: 8 cores give 6 threads, 16 give 8, and 1 or 2 give 1. The comparison
    // is needed because cores is unsigned, and 1 - 2 would wrap and be clamped to 8.
    const int threads = static_cast<int>(std::clamp(cores > 2 ? cores - 2 : 1u, 1u, 8u));
    const std::string prefix = "couldn't hear which language it is: ";
    // The detection below reads the spectrogram stored in the state, so this must succeed first.
    if (whisper_pcm_to_mel_with_state(ctx, state.get(), samples.data(),
                                      static_cast<int>(samples.size()), threads) != 0)
        return core::fail(prefix + whisper_error_or("the sound couldn't be prepared"));
    // The library writes one entry per language id, and the ids start at 0, hence the highest id
    // plus one.
    std::vector<float> probs(static_cast<size_t>(whisper_lang_max_id()) + 1, 0.0f);
    if (whisper_lang_auto_detect_with_state(ctx, state.get(), 0, threads, probs.data()) < 0)
        return core::fail(prefix + whisper_error_or("the language couldn't be detected"));

    // The library scores every entry of its table; entries past the model's own languages
    // stand for other tokens, so they are left out and the rest share the whole probability.
    const int langs = model_language_count(ctx);
    std::vector<LanguageGuess> guesses;
    float sum = 0.0f;
    for (int id = 0; id < langs && id < static_cast<int>(probs.size()); ++id) {
        const char* code = whisper_lang_str(id);
        if (code == nullptr) continue;
        guesses.push_back({code, probs[static_cast<size_t>(id)]});
        sum += probs[static_cast<size_t>(id)];
    }
    // Scales the kept entries to a sum of 1: 0.6 and 0.2 become 0.75 and 0.25. When all are zero
    // they stay zero, as dividing would give NaN.
    if (sum > 0.0f)
        for (auto& g : guesses) g.probability /= sum;
    // Most likely first; equal probabilities keep the order of the language table.
    std::stable_sort(guesses.begin(), guesses.end(),
                     [](const LanguageGuess& a, const LanguageGuess& b) {
                         return std::strong_order(a.probability, b.probability) > 0;
                     });
    if (guesses.size() > 5) guesses.resize(5);
    return guesses;
}

core::Result<std::vector<LanguageGuess>> detect_language_step(const std::string& model_path,
                                                              std::span<const float> sound) {
    return run_step_thread("captions-lang", [&] { return detect_language(model_path, sound); });
}

}  // namespace tavelin::captions
