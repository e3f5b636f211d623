#pragma once
// The main view's own timers (the status clear, the playback clock, the help panel's reveal)
// and the time they read. Each timer's body runs as an update of the view; tests turn a clock
// of their own by hand instead of waiting.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

using ViewTimerFn = std::function<void(Brevel&, ui::Ctx<Brevel>&)>;

class ViewClock {
public:
    using Time = std::chrono::steady_clock::time_point;
    using Span = std::chrono::duration<double, std::milli>;

    virtual ~ViewClock() = default;
    virtual Time now() const = 0;
    // fn once after the delay, unless the handle is dropped first or the view is gone.
    virtual ui::TaskHandle after(Span delay, ViewTimerFn fn) = 0;
    // fn every period until the handle is dropped or the view is gone.
    virtual ui::TaskHandle every(Span period, ViewTimerFn fn) = 0;
};

// What the playback clock carries from the start of playback.
struct PlaybackRun {
    ViewClock::Time started;
    double from = 0.0;
    double speed = 1.0;
    // Sound plays along: speed exactly 1 and not muted for a voice-over.
    bool sound = false;
};

// What the sound player said at a tick: asked only while sound plays along with a player.
struct HeardSound {
    bool asked = false;
    std::optional<double> at;
};

enum class PlaybackTick : std::uint8_t { Stop = 0, Continue = 1, Loop = 2 };

// The steady clock and the application's main-thread timers.
std::shared_ptr<ViewClock> executor_clock(ui::App& app, ui::Weak<Brevel> view);

// One step of the playback clock.
PlaybackTick playback_tick(Brevel& view, const PlaybackRun& run, ViewClock::Time now,
                           HeardSound heard);

}  // namespace tavelin::app
