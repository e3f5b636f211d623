// The screen-recording setup: its options, the camera list and choice, and the live look at
// the chosen camera.
#include <chrono>
#include <utility>

#include "brevel/brevel.h"
#include "brevel/view_clock.h"
#include "recording/commands.h"
#include "recording/recording_files.h"
#include "recording/state.h"
#include "tavelin/media/capture/camera.h"

namespace tavelin::app {

namespace {

// Keeps the recording setup's data: the options being edited, the list of cameras, the chosen one
// and its live preview. Opening the setup starts a background listing and a periodic tick; the
// list's arrival restores the remembered camera and opens its preview, also in the background. The
// tick then fetches new pictures, or tries again to open a preview that is not there. The results
// of both background tasks are dropped when the setup has been closed meanwhile, and closing
// cancels the tick and the tasks.
constexpr double kBubbleZoom = 1.2;
constexpr auto kPreviewTick = std::chrono::milliseconds(66);
// About once a second at one tick every 66 ms.
constexpr std::uint64_t kReopenEvery = 15;

}  // namespace

std::shared_ptr<ui::Picture> camera_picture(media::PreviewImage image) {
    auto picture = std::make_shared<ui::Picture>();
    // The window caches pictures by id, so each frame needs a new one; with a reused id the old
    // picture could stay on screen.
    picture->id = ui::next_picture_id();
    picture->width = static_cast<int>(image.width);
    picture->height = static_cast<int>(image.height);
    picture->format = ui::Picture::Format::Bgra;
    picture->bytes = std::move(image.pixels);
    return picture;
}

void open_recording_setup(Brevel& view, ui::Ctx<Brevel>& cx) {
    RecordingState& rec = *view.recording;
    if (rec.screen_recording || view.recording->voiceover_recorder) return;
    rec.screen_setup = load_recording_options(view.data_root());
    refresh_camera_list(view, cx);
    rec.camera_tick_task = view.clock->every(
        kPreviewTick, [](Brevel& b, ui::Ctx<Brevel>& tcx) { on_camera_preview_tick(b, tcx); });
    cx.notify();
}

void refresh_camera_list(Brevel& view, ui::Ctx<Brevel>& cx) {
    RecordingState& rec = *view.recording;
    // An older listing must not arrive after the fields below are cleared. Clearing the choice and
    // the list together keeps recording_camera from pointing into a list that is gone.
    rec.camera_list_task.cancel();
    rec.recording_camera.reset();
    rec.camera_devices.clear();
    rec.camera_unavailable.reset();
    rec.camera_problem.reset();
    rec.opening_camera.reset();
    rec.looking_for_cameras = true;
    rec.camera_ticks = 0;
    using Listed = core::Result<std::vector<media::CameraDevice>>;
    // The worker holds the backend itself, so it never reads the view from another thread.
    std::shared_ptr<RecordingBackend> backend = rec.recording_backend;
    rec.camera_list_task = cx.background<Listed>(
        [backend]() -> Listed {
            if (auto why = backend->check_camera_input()) return core::fail(*why);
            return backend->list_cameras();
        },
        [](Brevel& b, Listed listed, ui::Ctx<Brevel>& lcx) {
            if (!b.recording->screen_setup) return;
            apply_camera_list(b, std::move(listed), lcx);
        });
}

void apply_camera_list(Brevel& view, core::Result<std::vector<media::CameraDevice>> listed,
                       ui::Ctx<Brevel>& cx) {
    RecordingState& rec = *view.recording;
    rec.recording_camera.reset();
    if (!listed) {
        rec.camera_devices.clear();
        rec.camera_unavailable = "Camera: not available (" + listed.error().message + ").";
    } else {
        rec.camera_devices = std::move(*listed);
        rec.camera_unavailable.reset();
        // The stored choice comes back as a device, but the state keeps an index, so the list is
        // searched by name. When two cameras share a name, the first is chosen.
        if (auto stored = load_recording_camera(view.data_root(), rec.camera_devices))
            for (std::size_t i = 0; i < rec.camera_devices.size(); ++i)
                if (rec.camera_devices[i].name == stored->name) {
                    rec.recording_camera = i;
                    break;
                }
    }
    rec.looking_for_cameras = false;
    // Starting from 0 makes the next tick without a preview count as 1, which is a retry tick.
    rec.camera_ticks = 0;
    (void)check_camera_access(view);
    refresh_camera_preview(view, cx);
    cx.notify();
}

void set_recording_camera(Brevel& view, bool on, std::size_t index, ui::Ctx<Brevel>& cx) {
    RecordingState& rec = *view.recording;
    // An index past the end counts as no camera: with two cameras listed, index 2 clears the
    // choice, and null is then saved as the remembered name.
    if (on && index < rec.camera_devices.size())
        rec.recording_camera = index;
    else
        rec.recording_camera.reset();
    save_recording_camera(view.data_root(),
                          rec.recording_camera
                              ? std::optional(rec.camera_devices[*rec.recording_camera].name)
                              : std::nullopt);
    (void)check_camera_access(view);
    refresh_camera_preview(view, cx);
}

bool check_camera_access(Brevel& view) {
    RecordingState& rec = *view.recording;
    // The old problem is cleared whatever the answer. With no camera chosen the result is true,
    // since there is nothing to ask access for.
    rec.camera_problem.reset();
    return !rec.recording_camera || rec.recording_backend->camera_access_allowed();
}

void refresh_camera_preview(Brevel& view, ui::Ctx<Brevel>& cx) {
    RecordingState& rec = *view.recording;
    // Brings the preview in line with the choice, so it can be called again at any time: no choice
    // closes everything, a preview already open or opening for the wanted camera is left alone,
    // and anything else is replaced.
    if (!rec.screen_setup || !rec.recording_camera) {
        rec.camera_preview.reset();
        rec.opening_camera.reset();
        rec.camera_open_task.cancel();
        return;
    }
    const std::size_t want = *rec.recording_camera;
    if (rec.camera_preview && rec.camera_preview->camera == want) return;
    if (rec.opening_camera == want) return;
    rec.camera_preview.reset();
    rec.camera_open_task.cancel();
    // Marks the opening under way. The result is accepted only while this still names the same
    // camera, and repeated calls do not start a second opening.
    rec.opening_camera = want;
    using Opened = core::Result<std::unique_ptr<media::CameraPreview>>;
    std::shared_ptr<RecordingBackend> backend = rec.recording_backend;
    // Copied, so the worker does not depend on the list, which may be replaced while the camera
    // opens.
    media::CameraDevice camera = rec.camera_devices[want];
    rec.camera_open_task = cx.background<Opened>(
        [backend, camera]() -> Opened { return backend->open_preview(camera); },
        [want](Brevel& b, Opened opened, ui::Ctx<Brevel>& ocx) {
            // A result for a camera no longer wanted is dropped, and its preview with it.
            if (b.recording->opening_camera != want || !b.recording->screen_setup ||
                b.recording->recording_camera != want)
                return;
            // Cleared on failure too; otherwise the retry in the tick would take the camera as
            // still opening and return.
            b.recording->opening_camera.reset();
            if (opened) {
                b.recording->camera_preview = SetupPreview{std::move(*opened), want, 0, nullptr};
                b.recording->camera_problem.reset();
            } else {
                b.recording->camera_problem = opened.error().message;
            }
            ocx.notify();
        });
}

void close_camera_preview(Brevel& view) {
    RecordingState& rec = *view.recording;
    // The choice and the camera list are left alone, because a recording started from the setup
    // still needs them.
    rec.camera_preview.reset();
    rec.camera_tick_task.cancel();
    rec.camera_list_task.cancel();
    rec.camera_open_task.cancel();
    rec.opening_camera.reset();
}

void close_recording_setup(Brevel& view) {
    view.recording->screen_setup.reset();
    close_camera_preview(view);
}

void on_camera_preview_tick(Brevel& view, ui::Ctx<Brevel>& cx) {
    RecordingState& rec = *view.recording;
    if (!rec.screen_setup) {
        close_camera_preview(view);
        return;
    }
    if (!rec.camera_preview) {
        ++rec.camera_ticks;
        // Ticks are counted only while no preview is open, so retries fall on ticks 1, 16, 31 and
        // so on, about 990 ms apart.
        if (rec.recording_camera && rec.camera_ticks % kReopenEvery == 1) {
            refresh_camera_preview(view, cx);
            cx.notify();
        }
        return;
    }
    if (auto problem = rec.camera_preview->preview->problem()) {
        // Dropping the broken preview is what lets the retry above open the camera again.
        rec.camera_preview.reset();
        rec.camera_problem = std::move(*problem);
        cx.notify();
        return;
    }
    if (auto frame = rec.camera_preview->preview->latest_after(rec.camera_preview->seq)) {
        // Remembering the number means the next tick gets a picture only if a newer one has come.
        rec.camera_preview->seq = frame->seq;
        // The outline is drawn into the pixels before they are moved into the picture on the next
        // line.
        media::draw_bubble_outline(*frame, core::Bubble::Shape::Circle, kBubbleZoom);
        auto picture = camera_picture(std::move(*frame));
        // Each picture is cached by the window under its id: the one it replaces goes.
        if (rec.camera_preview->picture)
            if (ui::Window* w = view.host_window())
                w->release_image(rec.camera_preview->picture->id);
        rec.camera_preview->picture = std::move(picture);
        cx.notify();
    }
}

}  // namespace tavelin::app
