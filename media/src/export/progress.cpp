#include <cstdio>
#include <cstdlib>

#include "tavelin/media/export.h"

namespace tavelin::media {

void ExportProgress::report(double fraction) {
    if (!sink_) return;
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

ExportProgress shorts_progress(core::Sender<ShortsProgress> sender, std::uint32_t index,
                               std::uint32_t count) {
    return ExportProgress(
        [tx = std::move(sender), index, count](double f) {
            tx.send(ShortsProgress{index, count, f});
        },
        -1.0);
}

std::string export_timing_line(const ExportTiming& t, double total_seconds) {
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
