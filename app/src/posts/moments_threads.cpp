/*
 * Runs two background bodies: one hears parts of source files again with a speech model, the other
 * exports a list of jobs one after another. Both lower their thread's priority, talk to the
 * outside through the send callback and finish with one Done or Failed message. The listening body
 * first settles which listener and reader to use, then for each item cuts a slice out of the
 * decoded sound, hears it and moves the words onto the file's clock. The decoded sound is kept
 * from one item to the next, so items of the same file are cheapest when they follow each other.
 */
#include "posts/moments_threads.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "brevel/captions.h"
#include "brevel/export_thread.h"
#include "tavelin/captions/model_download.h"
#include "tavelin/captions/transcribe.h"
#include "tavelin/captions/worker_run.h"
#include "tavelin/media/probe.h"

namespace tavelin::app {

namespace {

constexpr std::uint32_t kRate = 16000;
// Extra sound around an item so words at its edges are heard whole; words_of_item then drops those
// that belong outside. An item from 10 to 12 is heard from 9.5 to 12.5.
constexpr double kSliceMargin = 0.5;

// The "listening" thread hears each slice to its end: it has no progress to show.
bool keep_listening(const captions::TranscribeProgress&) {
    return true;
}

// Rounds down to a whole sample: 1.5 s gives 24000. Negative times and NaN give 0, and an infinite
// time gives SIZE_MAX, which listen_slice cuts down to the sound's length.
std::size_t sample_at(double seconds) {
    const double n = std::max(0.0, seconds) * kRate;
    return std::isfinite(n) ? static_cast<std::size_t>(n) : SIZE_MAX;
}

// The until argument only matters when the probe fails or reports no positive duration; it is then
// the number of seconds read.
core::Result<std::vector<float>> read_whole_file(const std::string& path, double until) {
    // The whole file, so every item of it is cut from one decoding.
    double seconds = until;
    if (auto info = media::probe_media_file(path); info && info->duration > 0)
        seconds = info->duration;
    return read_speech_file(path, kRate, seconds);
}

MomentsListenMessage failed(std::string text) {
    MomentsListenMessage m;
    m.kind = MomentsListenMessage::Kind::Failed;
    m.text = std::move(text);
    return m;
}

MomentsListenMessage progress(MomentsProgress p) {
    MomentsListenMessage m;
    m.kind = MomentsListenMessage::Kind::Progress;
    m.progress = p;
    return m;
}

}  // namespace

// With 10 to 12 the samples are 152000 to 200000; if the sound has only 160000, the end becomes
// 160000. An item that lies wholly past the sound gives an empty range, never a reversed one.
std::pair<std::size_t, std::size_t> listen_slice(double from, double to, std::size_t length) {
    const std::size_t begin = std::min(sample_at(std::max(from - kSliceMargin, 0.0)), length);
    const std::size_t end = std::min(sample_at(to + kSliceMargin), length);
    return {begin, std::max(begin, end)};
}

std::vector<core::TranscriptWord> words_of_item(const std::vector<captions::HeardWord>& heard,
                                                double slice_start, double from, double to) {
    std::vector<core::TranscriptWord> out;
    for (const auto& w : heard) {
        const double start = w.start + slice_start;
        const double end = w.end + slice_start;
        // The middle decides, so a word across the border of two adjoining items goes to exactly
        // one of them. With a slice starting at 9.5 and an item from 10, a word at 0.3 to 0.9
        // becomes 9.8 to 10.4 and stays (middle 10.1).
        const double middle = (start + end) / 2.0;
        if (middle >= from && middle < to) out.push_back({w.text, start, end});
    }
    return out;
}

std::vector<core::TranscriptWord> replace_heard_words(
    std::vector<core::TranscriptWord> stored, const std::vector<core::TranscriptWord>& heard,
    double from, double to) {
    // The same middle test as in words_of_item, so the words taken out cover the same range as
    // those put in and no edge word ends up twice.
    std::erase_if(stored, [&](const core::TranscriptWord& w) {
        const double middle = (w.start + w.end) / 2.0;
        return middle >= from && middle < to;
    });
    stored.insert(stored.end(), heard.begin(), heard.end());
    // Stable, so a stored word stays ahead of a heard one with the same start.
    std::stable_sort(stored.begin(), stored.end(),
                     [](const auto& a, const auto& b) { return a.start < b.start; });
    return stored;
}

void moments_listen_thread(const std::vector<MomentsListenItem>& items,
                           const captions::SpeechModel& row,
                           const std::optional<std::string>& language,
                           const std::atomic<bool>& stop, const MomentsListenSender& send,
                           SpeechSoundReader read, SliceListener hear) {
    namespace fs = std::filesystem;
    media::lower_thread_priority();
    // The model is only looked for, and fetched, when the caller brought no listener of its own.
    if (!hear) {
        const fs::path dir = captions::model_dir();
        auto got = captions::ready_speech_model(
            dir, row, stop, [&](double f) { send(progress({MomentsProgress::Downloading{f}})); });
        if (!got) {
            // An empty text marks a stop, so the receiver can tell it from a real failure.
            send(failed(stop.load() ? std::string() : got.error().message));
            return;
        }
        const fs::path model = *got;
        hear =
            [model = model.string(), row, language](
                const std::vector<float>& slice) -> core::Result<std::vector<captions::HeardWord>> {
            const bool own = row.language.has_value();
            const captions::TranscribeCallback report = keep_listening;
            auto heard = captions::run_captions_worker(model, slice, language, row.part_seconds,
                                                       own, report);
            // When the worker call gives nothing, the same slice is transcribed in this process
            // with the same model, language and part length.
            if (!heard)
                heard =
                    captions::transcribe(model, slice, language, row.part_seconds, own, {}, report);
            return std::move(*heard);
        };
    }
    if (!read) read = read_whole_file;

    const std::uint64_t total = items.size();
    std::string decoded_path;
    std::vector<float> sound;
    bool have_sound = false;
    for (std::uint64_t i = 0; i < total; ++i) {
        const MomentsListenItem& item = items[i];
        // Looked at once per item: a slice already being heard is finished first, and its words
        // are still sent.
        if (stop.load()) {
            send(failed({}));
            return;
        }
        send(progress({MomentsProgress::Listening{i, total}}));
        // Items A, A, B read two files; A, B, A read three, as only the latest sound is kept. The
        // flag is needed because the path starts out empty and can't show that nothing was read
        // yet.
        if (!have_sound || decoded_path != item.path) {
            sound.clear();
            auto got = read(item.path, item.to);
            if (!got) {
                send(failed("couldn't read the sound: " + got.error().message));
                return;
            }
            sound = std::move(*got);
            decoded_path = item.path;
            have_sound = true;
        }
        const auto [begin, end] = listen_slice(item.from, item.to, sound.size());
        // An item with no sound under it sends no Words message, and the run goes on with the next
        // one.
        if (begin == end) continue;
        const std::vector<float> slice(sound.begin() + static_cast<std::ptrdiff_t>(begin),
                                       sound.begin() + static_cast<std::ptrdiff_t>(end));
        auto heard = hear(slice);
        if (!heard) {
            send(failed(heard.error().message));
            return;
        }
        MomentsListenMessage words;
        words.kind = MomentsListenMessage::Kind::Words;
        words.asset_id = item.asset_id;
        words.from = item.from;
        words.to = item.to;
        // The slice's true start comes from its first sample, not from the margin: an item from
        // 0.2 starts at sample 0, so its words shift by 0 and not by -0.3.
        words.words = words_of_item(*heard, static_cast<double>(begin) / kRate, item.from, item.to);
        send(std::move(words));
    }
    MomentsListenMessage done;
    done.kind = MomentsListenMessage::Kind::Done;
    send(std::move(done));
}

void moments_export_thread(std::vector<media::ExportSettings> jobs, const ShortsExportSender& send,
                           const std::atomic<bool>& cancel, ShortExporter exporter) {
    media::lower_thread_priority();
    if (!exporter) exporter = run_export_here;
    const std::uint64_t total = jobs.size();
    for (std::uint64_t i = 0; i < total; ++i) {
        // Steps of a hundredth, and the end: the window needs no more to draw the bar.
        double last = -1.0;
        // The callback refers to this turn's locals, so an exporter must not call it after it has
        // returned.
        auto written = exporter(jobs[i], cancel, [&send, &last, i, total](double part) {
            part = std::min(part, 1.0);
            // Since last begins at -1, the first report goes through even at 0. After 0.10, a
            // report of 0.105 is dropped and 0.12 is sent; 1 is always sent, and anything above it
            // was cut to 1.
            if (part < 1.0 && part - last < 0.01) return;
            last = part;
            send({ShortsExportMessage::Kind::Progress, {i, total, part}, {}});
        });
        // The loop doesn't look at cancel itself: a stop ends the run through the error the
        // exporter returns.
        if (!written) {
            // A stop is not a failure worth a message.
            send({ShortsExportMessage::Kind::Failed,
                  {},
                  cancel.load() ? std::string() : written.error().message});
            return;
        }
    }
    send({ShortsExportMessage::Kind::Done, {}, {}});
}

}  // namespace tavelin::app
