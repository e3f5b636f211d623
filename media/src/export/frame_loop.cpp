// The export's producer: walks the output frames in order, keeps every video layer's decoder a
// few frames ahead, and hands each frame's pictures to the draw threads.
extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <deque>

#include "export/stages.h"
#include "tavelin/core/thread.h"
#include "tavelin/media/frame_plan.h"
#include "tavelin/media/probe.h"

namespace tavelin::media::exporting {

namespace {

// Native decoders never convert, so their reader's box only has to hold the whole picture.
constexpr std::uint32_t kWholePictureBox = 1u << 16;

// Scaling down can leave a side of 0, 1 or 2; all three give 2, so the sides this produces never
// fall below 2.
std::uint32_t at_least_two(std::uint32_t side) {
    return side < 3 ? 2 : side;
}

// Answers false for a missing frame and for a format libavutil has no descriptor for, so callers
// may pass the reader's current frame unchecked.
bool carries_alpha(const AVFrame* f) {
    if (!f) return false;
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(f->format));
    return d && (d->flags & AV_PIX_FMT_FLAG_ALPHA);
}

// Body of a decoder thread. It opens the file, reports once on `started`, then answers requests in
// the order they come until either channel closes. The reader is opened and used only on this
// thread, so a slow file holds up the export loop only where that loop waits for the report or a
// reply.
void decoder_loop(const std::string& path, std::uint32_t box_w, std::uint32_t box_h, bool forward,
                  core::Receiver<DecodeRequest> requests, core::Sender<DecodeReply> replies,
                  core::Sender<DecoderStart> started) {
    lower_thread_priority();
    auto reader = forward ? VideoReader::open(path, kWholePictureBox, kWholePictureBox)
                          : open_layer_reader(path, box_w, box_h);
    // A still opened the forward way is reopened to fit the layer's box and from then on takes the
    // converting path, since `native` below is false for stills.
    if (reader && forward && reader->is_still()) reader = open_layer_reader(path, box_w, box_h);
    if (!reader) {
        started.send(DecoderStart{});
        return;
    }
    const bool native = forward && !reader->is_still();
    DecoderStart report{true, native, 0, 0};
    if (native) {
        // Whole and even: the size the decoder's frames are shown at.
        std::tie(report.width, report.height) = reader->output_size();
    } else {
        std::tie(report.width, report.height) = reader->output_size();
    }
    started.send(report);
    started.reset();

    while (auto request = requests.recv()) {
        // Each request gets one reply, sent even when there is no picture. The replies carry no
        // frame number, so FrameLoop pairs them with its requests purely by order; skipping one
        // would shift every later picture by a frame.
        DecodeReply reply;
        // A picture left over from where the file's pictures stopped is no picture for this
        // time: the loop decides how long an old one may stand in.
        const double t = std::max(request->time, 0.0);
        if (native) {
            if (reader->position_at(t) && reader->current_frame() && !reader->ran_out_before(t)) {
                // The clone is a new reference to the same sample buffers, so the picture stays
                // valid after the reader moves on. If the clone can't be allocated the reply just
                // stays empty.
                if (AVFrame* ref = av_frame_clone(reader->current_frame()))
                    reply.picture = NativeFrame{
                        std::shared_ptr<const AVFrame>(ref,
                                                       [](const AVFrame* f) {
                                                           // av_frame_free takes the address of a non-const
                                                           // pointer and clears it, hence the cast and the
                                                           // local copy.
                                                           AVFrame* g = const_cast<AVFrame*>(f);
                                                           av_frame_free(&g);
                                                       }),
                        reader->current_time(), reader->rotation()};
            }
        } else {
            if (request->region != reader->region()) reader->set_region(request->region);
            if (auto picture = reader->frame_at(request->time);
                picture && !reader->ran_out_before(t)) {
                reply.picture = std::move(*picture);
                // Converted, the picture no longer says whether its source had alpha.
                reply.alpha = reader->is_still() || carries_alpha(reader->current_frame());
            }
        }
        if (!replies.send(std::move(reply))) return;
    }
}

// GCC 12 sees the variant moved out of the channel's queue as maybe uninitialised once the
// timed receive is inlined here; it is always a constructed value.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// The decoder's next reply, waiting at most kStopPoll at a time with the stop flag read between;
// an empty reply once the decoder is gone, the export was stopped (then `stopped` is set) or
// the decoder took longer than `patience` (then `late` is set).
DecodeReply next_reply(core::Receiver<DecodeReply>& replies, const std::atomic<bool>* stop,
                       std::chrono::milliseconds patience, bool& stopped, bool& late) {
    // The deadline is tested only after a poll has run out, so the wait can exceed `patience` by
    // up to about one kStopPoll.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // Receiving comes before the stop test, so a reply that is already there is delivered even
        // when the export has been stopped.
        if (auto got = replies.recv_for(kStopPoll)) return std::move(*got);
        if (replies.disconnected()) return {};
        if (stop && stop->load()) {
            stopped = true;
            return {};
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            late = true;
            return {};
        }
    }
}
#pragma GCC diagnostic pop

