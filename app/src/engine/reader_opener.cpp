/*
 * Opens and positions readers on a thread of its own, so the decoder thread needn't wait for files
 * of coming clips. ask queues a request and notes it in asked_; the answer comes back over a
 * second channel, and take_ready or wait_all puts its reader in the list. The list and asked_ are
 * touched only on the caller's side, so neither needs a lock.
 */
#include "engine/reader_opener.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/joined_threads.h"
#include "tavelin/core/thread.h"

namespace tavelin::app {

namespace {

bool same_request(const OpenRequest& a, const OpenRequest& b) {
    return a.box == b.box && std::abs(a.time - b.time) < 1e-6 &&
           std::filesystem::path(a.path) == std::filesystem::path(b.path);
}

OpenedReader open_one(OpenRequest request) {
    OpenedReader out{std::move(request), std::nullopt};
    auto opened = media::VideoReader::open(out.asked.path, out.asked.box, out.asked.box);
    // A failed open is still sent back, without a reader, so that keep can strike the request from
    // asked_.
    if (!opened) return out;
    (void)opened->prepare_at(out.asked.time);
    out.reader = std::move(*opened);
    return out;
}

}  // namespace

ReaderOpener::ReaderOpener() {
    auto [tx, rx] = core::make_channel<OpenRequest>();
    auto [ready_tx, ready_rx] = core::make_channel<OpenedReader>();
    auto started = core::start_thread(
        "preview-opener", [rx = std::move(rx), ready_tx = std::move(ready_tx)]() mutable {
            while (auto request = rx.recv())
                if (!ready_tx.send(open_one(std::move(*request)))) return;
        });
    if (!started) return;
    // The members are filled only once the thread has started.
    requests_ = std::move(tx);
    ready_ = std::move(ready_rx);
    thread_ = std::move(*started);
}

ReaderOpener::~ReaderOpener() {
    // Closing both channels lets the thread stop after the file in hand: its next send fails, even
    // with requests still queued.
    requests_.reset();
    ready_.reset();
    end_worker(thread_);
}

void ReaderOpener::ask(OpenRequest request) {
    if (std::any_of(asked_.begin(), asked_.end(),
                    [&](const OpenRequest& a) { return same_request(a, request); }))
        return;
    if (!running() || !requests_.send(request)) return;
    // Noted only after a successful send, since wait_all would otherwise wait for an answer that
    // can't come.
    asked_.push_back(std::move(request));
}

void ReaderOpener::keep(ReaderList& readers, OpenedReader opened) {
    std::erase_if(asked_, [&](const OpenRequest& a) { return same_request(a, opened.asked); });
    if (!opened.reader) return;
    // A render may have opened the file meanwhile: a reader standing before the time serves.
    if (reader_stands_before(readers, opened.asked.path, opened.asked.box, opened.asked.time))
        return;
    readers.insert(readers.begin(),
                   ReaderEntry{opened.asked.path, opened.asked.box, std::move(*opened.reader)});
    if (readers.size() > kMaxPreviewReaders)
        readers.erase(readers.begin() + kMaxPreviewReaders, readers.end());
}

bool ReaderOpener::take_ready(ReaderList& readers) {
    bool any = false;
    if (!running()) return any;
    while (auto opened = ready_.try_recv()) {
        keep(readers, std::move(*opened));
        // True means that an answer came, even one that brought no reader.
        any = true;
    }
    return any;
}

void ReaderOpener::wait_all(ReaderList& readers) {
    while (running() && !asked_.empty()) {
        auto opened = ready_.recv();
        if (!opened) return;
        keep(readers, std::move(*opened));
    }
}

}  // namespace tavelin::app
