/*
 * Turns decoded frames into BGRA pictures of the reader's output size and chooses how to reach
 * each requested time. A request is first looked up in a cache of converted pictures. Repeated
 * short steps backward decode a whole window into that cache, and other requests move the decoder
 * with position_at and convert its current frame. Sequential reading takes a frame left in pending
 * before decoding more. The paths share one State, so the order of requests decides which is
 * taken.
 */
#include <algorithm>
#include <cmath>
#include <deque>

#include "pixel_math.h"
#include "tavelin/media/frame_ops.h"
#include "video_reader_state.h"

namespace tavelin::media {

namespace {

constexpr double kMargin = 0.000001;
constexpr std::uint64_t kWindowBytes = 167772160;  // 160 MiB of cached pictures

// The tile picture's size rule: not rounded to even sides.
std::pair<std::uint32_t, std::uint32_t> fit_tile(std::uint32_t pw, std::uint32_t ph,
                                                 std::uint32_t bw, std::uint32_t bh, bool upscale) {
    const double a = double(bw) / double(pw);
    const double b = double(bh) / double(ph);
    // A 0/0 ratio is NaN, so the other side's ratio decides. Otherwise the smaller one wins:
    // 100x50 in a 40x40 box gives 0.4 and 0.8, so 40x20.
    double s = std::isnan(a) ? b : (std::isnan(b) ? a : std::min(a, b));
    if (!upscale && s > 1.0) s = 1.0;
    auto side = [s](std::uint32_t v) {
        const std::uint32_t r = detail::round_to_u32(v * s);
        return r < 3 ? 2u : r;
    };
    return {side(pw), side(ph)};
}

}  // namespace

// A 1920x1080 picture takes 8,294,400 bytes, so 20 fit the budget. For huge pictures the floor of
// 4 wins over the budget, and the max with 1 prevents a division by zero.
std::uint32_t window_pictures(std::uint32_t width, std::uint32_t height) {
    const std::uint64_t bytes = std::max<std::uint64_t>(std::uint64_t(width) * height * 4, 1);
    return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(kWindowBytes / bytes, 4, 150));
}

std::pair<std::uint32_t, std::uint32_t> VideoReader::State::output_size() const {
    if (tile) return fit_tile(tile->width, tile->height, box_width, box_height, upscale);
    std::uint32_t w = static_cast<std::uint32_t>(std::max(decoder->width, 0));
    std::uint32_t h = static_cast<std::uint32_t>(std::max(decoder->height, 0));
    if (rotation % 180 == 90) std::swap(w, h);
    return fit_even_size(w, h, box_width, box_height, upscale);
}

std::pair<std::uint32_t, std::uint32_t> VideoReader::output_size() const {
    return s_->output_size();
}

// Converts the frame in current, which callers must set first; with none the answer is
// AVERROR_EOF. A region sets both crop and size, bypassing output_size. The scalers are made on
// first use and kept.
AvResult<BgraFrame> VideoReader::State::convert_frame() {
    if (!current) return std::unexpected(AVERROR_EOF);
    if (!main_scalers) {
        auto set = new_scaler_set();
        if (!set) return std::unexpected(set.error());
        main_scalers = std::move(*set);
    }
    if (region) {
        return scale_frame(current->frame.get(), rotation, region->rect, region->width,
                           region->height, current->time, *main_scalers, false);
    }
    const auto [w, h] = output_size();
    return scale_frame(current->frame.get(), rotation, CropRectF{}, w, h, current->time,
                       *main_scalers, false);
}