// Which decoder serves a layer and at what size. `owner` is the index of the layer that started
// the decoder: the layer's own index, or an earlier layer's when the two share. The width and
// height are already reduced by `divisor`.
struct Assignment {
    std::size_t owner = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t divisor = 1;
};

// A frame's plan, made when its picture was requested and kept until that frame is composed.
// `index` is the output frame it belongs to.
struct QueuedPlan {
    FramePlan plan;
    std::int64_t index = 0;
    std::optional<SourceRegion> region;
};

// Keeps the state of every layer in vectors indexed by layer, or by owner where a decoder is
// shared. prefetch(i) asks for pictures and queues plans; frame(i) later takes them off again.
// Both must be called with rising frame numbers, and prefetch(i) before frame(i), because plans
// and replies are matched first in, first out.
class FrameLoop {
public:
    // Keeps references to the arguments and their layers, so both must outlive the loop. The -1 in
    // last_request_ matches no frame, as export_frame_loop never starts below 0.
    explicit FrameLoop(const FrameLoopArgs& a)
        : a_(a),
          layers_(*a.layers),
          n_(layers_.size()),
          assigned_(n_),
          assignments_(n_),
          decoders_(n_),
          queues_(n_),
          last_request_(n_, -1),
          still_read_(n_),
          stills_(n_),
          last_frames_(n_),
          last_pictures_(n_),
          last_alpha_(n_),
          missing_since_(n_) {}

    // Computed from the index instead of by adding up steps, so rounding doesn't build up and
    // prefetch and frame get the identical time for a frame. At 25 fps with a start of 2 s, frame
    // 50 is at 4 s; a negative start counts as 0.
    double time_of(std::int64_t i) const { return double(i) / a_.fps + std::max(0.0, a_.start); }

    void prefetch(std::int64_t i) {
        const double t = time_of(i);
        for (std::size_t j = 0; j < n_; ++j) {
            const RenderLayer& layer = layers_[j];
            // Stills need no decoder thread; still_item reads them when their first frame is
            // composed.
            if (layer.still || !layer.active_at(t)) continue;
            // Starting a decoder waits until it is there. Depth frames of prefetching let this
            // happen before the layer's first frame is due.
            if (!assigned_[j]) assign(j);
            if (!assignments_[j]) continue;
            const Assignment& as = *assignments_[j];
            ExportDecoder* dec = decoders_[as.owner] ? &*decoders_[as.owner] : nullptr;
            if (!dec) continue;
            // The plan is worked out for the undivided picture and only the region's size is
            // divided afterwards. With k = 2 and an assigned width of 960 the plan sees 1920, and
            // a region 801 wide is read at 400.
            const std::uint32_t k = as.divisor;
            auto plan = export_frame_plan(layer, k * as.width, k * as.height, a_.width, a_.height,
                                          t, dec->native);
            if (!plan) continue;
            std::optional<SourceRegion> region;
            if (!layer.steady) region = plan_source_region(*plan);
            if (region) {
                region->width = at_least_two(region->width / k);
                region->height = at_least_two(region->height / k);
            }
            // Layers sharing a native decoder show the same frame, so only the first of them to
            // get here for frame i sends a request. A converting decoder is never shared and is
            // asked each time.
            if (!(dec->native && last_request_[as.owner] == i)) {
                DecodeRequest request;
                request.time = source_time_for_export(layer, t);
                // A native decoder isn't told the region, as the layers sharing it may crop
                // differently; video_item attaches the region to the picture instead.
                if (!dec->native && region)
                    request.region = ReaderRegion{
                        CropRectF{region->left, region->top, region->right, region->bottom},
                        region->width, region->height};
                // Without a request there will be no reply, so no plan may be queued either, or
                // video_item would wait for a picture nobody was asked for.
                if (!dec->requests.send(std::move(request))) continue;
                last_request_[as.owner] = i;
                if (a_.stats) ++a_.stats->requests_sent;
            }
            queues_[j].push_back(QueuedPlan{*plan, i, region});
        }
    }

