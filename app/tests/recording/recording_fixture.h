/*
 * Lets a test play the part of the recording devices. The backend's functions and the objects they
 * return share one Script through shared pointers, so a value changed after a recording has begun
 * is seen on the view's next call. A start function counts the call, notes its path, and then
 * either fails with the error set for it or returns an object over the matching part of the
 * script. RecordingFixture puts this backend into a view on a fake clock and captures the pop-ups
 * it asks for. Errors, cameras and stored settings must be in place before the command that reads
 * them.
 */
#pragma once
// A view whose recorders are scripted: each start, finish and reading is what the test set,
// and each call is counted, so the view's side of a screen recording runs without a display,
// a sound server or a camera.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../brevel/brevel_fixture.h"
#include "../brevel/fake_clock.h"
#include "recording/commands.h"
#include "recording/screen_recording.h"
#include "recording/state.h"

namespace tavelin::app::test {

using Clock = std::chrono::steady_clock;

// Serves the screen and the camera alike, with a separate instance for each in Script. The
// defaults describe a recorder that started, is still running and finishes with an empty take.
struct ScreenScript {
    Clock::time_point started_at = Clock::time_point(std::chrono::seconds(100));
    double elapsed = 0;
    bool finished = false;
    bool hides_own_windows = false;
    core::Result<media::RecordedTake> result = media::RecordedTake{};
    std::optional<media::PreviewImage> preview;
    // How many pictures preview_after handed out.
    int previews_given = 0;
};

// Keeps no state of its own: each reading goes to the script at the moment of the call, so a test
// can move elapsed or finished forward while the view holds the handle.
class ScriptedHandle final : public media::RecordingHandle {
public:
    explicit ScriptedHandle(std::shared_ptr<ScreenScript> s) : s_(std::move(s)) {}
    std::optional<media::PreviewImage> preview_after(std::uint64_t seq) const override {
        // Hands out a picture only if it is newer than the one the caller has. With a scripted seq
        // of 3, asking after 2 gives the picture and asking after 3 gives nothing.
        if (!s_->preview || s_->preview->seq <= seq) return std::nullopt;
        // This compiles in a const method because the pointer is const here, not the script it
        // points to.
        ++s_->previews_given;
        return s_->preview;
    }
    media::RecordingClock::time_point started_at() const override { return s_->started_at; }
    double elapsed_seconds() const override { return s_->elapsed; }
    bool is_finished() const override { return s_->finished; }
    bool hides_own_windows() const override { return s_->hides_own_windows; }
    core::Result<media::RecordedTake> finish() override { return s_->result; }

private:
    std::shared_ptr<ScreenScript> s_;
};

// By default the source has been heard, has no error and finishes well, so a test sets just the
// field it is about.
struct SoundScript {
    float peak = 0.5f;
    bool heard = true;
    std::optional<Clock::time_point> first_sound;
    std::optional<std::string> sink_error;
    core::Result<media::SoundTake> result = media::SoundTake{"", 5.0, std::nullopt};
    // Runs inside finish, on whichever thread finishes the take.
    std::function<void()> on_finish;
};

class ScriptedSound final : public SoundSource {
public:
    explicit ScriptedSound(std::shared_ptr<SoundScript> s) : s_(std::move(s)) {}
    float peak() const override { return s_->peak; }
    bool heard() const override { return s_->heard; }
    std::optional<Clock::time_point> first_sound() const override { return s_->first_sound; }
    std::optional<std::string> sink_error() const override { return s_->sink_error; }
    core::Result<media::SoundTake> finish() override {
        // The hook runs before the result is read, so it can still change what finish returns. The
        // check is needed because calling an empty std::function throws.
        if (s_->on_finish) s_->on_finish();
        return s_->result;
    }

private:
    std::shared_ptr<SoundScript> s_;
};

// A camera look whose pictures and problem the test sets.
struct PreviewScript {
    std::optional<media::PreviewImage> image;
    std::optional<std::string> problem;
    // Atomic because a preview may be destroyed on a worker while the test's thread polls this
    // count.
    std::atomic<int> closed = 0;
};

// Holds the camera opener on its worker until the test lets it go, so the test can change its
// mind while the opening is known to be under way.
struct OpenGate {
    std::mutex mu;
    std::condition_variable cv;
    bool entered = false;
    bool released = false;
    // Called by the opener. Both flags are latches that are never reset, and both waits test a
    // flag, so a release that comes before the opener arrives isn't lost: the opener then goes
    // straight through.
    void pass() {
        std::unique_lock lock(mu);
        entered = true;
        cv.notify_all();
        cv.wait(lock, [&] { return released; });
    }
    // After this returns, the opener is inside pass and stays there until release, so whatever the
    // test does in between happens during the opening.
    void wait_entered() {
        std::unique_lock lock(mu);
        cv.wait(lock, [&] { return entered; });
    }
    void release() {
        std::lock_guard lock(mu);
        released = true;
        cv.notify_all();
    }
};

class ScriptedPreview final : public media::CameraPreview {
public:
    explicit ScriptedPreview(std::shared_ptr<PreviewScript> s) : s_(std::move(s)) {}
    // The view closes a preview by destroying it, so counting destructions tells a test whether a
    // dropped preview was really let go.
    ~ScriptedPreview() override { ++s_->closed; }
    std::optional<media::PreviewImage> latest_after(std::uint64_t seq) const override {
        if (s_->image && s_->image->seq > seq) return s_->image;
        return std::nullopt;
    }
    std::optional<std::string> problem() const override { return s_->problem; }

private:
    std::shared_ptr<PreviewScript> s_;
};

// An error that is left empty means the matching start succeeds. The parts are shared pointers so
// that handles already given out keep reading the same data as the test.
struct Script {
    std::optional<std::string> camera_input_error;
    std::vector<media::CameraDevice> cameras;
    std::optional<std::string> preview_error;
    std::shared_ptr<PreviewScript> preview = std::make_shared<PreviewScript>();
    // Null by default, which lets previews open without being held.
    std::shared_ptr<OpenGate> preview_gate;
    std::shared_ptr<ScreenScript> screen = std::make_shared<ScreenScript>();
    std::optional<std::string> screen_error;
    std::shared_ptr<ScreenScript> camera = std::make_shared<ScreenScript>();
    std::optional<std::string> camera_error;
    std::shared_ptr<SoundScript> voice = std::make_shared<SoundScript>();
    std::optional<std::string> voice_error;
    std::shared_ptr<SoundScript> sound = std::make_shared<SoundScript>();
    std::optional<std::string> sound_error;
    bool x11 = true;
    std::optional<std::string> stop_key_reason;
    bool stop_request = false;
    core::CursorTrack cursor;

