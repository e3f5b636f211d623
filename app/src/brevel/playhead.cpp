#include <algorithm>
#include <chrono>
#include <cmath>
#include <compare>

#include "brevel/brevel.h"
#include "tavelin/core/edit/compound.h"
#include "tavelin/core/transcript/timeline_words.h"
#include "tavelin/media/audio/mix_builder.h"

namespace tavelin::app {

namespace {

constexpr double kTickMs = 16.667;
// Until the sound reports where it is, the first half second keeps the playhead still.
constexpr double kAudioGrace = 0.5;

}  // namespace

void Brevel::stop_playback() {
    if (playing && playback) playback->stop();
    playing = false;
    play_task.cancel();
}

void Brevel::seek_to(double t) {
    play_speed = 1.0;
    stop_playback();
    const double d = project.duration();
    if (!(d > 0.0)) {
        playhead = 0.0;
        return;
    }
    t = std::clamp(std::isnan(t) ? 0.0 : t, 0.0, d);
    const double fps = project.settings.effective_fps();
    playhead = std::round(t * fps) / fps;
}

void Brevel::start_playback(ui::Ctx<Brevel>& cx, double speed) {
    play_speed = 1.0;
    stop_playback();
    const double d = project.duration();
    if (!(d > 0.0)) return;
    if (speed > 0.0 && playhead >= d - 0.01) playhead = 0.0;
    if (speed < 0.0 && playhead <= 0.01) return;
    playing = true;
    play_speed = speed;
    const bool sound = speed == 1.0 && !playback_muted;
    if (sound && playback)
        playback->play(core::with_flattened(project,
                                            [](const core::Project& p) {
                                                return media::build_preview_mix(p);
                                            }),
                       playhead);

    const auto started = std::chrono::steady_clock::now();
    const double from = playhead;
    play_task = cx.every(
        std::chrono::duration<double, std::milli>(kTickMs),
        [started, from, speed, sound](Brevel& b, ui::Ctx<Brevel>& tcx) {
            if (!b.playing) {
                b.play_task.cancel();
                return;
            }
            const double elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            double position = from + elapsed * speed;
            if (sound && b.playback) {
                if (auto heard = b.playback->position())
                    position = *heard;
                else if (elapsed < kAudioGrace)
                    position = b.playhead;
            }
            const double end = b.project.duration();
            b.playhead = std::clamp(position, 0.0, std::max(end, 0.0));
            if (speed > 0.0 && b.loop_playback) {
                const auto marked = core::marked_range(b.project);
                const double loop_end = marked ? marked->end : end;
                // A start already past the loop's end plays on instead of jumping back.
                if (position >= loop_end && from < loop_end) {
                    b.playhead = marked ? marked->start : 0.0;
                    b.start_playback(tcx, speed);
                    tcx.notify();
                    return;
                }
            }
            if ((speed > 0.0 && position >= end) || (speed < 0.0 && position <= 0.0))
                b.stop_playback();
            tcx.notify();
        });
}

void Brevel::jump_to_edit(bool forward) {
    std::vector<double> points{0.0};
    for (const auto& [id, clip] : project.clips) {
        points.push_back(clip.start());
        points.push_back(clip.end());
    }
    for (const auto& m : project.markers) points.push_back(m.time);
    std::optional<double> best;
    for (double p : points) {
        if (forward) {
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