    // The frame's pictures in layer order; the time spent waiting for decoders goes to `wait`.
    std::vector<LayerFrame> frame(std::int64_t n, std::chrono::nanoseconds& wait) {
        const double t = time_of(n);
        std::vector<LayerFrame> items;
        // Holds this frame's replies by owner, so that layers sharing a decoder take one reply
        // between them.
        std::vector<std::optional<DecodeReply>> replies(n_);
        for (std::size_t j = 0; j < n_; ++j) {
            const RenderLayer& layer = layers_[j];
            if (layer.active_at(t)) {
                if (layer.still)
                    still_item(j, t, items);
                else
                    video_item(j, n, replies, wait, items);
            } else if (t >= layer.start + layer.duration && queues_[j].empty()) {
                // Reached only with the layer's queue empty, so no reply it asked for is still
                // outstanding when its decoder is let go.
                ended(j);
            }
        }
        return items;
    }

    // Set once a source couldn't be opened as media: the export then stops rather than
    // writing black where that source was.
    bool source_failed() const { return source_failed_; }
    // Set when a stop came while waiting for a decoder.
    bool stopped() const { return stopped_; }

private:
    // Only records the failure; the current frame carries on, and export_frame_loop stops at its
    // next check, before that frame is sent.
    void fail_unreadable(const std::string& path) {
        source_failed_ = true;
        if (a_.unreadable) a_.unreadable->note(path);
    }

    void assign(std::size_t j) {
        // Set before anything can fail, and never cleared, so a layer gets one attempt at a
        // decoder.
        assigned_[j] = true;
        const RenderLayer& layer = layers_[j];
        // The box is shrunk by shifting: a divisor of 4 gives a shift of 2, and a 1920 wide box
        // becomes 480.
        const std::uint32_t k = std::max<std::uint32_t>(1, decode_divisor(layer, a_.width));
        unsigned shift = 0;
        while ((1u << shift) < k) ++shift;
        auto [bw, bh] = layer_decode_size(a_.width, a_.height, layer);
        bw = at_least_two(bw >> shift);
        bh = at_least_two(bh >> shift);
        // A reversed layer always gets its own decoder, opened without `forward`. Others first
        // look for an earlier layer to share with.
        if (!layer.reversed) {
            for (std::size_t i = 0; i < j; ++i) {
                // Only a layer that runs its own decoder and hasn't ended can be joined, so an
                // owner index always leads straight to a decoder and never to another sharer.
                if (!assignments_[i] || assignments_[i]->owner != i) continue;
                const ExportDecoder* owner = decoders_[i] ? &*decoders_[i] : nullptr;
                if (!owner || !owner->native || !same_source_timing(layers_[i], layer)) continue;
                auto [w, h] = fit_even_size(owner->width, owner->height, bw, bh, true);
                // Sharing takes the same decoded frames but keeps this layer's own size and
                // divisor.
                assignments_[j] = Assignment{i, w, h, k};
                return;
            }
        }
        auto dec =
            start_export_decoder(layer.path, bw, bh, !layer.reversed, a_.stop, a_.decoder_patience);
        if (!dec) {
            // A stop needs no record here: export_frame_loop reads the stop flag itself after each
            // prefetch.
            if (dec.error() == DecoderFailure::Unreadable) fail_unreadable(layer.path);
            return;
        }
        if (a_.stats) ++a_.stats->decoders_started;
        Assignment as{j, dec->width, dec->height, k};
        // A native decoder reports its whole picture, so fitting it to the box happens here; a
        // converting one already reports the size it delivers.
        if (dec->native)
            std::tie(as.width, as.height) = fit_even_size(dec->width, dec->height, bw, bh, true);
        decoders_[j] = std::move(*dec);
        assignments_[j] = as;
    }

