// The screen-recording setup: its options, the camera list and choice, and the live look at
// the chosen camera.
#include <chrono>
#include <utility>

#include "brevel/brevel.h"
#include "recording/recording_files.h"
#include "tavelin/media/capture/camera.h"

namespace tavelin::app {

namespace {

constexpr double kBubbleZoom = 1.2;
constexpr auto kPreviewTick = std::chrono::milliseconds(66);
// About once a second at one tick every 66 ms.
constexpr std::uint64_t kReopenEvery = 15;

}  // namespace

void Brevel::open_recording_setup(ui::Ctx<Brevel>& cx) {
    if (screen_recording || voiceover_recorder) return;
    screen_setup = load_recording_options(data_root());
    refresh_camera_list(cx);
    camera_tick_task = clock->every(
        kPreviewTick, [](Brevel& b, ui::Ctx<Brevel>& tcx) { b.on_camera_preview_tick(tcx); });
    cx.notify();
}

void Brevel::refresh_camera_list(ui::Ctx<Brevel>& cx) {
    camera_list_task.cancel();
    recording_camera.reset();
    camera_devices.clear();
    camera_unavailable.reset();
    camera_problem.reset();
    opening_camera.reset();
    looking_for_cameras = true;
    camera_ticks = 0;
    using Listed = core::Result<std::vector<media::CameraDevice>>;
    std::shared_ptr<RecordingBackend> backend = recording_backend;
    camera_list_task = cx.background<Listed>(
        [backend]() -> Listed {
            if (auto why = backend->check_camera_input()) return core::fail(*why);
            return backend->list_cameras();
        },
        [](Brevel& b, Listed listed, ui::Ctx<Brevel>& lcx) {
            if (!b.screen_setup) return;
            b.apply_camera_list(std::move(listed), lcx);
        });
}

void Brevel::apply_camera_list(core::Result<std::vector<media::CameraDevice>> listed,
                               ui::Ctx<Brevel>& cx) {
    recording_camera.reset();
    if (!listed) {
        camera_devices.clear();
        camera_unavailable = "Camera: not available (" + listed.error().message + ").";
    } else {
        camera_devices = std::move(*listed);
        camera_unavailable.reset();
        if (auto stored = load_recording_camera(data_root(), camera_devices))
            for (std::size_t i = 0; i < camera_devices.size(); ++i)
                if (camera_devices[i].name == stored->name) {
                    recording_camera = i;
                    break;
                }
    }
    looking_for_cameras = false;
    camera_ticks = 0;
    (void)check_camera_access();
    refresh_camera_preview(cx);
    cx.notify();
}

void Brevel::set_recording_camera(bool on, std::size_t index, ui::Ctx<Brevel>& cx) {
    if (on && index < camera_devices.size())
        recording_camera = index;
    else
        recording_camera.reset();
    save_recording_camera(data_root(), recording_camera
                                           ? std::optional(camera_devices[*recording_camera].name)
                                           : std::nullopt);
    (void)check_camera_access();
    refresh_camera_preview(cx);
}

bool Brevel::check_camera_access() {
    camera_problem.reset();
    return !recording_camera || recording_backend->camera_access_allowed();
}

void Brevel::refresh_camera_preview(ui::Ctx<Brevel>& cx) {
    if (!screen_setup || !recording_camera) {
        camera_preview.reset();
        opening_camera.reset();
        camera_open_task.cancel();
        return;
    }
    const std::size_t want = *recording_camera;
    if (camera_preview && camera_preview->camera == want) return;
    if (opening_camera == want) return;
    camera_preview.reset();
    camera_open_task.cancel();
    opening_camera = want;
    using Opened = core::Result<std::unique_ptr<media::CameraPreview>>;
    std::shared_ptr<RecordingBackend> backend = recording_backend;
    media::CameraDevice camera = camera_devices[want];
    camera_open_task = cx.background<Opened>(
        [backend, camera]() -> Opened { return backend->open_preview(camera); },
        [want](Brevel& b, Opened opened, ui::Ctx<Brevel>& ocx) {
            // A result for a camera no longer wanted is dropped, and its preview with it.
            if (b.opening_camera != want || !b.screen_setup || b.recording_camera != want) return;
            b.opening_camera.reset();
            if (opened) {
                b.camera_preview = SetupPreview{std::move(*opened), want, 0, nullptr};
                b.camera_problem.reset();
            } else {
                b.camera_problem = opened.error().message;
            }
            ocx.notify();
        });
}

void Brevel::close_camera_preview() {
    camera_preview.reset();
    camera_tick_task.cancel();
    camera_list_task.cancel();
    camera_open_task.cancel();
    opening_camera.reset();
}

void Brevel::close_recording_setup() {
    screen_setup.reset();
    close_camera_preview();
}

void Brevel::on_camera_preview_tick(ui::Ctx<Brevel>& cx) {
    if (!screen_setup) {
        close_camera_preview();
        return;
    }
    if (!camera_preview) {
        ++camera_ticks;
        if (recording_camera && camera_ticks % kReopenEvery == 1) {
            refresh_camera_preview(cx);
            cx.notify();
        }
        return;
    }
    if (auto problem = camera_preview->preview->problem()) {
        camera_preview.reset();
        camera_problem = std::move(*problem);
        cx.notify();
        return;
    }
    if (auto frame = camera_preview->preview->latest_after(camera_preview->seq)) {
        camera_preview->seq = frame->seq;
        media::draw_bubble_outline(*frame, core::Bubble::Shape::Circle, kBubbleZoom);
        auto picture = std::make_shared<ui::Picture>();
        picture->id = ui::next_picture_id();
        picture->width = static_cast<int>(frame->width);
        picture->height = static_cast<int>(frame->height);
        picture->format = ui::Picture::Format::Bgra;
        picture->bytes = std::move(frame->pixels);
        // Each picture is cached by the window under its id: the one it replaces goes.
        if (camera_preview->picture)
            if (ui::Window* w = host_window_.get()) w->release_image(camera_preview->picture->id);
        camera_preview->picture = std::move(picture);
        cx.notify();
    }
}

}  // namespace tavelin::app
