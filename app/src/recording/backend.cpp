// The recorders of this machine behind the view's table of recording operations.
#include <utility>

#include "recording/screen_recording.h"
#include "tavelin/media/capture/computer_sound.h"
#include "tavelin/media/capture/voice_recorder.h"
#include "tavelin/media/record/cursor_recorder.h"
#include "tavelin/media/record/pointer_source.h"
#include "tavelin/media/record/stop_shortcut.h"

namespace tavelin::app {

namespace {

// Forwards each call to the voice recorder it owns. No method tests r_, so it must be built with a
// recorder that is not null, and the recorder stays owned here even after finish().
class Microphone final : public SoundSource {
public:
    explicit Microphone(std::unique_ptr<media::SoundRecorder> r) : r_(std::move(r)) {}
    float peak() const override { return media::recorder_peak_level(*r_); }
    // Derived from the peak, so a level of exactly 0 counts as nothing heard and the smallest
    // level above it as sound.
    bool heard() const override { return peak() > 0.0f; }
    std::optional<std::chrono::steady_clock::time_point> first_sound() const override {
        return media::first_sound_at(*r_);
    }
    std::optional<std::string> sink_error() const override {
        return media::recording_take_result(*r_);
    }
    core::Result<media::SoundTake> finish() override {
        return media::finish_recording_session(*r_);
    }

private:
    std::unique_ptr<media::SoundRecorder> r_;
};

// Unlike Microphone it gives up its recorder in finish(), so the methods that use r_ test it
// first.
class ComputerSound final : public SoundSource {
public:
    explicit ComputerSound(std::unique_ptr<media::SystemSoundRecorder> r) : r_(std::move(r)) {}
    // A constant, not a measured level. heard() therefore can't be derived from it as in
    // Microphone and asks the recorder instead.
    float peak() const override { return 1.0f; }
    bool heard() const override { return r_ && media::heard_sound(*r_); }
    std::optional<std::chrono::steady_clock::time_point> first_sound() const override {
        if (!r_) return std::nullopt;
        return media::first_sound_at(*r_);
    }
    std::optional<std::string> sink_error() const override { return std::nullopt; }
    core::Result<media::SoundTake> finish() override {
        // Moving r_ passes the recorder on. Once it is null, heard() answers false and
        // first_sound() answers none.
        return media::finish_computer_sound(std::move(r_));
    }

private:
    std::unique_ptr<media::SystemSoundRecorder> r_;
};

}  // namespace

bool x11_available() {
    // Tries to open a pointer source and keeps only whether that worked. Nothing is cached, so
    // each call tries again.
    return media::open_pointer_source() != nullptr;
}

// Fills the table with functions that capture nothing, so none of them depends on a local of this
// call.
RecordingBackend system_recording_backend() {
    RecordingBackend b;
    b.start_screen = [](const std::filesystem::path& path, bool draw_pointer) {
        return media::start_screen_recorder(path, draw_pointer);
    };
    b.start_camera = [](const media::CameraDevice& camera, const std::filesystem::path& path) {
        return media::start_camera_recorder(camera, path);
    };
    b.start_cursor = [](std::chrono::steady_clock::time_point zero) -> CursorStop {
        // The recorder sits behind a shared pointer that the returned stop function captures.
        // Copies of that function share one recorder, and it lives until the last copy is gone.
        auto recorder = std::make_shared<media::CursorRecorder>(media::start_cursor_recorder(zero));
        return [recorder] { return media::stop_cursor_recorder(*recorder); };
    };
    b.list_cameras = [] { return media::list_cameras(); };
    b.open_preview = [](const media::CameraDevice& camera) {
        return media::open_camera_preview(camera);
    };
    // Linux asks no permission for a camera.
    b.camera_access_allowed = [] { return true; };
    // A function that does nothing, so the entry can be called like the others.
    b.ask_camera_access = [] {};
    b.check_camera_input = [] { return media::v4l2_input_format(); };
    b.cursor_capture_available = [] { return x11_available(); };
    b.start_voice =
        [](const std::filesystem::path& path) -> core::Result<std::unique_ptr<SoundSource>> {
        auto r = media::start_voice_recorder(path);
        // A recorder that didn't start passes its error on unchanged, and no Microphone is made.
        if (!r) return std::unexpected(r.error());
        return std::make_unique<Microphone>(std::move(*r));
    };
    b.start_computer_sound =
        [](const std::filesystem::path& path) -> core::Result<std::unique_ptr<SoundSource>> {
        auto r = media::record_computer_sound(path);
        if (!r) return std::unexpected(r.error());
        return std::make_unique<ComputerSound>(std::move(*r));
    };
    b.stop_key_unavailable = [] { return media::stop_shortcut_unavailable_reason(); };
    b.start_stop_key = []() -> core::Result<std::shared_ptr<void>> {
        auto listener = media::start_stop_shortcut();
        if (!listener) return std::unexpected(listener.error());
        // Hides the listener's type from the caller. The shared pointer still remembers how to
        // destroy a StopShortcut, so dropping the last owner ends the listener properly.
        return std::shared_ptr<void>(std::make_shared<media::StopShortcut>(std::move(*listener)));
    };
    b.take_stop_key_press = [] { return media::take_stop_request(); };
    return b;
}

}  // namespace tavelin::app
