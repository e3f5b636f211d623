/*
 * Runs a capture body on a thread of its own and hands back a handle that stops it and collects
 * the result. start_capture_thread blocks until the body sends its start report: a good report
 * becomes a CaptureRecording, a bad or absent one becomes an error. Handle and thread share a stop
 * flag, an Outcome and, when given, a preview slot. The plain fields of Outcome are written by the
 * capture thread and read only after a join, which is what orders the two sides.
 */
#include "capture/thread_recording.h"

#include <exception>
#include <system_error>
#include <thread>

#include "tavelin/core/thread.h"

namespace tavelin::media::capture {

namespace {

// Held by shared_ptr from both sides, so it survives if the starter returns while the thread still
// runs. Only done is atomic, because it alone is polled during the recording.
struct Outcome {
    std::atomic<bool> done{false};
    bool crashed = false;
    std::optional<std::string> error;
};

class CaptureRecording final : public RecordingHandle {
public:
    CaptureRecording(std::filesystem::path path, RecordingClock::time_point started, bool hides,
                     std::shared_ptr<std::atomic<bool>> stop, std::shared_ptr<Outcome> outcome,
                     std::thread thread, std::shared_ptr<PreviewSlot> slot, std::string crashed)
        : path_(std::move(path)),
          started_(started),
          hides_(hides),
          stop_(std::move(stop)),
          outcome_(std::move(outcome)),
          thread_(std::move(thread)),
          slot_(std::move(slot)),
          crashed_(std::move(crashed)) {}

    ~CaptureRecording() override {
        // Dropped without finish: the file still gets its trailer; the result is not wanted.
        stop_->store(true);
        // After finish the thread is no longer joinable; without this join, destroying a joinable
        // std::thread would end the program.
        if (thread_.joinable()) thread_.join();
    }

    std::optional<PreviewImage> preview_after(std::uint64_t seq) const override {
        if (!slot_) return std::nullopt;
        std::lock_guard lock(slot_->mu);
        // Strictly newer only: with image 4 in the slot, asking after 3 returns it and asking
        // after 4 returns nothing.
        if (!slot_->image || slot_->image->seq <= seq) return std::nullopt;
        return slot_->image;
    }
    RecordingClock::time_point started_at() const override { return started_; }
    double elapsed_seconds() const override {
        return std::chrono::duration<double>(RecordingClock::now() - started_).count();
    }
    // Turns true when the thread ends by itself, and false again once finish has joined it.
    bool is_finished() const override { return thread_.joinable() && outcome_->done.load(); }
    bool hides_own_windows() const override { return hides_; }

    core::Result<RecordedTake> finish() override {
        stop_->store(true);
        if (!thread_.joinable()) return RecordedTake{path_, std::nullopt};
        thread_.join();
        // A crash outranks whatever reached the disk: the file is not even looked at.
        if (outcome_->crashed) return core::fail(crashed_);
        if (!outcome_->error) return RecordedTake{path_, std::nullopt};
        std::error_code ec;
        const auto size = std::filesystem::file_size(path_, ec);
        // An error that left bytes in the file still yields a take, with the error text beside it;
        // only an empty or unreadable file turns it into a failure.
        if (ec || size == 0) return core::fail(*outcome_->error);
        return RecordedTake{path_, outcome_->error};
    }

private:
    std::filesystem::path path_;
    RecordingClock::time_point started_;
    bool hides_;
    std::shared_ptr<std::atomic<bool>> stop_;
    std::shared_ptr<Outcome> outcome_;
    std::thread thread_;
    std::shared_ptr<PreviewSlot> slot_;
    std::string crashed_;
};

}  // namespace

std::optional<std::string> make_parent_folder(const std::filesystem::path& path) {
    // A bare name such as "clip.mp4" has no parent and needs no folder.
    if (!path.has_parent_path()) return std::nullopt;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return ec.message();
    return std::nullopt;
}

core::Result<std::unique_ptr<RecordingHandle>> start_capture_thread(
    const std::filesystem::path& path, const RecorderTexts& texts, CaptureBody body,
    std::shared_ptr<PreviewSlot> slot) {
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto outcome = std::make_shared<Outcome>();
    auto [tx, rx] = core::make_channel<StartReport>();
    auto thread = core::start_thread(
        texts.thread,
        [body = std::move(body), stop, outcome, tx = std::move(tx), name = texts.thread]() mutable {
            try {
                outcome->error = body(*stop, std::move(tx));
            } catch (const std::exception& e) {
                outcome->crashed = true;
                core::report_thread_failure(name, e.what());
            } catch (...) {
                outcome->crashed = true;
                core::report_thread_failure(name, "unknown exception");
            }
            // Must come after the body and before done: no sender may linger and keep the starter
            // waiting in recv.
            tx.reset();
            outcome->done.store(true);
        });
    if (!thread) return std::unexpected(thread.error());
    // Blocks until the body reports, or comes back empty if it ended without doing so.
    auto report = rx.recv();
    if (report && report->started) {
        return std::unique_ptr<RecordingHandle>(
            new CaptureRecording(path, report->started_at, report->hides_own_windows, stop, outcome,
                                 std::move(*thread), std::move(slot), texts.crashed));
    }
    if (report) {
        // The thread ends on its own after a failed report.
        thread->detach();
        return core::fail(report->message);
    }
    // No report came, so the thread is ending; joining first makes the plain fields of outcome
    // readable here.
    thread->join();
    if (!outcome->crashed && outcome->error) return core::fail(*outcome->error);
    return core::fail(texts.ended);
}

}  // namespace tavelin::media::capture