    void still_item(std::size_t j, double t, std::vector<LayerFrame>& items) {
        const RenderLayer& layer = layers_[j];
        // One attempt, made on the export loop's own thread. The picture is then shared, not
        // copied, by all frames that show it.
        if (!still_read_[j]) {
            still_read_[j] = true;
            auto [bw, bh] = layer_decode_size(a_.width, a_.height, layer);
            // A picture that opens but won't decode is as damaged as one that won't open.
            if (auto reader = open_layer_reader(layer.path, bw, bh))
                if (auto pic = reader->frame_at(layer.source_in))
                    stills_[j] = std::make_shared<const BgraFrame>(std::move(*pic));
            if (!stills_[j]) fail_unreadable(layer.path);
        }
        if (!stills_[j]) return;
        const BgraFrame& pic = *stills_[j];
        auto plan = export_frame_plan(layer, pic.width, pic.height, a_.width, a_.height, t, false);
        if (!plan) return;
        LayerFrame item;
        item.picture = stills_[j];
        item.plan = *plan;
        item.layer = j;
        item.divisor = 1;
        item.source_alpha = true;
        items.push_back(std::move(item));
    }

    void video_item(std::size_t j, std::int64_t n, std::vector<std::optional<DecodeReply>>& replies,
                    std::chrono::nanoseconds& wait, std::vector<LayerFrame>& items) {
        auto& queue = queues_[j];
        // The front entry may belong to a later frame. If it is for frame 12 while n is 10,
        // nothing was requested for this layer at 10, so it is left in place and the layer adds
        // nothing.
        if (queue.empty() || queue.front().index != n) return;
        QueuedPlan entry = std::move(queue.front());
        queue.pop_front();
        if (!assignments_[j]) return;
        const Assignment& as = *assignments_[j];
        ExportDecoder& dec = *decoders_[as.owner];
        LayerFrame item;
        // Waits for the decoder's next reply and adds the time to `wait`. A decoder that is too
        // late is marked stuck, so that closing it later detaches its thread and doesn't wait for
        // it.
        auto receive = [&]() -> DecodeReply {
            const auto t0 = std::chrono::steady_clock::now();
            bool late = false;
            DecodeReply reply =
                next_reply(dec.replies, a_.stop, a_.decoder_patience, stopped_, late);
            wait += std::chrono::steady_clock::now() - t0;
            if (late) {
                dec.stuck = true;
                fail_unreadable(layers_[j].path);
            }
            return reply;
        };
        const double t = time_of(n);
        if (dec.native) {
            if (!replies[as.owner]) replies[as.owner] = receive();
            const bool fresh = std::holds_alternative<NativeFrame>(replies[as.owner]->picture);
            // Copied out of the reply, not moved, because other layers with the same owner still
            // read that reply in this frame.
            if (fresh) last_frames_[as.owner] = std::get<NativeFrame>(replies[as.owner]->picture);
            note_picture(j, t, fresh);
            const auto& shown = last_frames_[as.owner];
            // With no new picture the previous one is shown again; only a decoder that has yet to
            // deliver its first leaves the layer out.
            if (!shown) return;
            DecodedPicture pic;
            pic.frame = shown->frame;
            pic.rotation = shown->rotation;
            pic.time = shown->time;
            // The crop and its reduced size go along with the uncropped frame. Without a region
            // the whole picture is used at the assigned size.
            if (entry.region) {
                pic.rect = CropRectF{entry.region->left, entry.region->top, entry.region->right,
                                     entry.region->bottom};
                pic.width = entry.region->width;
                pic.height = entry.region->height;
            } else {
                pic.width = as.width;
                pic.height = as.height;
            }
            item.picture = std::move(pic);
        } else {
            DecodeReply got = receive();
            const bool fresh = std::holds_alternative<BgraFrame>(got.picture);
            if (fresh) {
                last_pictures_[j] = std::move(std::get<BgraFrame>(got.picture));
                // Alpha is remembered together with its picture, so a repeated picture keeps the
                // right answer.
                last_alpha_[j] = got.alpha;
            }
            note_picture(j, t, fresh);
            if (!last_pictures_[j]) return;
            // A copy, since the next frame may have to show this picture again.
            item.picture = *last_pictures_[j];
            item.source_alpha = last_alpha_[j];
        }
        item.plan = entry.plan;
        item.layer = j;
        item.divisor = as.divisor;
        items.push_back(std::move(item));
    }