    // Keyed by the short names used in scripted_backend, such as "screen" or "stop key". Looking
    // up a name that was never counted gives 0, so tests can compare without checking for the key.
    std::map<std::string, int> calls;
    // Has no value until the screen is started, which keeps "not asked" apart from "asked not to
    // draw".
    std::optional<bool> drew_pointer;
    // In the order of the attempts, including those that then failed.
    std::vector<std::filesystem::path> paths;
};

// The lambdas that need the script hold it by value as a shared pointer, so it stays alive for as
// long as the backend does, even if a worker is still in a call when the test's own copy goes.
inline RecordingBackend scripted_backend(std::shared_ptr<Script> s) {
    RecordingBackend b;
    b.start_screen = [s](const std::filesystem::path& p,
                         bool draw) -> core::Result<std::unique_ptr<media::RecordingHandle>> {
        ++s->calls["screen"];
        s->drew_pointer = draw;
        s->paths.push_back(p);
        if (s->screen_error) return core::fail(*s->screen_error);
        return std::make_unique<ScriptedHandle>(s->screen);
    };
    b.start_camera = [s](const media::CameraDevice&, const std::filesystem::path& p)
        -> core::Result<std::unique_ptr<media::RecordingHandle>> {
        ++s->calls["camera"];
        s->paths.push_back(p);
        if (s->camera_error) return core::fail(*s->camera_error);
        return std::make_unique<ScriptedHandle>(s->camera);
    };
    b.start_cursor = [s](Clock::time_point) -> CursorStop {
        ++s->calls["cursor"];
        // The track is read when the capture is stopped, not when it starts, so a test may fill it
        // in during the recording.
        return [s] { return s->cursor; };
    };
    b.list_cameras = [s] {
        ++s->calls["list"];
        return s->cameras;
    };
    b.open_preview =
        [s](const media::CameraDevice&) -> core::Result<std::unique_ptr<media::CameraPreview>> {
        ++s->calls["preview"];
        // The gate comes after the count and before the error check: a held opening is already
        // counted, and its outcome can still be decided while it waits.
        if (s->preview_gate) s->preview_gate->pass();
        if (s->preview_error) return core::fail(*s->preview_error);
        return std::make_unique<ScriptedPreview>(s->preview);
    };
    // Access is always granted here. A test that needs a refusal replaces this function on the
    // view's backend.
    b.camera_access_allowed = [] { return true; };
    b.ask_camera_access = [] {};
    b.check_camera_input = [s] { return s->camera_input_error; };
    b.cursor_capture_available = [s] { return s->x11; };
    b.start_voice =
        [s](const std::filesystem::path& p) -> core::Result<std::unique_ptr<SoundSource>> {
        ++s->calls["voice"];
        s->paths.push_back(p);
        if (s->voice_error) return core::fail(*s->voice_error);
        return std::make_unique<ScriptedSound>(s->voice);
    };
    b.start_computer_sound =
        [s](const std::filesystem::path& p) -> core::Result<std::unique_ptr<SoundSource>> {
        ++s->calls["sound"];
        s->paths.push_back(p);
        if (s->sound_error) return core::fail(*s->sound_error);
        return std::make_unique<ScriptedSound>(s->sound);
    };
    b.stop_key_unavailable = [s] { return s->stop_key_reason; };
    b.start_stop_key = [s]() -> core::Result<std::shared_ptr<void>> {
        ++s->calls["stop key"];
        // The caller sees a shared_ptr<void>, so any non-null pointer can stand for a key that is
        // being listened to.
        return std::make_shared<int>(0);
    };
    // Reading a press also clears it, so one press is reported once. A request that is still true
    // afterwards shows that nobody asked.
    b.take_stop_key_press = [s] { return std::exchange(s->stop_request, false); };
    return b;
}

// The scripted view on a fake clock; pop-up windows are only counted.
struct RecordingFixture {
    // Must be declared before clock, whose initializer uses f.app and f.view; members are
    // initialized in the order of declaration.
    ViewFixture f;
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::shared_ptr<FakeClock> clock = fake_clock(f.app, f.view);
    std::vector<ui::WindowOptions> popups;
    bool popups_fail = false;

