// The export job: a partial file beside the target, the pipeline's threads and channels, and
// the move into place once every stage has succeeded.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "export/pixel_threads.h"
#include "export/stages.h"
#include "tavelin/core/thread.h"
#include "tavelin/media/export_sample.h"
#include "tavelin/media/picture_memory.h"
#include "tavelin/media/probe.h"

namespace tavelin::media {

namespace {

using namespace exporting;

// " (n)" names after the target's, continuing its own number: "clip (2)" goes on to "clip (3)".
std::filesystem::path numbered_name(const std::filesystem::path& target, int n) {
    std::string stem = target.stem().string();
    if (const auto open = stem.rfind(" (");
        open != std::string::npos && stem.back() == ')' && open + 3 < stem.size() &&
        stem.size() - open < 12 &&
        stem.find_first_not_of("0123456789", open + 2) == stem.size() - 1) {
        n += std::stoi(stem.substr(open + 2)) - 1;
        stem.erase(open);
    }
    return target.parent_path() /
           (stem + " (" + std::to_string(n) + ")" + target.extension().string());
}

// Takes the name without ever replacing a file; false when something is already there.
AvResult<bool> rename_no_replace(const std::filesystem::path& from,
                                 const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    int err = errno;
    if (err == EINVAL || err == ENOSYS) {
        // A file system without the flag: a hard link is just as exclusive.
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return true;
        }
        err = errno;
    }
    if (err == EEXIST) return false;
    return std::unexpected(AVERROR(err ? err : EIO));
}

// The finished file reaches the disk before it takes a free name, and the rename too. Another
// export may have taken the target meanwhile: the next free " (n)" is used instead.
AvResult<std::filesystem::path> move_into_place(const std::filesystem::path& part,
                                                const std::filesystem::path& target) {
    if (int fd = ::open(part.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    std::filesystem::path written = target;
    for (int n = 2;; ++n) {
        auto moved = rename_no_replace(part, written);
        if (!moved) {
            std::fprintf(stderr, "couldn't move the finished video into place: %s\n",
                         std::strerror(AVUNERROR(moved.error())));
            return std::unexpected(moved.error());
        }
        if (*moved) break;
        if (n > 100000) return std::unexpected(AVERROR(EEXIST));
        written = numbered_name(target, n);
    }
    const auto dir =
        written.parent_path().empty() ? std::filesystem::path(".") : written.parent_path();
    if (int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return written;
}

// Null while the timing switch is off, so the stages skip their clocks.
ExportTiming* timing_record() {
    ExportTiming& t = export_timing();
    return t.enabled ? &t : nullptr;
}

// How long an export waits for size samples to end: a stopped one ends within a frame or
// two; one that was not stopped is not waited out.
constexpr std::chrono::milliseconds kSamplesGiveWay{3000};

// From this many draw threads on, frames rather than rows are what runs side by side.
constexpr std::uint32_t kWholeFrameDrawThreads = 4;

std::uint32_t processors() {
    const unsigned p = std::thread::hardware_concurrency();
    return p ? p : 4;
}

// Frames in flight for each part's frame loop: together about what one loop would get.
std::uint32_t part_permits(std::uint32_t draw_count, std::size_t parts) {
    const std::uint32_t all = export_permits(draw_count);
    return parts <= 1 ? all : std::max<std::uint32_t>(8, all / std::uint32_t(parts));
}

// The first failure among the frame loops that isn't only the echo of another's stop.
AvResult<void> first_failure(const std::vector<std::optional<AvResult<void>>>& results) {
    AvResult<void> result;
    for (const auto& r : results) {
        const AvResult<void> one = r.value_or(std::unexpected(AVERROR_BUG));
        if (one) continue;
        if (result || (result.error() == AVERROR_EXIT && one.error() != AVERROR_EXIT)) result = one;
    }
    return result;
}

AvResult<void> video_pipeline(const ExportSettings& s, const std::atomic<bool>& stop,
                              ExportProgress& progress, tbb::task_arena* pool,
                              std::uint32_t draw_count, UnreadableSource& unreadable) {
    const std::uint32_t width = s.width & ~1u, height = s.height & ~1u;
    const std::uint32_t num = std::max(1u, s.rate_num), den = std::max(1u, s.rate_den);
    const std::int64_t frames = export_frame_count(s.duration, num, den);
    ExportTiming* timing = timing_record();
    const std::vector<std::int64_t> asked =
        export_part_starts(frames, export_keyframe_interval(num, den), processors());
    const std::uint32_t permit_count = part_permits(draw_count, asked.size() + 1);

    auto [jobs_tx, jobs_rx] = core::make_channel<FrameJob>();
    auto [drawn_tx, drawn_rx] = core::make_channel<DrawnFrame>();
    // One permit pool per encoder, so no part can starve another.
    // The first part's pool can take what a single encoder gets, should the split not be made.
    const std::uint32_t single_count = export_permits(draw_count);
    auto [permits_tx, permits_rx] =
        core::make_channel<Permit>(std::max(single_count, permit_count));
    auto [started_tx, started_rx] = core::make_channel<AvResult<MuxStart>>(1);
    for (std::uint32_t i = 0; i < permit_count; ++i) permits_tx.send(Permit{});
    // The writer gives back the permits through its own sender; this one tops the pool up.
    core::Sender<Permit> top_up = permits_tx;
    std::vector<core::Sender<DrawnFrame>> later_tx;
    std::vector<core::Receiver<Permit>> later_permits_rx;
    std::vector<PartChannels> later;
    for (std::size_t p = 0; p < asked.size(); ++p) {
        auto [ftx, frx] = core::make_channel<DrawnFrame>();
        auto [ptx, prx] = core::make_channel<Permit>(permit_count);
        for (std::uint32_t i = 0; i < permit_count; ++i) ptx.send(Permit{});
        later_tx.push_back(std::move(ftx));
        later_permits_rx.push_back(std::move(prx));
        later.push_back(PartChannels{std::move(frx), std::move(ptx)});
    }

    std::atomic<bool> halt{false};
    MuxArgs mux{&s, width, height, num, den, frames, timing};
    mux.stop = &stop;
    mux.halt = &halt;
    mux.part_starts = asked;
    mux.encoder_threads = export_part_encoder_threads(processors(), asked.size() + 1);
    std::optional<AvResult<void>> mux_result;
    auto writer = core::start_thread(
        "export-writer", [&, rx = std::move(drawn_rx), tx = std::move(permits_tx),
                          st = std::move(started_tx), parts = std::move(later)]() mutable {
            mux_result =
                mux_stage(mux, std::move(rx), std::move(tx), std::move(st), std::move(parts));
        });
    if (!writer) return std::unexpected(AVERROR_BUG);
    AvResult<void> result;
    auto report = started_rx.recv();
    if (!report) {
        result = std::unexpected(AVERROR_BUG);
    } else if (!*report) {
        result = std::unexpected(report->error());
    } else {
        const std::vector<std::int64_t> starts =
            (*report)->split ? asked : std::vector<std::int64_t>{};
        if (starts.empty()) {
            later_tx.clear();
            for (std::uint32_t i = permit_count; i < single_count; ++i) top_up.send(Permit{});
        }
        top_up.reset();
        DrawArgs draw{&s,     width,
                      height, (*report)->pixel_format,
                      timing, draw_count >= kWholeFrameDrawThreads,
                      starts};
        std::vector<std::thread> drawers;
        for (std::uint32_t i = 0; i < draw_count && result; ++i) {
            auto t = core::start_thread(
                "export-draw-" + std::to_string(i),
                [&draw, rx = jobs_rx, tx = drawn_tx, ltx = later_tx, pool]() mutable {
                    draw_stage(draw, std::move(rx), std::move(tx), pool, std::move(ltx));
                });
            if (t)
                drawers.push_back(std::move(*t));
            else
                result = std::unexpected(AVERROR_BUG);
        }
        drawn_tx.reset();
        later_tx.clear();
        if (result) {
            SharedProgress shared(&progress, frames);
            FrameLoopArgs args;
            args.layers = &s.layers;
            args.start = s.start;
            args.width = width;
            args.height = height;
            args.fps = double(num) / double(den);
            args.depth = std::int64_t(starts.empty()
                                          ? draw_count
                                          : std::max<std::uint32_t>(
                                                4, draw_count / std::uint32_t(starts.size() + 1))) +
                         2;
            args.stop = &stop;
            args.timing = timing;
            args.shared_progress = &shared;
            args.unreadable = &unreadable;
            // A frame loop for each part, over its own frames and with its own permits; a
            // failing loop gives up every part.
            std::vector<std::optional<AvResult<void>>> loop_results(starts.size() + 1);
            std::vector<std::thread> loops;
            for (std::size_t p = 0; p <= starts.size(); ++p) {
                FrameLoopArgs part = args;
                part.first = p == 0 ? 0 : starts[p - 1];
                part.frames = (p < starts.size() ? starts[p] : frames) - part.first;
                core::Receiver<Permit> rx =
                    p == 0 ? std::move(permits_rx) : std::move(later_permits_rx[p - 1]);
                auto t =
                    core::start_thread(p == 0 ? std::string("export-frames")
                                              : "export-frames-" + std::to_string(p + 1),
                                       [&, p, part, tx = jobs_tx, rx = std::move(rx)]() mutable {
                                           lower_thread_priority();
                                           loop_results[p] = export_frame_loop(part, tx, rx);
                                           if (!*loop_results[p]) halt = true;
                                       });
                if (!t) {
                    halt = true;
                    break;
                }
                loops.push_back(std::move(*t));
            }
            later_permits_rx.clear();
            jobs_tx.reset();
            for (auto& t : loops) t.join();
            result = first_failure(loop_results);
        }
        jobs_tx.reset();
        jobs_rx.reset();
        for (auto& t : drawers) t.join();
    }
    drawn_tx.reset();
    later_tx.clear();
    top_up.reset();
    jobs_tx.reset();
    jobs_rx.reset();
    permits_rx.reset();
    later_permits_rx.clear();
    writer->join();
    if (!result) return result;
    return mux_result.value_or(std::unexpected(AVERROR_BUG));
}

}  // namespace

std::int64_t export_frame_count(double duration, std::uint32_t rate_num, std::uint32_t rate_den) {
    const double fps = double(std::max(1u, rate_num)) / double(std::max(1u, rate_den));
    const double f = std::round(fps * duration);
    if (std::isnan(f)) return 1;
    return std::max<std::int64_t>(1, saturated(f));
}

std::uint32_t export_draw_threads(std::uint32_t processors) {
    return processors > 3 ? processors - 2 : 1;
}

std::vector<std::int64_t> exporting::export_part_starts(std::int64_t frames,
                                                        std::uint32_t keyframe_interval,
                                                        std::uint32_t processors) {
    // One libx264 encoder keeps about half of a big machine busy: from eight processors on,
    // one encoder for about every four, each part holding a few keyframe intervals.
    constexpr std::uint32_t kSplitProcessors = 8;
    constexpr std::uint32_t kProcessorsEach = 4;
    constexpr std::int64_t kIntervalsEach = 2;
    const std::int64_t g = std::max<std::uint32_t>(1, keyframe_interval);
    if (processors < kSplitProcessors) return {};
    const std::int64_t parts = std::min<std::int64_t>(
        (processors + kProcessorsEach / 2) / kProcessorsEach, frames / (kIntervalsEach * g));
    std::vector<std::int64_t> starts;
    // Equal shares: the export lasts as long as its longest part, and rounding the boundaries
    // to the keyframe interval left one part a whole interval short (a keyframe more where a
    // part starts off the interval costs less than that part's encoder idling at the end).
    for (std::int64_t k = 1; k < parts; ++k) starts.push_back(k * frames / parts);
    return starts;
}

std::uint32_t exporting::export_part_encoder_threads(std::uint32_t processors, std::size_t parts) {
    if (parts <= 1) return 0;
    // Twice an even share: each encoder waits on its own lookahead part of the time, and the
    // spare threads fill those gaps (measured: 4-9 % less wall time than an even share).
    return std::max<std::uint32_t>(2, 2 * processors / std::uint32_t(parts));
}

std::uint32_t export_permits(std::uint32_t draw_threads) {
    return 2 * draw_threads < 5 ? 4 : 2 * draw_threads;
}

AvResult<std::filesystem::path> claim_partial_path(const std::filesystem::path& target) {
    const auto first = partial_output_path(target);
    for (int i = 1; i < 1000; ++i) {
        std::filesystem::path p = first;
        if (i > 1) {
            auto name = target.stem().string() + "-" + std::to_string(i) + ".part" +
                        target.extension().string();
            p = target.parent_path() / name;
        }
        const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return p;
        }
        if (errno != EEXIST) return std::unexpected(AVERROR(errno));
    }
    return std::unexpected(AVERROR(EEXIST));
}

AvResult<std::filesystem::path> run_export(const ExportSettings& settings,
                                           const std::atomic<bool>& stop, ExportProgress& progress,
                                           std::filesystem::path* unreadable_source) {
    ffmpeg_init();
    const auto t0 = std::chrono::steady_clock::now();
    const auto& target = settings.output;
    auto part = claim_partial_path(target);
    if (!part) return std::unexpected(part.error());
    ExportSettings s = settings;
    s.output = *part;
    AvResult<void> r;
    if (s.sound_only) {
        r = sound_only_export(s, stop, progress);
    } else {
        // The size samples are stopped as an export starts; their memory goes first.
        wait_for_size_samples(kSamplesGiveWay);
        const std::uint32_t draw_count = export_draw_threads(processors());
        // Without its own threads the export still runs, on the shared pool.
        auto pool = PixelThreads::start(draw_count + 1);
        UnreadableSource unreadable;
        r = video_pipeline(s, stop, progress, pool ? &pool->arena() : nullptr, draw_count,
                           unreadable);
        if (!r && r.error() == AVERROR_INVALIDDATA && unreadable_source)
            *unreadable_source = unreadable.path();
    }
    release_picture_memory();
    if (ExportTiming* timing = timing_record()) {
        const double total =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::fprintf(stderr, "%s\n%s", export_timing_line(*timing, total).c_str(),
                     export_moments(t0).c_str());
    }
    AvResult<std::filesystem::path> written =
        r ? move_into_place(*part, target) : std::unexpected(r.error());
    if (!written) {
        std::error_code ec;
        std::filesystem::remove(*part, ec);
    }
    return written;
}

AvResult<std::filesystem::path> run_export(const ExportJob& job) {
    ExportProgress progress = job_progress(job.progress);
    auto r = run_export(job.settings, *job.stop, progress);
    if (r) progress.finish();
    return r;
}

}  // namespace tavelin::media
