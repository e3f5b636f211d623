/*
 * Turns the sound of each job into words on a listening thread and reports through the sender.
 * transcript_thread readies the model, then for each job reads mono samples, runs the recogniser
 * and shifts the word times from the start of the read part to the start of the file. A run ends
 * with one closing message: Failed, AskLanguage or Done. The stop flag is shared with whoever
 * started the run and is looked at between steps.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "brevel/captions.h"
#include "brevel/list_filters.h"
#include "brevel/transcript_progress.h"
#include "tavelin/captions/model_download.h"
#include "tavelin/captions/worker_run.h"
#include "tavelin/media/audio/audio_decoder.h"
#include "tavelin/media/probe.h"

namespace tavelin::app {

namespace {

// Mono samples from where the decoder stands, at most wanted of them: a second at a time, and
// never more than the file holds.
core::Result<std::vector<float>> read_mono(media::AudioDecoder& decoder, std::uint32_t rate,
                                           std::size_t wanted) {
    std::vector<float> mono;
    // The whole count at once when it is known, so the list never grows past it.
    constexpr std::size_t kReserveLimit = std::size_t{16000} * 60 * 60 * 4;
    // The count can be SIZE_MAX, for which reserve would throw. The cap of 230,400,000 samples
    // limits only this first allocation; longer sound still grows the list.
    mono.reserve(std::min(wanted, kReserveLimit));
    std::vector<float> stereo;
    while (mono.size() < wanted && !decoder.at_end()) {
        const std::size_t n = std::min<std::size_t>(rate, wanted - mono.size());
        // Two floats for each mono sample. The size is set anew on each pass because the line
        // after the decode shrinks it to what was really read.
        stereo.resize(2 * n);
        auto got = media::decode_audio_counted(decoder, stereo.data(), 2 * n);
        if (!got) return core::fail(media::av_error_text(got.error()));
        // Without this cut a short read would mix leftovers of the previous pass into the result.
        stereo.resize(std::min(*got, stereo.size()));
        mix_stereo_to_mono(stereo, mono);
    }
    return mono;
}

// 2.5 s at 16000 gives 40000. Negative and NaN lengths give 0, and an infinite one gives SIZE_MAX,
// which means reading to the end of the file.
std::size_t sample_count(double seconds, std::uint32_t rate) {
    const double n = std::max(0.0, seconds) * rate;
    return std::isfinite(n) ? static_cast<std::size_t>(n) : SIZE_MAX;
}

}  // namespace

// From 95 to 405 at a rate of 16000 asks for 4,960,000 samples; the list is shorter when the file
// ends first.
core::Result<std::vector<float>> read_speech_range(const std::string& path, std::uint32_t rate,
                                                   double from, double to) {
    auto decoder = media::open_audio_decoder(path, rate);
    if (!decoder) return core::fail(media::av_error_text(decoder.error()));
    if (from > 0)
        if (auto s = media::audio_seek(*decoder, from); !s)
            return core::fail(media::av_error_text(s.error()));
    return read_mono(*decoder, rate, sample_count(to - from, rate));
}

core::Result<std::vector<float>> read_speech_file(const std::string& path, std::uint32_t rate,
                                                  double seconds) {
    const std::size_t wanted = sample_count(seconds, rate);
    // Answered before the file is opened, so a zero length succeeds even for a path that can't be
    // read.
    if (wanted == 0) return std::vector<float>{};
    auto decoder = media::open_audio_decoder(path, rate);
    if (!decoder) return core::fail(media::av_error_text(decoder.error()));
    return read_mono(*decoder, rate, wanted);
}

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

// The callback owns copies of all it needs, the stop flag included, so it may outlive this call.
// The offset is where the read part starts in its file.
captions::TranscribeCallback report_transcript_progress(TranscriptSender send, std::string label,
                                                        Clock::time_point started, double offset,
                                                        std::size_t sources_done,
                                                        std::size_t sources,
                                                        std::shared_ptr<std::atomic<bool>> stop) {
    return [send = std::move(send), label = std::move(label), started, offset, sources_done,
            sources, stop = std::move(stop)](const captions::TranscribeProgress& p) {
        listen::Progress m;
        // No estimate before the first second count arrives, which would divide by zero, nor once
        // the source is done.
        if (p.seconds_done > 0 && p.done < p.total) {
            const double spent = std::chrono::duration<double>(Clock::now() - started).count();
            // With 30 of 120 s heard in 10 s, the remaining 90 s are put at 30 s.
            m.seconds_left = (p.seconds_total - p.seconds_done) * (spent / p.seconds_done);
        }
        m.asset_id = label;
        // Each word is copied, so the recogniser's own list keeps its times.
        for (auto w : p.words) {
            w.start += offset;
            w.end += offset;
            m.words.push_back(std::move(w));
        }
        m.done = p.done;
        m.total = p.total;
        m.fraction = captions::overall_listening_fraction(sources_done, sources, p.seconds_done,
                                                          p.seconds_total);
        send(std::move(m));
        // Read after sending, so words that arrive together with a stop still reach the view.
        return !stop->load();
    };
}

void transcript_thread(const std::vector<ListenJob>& jobs, const TranscriptSender& send,
                       const captions::SpeechModel& row,
                       const std::shared_ptr<std::atomic<bool>>& stop,
                       const std::optional<std::string>& language) {
    namespace fs = std::filesystem;
    const fs::path dir = captions::model_dir();
    auto got = captions::ready_speech_model(dir, row, *stop, [&](double f) {
        send(listen::Stage{0, f});
    });
    if (!got) {
        send(listen::Failed{got.error().message});
        return;
    }
    const fs::path model = *got;
    std::vector<ListenResult> results;
    const std::size_t n = jobs.size();
    for (std::size_t i = 0; i < n; ++i) {
        const ListenJob& job = jobs[i];
        send(listen::Stage{1, 0.0});
        // Without a range the job covers the whole file.
        const double from = job.range ? job.range->first : 0.0;
        const double to = job.range ? job.range->second : job.duration;
        auto sound = read_speech_range(job.path, 16000, from, to);
        // A failure here or in the recogniser ends the whole run; results of earlier jobs are not
        // sent.
        if (!sound) {
            send(listen::Failed{"couldn't read the sound: " + sound.error().message});
            return;
        }
        // Asked only for the first job and only when no language was chosen. A failed or empty
        // guess is no error: the run goes on without a language.
        if (i == 0 && !language) {
            auto guesses = captions::detect_language_step(model.string(), *sound);
            if (guesses && !guesses->empty() &&
                captions::is_south_asian_language(guesses->front().code)) {
                send(listen::AskLanguage{guesses->front().code});
                return;
            }
        }
        const auto report =
            report_transcript_progress(send, job.asset_id, Clock::now(), from, i, n, stop);
        const bool own = row.language.has_value();
        auto heard = captions::run_captions_worker(model.string(), *sound, language,
                                                   row.part_seconds, own, report);
        // An empty answer from the worker means it gave no outcome, so the same sound is
        // transcribed by a direct call. An error the worker did report is not tried again.
        if (!heard)
            heard = captions::transcribe(model.string(), *sound, language, row.part_seconds, own,
                                         {}, report);
        if (!*heard) {
            send(listen::Failed{heard->error().message});
            return;
        }
        ListenResult r{job.asset_id, std::move(**heard)};
        // The reports shifted their own copies, so the final words need it too: with a part
        // starting at 95, a word at 3.2 becomes 98.2.
        for (auto& w : r.words) {
            w.start += from;
            w.end += from;
        }
        results.push_back(std::move(r));
        // Tested after the result is stored, so a stop keeps what was heard so far and still ends
        // in Done.
        if (stop->load()) break;
    }
    send(listen::Done{std::move(results)});
}

}  // namespace tavelin::app
