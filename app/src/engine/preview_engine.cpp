/*
 * Turns the view's layer lists into pictures on a decoder thread and holds the view's end of the
 * two channels between them. PreviewEngine compares a list with the last one and queues a request;
 * run_engine drains the queue down to the newest render, draws it layer by layer and sends one
 * frame back. An exception ends the run: preview_engine_loop throws its state away, sets resend so
 * that the view sends its layers again, waits and begins anew. The preview size and the resend
 * flag cross threads as atomics in PreviewShared.
 */
#include "engine/preview_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/joined_threads.h"
#include "engine/preview_run.h"
#include "shell/program_log.h"
#include "tavelin/core/thread.h"

namespace tavelin::app {

namespace {

template <class T>
bool same_pointee(const std::shared_ptr<const T>& a, const std::shared_ptr<const T>& b) {
    if (a == b) return true;
    // Two null pointers were equal above, so a single null ends here as unequal; otherwise the
    // values decide, and an equal object built anew causes no new render.
    return a && b && *a == *b;
}

bool same_cursor(const std::shared_ptr<const core::CursorOverlaySource>& a,
                 const std::shared_ptr<const core::CursorOverlaySource>& b) {
    if (a == b) return true;
    // The fingerprint stands in for the rest of the source; fx is compared on its own beside it.
    return a && b && a->fingerprint == b->fingerprint && a->fx == b->fx;
}

// The release step: readers of copies no longer listed are closed before they are deleted.
void release_copy_readers(PreviewRun& run, media::PreviewCopyShared* copies) {
    if (copies) release_stale_copy_readers(run.readers, copies->listed_copies());
}

void handle_release(PreviewRun& run, media::PreviewCopyShared* copies,
                    PreviewReleaseCopies& request) {
    // The answer goes out last: the caller waits for it before deleting the copies, so their
    // readers must be closed by then.
    release_copy_readers(run, copies);
    run.pictures.clear();
    (void)request.ack.send(true);
    request.ack.reset();
}

enum class RunEnd { Closed, ViewGone };

// One run, from empty state; throws on an internal failure.
RunEnd run_engine(PreviewRun& run, core::Receiver<PreviewRequest>& requests,
                  core::Sender<PreviewFrame>& replies, PreviewShared& shared,
                  media::PreviewCopyShared* copies, int& failures, ReaderOpener& opener) {
    for (;;) {
        auto request = requests.recv();
        if (!request) return RunEnd::Closed;
        if (auto* p = std::get_if<PreviewPrefetch>(&*request)) {
            // Readers the opener has finished join the list first, so the prefetch sees them and
            // doesn't ask for the same clip again.
            opener.take_ready(run.readers);
            prefetch_clip_readers(run, copies, shared.preview_size.load(), p->items, opener);
            continue;
        }
        if (auto* r = std::get_if<PreviewReleaseCopies>(&*request)) {
            handle_release(run, copies, *r);
            continue;
        }
        std::vector<PreviewLayer> layers = std::move(std::get<PreviewRender>(*request).layers);
        opener.take_ready(run.readers);
        release_copy_readers(run, copies);
        const std::uint32_t box = shared.preview_size.load();
        // Cached pictures belong to one box size. A fresh run has previous_box 0 and an empty
        // cache, so clearing there changes nothing.
        if (box != run.previous_box) run.pictures.clear();
        // Only the newest render and the newest prefetch list are worth the work.
        while (auto more = requests.try_recv()) {
            if (auto* p = std::get_if<PreviewPrefetch>(&*more))
                run.pending_prefetch = std::move(p->items);
            else if (auto* r = std::get_if<PreviewReleaseCopies>(&*more))
                handle_release(run, copies, *r);
            else
                layers = std::move(std::get<PreviewRender>(*more).layers);
        }
        PreviewFrame frame;
        begin_render(run, layers);
        for (const auto& layer : layers)
            if (auto pic = draw_preview_layer(run, layer, box, shared, copies))
                frame.pictures.push_back(std::move(*pic));
        // Pictures are cached by layer id. After a request with camera-0 and camera-1, one with
        // camera-0 alone drops the entry of camera-1. This reads layers, so it has to come before
        // they are moved into the frame.
        std::erase_if(run.pictures, [&](const auto& entry) {
            return std::none_of(layers.begin(), layers.end(),
                                [&](const PreviewLayer& l) { return l.id == entry.first; });
        });
        run.shared_decodes.clear();
        frame.layers = std::move(layers);
        if (!replies.send(std::move(frame))) return RunEnd::ViewGone;
        // Only a delivered frame clears the count; a run that fails before its first frame adds to
        // the failures of the runs before it.
        failures = 0;
        // The prefetch list found while draining waits until the frame is out, so opening files
        // for later clips doesn't delay the picture wanted now.
        if (run.pending_prefetch) {
            auto items = std::move(*run.pending_prefetch);
            run.pending_prefetch.reset();
            prefetch_clip_readers(run, copies, box, items, opener);
        }
        run.previous_box = box;
    }
}

}  // namespace

bool PreviewAdjustment::operator==(const PreviewAdjustment& o) const {
    return same_pointee(color, o.color) && effect == o.effect && effect_time == o.effect_time;
}

// Decides whether send_render_if_changed sends anything. A new field must be added here by hand,
// transition fields included, or a change in it alone counts as equal and the stage keeps the old
// picture.
bool PreviewLayer::operator==(const PreviewLayer& o) const {
    const auto& a = transition;
    const auto& b = o.transition;
    const bool same_transition =
        a.dx == b.dx && a.dy == b.dy && a.zoom == b.zoom && a.turn == b.turn &&
        a.stretch_x == b.stretch_x && a.stretch_y == b.stretch_y && a.fade == b.fade &&
        a.reveal == b.reveal && a.blur == b.blur && a.flash == b.flash && a.darken == b.darken &&
        a.leak == b.leak && a.leak_pos == b.leak_pos && a.burn == b.burn &&
        a.pixelate == b.pixelate && a.split == b.split && a.glitch == b.glitch &&
        a.glitch_seed == b.glitch_seed && a.reveal_shape == b.reveal_shape &&
        a.direction == b.direction;
    return same_transition && steady == o.steady && bubble == o.bubble && id == o.id &&
           source == o.source && extra_masks == o.extra_masks && adjustments == o.adjustments &&
           lut == o.lut && chroma_key == o.chroma_key && effect == o.effect &&
           source_time == o.source_time && crop == o.crop && rotation == o.rotation &&
           same_cursor(cursor, o.cursor) && same_pointee(curves, o.curves) && mask == o.mask &&
           look == o.look && grade == o.grade && blur == o.blur && flash == o.flash &&
           flip == o.flip && scopes == o.scopes && keep_mask_state == o.keep_mask_state &&
           extra == o.extra;
}

PreviewEngine::PreviewEngine(core::Sender<PreviewRequest> requests,
                             core::Receiver<PreviewFrame> replies,
                             std::shared_ptr<PreviewShared> shared, std::thread worker)
    : requests_(std::move(requests)),
      replies_(std::move(replies)),
      shared_(std::move(shared)),
      worker_(std::move(worker)) {}

// Both channels close before the wait: the loop's recv ends once no request sender is left, and a
// frame sent after the view has gone returns false. Waiting first would leave the thread in recv
// with this sender still open.
PreviewEngine::~PreviewEngine() {
    requests_.reset();
    replies_.reset();
    end_worker(worker_);
}

void PreviewEngine::send_render_if_changed(const std::vector<PreviewLayer>& layers) {
    // The exchange reads and clears the flag in one step, so one restart causes one resend, and a
    // restart just after it sets the flag again for the next call.
    if (shared_->resend.exchange(false)) last_render_.reset();
    if (last_render_ && *last_render_ == layers) return;
    last_render_ = layers;
    (void)requests_.send(PreviewRender{layers});
}

void PreviewEngine::send_prefetch_if_changed(const std::vector<PrefetchItem>& items) {
    if (items == last_prefetch_) return;
    last_prefetch_ = items;
    // An empty list is remembered but not sent. The lists A, empty, A therefore send A twice,
    // while A, A sends it once.
    if (!items.empty()) (void)requests_.send(PreviewPrefetch{items});
}

bool PreviewEngine::set_preview_size(std::uint32_t size) {
    // The exchange returns the old size, so storing and comparing are one step. Forgetting the
    // layers matters because the size isn't part of them, and an unchanged list would otherwise
    // not be sent at the new size.
    if (shared_->preview_size.exchange(size) == size) return false;
    forget_render_layers();
    return true;
}

void prefetch_clip_readers(PreviewRun& run, media::PreviewCopyShared* copies, std::uint32_t box,
                           const std::vector<PrefetchItem>& items, ReaderOpener& opener) {
    for (const auto& item : items) {
        std::string path = item.source;
        if (copies)
            if (auto copy = copies->copy_of(item.source)) path = *copy;
        // For a clip at 12.0 s a reader at 11.4 is near enough and nothing is done; one at 10.5 is
        // more than a second behind, so a reader is asked for.
        if (reader_stands_before(run.readers, path, box, item.time)) continue;
        if (opener.running()) {
            opener.ask({path, box, item.time});
            continue;
        }
        // Readers the last render drew from stay where they are; an idle one or a new one
        // is positioned for the clip.
        if (auto* reader = claim_clip_reader(run.readers, path, box, item.time, run.renders,
                                             &run.failed_opens))
            (void)reader->prepare_at(item.time);
    }
}

void preview_engine_loop(core::Receiver<PreviewRequest> requests,
                         core::Sender<PreviewFrame> replies, std::shared_ptr<PreviewShared> shared,
                         std::shared_ptr<media::PreviewCopyShared> copies) {
    // The failure count and the opener live outside the runs: the count has to add up over
    // restarts, and the opener's thread goes on while a failed run's state is destroyed.
    int failures = 0;
    ReaderOpener opener;
    for (;;) {
        {
            PreviewRun run;
            try {
                run_engine(run, requests, replies, *shared, copies.get(), failures, opener);
                return;
            } catch (...) {
                // The run's readers, caches and the request in hand go with it.
            }
        }
        ++failures;
        if (failures <= 5) {
            const std::string line = "the preview hit a problem and started again";
            if (shared->log)
                shared->log(line);
            else
                append_app_log(line);
        }
        // The failed request is lost, yet the view still holds its layers as sent. Without this
        // flag an unchanged stage would never be asked for again. It is set before the wait, so
        // the new request can already be queued when the next run starts.
        shared->resend = true;
        const auto wait =
            failures >= 25 ? std::chrono::milliseconds(2000) : std::chrono::milliseconds(40);
        if (shared->pause)
            shared->pause(wait);
        else
            std::this_thread::sleep_for(wait);
    }
}

PreviewEngine start_preview_thread(std::shared_ptr<media::PreviewCopyShared> copies,
                                   std::shared_ptr<PreviewShared> shared) {
    if (!shared) shared = std::make_shared<PreviewShared>();
    auto [tx, rx] = core::make_channel<PreviewRequest>();
    auto [reply_tx, reply_rx] = core::make_channel<PreviewFrame>(2);
    // The thread's function takes its own shared_ptr to shared, so the pointer can still be moved
    // into the engine below and both sides use one object.
    auto started =
        core::start_thread("preview-decoder", [rx = std::move(rx), reply_tx = std::move(reply_tx),
                                               shared, copies = std::move(copies)]() mutable {
            preview_engine_loop(std::move(rx), std::move(reply_tx), shared, std::move(copies));
        });
    if (!started) {
        std::fprintf(stderr, "start preview thread\n");
        std::abort();
    }
    return PreviewEngine(std::move(tx), std::move(reply_rx), std::move(shared),
                         std::move(*started));
}

bool release_preview_copies(const core::Sender<PreviewRequest>& engine) {
    // Each call has its own answer channel, so a late answer to an earlier call can't be taken for
    // this one.
    auto [tx, rx] = core::make_channel<bool>(1);
    if (!engine.send(PreviewReleaseCopies{std::move(tx)})) return false;
    return rx.recv_for(std::chrono::seconds(3)).has_value();
}

double camera_layer_time(double playhead, double offset, double duration) {
    // A camera that starts after the playhead shows time 0, as does an asset shorter than 0.05 s.
    // With offset 10, the playheads 12.31 and 12.34 both give 2.3, so small steps leave the layer
    // equal and need no new render.
    const double t = std::min(std::max(duration - 0.05, 0.0), std::max(playhead - offset, 0.0));
    return std::round(t * 10.0) / 10.0;
}

PreviewLayer camera_layer(std::size_t index, std::string source, double time) {
    PreviewLayer l;
    // The id depends on the index alone, so a camera keeps its place in the picture cache from one
    // request to the next.
    l.id = "camera-" + std::to_string(index);
    l.source = std::move(source);
    l.source_time = time;
    l.look = core::Look{};
    l.look.film_strength = 0.8f;
    l.transition.direction = media::Direction::Right;
    return l;
}

}  // namespace tavelin::app