    // A layer may show its last picture (or none) for a moment, as when its file ends a frame
    // early; past kMissingPictureSeconds of the timeline without a new one its file is taken
    // as unreadable, rather than exporting a frozen or missing picture as a success.
    void note_picture(std::size_t j, double t, bool fresh) {
        if (fresh) {
            missing_since_[j].reset();
            return;
        }
        // The gap is counted from the first frame without a new picture, in timeline seconds, not
        // waiting time. At 25 fps a gap starting at 4.00 s measures 0 there and 0.04 s a frame
        // later; the 1e-9 keeps rounding from failing a gap exactly at the limit.
        if (!missing_since_[j]) missing_since_[j] = t;
        if (t - *missing_since_[j] > kMissingPictureSeconds + 1e-9)
            fail_unreadable(layers_[j].path);
    }

    // Lets go of what a finished layer holds. It runs again for every later frame, where the
    // missing assignment makes it return early.
    void ended(std::size_t j) {
        last_pictures_[j].reset();
        missing_since_[j].reset();
        if (!assignments_[j]) return;
        const std::size_t owner = assignments_[j]->owner;
        // Cleared before the search so that this layer doesn't count as a user. The decoder closes
        // with its last user, which may be a layer other than the one that started it.
        assignments_[j].reset();
        for (std::size_t i = 0; i < n_; ++i)
            if (assignments_[i] && assignments_[i]->owner == owner) return;
        decoders_[owner].reset();
        last_frames_[owner].reset();
    }

    const FrameLoopArgs& a_;
    const std::vector<RenderLayer>& layers_;
    std::size_t n_;
    std::vector<bool> assigned_;
    // Empty before a layer's first prefetch, after a failed start, and once the layer has ended.
    std::vector<std::optional<Assignment>> assignments_;
    // Filled only at owners' indexes; a sharing layer reaches its decoder through its assignment.
    std::vector<std::optional<ExportDecoder>> decoders_;
    std::vector<std::deque<QueuedPlan>> queues_;
    std::vector<std::int64_t> last_request_;
    std::vector<bool> still_read_;
    std::vector<std::shared_ptr<const BgraFrame>> stills_;
    // By owner, as sharers show the same frame, whereas last_pictures_ and last_alpha_ are by
    // layer.
    std::vector<std::optional<NativeFrame>> last_frames_;
    std::vector<std::optional<BgraFrame>> last_pictures_;
    std::vector<bool> last_alpha_;
    std::vector<std::optional<double>> missing_since_;
    bool source_failed_ = false;
    bool stopped_ = false;
};

}  // namespace

ExportDecoder& ExportDecoder::operator=(ExportDecoder&& o) noexcept {
    if (this != &o) {
        // The decoder held so far is shut down before its channels and thread handle are
        // overwritten; the self-assignment test keeps this from closing the one being kept.
        close();
        requests = std::move(o.requests);
        replies = std::move(o.replies);
        width = o.width;
        height = o.height;
        native = o.native;
        thread = std::move(o.thread);
        stop = o.stop;
        stuck = o.stuck;
    }
    return *this;
}

ExportDecoder::~ExportDecoder() {
    close();
}

// The channels go first: the thread may be waiting for a request, and only a closed channel lets
// it leave its loop. Joining before that would never return. Calling this again is harmless, since
// the thread is no longer joinable.
void ExportDecoder::close() {
    requests.reset();
    replies.reset();
    if (!thread.joinable()) return;
    // Stopped, or given up on: the thread may be inside a read that never returns; it ends by
    // itself once the read does and it finds the channels closed.
    if (stuck || (stop && stop->load()))
        thread.detach();
    else
        thread.join();
}