namespace {

// The last cached picture at or before t, when t lies inside the cache.
std::optional<BgraFrame> from_cache(const VideoReader::State& s, double t) {
    if (s.cache.empty() || !(t < s.cache_end) || t < s.cache.front().time - kMargin) {
        return std::nullopt;
    }
    // With pictures at 1.00, 1.04 and 1.08, a request for 1.05 finds 1.08 here and steps back to
    // 1.04. The margin absorbs rounding errors in the times.
    auto it = std::upper_bound(s.cache.begin(), s.cache.end(), t + kMargin,
                               [](double v, const BgraFrame& f) { return v < f.time; });
    if (it == s.cache.begin()) return std::nullopt;
    return *std::prev(it);
}

// Keyframes at most this many frames apart make a seek cheaper than a window: a preview copy
// has one every 6 frames.
constexpr double kShortGopFrames = 8.0;

// Whether the keyframes around t lie so close together that seeking for each backward step
// decodes less than a window would.
bool in_short_gop(const VideoReader::State& s, double t) {
    AVStream* stream = s.stream();
    const AVIndexEntry* before =
        avformat_index_get_entry_from_timestamp(stream, s.stream_ticks(t), AVSEEK_FLAG_BACKWARD);
    if (!before) return false;
    // Worked out before the second lookup, because FFmpeg guarantees an entry pointer only until
    // the next call on the stream.
    const double key = static_cast<double>(before->timestamp) * s.time_base - s.start_offset;
    const AVIndexEntry* after =
        avformat_index_get_entry_from_timestamp(stream, before->timestamp + 1, 0);
    // With no later keyframe the distance is counted up to t. At 25 frames a second the limit is
    // 0.32 s, so keyframes 0.24 s apart count as close.
    const double next =
        after ? static_cast<double>(after->timestamp) * s.time_base - s.start_offset : t;
    return next - key <= kShortGopFrames * s.frame_duration + kMargin;
}

}  // namespace

AvResult<BgraFrame> VideoReader::frame_at(double t) {
    State& s = *s_;
    if (s.tile) {
        const auto [w, h] = s.output_size();
        return resize_frame(*s.tile, w, h);
    }
    const double tq = s.still ? 0.0 : std::max(t, 0.0);
    // Requests at 2.00, 1.96 and 1.92 bring the count to 2. Repeating a time or moving forward
    // resets it. Cache hits count too, since this runs before the lookup.
    if (s.last_request && tq < *s.last_request && *s.last_request - tq < 0.5) {
        ++s.back_steps;
    } else {
        s.back_steps = 0;
    }
    s.last_request = tq;

    if (auto hit = from_cache(s, tq)) return std::move(*hit);

    if (s.back_steps >= 2 && s.current && tq < s.current->time - kMargin && !in_short_gop(s, tq)) {
        const auto [w, h] =
            s.region ? std::pair{s.region->width, s.region->height} : s.output_size();
        const std::uint32_t window = window_pictures(w, h);
        // A cache left behind by jumps since it was made would stretch the window back over
        // pictures nobody asks for: it ends at the current frame at the latest.
        const double end_reference =
            s.cache.empty() ? s.current->time : std::min(s.cache.front().time, s.current->time);
        s.cache.clear();
        if (auto sought = s.seek(tq); !sought) return std::unexpected(sought.error());
        // At 25 frames a second with a window of 20, current at 10.04 and a request for 10.00, the
        // end is 10.04 and the ring keeps at most 9.24 to 10.00 for the next steps back.
        double end = std::min(end_reference, tq + window * s.frame_duration);
        if (std::isnan(end)) end = end_reference;
        const double stop = end - kMargin;
        std::deque<BgraFrame> ring;
        for (;;) {
            auto next = s.decode_next();
            if (!next) return std::unexpected(next.error());
            if (!next->frame) break;
            // This frame has already left the decoder, so it is kept in pending, where next_frame
            // takes it first.
            if (next->frame->time >= stop) {
                s.pending = std::move(next->frame);
                break;
            }
            s.current = std::move(next->frame);
            auto picture = s.convert_frame();
            if (!picture) return std::unexpected(picture.error());
            ring.push_back(std::move(*picture));
            if (ring.size() > window) ring.pop_front();
        }
        s.cache.assign(std::make_move_iterator(ring.begin()), std::make_move_iterator(ring.end()));
        // The last picture stands until the window's end, so the cache answers up to there.
        s.cache_end = end;
        if (auto hit = from_cache(s, tq)) return std::move(*hit);
    }
    // A request before the cache leaves it in place, as its first time bounds the next window; one
    // at or past its end drops it.
    if (!s.cache.empty() && tq >= s.cache_end) s.cache.clear();
    if (auto placed = s.position_at(tq); !placed) return std::unexpected(placed.error());
    return s.convert_frame();
}

