/*
 * Does the slow media work away from the view and wires each worker to its channels. A tile or
 * waveform worker loops over its requests and ends when they close or when nobody takes its
 * replies any more. The start functions keep the threads together with the caller's ends of the
 * channels; closing those ends is what lets a later join finish. Thumbnails and filmstrips answer
 * on one shared channel, and the two preview-copy workers share both of theirs.
 */
#include "engine/engine_threads.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "engine/preview_engine.h"
#include "tavelin/core/test_hooks.h"
#include "tavelin/core/thread.h"
#include "tavelin/media/pixel_pool.h"
#include "tavelin/media/preview_copy_hold.h"
#include "tavelin/media/probe.h"
#include "tavelin/media/tiles.h"

namespace tavelin::app {

namespace {

// Callers get a running thread or don't get control back: a failed start prints the message and
// aborts.
std::thread start_or_stop(const std::string& name, const char* message,
                          std::function<void()> body) {
    auto started = core::start_thread(name, std::move(body));
    if (!started) {
        std::fprintf(stderr, "%s\n", message);
        std::abort();
    }
    return std::move(*started);
}

}  // namespace

void thumbnail_thread(core::Receiver<TileRequest> requests, core::Sender<TileReply> replies) {
    while (auto r = requests.recv()) {
        auto pic = media::thumbnail_picture(r->path, r->time);
        // A file that gives no picture gets no reply at all, so the asker must not wait for one
        // per request.
        if (!pic) continue;
        if (!replies.send({r->key, wrap_picture(std::move(*pic))})) return;
    }
}

void filmstrip_thread(core::Receiver<TileRequest> requests, core::Sender<TileReply> replies) {
    media::lower_thread_priority();
    bool gone = false;
    while (!gone) {
        auto r = requests.recv();
        if (!r) return;
        media::filmstrip_pictures(r->path, r->time, [&](std::uint32_t i, media::BgraFrame f) {
            // Each picture is sent as soon as it is ready, under a key made from the request's key
            // and its index. A failed send is kept in `gone`, which both answers the decoder and
            // ends the outer loop.
            gone = !replies.send({media::filmstrip_key(r->key, i), wrap_picture(std::move(f))});
            return !gone;
        });
    }
}

void waveform_thread(core::Receiver<WaveformRequest> requests,
                     core::Sender<WaveformReply> replies) {
    media::lower_thread_priority();
    while (auto r = requests.recv()) {
        auto peaks = media::waveform_peaks(r->path, 20);
        if (!peaks) continue;
        // Shared and constant, so the reply can be passed around without copying the samples.
        auto shared = std::make_shared<const std::vector<float>>(std::move(*peaks));
        if (!replies.send({r->key, std::move(shared)})) return;
    }
}

TileThreads start_tile_threads() {
    auto [thumb_tx, thumb_rx] = core::make_channel<TileRequest>();
    auto [strip_tx, strip_rx] = core::make_channel<TileRequest>();
    auto [reply_tx, reply_rx] = core::make_channel<TileReply>();
    JoinedThreads threads;
    threads.add(start_or_stop("thumbnails", "start thumbnail thread",
                              [rx = std::move(thumb_rx), tx = reply_tx]() mutable {
                                  thumbnail_thread(std::move(rx), std::move(tx));
                              }));
    // The first worker got a copy of the reply sender and this one gets the original, so only the
    // two workers hold senders from here on.
    threads.add(start_or_stop("filmstrips", "start filmstrip thread",
                              [rx = std::move(strip_rx), tx = std::move(reply_tx)]() mutable {
                                  filmstrip_thread(std::move(rx), std::move(tx));
                              }));
    // The order must match the struct's fields: both senders have the same type, so swapping them
    // would still compile and send requests to the wrong worker.
    return {std::move(threads), std::move(thumb_tx), std::move(strip_tx), std::move(reply_rx)};
}

WaveformThread start_waveform_thread() {
    auto [tx, rx] = core::make_channel<WaveformRequest>();
    auto [reply_tx, reply_rx] = core::make_channel<WaveformReply>();
    JoinedThreads threads;
    threads.add(start_or_stop("waveforms", "start waveform thread",
                              [rx = std::move(rx), tx = std::move(reply_tx)]() mutable {
                                  waveform_thread(std::move(rx), std::move(tx));
                              }));
    return {std::move(threads), std::move(tx), std::move(reply_rx)};
}

media::PreviewCopyCache start_preview_copy_threads(
    std::shared_ptr<media::PreviewCopySettings> settings, JoinedThreads& threads) {
    // The pool's workers must come from a thread at normal priority, not a niced worker.
    media::start_pixel_pool();
    // Runs before the workers start, so it can't meet a copy that they are still writing, and
    // before `settings` is moved away below.
    media::prune_preview_copies(settings->current_folder(), settings->size_limit);
    auto shared = std::make_shared<media::PreviewCopyShared>();
    shared->settings = std::move(settings);
    // End-to-end tests hold the first copy after its first picture until they open this pipe
    // and close it, so they see a copy part-way whatever the machine's pace.
    if (const char* gate = core::test_hook("BREVEL_PREVIEW_COPY_GATE"))
        media::set_preview_copy_hold(
            [path = std::string(gate), once = std::make_shared<std::atomic<bool>>(false)] {
                // The flag is shared by all copies of this function, so only the first call waits,
                // whichever worker makes it.
                if (once->exchange(true)) return;
                // Opening a pipe to read waits for a writer. Reading up to a zero byte then lasts
                // until the writer closes, unless it sends one.
                std::ifstream held(path);
                std::string rest;
                std::getline(held, rest, '\0');
            });
    auto [tx, rx] = core::make_channel<media::PreviewCopyRequest>();
    auto [progress_tx, progress_rx] = core::make_channel<media::PreviewCopyProgress>();
    for (int i = 0; i < 2; ++i)
        threads.add(
            start_or_stop("preview-copies-" + std::to_string(i), "start preview-copy thread",
                          [rx = rx, tx = progress_tx, shared]() mutable {
                              media::make_preview_copy(std::move(rx), std::move(tx), shared);
                          }));
    // The local progress sender goes on return, which leaves the workers' two copies as the only
    // ones.
    return {std::move(shared), std::move(tx), std::move(progress_rx)};
}

}  // namespace tavelin::app