    RecordingFixture() {
        f.with([&](Brevel& b, ui::Ctx<Brevel>&) {
            b.recording->recording_backend =
                std::make_shared<RecordingBackend>(scripted_backend(script));
            // Captures this, so the fixture has to stay at the same address while the view can
            // open pop-ups. The function that would build the window's content is ignored.
            b.recording->open_popup = [this](const ui::WindowOptions& o,
                                             std::function<ui::AnyView(ui::Window&, ui::App&)>)
                -> core::Result<ui::WindowHandle> {
                // Noted before the failure check, so popups also holds requests that were refused.
                popups.push_back(o);
                if (popups_fail) return core::fail("no display");
                return ui::WindowHandle();
            };
            return 0;
        });
    }
    Brevel& b() { return f.b(); }
    template <class F>
    void with(F fn) {
        // Wraps the inner call so that tests can pass lambdas that return nothing.
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
            fn(v, cx);
            return 0;
        });
    }
    // Goes straight to the command for the id without drawing anything, so a control can be
    // clicked here even when no sheet is open.
    void click(std::string_view id) {
        with([&](Brevel& v, ui::Ctx<Brevel>& cx) { click_recording_control(v, id, cx); });
    }
    // Opens the setup and waits for the camera list to be applied.
    void open_setup() {
        with([](Brevel& v, ui::Ctx<Brevel>& cx) { open_recording_setup(v, cx); });
        // The flag is up when opening returns and falls once the background search has been
        // applied. After that camera_devices and recording_camera can be checked.
        f.pump_until([&] { return !b().recording->looking_for_cameras; });
    }
    void wait_background(std::function<bool()> done) { f.pump_until(std::move(done)); }
    // Settings saved here before the setup opens are the ones it loads.
    std::filesystem::path data_root() const { return f.dir.path(); }
};

}  // namespace tavelin::app::test
