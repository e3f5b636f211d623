/*
 * Notes timing moments, builds the timing report's text and passes export progress on to its
 * listeners. Threads add moments to one list behind a mutex through note_moment, and
 * export_moments empties that list, sorts it and prints it. ExportProgress thins out the fractions
 * it is given before they reach a sink, which job_progress and shorts_progress connect to a
 * channel.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "export/stages.h"
#include "tavelin/media/export.h"

namespace tavelin::media {

namespace {

struct Moment {
    std::chrono::steady_clock::time_point at;
    std::int64_t part;
    // Only the pointer is kept, so the text must live until export_moments has printed it, as a
    // string literal does.
    const char* what;
};

std::mutex g_moments_mu;
std::vector<Moment> g_moments;

}  // namespace

void exporting::note_moment(const ExportTiming* timing, std::int64_t part, const char* what) {
    if (!timing) return;
    // Read before the lock, so waiting for the mutex doesn't shift the time; moments may therefore
    // enter the list out of order.
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(g_moments_mu);
    g_moments.push_back(Moment{now, part, what});
}

std::string exporting::export_moments(std::chrono::steady_clock::time_point t0) {
    std::vector<Moment> moments;
    {
        // The swap leaves an empty list for the next call and keeps sorting and formatting outside
        // the lock.
        std::lock_guard lock(g_moments_mu);
        moments.swap(g_moments);
    }
    std::stable_sort(moments.begin(), moments.end(),
                     [](const Moment& a, const Moment& b) { return a.at < b.at; });
    std::string text;
    for (const Moment& m : moments) {
        char line[120];
        const double s = std::chrono::duration<double>(m.at - t0).count();
        if (m.part < 0)
            std::snprintf(line, sizeof line, "  %7.3f s  %s\n", s, m.what);
        else
            std::snprintf(line, sizeof line, "  %7.3f s  part from frame %lld: %s\n", s,
                          static_cast<long long>(m.part), m.what);
        text += line;
    }
    return text;
}

void ExportProgress::report(double fraction) {
    if (!sink_) return;
    // After 0.50, a report of 0.505 is dropped and 0.52 goes out; 1.0 or more passes even when
    // repeated.
    if (!(fraction >= 1.0 || fraction - last_ >= 0.01)) return;
    last_ = fraction;
    sink_(fraction);
}

void ExportProgress::finish() {
    last_ = 1.0;
    if (sink_) sink_(1.0);
}

ExportProgress job_progress(ProgressSender sender) {
    return ExportProgress([tx = std::move(sender)](double f) { tx.send(f); }, 0.0);
}

// Starting from -1.0 rather than 0.0 lets a first report of 0.0 through.
ExportProgress shorts_progress(core::Sender<ShortsProgress> sender, std::uint32_t index,
                               std::uint32_t count) {
    return ExportProgress(
        [tx = std::move(sender), index, count](double f) {
            tx.send(ShortsProgress{index, count, f});
        },
        -1.0);
}

std::string export_timing_line(const ExportTiming& t, double total_seconds) {
    // Counters hold nanoseconds: 2,500,000,000 prints as 2.5. Spans from several threads add up,
    // so a stage can exceed the total.
    auto s = [](const std::atomic<std::uint64_t>& ns) { return double(ns.load()) / 1e9; };
    char line[400];
    std::snprintf(line, sizeof line,
                  "export timing (%.1fs): decode wait %.1f, compose %.1f, titles/captions %.1f, "
                  "blocked on writer %.1f | writer: waiting for pictures %.1f, convert %.1f, "
                  "encode %.1f, audio %.1f",
                  total_seconds, s(t.decode_wait), s(t.compose), s(t.titles_captions),
                  s(t.blocked_on_writer), s(t.waiting_for_pictures), s(t.convert), s(t.encode),
                  s(t.audio));
    return line;
}

}  // namespace tavelin::media