std::expected<ExportDecoder, DecoderFailure> start_export_decoder(
    const std::string& path, std::uint32_t box_w, std::uint32_t box_h, bool forward,
    const std::atomic<bool>* stop, std::chrono::milliseconds patience) {
    auto [req_tx, req_rx] = core::make_channel<DecodeRequest>();
    auto [rep_tx, rep_rx] = core::make_channel<DecodeReply>();
    auto [start_tx, start_rx] = core::make_channel<DecoderStart>(1);
    // The path is captured by value because a detached thread can outlive the caller. The closure
    // is mutable so that the channel ends can be moved on into decoder_loop.
    auto thread = core::start_thread(
        "export-decoder", [path, box_w, box_h, forward, rq = std::move(req_rx),
                           rp = std::move(rep_tx), st = std::move(start_tx)]() mutable {
            decoder_loop(path, box_w, box_h, forward, std::move(rq), std::move(rp), std::move(st));
        });
    if (!thread) return std::unexpected(DecoderFailure::NoThread);
    ExportDecoder dec;
    dec.requests = std::move(req_tx);
    dec.replies = std::move(rep_rx);
    dec.thread = std::move(*thread);
    // Set before the wait below, so that an early return on a stop destroys `dec` with the flag
    // visible and detaches the thread, which may still be opening the file.
    dec.stop = stop;
    std::optional<DecoderStart> report;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!(report = start_rx.recv_for(kStopPoll)) && !start_rx.disconnected()) {
        if (stop && stop->load()) return std::unexpected(DecoderFailure::Stopped);
        // Still opening: a file that never answers is as unreadable as one that can't be opened.
        if (std::chrono::steady_clock::now() >= deadline) {
            dec.stuck = true;
            return std::unexpected(DecoderFailure::Unreadable);
        }
    }
    // No report at all means the thread dropped its sender without answering, and counts the same
    // as a file that didn't open.
    if (!report || !report->opened) return std::unexpected(DecoderFailure::Unreadable);
    dec.width = report->width;
    dec.height = report->height;
    dec.native = report->native;
    return dec;
}

// Returns an error for a stop or an unreadable source. If the permit or job channel closes at the
// other end, it finishes without an error of its own.
AvResult<void> export_frame_loop(const FrameLoopArgs& a, const core::Sender<FrameJob>& jobs,
                                 core::Receiver<Permit>& permits) {
    FrameLoop loop(a);
    const std::int64_t depth = std::max<std::int64_t>(1, a.depth);
    const std::int64_t first = std::max<std::int64_t>(0, a.first);
    const std::int64_t end = first + a.frames;
    // A stop is reported ahead of a source failure. `a.stop` is read without a null test, here and
    // below, so it must point to a flag.
    auto failed = [&]() -> std::optional<int> {
        if (loop.stopped() || a.stop->load()) return AVERROR_EXIT;
        if (loop.source_failed()) return AVERROR_INVALIDDATA;
        return std::nullopt;
    };
    // Fills the lead. With first 0, depth 3 and 100 frames this requests 0, 1 and 2; the main loop
    // then requests n + 3 at each n, up to 99 at n = 96. So every frame is prefetched once, in
    // order and before it is composed.
    for (std::int64_t i = first; i < first + std::min(depth, a.frames); ++i) {
        loop.prefetch(i);
        if (auto e = failed()) return std::unexpected(*e);
    }
    for (std::int64_t n = first; n < end; ++n) {
        const auto t0 = std::chrono::steady_clock::now();
        if (a.stop->load()) return std::unexpected(AVERROR_EXIT);
        for (;;) {
            // One permit is used per frame, which lets the other end hold this loop back. The
            // short timeout is there so that a stop is noticed while none arrive.
            if (permits.recv_for(std::chrono::milliseconds(100))) break;
            if (permits.disconnected()) return {};
            if (a.stop->load()) return std::unexpected(AVERROR_EXIT);
        }
        if (a.timing)
            a.timing->blocked_on_writer.fetch_add(
                std::uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  std::chrono::steady_clock::now() - t0)
                                  .count()));
        // Requested before frame(n) starts waiting, so the decoders can work ahead during that
        // wait.
        if (n + depth < end) loop.prefetch(n + depth);
        if (auto e = failed()) return std::unexpected(*e);
        std::chrono::nanoseconds wait{0};
        FrameJob job;
        job.layers = loop.frame(n, wait);
        // Checked again before sending, because composing can find a bad source or be stopped
        // halfway; a job with missing pictures must not reach the draw threads.
        if (auto e = failed()) return std::unexpected(*e);
        job.index = n;
        job.time = loop.time_of(n);
        if (a.timing) a.timing->decode_wait.fetch_add(std::uint64_t(wait.count()));
        if (!jobs.send(std::move(job))) return {};
        if (a.shared_progress)
            a.shared_progress->frame_handed();
        else if (a.progress)
            a.progress->report(double(n - first + 1) / double(a.frames));
    }
    return {};
}

}  // namespace tavelin::media::exporting
