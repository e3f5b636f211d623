// The engine's threads as the view starts them, and what the view does with their replies.
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "brevel/brevel.h"
#include "brevel/layers.h"
#include "brevel/list_filters.h"
#include "brevel/stage_state.h"
#include "engine/commands.h"
#include "engine/state.h"
#include "engine/view_engines.h"
#include "library/state.h"
#include "library/storage.h"
#include "qa/qa_registry.h"
#include "tavelin/media/frame_plan.h"

namespace tavelin::app {

namespace {

namespace fs = std::filesystem;

// Goes through all of the app's windows, because each is told separately to let go of an image id.
void release_everywhere(ui::App& app, const LayerPicture& pic) {
    if (!pic.picture || !pic.release()) return;
    for (ui::Window* w : app.windows()) w->release_image(pic.picture->id);
}

// Releases each picture of `old` that `kept` does not show; a picture listed twice once.
void release_unless_kept(ui::App& app, const std::vector<LayerPicture>& old,
                         const std::vector<LayerPicture>& kept) {
    // Pictures are compared by address, so one shared by both lists survives. With A, A, B in old
    // and B, C in kept, A is released once and B stays.
    std::set<const ui::Picture*> keep, seen;
    for (const auto& p : kept) keep.insert(p.picture.get());
    for (const auto& p : old) {
        if (keep.contains(p.picture.get()) || !seen.insert(p.picture.get()).second) continue;
        release_everywhere(app, p);
    }
}

// A reply is taken or dropped; either way only the shown pictures stay in memory.
bool apply_preview_reply(PreviewFrame frame, bool taken, PreviewFrame& shown, ui::App& app) {
    // A dropped reply may share pictures with the frame on screen, so those are spared.
    if (!taken) {
        release_unless_kept(app, frame.pictures, shown.pictures);
        return false;
    }
    // Must run before the move: afterwards the old list is gone and frame.pictures no longer holds
    // the new one.
    release_unless_kept(app, shown.pictures, frame.pictures);
    shown = std::move(frame);
    return true;
}

// Whether the reply answers the engine's latest request.
bool asked_for(const PreviewEngine* engine, const PreviewFrame& frame) {
    // Before the first request there is nothing to answer, so no reply counts. Later, a reply
    // whose layers differ from the last request is out of date.
    if (!engine || !engine->last_render_layers()) return false;
    return *engine->last_render_layers() == frame.layers;
}

std::int32_t whole_percent(double progress) {
    // Cuts off the fraction, so 0.427 becomes 42.
    const double p = std::trunc(progress * 100.0);
    // NaN is the one value that differs from itself; it counts as 0. Clamping comes before the
    // cast because casting a double outside the integer's range is undefined.
    if (!(p == p)) return 0;
    return static_cast<std::int32_t>(std::clamp(p, double(std::numeric_limits<std::int32_t>::min()),
                                                double(std::numeric_limits<std::int32_t>::max())));
}

// Ties a reply channel to a handler that needs only the view and the reply, and redraws when the
// handler returns true. The view is held weakly: it owns the engines, which own these loops, so a
// strong handle would keep it alive in a circle.
template <class T>
void loop_into(ReplyLoops& loops, std::string name, core::Receiver<T> rx, ui::Weak<Brevel> weak,
               ui::App* app, bool (*handler)(Brevel&, T)) {
    loops.start<T>(std::move(name), std::move(rx), [weak, app, handler](T reply) {
        weak.update(*app, [&](Brevel& b, ui::Ctx<Brevel>& cx) {
            if (handler(b, std::move(reply))) cx.notify();
        });
    });
}

}  // namespace

// Starts the worker threads, gathers their channels in one ViewEngines, connects each reply
// channel to its handler and hands everything to the view last. The storage settings are loaded
// first because the preview copy threads are started with them.
void start_engines(ui::App& app, const ui::Entity<Brevel>& view, media::FreeSpaceQuery free_space) {
    const Brevel& v = view.read();
    const fs::path root = data_root_of(v.projects_dir);
    StorageLoad storage = load_storage(root, v.cache_root / "Preview copies",
                                       v.startup.cache_dir.has_value(), std::move(free_space));
    view.update(app, [&](Brevel& b, ui::Ctx<Brevel>&) {
        b.library->preview_limit_gb = storage.limit_gb;
        b.library->preview_folder_setting = storage.folder_setting;
        b.library->storage_notice = storage.notice;
    });
    JoinedThreads workers;
    media::PreviewCopyCache cache =
        start_preview_copy_threads(std::move(storage.settings), workers);
    // Stage and cameras have a decoder each, so neither's latest request replaces the other's, but
    // both use the same store of preview copies.
    auto stage = std::make_shared<PreviewEngine>(start_preview_thread(cache.shared));
    auto cameras = std::make_shared<PreviewEngine>(start_preview_thread(cache.shared));
    TileThreads tiles = start_tile_threads();
    WaveformThread waves = start_waveform_thread();

    auto e = std::make_unique<ViewEngines>();
    // The tile and waveform threads join the copy threads here, before workers itself is moved
    // into e.
    workers.add(std::move(tiles.threads));
    workers.add(std::move(waves.threads));
    e->workers = std::move(workers);
    e->copies = cache.shared;
    e->copy_requests = std::move(cache.requests);
    e->thumbnails = std::move(tiles.thumbnails);
    e->filmstrips = std::move(tiles.filmstrips);
    e->waveforms = std::move(waves.requests);
    e->loops = std::make_unique<ReplyLoops>(app.executor());
    // The loops keep this bare pointer, so the app must outlive them.
    ui::App* a = &app;
    auto weak = view.weak();
    loop_into(*e->loops, "waveform-reply", std::move(waves.replies), weak, a, &on_waveform_reply);
    // The replies are moved out while stage still points to the engine; the last update gives that
    // pointer to the view. The picture handlers also need the app to release images, so they don't
    // go through loop_into.
    e->loops->start<PreviewFrame>("stage-reply", std::move(stage->replies()),
                                  [weak, a](PreviewFrame f) {
                                      weak.update(*a, [&](Brevel& b, ui::Ctx<Brevel>& cx) {
                                          if (on_stage_preview_reply(b, std::move(f), *a))
                                              cx.notify();
                                      });
                                  });
    e->loops->start<PreviewFrame>("camera-reply", std::move(cameras->replies()),
                                  [weak, a](PreviewFrame f) {
                                      weak.update(*a, [&](Brevel& b, ui::Ctx<Brevel>& cx) {
                                          if (on_camera_preview_reply(b, std::move(f), *a))
                                              cx.notify();
                                      });
                                  });
    e->loops->start<media::PreviewCopyProgress>(
        "copy-reply", std::move(cache.progress), [weak, a](media::PreviewCopyProgress p) {
            weak.update(*a, [&](Brevel& b, ui::Ctx<Brevel>& cx) {
                if (on_preview_copy_reply(b, p)) cx.notify();
            });
        });
    loop_into(*e->loops, "tile-reply", std::move(tiles.replies), weak, a, &on_tile_reply);

    // Until this update the view has no stage or camera engine, and asked_for turns down replies
    // when the engine is null.
    view.update(app, [&](Brevel& b, ui::Ctx<Brevel>&) {
        b.previews->stage_engine = std::move(stage);
        b.previews->camera_engine = std::move(cameras);
        b.engines = std::move(e);
    });
}

bool on_stage_preview_reply(Brevel& view, PreviewFrame frame, ui::App& app) {
    if (view.engines && view.engines->copies) view.engines->copies->retry_pending_deletes();
    // While playing, any frame is taken even if a newer request is already out, since insisting on
    // an exact match could leave the picture standing still. When paused, only the answer to the
    // latest request may be shown.
    const bool taken = view.playing || asked_for(view.previews->stage_engine.get(), frame);
    if (taken) qa_note_picture();
    return apply_preview_reply(std::move(frame), taken, view.previews->stage_shown, app);
}

bool on_camera_preview_reply(Brevel& view, PreviewFrame frame, ui::App& app) {
    // Camera pictures have no exception for playback: a reply to an older request is dropped even
    // then.
    const bool taken = asked_for(view.previews->camera_engine.get(), frame);
    return apply_preview_reply(std::move(frame), taken, view.previews->camera_tiles, app);
}

bool on_tile_reply(Brevel& view, TileReply reply) {
    // A later reply with the same key replaces the earlier image.
    view.previews->thumbnail_cache[reply.key] = std::move(reply.image);
    return true;
}

bool on_waveform_reply(Brevel& view, WaveformReply reply) {
    view.previews->waveform_cache[reply.key] = std::move(reply.peaks);
    return true;
}

bool on_preview_copy_reply(Brevel& view, const media::PreviewCopyProgress& reply) {
    // A negative progress is a signal, not a share done: it only shows the notice and leaves the
    // list of copies alone.
    if (reply.progress < 0.0) {
        view.show_status_str(
            "Your disk is nearly full (under 5 GB free), so Tavelin is previewing from the "
            "original video. Editing works as usual; free some space for smoother previews.");
        return true;
    }
    // Compared as paths, not as text, so "a//b" and "a/b" are the same source.
    auto it =
        std::find_if(view.previews->preview_copies.begin(), view.previews->preview_copies.end(),
                     [&](const auto& e) { return fs::path(e.first) == fs::path(reply.source); });
    // The removal can leave the iterator above dangling, so this branch returns without using it.
    if (reply.progress >= 1.0) {
        remove_matching_paths(view.previews->preview_copies, reply.source);
        // The next stage request is sent even if unchanged, so its pictures come from the copy.
        if (view.previews->stage_engine) view.previews->stage_engine->forget_render_layers();
        return true;
    }
    // The first report of an unfinished copy adds it to the list.
    if (it == view.previews->preview_copies.end()) {
        view.previews->preview_copies.emplace_back(reply.source, reply.progress);
        return true;
    }
    // Redraws only when the whole percent changes. The stored value is left alone until then, so
    // small steps still add up: with 0.421 stored, 0.425 and 0.429 are skipped, and 0.431 goes
    // from 42 to 43.
    if (whole_percent(it->second) == whole_percent(reply.progress)) return false;
    it->second = reply.progress;
    return true;
}

// Lists the sources that come on screen soon, so they can be decoded ahead. The list is empty
// unless a project is open and playing forward.
std::vector<PrefetchItem> stage_prefetch(Brevel& view) {
    std::vector<PrefetchItem> items;
    if (!view.project_open || !view.playing || !(view.play_speed > 0.0)) return items;
    const double until = view.playhead + stage_lookahead_seconds(view.play_speed);
    // Held here: outside a render nothing else keeps the plan alive through the loop.
    const auto plan = view.cached_layer_plan();
    for (const LayerItem& item : *plan) {
        const media::RenderLayer& l = item.layer;
        // A layer starting exactly at the playhead is already due and is left out; one starting
        // exactly at the limit is included. With the playhead at 10 and a limit of 12, starts of
        // 10.5 and 12 count, 10 and 12.5 don't.
        if (!(l.start > view.playhead && l.start <= until)) continue;
        // One item per source: the first matching layer in the plan's order sets the time, and
        // later layers of the same file are skipped.
        if (std::any_of(items.begin(), items.end(),
                        [&](const PrefetchItem& p) { return p.source == l.path; }))
            continue;
        // A still is asked for at its source_in; for video, the layer's start on the timeline is
        // turned into the time inside the source.
        items.push_back(
            {l.path, l.still ? l.source_in : media::source_time_for_export(l, l.start)});
    }
    return items;
}

}  // namespace tavelin::app