AvResult<std::optional<BgraFrame>> VideoReader::next_frame() {
    State& s = *s_;
    if (s.tile) return std::optional<BgraFrame>{};
    std::optional<Decoded> frame;
    if (s.pending) {
        frame = std::move(s.pending);
        // A moved-from optional still holds a value, so without the reset the next call would hand
        // out an emptied frame.
        s.pending.reset();
    } else {
        auto next = s.decode_next();
        if (!next) return std::unexpected(next.error());
        if (!next->frame) return std::optional<BgraFrame>{};
        frame = std::move(next->frame);
    }
    s.current = std::move(frame);
    auto picture = s.convert_frame();
    if (!picture) return std::unexpected(picture.error());
    return std::optional<BgraFrame>(std::move(*picture));
}

AvResult<BgraFrame> VideoReader::preview_frame_at(double t, std::uint32_t box_width,
                                                  std::uint32_t box_height) {
    State& s = *s_;
    const double tq = std::max(t, 0.0);
    if (!s.tile) {
        std::uint32_t sw = static_cast<std::uint32_t>(std::max(s.decoder->width, 0));
        std::uint32_t sh = static_cast<std::uint32_t>(std::max(s.decoder->height, 0));
        if (s.rotation % 180 == 90) std::swap(sw, sh);
        const auto [pw, ph] = fit_even_size(sw, sh, box_width, box_height, false);
        const auto [ow, oh] = s.output_size();
        const bool small_back =
            s.last_request && tq < *s.last_request && *s.last_request - tq < 0.5;
        // Only plain jumps get the small conversion. Short steps back go to frame_at, which counts
        // them and can build a window. The result then has the reader's normal size, not the
        // preview box's.
        if (!small_back && s.back_steps == 0 && !s.still && s.cache.empty() && !s.region &&
            pw < ow && ph < oh) {
            s.last_request = tq;
            if (auto placed = s.position_at(tq); !placed) return std::unexpected(placed.error());
            if (!s.preview_scalers) {
                auto set = new_scaler_set();
                if (!set) return std::unexpected(set.error());
                s.preview_scalers = std::move(*set);
            }
            if (!s.current) return std::unexpected(AVERROR_EOF);
            return scale_frame(s.current->frame.get(), s.rotation, CropRectF{}, pw, ph,
                               s.current->time, *s.preview_scalers, true);
        }
    }
    return frame_at(tq);
}

// Moves the decoder to t without converting and returns the time of the picture reached. It
// declines during backward stepping, and leaves last_request alone so that preparing is not
// counted as a request. Errors also come back as none.
std::optional<double> VideoReader::prepare_at(double t) {
    State& s = *s_;
    if (s.tile || s.still || !s.cache.empty() || s.back_steps > 0 ||
        (s.last_request && *s.last_request > t)) {
        return std::nullopt;
    }
    if (!s.position_at(std::max(t, 0.0))) return std::nullopt;
    if (!s.current) return std::nullopt;
    return s.current->time;
}

VideoReader& VideoReader::allow_upscale(bool allowed) {
    s_->upscale = allowed;
    // Cached pictures were made under the old size rule, so they must go.
    s_->cache.clear();
    return *this;
}

AvResult<VideoReader> open_layer_reader(const std::filesystem::path& path, std::uint32_t box_width,
                                        std::uint32_t box_height) {
    auto reader = VideoReader::open(path, box_width, box_height);
    if (reader) reader->allow_upscale(true);
    return reader;
}

}  // namespace tavelin::media
