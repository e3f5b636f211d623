// Beat sync: the beats of the song on the timeline are found on the "beats" thread and become
// the project's beat markers; the main track can then be cut on every 1, 2 or 4 beats.
#include <cmath>
#include <memory>

#include "brevel/brevel.h"
#include "brevel/file_filters.h"
#include "brevel/results.h"
#include "export_dialog/commands.h"
#include "inspector/sound_view.h"
#include "shell/number_text.h"
#include "tavelin/core/edit/beat_sync.h"
#include "tavelin/core/thread.h"
#include "tavelin/media/audio/beats.h"
#include "tavelin/media/av_result.h"
#include "tavelin/media/probe.h"
#include "tools/state.h"

namespace tavelin::app {

namespace {

constexpr const char* kReversed =
    "Beats can't be found in a reversed clip. Use the song the right way round.";
constexpr const char* kNoSound = "That clip has no sound to find a beat in.";

}  // namespace

// Meant for a thread of its own, since it lowers the priority of whichever thread calls it and
// then decodes the file in one go. Exactly one result is sent, holding either the times and tempo
// or the error text. The times are still seconds of the file; finish_beat_job() places them on the
// timeline.
void run_beat_job(const std::string& path, double duration, const core::Sender<BeatResult>& out) {
    media::lower_thread_priority();
    auto found = media::find_beats_in_file(path, duration);
    BeatResult result;
    if (found) {
        result.times = std::move(found->times);
        result.tempo = found->tempo;
    } else {
        result.error = media::av_error_text(found.error());
    }
    (void)out.send(std::move(result));
}

// Keeps beats from source_in up to but not including source_end, then undoes the speed. With start
// 10, duration 4, source_in 2 and speed 2 the clip plays file seconds 2 to 10, so a beat at 6
// lands at 10 + (6 - 2) / 2 = 12 and one at 10 is left out. A speed of 0 makes the range empty, so
// nothing is divided by it. `reversed` is not looked at here.
std::vector<double> beats_on_timeline(const std::vector<double>& file_times,
                                      const BeatClipTiming& clip) {
    const double source_end = clip.duration * clip.speed + clip.source_in;
    std::vector<double> out;
    for (double b : file_times)
        if (clip.source_in <= b && b < source_end)
            out.push_back(clip.start + (b - clip.source_in) / clip.speed);
    return out;
}

namespace {

// In words, with the thread's purpose for the log and a report.
std::string beats_not_started(std::string_view purpose) {
    return "Couldn't start finding the beats (" + std::string(purpose) + "). Please try again.";
}

}  // namespace

// Empty until someone assigns through the returned reference. Once set, it is used in place of
// core::start_thread, gets the thread name and body, and answers whether the run started.
std::function<bool(std::string, std::function<void()>)>& beat_thread_starter() {
    static std::function<bool(std::string, std::function<void()>)> starter;
    return starter;
}

void find_beats_in_selected_song(Brevel& view, ui::Ctx<Brevel>& cx) {
    const core::MediaClip* m = nullptr;
    if (view.selected_clip)
        if (auto it = view.project.clips.find(*view.selected_clip); it != view.project.clips.end())
            m = it->second.as<core::MediaClip>();
    if (!m) {
        view.show_status_str(
            "Click the song (or the clip with the music) on the timeline first, then find the "
            "beats.");
        return;
    }
    auto a = view.project.assets.find(m->asset_id);
    if (a == view.project.assets.end()) return;
    TaskSlot& slot = view.tools->background_slots.beat;
    // One run at a time: a second request is ignored until the first empties the slot.
    if (slot.state == SlotState::Running) return;
    const core::Asset& asset = a->second;
    if (!file_exists(asset.src)) {
        view.show_status_str(
            asset.has_audio ? "That file can't be found, so its beat can't be heard." : kNoSound);
        return;
    }
    if (!asset.has_audio) {
        view.show_status_str(kNoSound);
        return;
    }
    // Copied now, so the beats are placed by the clip as it was when the search began, even if it
    // is moved or trimmed while the file is decoded.
    const BeatClipTiming timing{m->start, m->duration, m->source_in, m->speed,
                                m->reversed.value_or(false)};
    auto [sender, receiver] = core::make_channel<BeatResult>(1);
    // The path and duration are copied into the body because the asset belongs to the project,
    // which the thread must not reach into.
    std::function<void()> body = [path = asset.src, duration = asset.duration,
                                  sender = std::move(sender)] {
        run_beat_job(path, duration, sender);
    };
    bool started = false;
    if (beat_thread_starter()) {
        started = beat_thread_starter()("beats", std::move(body));
    } else if (auto thread = core::start_thread("beats", std::move(body))) {
        thread->detach();
        started = true;
    }
    if (!started) {
        view.show_status_str(beats_not_started("start beat thread"));
        return;
    }
    // The thread sends once; a channel that closes without it (a fault while decoding) must
    // not leave the slot running for ever.
    auto got = std::make_shared<bool>(false);
    // Both callbacks share `got`, so the closing one can tell a finished run from one that died
    // without a reply.
    slot.task = watch_replies<BeatResult>(
        cx, export_workers(view), std::move(receiver),
        [got, timing](Brevel& b, BeatResult result, ui::Ctx<Brevel>& c) {
            *got = true;
            finish_beat_job(b, result, timing);
            c.notify();
        },
        [got](Brevel& b, ui::Ctx<Brevel>& c) {
            // After a reply, finish_beat_job() has already emptied the slot and shown its own
            // text, which the failure text must not replace.
            if (*got) return;
            TaskSlot& s = b.tools->background_slots.beat;
            s.state = SlotState::Empty;
            s.task = {};
            b.show_status_str("Couldn't read the sound.");
            c.notify();
        });
    // Nobody would hear the result: the run ends here instead of waiting for ever.
    if (!slot.task.active()) {
        view.show_status_str(beats_not_started("start export-reply thread"));
        return;
    }
    // Set only once both the thread and the reply watch exist, so the early returns above can't
    // leave the slot marked as running.
    slot.state = SlotState::Running;
}

// Empties the slot before looking at the result, so a new search can start whatever the outcome.
void finish_beat_job(Brevel& view, const BeatResult& result, const BeatClipTiming& clip) {
    TaskSlot& slot = view.tools->background_slots.beat;
    slot.state = SlotState::Empty;
    slot.task = {};
    if (result.error) {
        view.show_status_str("Couldn't read the sound: " + *result.error);
        return;
    }
    if (result.times.empty() || clip.reversed) {
        view.show_status_str(clip.reversed ? kReversed
                                           : "Couldn't find a steady beat in this sound.");
        return;
    }
    const std::vector<double> times = beats_on_timeline(result.times, clip);
    apply_found_beats(view, times);
    // The count covers only beats inside the clip, not the whole file. The tempo is scaled to what
    // is heard: 120 BPM at speed 1.5 reads 180.
    view.show_status_str("Marked " + std::to_string(times.size()) + " beats (" +
                         fixed_text(result.tempo * clip.speed, 0) +
                         " BPM). Clips now snap to them.");
}

void apply_found_beats(Brevel& view, const std::vector<double>& times) {
    view.edit([&](core::Project& p) { core::set_beat_markers(p, times); });
}

// Returns the number core::sync_to_beats() reports for cuts on every n-th beat, carried out of the
// edit callback through `changed`.
std::size_t apply_beat_sync(Brevel& view, std::size_t n) {
    std::size_t changed = 0;
    view.edit([&](core::Project& p) { changed = core::sync_to_beats(p, n); });
    return changed;
}

}  // namespace tavelin::app
