/*
 * Hands pictures from a capture thread to an encoding thread through a ring of preallocated
 * frames. One mutex guards the ring's position, count, closed flag and error, and one condition
 * variable signals changes both ways. The writer is used without the lock: by the encoding thread
 * while it runs, and by finish() only after joining it.
 */
#include "capture/encode_queue.h"

#include <exception>

#include "tavelin/core/thread.h"

namespace tavelin::media::capture {

EncodeQueue::EncodeQueue(VideoFileWriter writer) : writer_(std::move(writer)) {}

std::expected<std::unique_ptr<EncodeQueue>, std::string> EncodeQueue::start(
    VideoFileWriter writer, std::string thread_name) {
    std::unique_ptr<EncodeQueue> queue(new EncodeQueue(std::move(writer)));
    // Frames are allocated before the thread starts, as it uses them without checking for null.
    for (auto& frame : queue->frames_) {
        frame.reset(av_frame_alloc());
        if (!frame) return std::unexpected(ffmpeg_text(AVERROR(ENOMEM)));
    }
    // The thread keeps a bare pointer, which stays valid because the queue lives on the heap and
    // its destructor joins.
    auto thread = core::start_thread(std::move(thread_name), [q = queue.get()] { q->run(); });
    if (!thread) return std::unexpected(thread.error().message);
    queue->thread_ = std::move(*thread);
    return queue;
}

EncodeQueue::~EncodeQueue() {
    finish();
}

std::optional<std::string> EncodeQueue::push(AVFrame* picture, std::int64_t pts) {
    std::unique_lock lock(mu_);
    // An error or closing must wake a waiting producer too, since the encoder may then never free
    // another frame.
    changed_.wait(lock, [&] { return count_ < kDepth || error_ || closed_; });
    if (error_) return error_;
    if (closed_) return std::nullopt;
    // With head 3 and 2 frames counted, the next one goes to (3 + 2) % 4 = 1.
    const std::size_t at = (head_ + count_) % kDepth;
    av_frame_move_ref(frames_[at].get(), picture);
    pts_[at] = pts;
    ++count_;
    changed_.notify_all();
    return std::nullopt;
}

void EncodeQueue::run() {
    for (;;) {
        AVFrame* frame = nullptr;
        std::int64_t pts = 0;
        {
            std::unique_lock lock(mu_);
            changed_.wait(lock, [&] { return count_ > 0 || closed_; });
            // Closing alone doesn't end the thread while frames remain; an error does, and leaves
            // them for finish() to release.
            if (count_ == 0 || error_) return;
            // The frame stays counted while it is encoded, so the capture thread never
            // refills it.
            frame = frames_[head_].get();
            pts = pts_[head_];
        }
        std::optional<std::string> error;
        try {
            error = writer_.encode(frame, pts);
        } catch (const std::exception& e) {
            error = e.what();
        }
        av_frame_unref(frame);
        std::lock_guard lock(mu_);
        head_ = (head_ + 1) % kDepth;
        --count_;
        if (error && !error_) error_ = std::move(error);
        changed_.notify_all();
        if (error_) return;
    }
}

std::optional<std::string> EncodeQueue::finish() {
    // Later calls, the destructor's included, return the first call's result and don't finish the
    // writer twice.
    if (finished_) return error_;
    finished_ = true;
    {
        std::lock_guard lock(mu_);
        closed_ = true;
        changed_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
    for (auto& frame : frames_)
        if (frame) av_frame_unref(frame.get());
    count_ = 0;
    auto flushed = writer_.finish();
    // The flush error counts only when encoding had none, so the earliest cause is reported.
    if (!error_) error_ = std::move(flushed);
    return error_;
}

}  // namespace tavelin::media::capture
