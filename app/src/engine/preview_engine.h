#pragma once
// The stage's pictures come from "preview-decoder" threads, never from the window: the view
// sends the layers it wants at the playhead and draws the pictures that come back, one per
// layer. An engine draws only the newest request, keeps six readers open and reuses pictures
// of layers that did not change.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "tavelin/core/channel.h"
#include "tavelin/core/motion/cursor_overlay.h"
#include "tavelin/core/project/transform.h"
#include "tavelin/core/records/chroma_key.h"
#include "tavelin/core/records/curves.h"
#include "tavelin/core/records/grade.h"
#include "tavelin/core/records/look.h"
#include "tavelin/core/records/mask.h"
#include "tavelin/media/clip_color.h"
#include "tavelin/media/effect.h"
#include "tavelin/media/preview_copy.h"
#include "tavelin/media/scopes.h"
#include "tavelin/media/shape.h"
#include "tavelin/media/transition.h"
#include "ui/image.h"

namespace tavelin::app {

struct SteadyCorrection {
    double x = 0.0, y = 0.0, turn = 0.0, zoom = 1.0;
    bool operator==(const SteadyCorrection&) const = default;
};

// An adjustment layer acting on the layer below it.
struct PreviewAdjustment {
    std::shared_ptr<const media::ClipColor> color;
    std::optional<media::ClipEffect> effect;
    double effect_time = 0.0;
    bool operator==(const PreviewAdjustment& o) const;
};

struct TimedClipEffect {
    media::ClipEffect effect;
    double time = 0.0;
    bool operator==(const TimedClipEffect&) const = default;
};

// One media layer as the view wants it drawn now; every time-dependent value is worked out.
struct PreviewLayer {
    std::optional<SteadyCorrection> steady;
    std::optional<media::BubbleShape> bubble;
    std::string id;  // unique within a request
    std::string source;
    std::vector<core::Mask> extra_masks;
    std::vector<PreviewAdjustment> adjustments;
    std::optional<std::string> lut;
    std::optional<core::ChromaKey> chroma_key;
    std::optional<TimedClipEffect> effect;
    media::TransitionState transition;
    double source_time = 0.0;
    core::Crop crop;
    double rotation = 0.0;
    std::shared_ptr<const core::CursorOverlaySource> cursor;
    std::shared_ptr<const core::Curves> curves;
    std::optional<core::Mask> mask;
    core::Look look;
    std::optional<core::Grade> grade;
    float blur = 0.0f;  // fraction of the picture's width
    float flash = 0.0f;
    bool flip = false;
    bool scopes = false;
    bool keep_mask_state = false;
    std::uint8_t extra = 0;  // compared, never read

    bool operator==(const PreviewLayer& o) const;
};

struct LayerPicture {
    std::string id;
    std::shared_ptr<const ui::Picture> picture;
    // Set once by whoever stops showing the picture; a released picture is never reused.
    std::shared_ptr<std::atomic<bool>> released;
    // Sizes at the preview size, before and after rotation, however small it was decoded.
    float content_width = 0, content_height = 0;
    float box_width = 0, box_height = 0;
    std::shared_ptr<const media::VideoScopes> scopes;
    std::uint32_t decoded_width = 0, decoded_height = 0;

    // True only for the one caller that flips the flag.
    bool release() const { return released && !released->exchange(true); }
};

struct PreviewFrame {
    std::vector<PreviewLayer> layers;  // the request answered
    std::vector<LayerPicture> pictures;
};

struct PrefetchItem {
    std::string source;
    double time = 0.0;
    bool operator==(const PrefetchItem&) const = default;
};

struct PreviewRender {
    std::vector<PreviewLayer> layers;
};
struct PreviewPrefetch {
    std::vector<PrefetchItem> items;
};
struct PreviewReleaseCopies {
    core::Sender<bool> ack;
};
using PreviewRequest = std::variant<PreviewRender, PreviewPrefetch, PreviewReleaseCopies>;

// What the view and its engine thread share.
struct PreviewShared {
    std::atomic<std::uint32_t> preview_size{1080};
    std::atomic<bool> resend{false};
    // Layers decoded and drawn (not reused), for tests and benchmarks.
    std::atomic<std::uint64_t> draws{0};
    // Tries to open a layer's file, for tests.
    std::atomic<std::uint64_t> opens{0};
    // Test hooks: a failure inside a run, the restart log line, the wait between runs.
    std::function<void(const PreviewLayer&)> before_draw;
    std::function<void(const std::string&)> log;
    std::function<void(std::chrono::milliseconds)> pause;
};

class PreviewEngine {
public:
    PreviewEngine() = default;
    PreviewEngine(core::Sender<PreviewRequest> requests, core::Receiver<PreviewFrame> replies,
                  std::shared_ptr<PreviewShared> shared, std::thread worker = {});
    PreviewEngine(PreviewEngine&&) noexcept = default;
    PreviewEngine& operator=(PreviewEngine&&) = delete;
    // Closes the requests and waits for the decoder thread to end.
    ~PreviewEngine();

    // Sends the layers unless they equal the last ones sent.
    void send_render_if_changed(const std::vector<PreviewLayer>& layers);
    void send_prefetch_if_changed(const std::vector<PrefetchItem>& items);
    // The next render request is sent even when its layers compare equal.
    void forget_render_layers() { last_render_.reset(); }
    // Stores the size class; a change forgets the last layers. True when it changed.
    bool set_preview_size(std::uint32_t size);

    const std::optional<std::vector<PreviewLayer>>& last_render_layers() const {
        return last_render_;
    }
    core::Sender<PreviewRequest> request_sender() const { return requests_; }
    core::Receiver<PreviewFrame>& replies() { return replies_; }
    PreviewShared& shared() { return *shared_; }

private:
    std::vector<PrefetchItem> last_prefetch_;
    std::optional<std::vector<PreviewLayer>> last_render_;
    core::Sender<PreviewRequest> requests_;
    core::Receiver<PreviewFrame> replies_;
    std::shared_ptr<PreviewShared> shared_ = std::make_shared<PreviewShared>();
    std::thread worker_;
};

// Starts a "preview-decoder" thread; the program stops when it can't.
PreviewEngine start_preview_thread(std::shared_ptr<media::PreviewCopyShared> copies,
                                   std::shared_ptr<PreviewShared> shared = nullptr);

// The thread's body: ends when every request sender is gone or the view stops reading.
void preview_engine_loop(core::Receiver<PreviewRequest> requests,
                         core::Sender<PreviewFrame> replies, std::shared_ptr<PreviewShared> shared,
                         std::shared_ptr<media::PreviewCopyShared> copies);

// Asks the engine to close readers of copies that are about to be deleted; true when it
// answered within 3 s.
bool release_preview_copies(const core::Sender<PreviewRequest>& engine);

// The box a blurred layer is decoded at: about 384 pixels across its visible part, never
// more than the preview size.
std::uint32_t blur_decode_box(const core::Crop& crop, std::uint32_t preview_size);
// The blur radius on a picture `width` wide.
std::uint32_t preview_blur_radius(std::uint32_t width, float blur);

// The time a camera shows: whole tenths, within the asset.
double camera_layer_time(double playhead, double offset, double duration);
// A camera's layer: everything neutral but its source and time.
PreviewLayer camera_layer(std::size_t index, std::string source, double time);

// Wraps a picture for the window; a short buffer gives a transparent one.
std::shared_ptr<const ui::Picture> wrap_picture(media::BgraFrame frame);

}  // namespace tavelin::app
