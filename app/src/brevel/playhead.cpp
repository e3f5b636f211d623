/*
 * Moves the playhead by seeking, stepping frames, jumping between edit points and playing.
 * start_playback notes the run's start in a PlaybackRun and sets up a repeating task; each tick
 * passes through playback_tick, whose answer lets the task go on, ends it or starts a new run.
 * Seeking and starting both end the former run first, so two runs never move the playhead at once.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <compare>

#include "brevel/brevel.h"
#include "brevel/view_clock.h"
#include "library/drawers.h"
#include "recording/state.h"
#include "tavelin/core/edit/compound.h"
#include "tavelin/core/transcript/timeline_words.h"
#include "tavelin/media/audio/mix_builder.h"

namespace tavelin::app {

namespace {

// A sixtieth of a second.
constexpr ViewClock::Span kTick = std::chrono::nanoseconds(16'667'000);
// Until the sound reports where it is, the first half second keeps the playhead still.
constexpr double kAudioGrace = 0.5;

}  // namespace

void Brevel::stop_playback() {
    if (playing && playback) playback->stop();
    playing = false;
    play_task.cancel();
}

void Brevel::step_frames(int frames) {
    seek_to(playhead + frames / project.settings.effective_fps());
}

void Brevel::seek_to(double t) {
    play_speed = 1.0;
    stop_playback();
    const double d = project.duration();
    // Written as a negation so that a NaN duration also counts as empty.
    if (!(d > 0.0)) {
        playhead = 0.0;
        return;
    }
    // std::clamp would let NaN through, so it becomes 0 first.
    t = std::clamp(std::isnan(t) ? 0.0 : t, 0.0, d);
    const double fps = project.settings.effective_fps();
    // Lands on the nearest whole frame: 1.01 s at 30 fps is frame 30.3, which gives 1.0 s.
    playhead = std::round(t * fps) / fps;
}

void Brevel::start_playback(ui::Ctx<Brevel>& cx, double speed) {
    // Reset before the early returns, so a start that is refused leaves nothing playing and the
    // speed at normal.
    play_speed = 1.0;
    stop_playback();
    const double d = project.duration();
    if (!(d > 0.0)) return;
    // Playing forward from the end begins again at 0; playing backward from the start has nowhere
    // to go and is refused.
    if (speed > 0.0 && playhead >= d - 0.01) playhead = 0.0;
    if (speed < 0.0 && playhead <= 0.01) return;
    stop_library_preview(*this);
    playing = true;
    play_speed = speed;
    const bool sound = speed == 1.0 && !playback_muted;
    if (sound && playback)
        playback->play(core::with_flattened(project,
                                            [](const core::Project& p) {
                                                return media::build_preview_mix(p);
                                            }),
                       playhead);

    // Made at the first start and kept for later runs; a clock that is already set is used as it
    // is.
    if (!clock) clock = executor_clock(cx.app(), cx.weak());
    // While a voice-over records, the take is placed by the clock, so the clock leads even when
    // the sound plays along.
    const PlaybackRun run{clock->now(), playhead, speed, sound && !recording->voiceover_recorder};
    play_task = clock->every(kTick, [run](Brevel& b, ui::Ctx<Brevel>& tcx) {
        // Playback may have been stopped between two ticks; the playhead must not move after that.
        if (!b.playing) {
            b.play_task.cancel();
            return;
        }
        HeardSound heard;
        if (run.sound && b.playback) heard = {true, b.playback->position()};
        switch (playback_tick(b, run, b.clock->now(), heard)) {
            case PlaybackTick::Continue:
                break;
            case PlaybackTick::Stop:
                b.play_task.cancel();
                break;
            case PlaybackTick::Loop:
                // Replaces this task with a new run from the loop's start.
                b.start_playback(tcx, run.speed);
                break;
        }
        tcx.notify();
    });
}

PlaybackTick playback_tick(Brevel& view, const PlaybackRun& run, ViewClock::Time now,
                           HeardSound heard) {
    const double elapsed = std::chrono::duration<double>(now - run.started).count();
    // Counted from the run's start, not added up tick by tick, so late ticks cause no drift: from
    // 2.0 at speed 2, 1.5 s later gives 5.0.
    double position = run.from + elapsed * run.speed;
    if (heard.asked) {
        // A reported sound position beats the clock. If none has come after the grace time, the
        // clock's position stands, so missing sound can't hold the picture still for good.
        if (heard.at)
            position = *heard.at;
        else if (elapsed < kAudioGrace)
            position = view.playhead;
    }
    const double end = view.project.duration();
    // Only the playhead is clamped; the tests below need the raw position to see that an end was
    // passed.
    view.playhead = std::clamp(position, 0.0, std::max(end, 0.0));
    if (run.speed > 0.0 && view.loop_playback) {
        const auto marked = core::marked_range(view.project);
        // Without a marked range the whole project loops, back to 0.
        const double loop_end = marked ? marked->end : end;
        // A start already past the loop's end plays on instead of jumping back.
        if (position >= loop_end && loop_end > run.from) {
            view.playhead = marked ? marked->start : 0.0;
            return PlaybackTick::Loop;
        }
    }
    // Reached only when no loop was taken: the run ends at the project's end going forward, or at
    // 0 going backward.
    if ((run.speed > 0.0 && position >= end) || (run.speed < 0.0 && position <= 0.0)) {
        if (view.playback) view.playback->stop();
        view.playing = false;
    }
    return view.playing ? PlaybackTick::Continue : PlaybackTick::Stop;
}

void Brevel::jump_to_edit(bool forward) {
    // Time 0 is always a candidate, so jumping back before the first clip reaches the start. Clips
    // on all tracks count, and double entries do no harm.
    std::vector<double> points{0.0};
    for (const auto& [id, clip] : project.clips) {
        points.push_back(clip.start());
        points.push_back(clip.end());
    }
    for (const auto& m : project.markers) points.push_back(m.time);
    std::optional<double> best;
    for (double p : points) {
        if (forward) {
            // The small margin skips a point the playhead already stands on: at 5.0 with points
            // 5.0 and 7.5, forward picks 7.5. With no point on that side the playhead stays and
            // playback goes on.
            if (std::strong_order(p, playhead + 0.000001) > 0 &&
                (!best || std::strong_order(p, *best) < 0))
                best = p;
        } else {
            if (std::strong_order(p, playhead - 0.000001) < 0 &&
                (!best || std::strong_order(p, *best) > 0))
                best = p;
        }
    }
    if (best) seek_to(*best);
}

}  // namespace tavelin::app
