#include <cmath>
#include <limits>

#include "h264_unreferenced.h"
#include "pixel_math.h"
#include "tavelin/media/probe.h"
#include "tavelin/media/tile_grid.h"
#include "video_reader_state.h"

extern "C" {
#include <libavformat/avio.h>
}

namespace tavelin::media {

namespace {

constexpr double kMargin = 0.000001;
constexpr int kMaxFailures = 400;
// How far past its last picture a file that ends early still shows that picture.
constexpr double kShortSlack = 0.5;
// How far short of the container's stated end every stream may stop before the file counts
// as cut off: a last packet's own length is well within it.
constexpr double kCutShortSlack = 1.0;

bool same_time(double a, double b) {
    return std::abs(a - b) <= 1e-9;
}

// Whether the first keyframes of the index lie at most 8 frames apart: a video made for
// scrubbing (a preview copy), where nearly every step seeks. Frame threads would decode three
// frames past each target before handing one over; slice threads hand it over at once.
bool short_gop_stream(AVStream* stream, double time_base, double frame_duration) {
    const int entries = avformat_index_get_entries_count(stream);
    int keys = 0;
    double previous = 0.0;
    for (int i = 0; i < entries && keys < 6; ++i) {
        const AVIndexEntry* e = avformat_index_get_entry(stream, i);
        if (!e || !(e->flags & AVINDEX_KEYFRAME)) continue;
        const double t = static_cast<double>(e->timestamp) * time_base;
        if (keys > 0 && t - previous > 8.0 * frame_duration + kMargin) return false;
        previous = t;
        ++keys;
    }
    return keys >= 3;
}

}  // namespace

VideoReader::VideoReader(std::unique_ptr<State> state) : s_(std::move(state)) {}
VideoReader::VideoReader(VideoReader&&) noexcept = default;
VideoReader& VideoReader::operator=(VideoReader&&) noexcept = default;
VideoReader::~VideoReader() = default;

AvResult<VideoReader> VideoReader::open(const std::filesystem::path& path, std::uint32_t box_width,
                                        std::uint32_t box_height) {
    ffmpeg_init();
    auto s = std::make_unique<State>();
    s->path = path.string();
    s->box_width = std::max<std::uint32_t>(box_width, 2);
    s->box_height = std::max<std::uint32_t>(box_height, 2);
    auto tile = read_tile_grid_picture(path);
    if (!tile) return std::unexpected(tile.error());
    if (*tile) {
        // FFmpeg 5.1 can't open HEIF at all: the photo is the reader's only picture.
        s->tile = std::move(**tile);
        s->still = true;
        return VideoReader(std::move(s));
    }
    auto input = detail::open_input(s->path);
    if (!input) return std::unexpected(input.error());
    s->input = std::move(*input);
    AVFormatContext* ctx = s->input.get();
    s->stream_index = av_find_best_stream(ctx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (s->stream_index < 0) return std::unexpected(AVERROR_STREAM_NOT_FOUND);
    const AVStream* stream = ctx->streams[s->stream_index];
    s->time_base = av_q2d(stream->time_base);
    s->rotation = detail::stream_rotation_degrees(stream);
    if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den != 0) {
        s->frame_duration = 1.0 / av_q2d(stream->avg_frame_rate);
    }
    AVStream* video = ctx->streams[s->stream_index];
    const int threading = short_gop_stream(video, s->time_base, s->frame_duration)
                              ? FF_THREAD_SLICE
                              : FF_THREAD_FRAME;
    auto decoder = detail::open_video_decoder(stream, 4, threading);
    if (!decoder) return std::unexpected(decoder.error());
    s->decoder = std::move(*decoder);
    if (stream->codecpar->codec_id == AV_CODEC_ID_H264) {
        const AVCodecParameters* par = stream->codecpar;
        s->h264_length_size = detail::h264_length_size(
            {par->extradata, static_cast<std::size_t>(std::max(par->extradata_size, 0))});
    }
    s->packet.reset(av_packet_alloc());
    if (!s->packet) return std::unexpected(AVERROR(ENOMEM));
    if (ctx->start_time != AV_NOPTS_VALUE && ctx->start_time > 0) {
        s->start_offset = static_cast<double>(ctx->start_time) / 1000000.0;
    }
    const double duration =
        ctx->duration != AV_NOPTS_VALUE ? static_cast<double>(ctx->duration) / 1000000.0 : -1.0;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        const double first =
            stream->start_time != AV_NOPTS_VALUE ? double(stream->start_time) * s->time_base : 0.0;
        s->promised_end = first + double(stream->duration) * s->time_base - s->start_offset;
    }
    // The container's length alone says nothing of the pictures: its sound may go on longer.
    s->length_unknown = !s->promised_end && !(duration > 0);
    if (duration > 0) {
        const double first =
            ctx->start_time != AV_NOPTS_VALUE ? double(ctx->start_time) / 1000000.0 : 0.0;
        s->container_end = first + duration - s->start_offset;
    }
    const std::string_view format = ctx->iformat ? ctx->iformat->name : "";
    s->still = (format == "image2" || format.ends_with("_pipe")) &&
               (duration <= 0 || duration <= 1.5 * s->frame_duration);
    return VideoReader(std::move(s));
}

std::int64_t VideoReader::State::stream_ticks(double t) const {
    return detail::saturate_i64((t + start_offset) / time_base);
}

double VideoReader::State::frame_time(const AVFrame* frame) {
    std::int64_t ts = frame->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE) ts = frame->pts;
    double time;
    if (ts != AV_NOPTS_VALUE) {
        time = static_cast<double>(ts) * time_base - start_offset;
    } else if (pending) {
        time = pending->time + frame_duration;
    } else if (current) {
        time = current->time + frame_duration;
    } else {
        time = 0.0;
    }
    if (record_first_frame) {
        record_first_frame = false;
        if (!std::isnan(time)) {
            first_frame_time = first_frame_time ? std::min(*first_frame_time, time) : time;
        }
    }
    return time;
}

AvResult<NextDecoded> VideoReader::State::decode_next() {
    int failures = 0;
    AVCodecContext* codec = decoder.get();
    for (;;) {
        detail::FramePtr frame(av_frame_alloc());
        if (!frame) return std::unexpected(AVERROR(ENOMEM));
        const int got = avcodec_receive_frame(codec, frame.get());
        if (got == 0) {
            ++stats.decoded_frames;
            const double time = frame_time(frame.get());
            return NextDecoded{Decoded{std::move(frame), time}};
        }
        if (got == AVERROR_EOF) return NextDecoded{};
        if (got != AVERROR(EAGAIN)) {
            if (++failures > kMaxFailures) return std::unexpected(got);
            continue;
        }
        if (input_ended) return NextDecoded{};
        nothing_read = false;
        const int read = av_read_frame(input.get(), packet.get());
        // "Try again" counts like any other failed read: a source that keeps saying it would
        // otherwise hold the reader for ever.
        if (read == AVERROR_EOF || (read < 0 && ++failures > kMaxFailures)) {
            input_ended = true;
            at_eof = read == AVERROR_EOF;
            const int sent = avcodec_send_packet(codec, nullptr);
            if (sent < 0 && sent != AVERROR_EOF) return std::unexpected(sent);
            continue;
        }
        if (read < 0) continue;
        note_packet_end(packet.get());
        if (packet->stream_index == stream_index) {
            const bool skip = skippable(packet.get());
            // A frame thread given a packet to skip is a thread not decoding: such a packet
            // is better left unsent when it can be told apart without the decoder.
            if (skip && h264_length_size >= 0 &&
                detail::h264_unreferenced_picture(
                    {packet->data, static_cast<std::size_t>(std::max(packet->size, 0))},
                    h264_length_size)) {
                av_packet_unref(packet.get());
                continue;
            }
            codec->skip_frame = skip ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
            const int sent = avcodec_send_packet(codec, packet.get());
            if (sent == 0) ++stats.packets_sent;
            if (sent < 0 && sent != AVERROR(EAGAIN) && ++failures > kMaxFailures) {
                av_packet_unref(packet.get());
                return std::unexpected(sent);
            }
        }
        av_packet_unref(packet.get());
    }
}

// A frame nothing refers to is not worth decoding when a packet already sent will show at or
// before the target after it: it can be neither the frame shown at the target nor the one after.
// Each skipped frame has such a later one, decoded or itself skipped for a still later one, so
// the frame shown is the one a full decode would show.
bool VideoReader::State::skippable(const AVPacket* p) {
    if (p->pts == AV_NOPTS_VALUE) return false;
    const double time = static_cast<double>(p->pts) * time_base - start_offset;
    bool skip = false;
    if (skip_target) {
        const double limit = *skip_target + kMargin;
        const std::size_t n = std::min(sent_count, sent_times.size());
        for (std::size_t i = 0; i < n && !skip; ++i) {
            skip = sent_times[i] > time && sent_times[i] <= limit;
        }
    }
    sent_times[sent_count++ % sent_times.size()] = time;
    return skip;
}

AvResult<void> VideoReader::State::decode_until(double t) {
    const double limit = t + kMargin;
    // A lower target than one already decoded to could need a frame skipped for that one.
    const bool lower = highest_target && t < *highest_target;
    if (!lower) highest_target = t;
    skip_target = lower ? std::nullopt : std::optional<double>(t);
    auto result = [&]() -> AvResult<void> {
        for (;;) {
            if (pending && pending->time > limit) break;
            if (pending) {
                current = std::move(pending);
                pending.reset();
            }
            auto next = decode_next();
            if (!next) return std::unexpected(next.error());
            if (!next->frame) break;
            pending = std::move(next->frame);
        }
        return {};
    }();
    skip_target.reset();
    if (!result) return result;
    if (!current && pending) {
        current = std::move(pending);
        pending.reset();
    }
    return {};
}

void VideoReader::State::drop_frames() {
    avcodec_flush_buffers(decoder.get());
    current.reset();
    pending.reset();
    input_ended = false;
    at_eof = false;
    sent_count = 0;
    highest_target.reset();
}

AvResult<void> VideoReader::State::seek(double t) {
    ++stats.seeks;
    const std::int64_t target = detail::saturate_i64((std::max(t, 0.0) + start_offset) * 1e6);
    AVIOContext* io = input->pb;
    const bool exited = io && io->error == AVERROR_EXIT;
    if (exited) {
        io->error = 0;
        io->eof_reached = 0;
    }
    const int result = avformat_seek_file(input.get(), -1, std::numeric_limits<std::int64_t>::min(),
                                          target, target, 0);
    if (result < 0 && exited) {
        io->eof_reached = 1;
        io->error = AVERROR_EXIT;
    }
    drop_frames();
    record_first_frame = false;
    if (t <= 0 && result < 0) return fallback_seek(FallbackMode::StartOfFile, t);
    if (result < 0) return std::unexpected(result);
    return {};
}

AvResult<void> VideoReader::State::fallback_seek(FallbackMode mode, double t) {
    ++stats.seeks;
    if (mode == FallbackMode::Reopen) {
        auto reopened = detail::open_input(path);
        if (!reopened) return std::unexpected(reopened.error());
        input = std::move(*reopened);
        drop_frames();
        record_first_frame = true;
        return {};
    }
    const int result =
        mode == FallbackMode::Stream
            ? av_seek_frame(input.get(), stream_index, stream_ticks(t), AVSEEK_FLAG_BACKWARD)
            : av_seek_frame(input.get(), -1, 0, AVSEEK_FLAG_BYTE);
    if (result < 0) return std::unexpected(result);
    drop_frames();
    record_first_frame = false;
    return {};
}

bool VideoReader::State::failing_file_changed() const {
    std::error_code ec;
    std::optional<std::uintmax_t> size;
    std::optional<std::filesystem::file_time_type> modified;
    if (const auto n = std::filesystem::file_size(path, ec); !ec) size = n;
    if (const auto m = std::filesystem::last_write_time(path, ec); !ec) modified = m;
    return size != failing_size || modified != failing_modified;
}

void VideoReader::State::mark_failing_past(double t) {
    failing_past = t;
    std::error_code ec;
    failing_size.reset();
    failing_modified.reset();
    if (const auto n = std::filesystem::file_size(path, ec); !ec) failing_size = n;
    if (const auto m = std::filesystem::last_write_time(path, ec); !ec) failing_modified = m;
}

double VideoReader::State::covered_until() const {
    if (!current) return -std::numeric_limits<double>::infinity();
    double shown = frame_duration;
    if (current->frame->pkt_duration > 0)
        shown = std::max(shown, double(current->frame->pkt_duration) * time_base);
    return current->time + shown + kShortSlack;
}

void VideoReader::State::note_packet_end(const AVPacket* p) {
    if (p->stream_index < 0 || unsigned(p->stream_index) >= input->nb_streams) return;
    const std::int64_t ts = p->pts != AV_NOPTS_VALUE ? p->pts : p->dts;
    if (ts == AV_NOPTS_VALUE) return;
    const double tb = av_q2d(input->streams[p->stream_index]->time_base);
    const double end = double(ts + std::max<std::int64_t>(p->duration, 0)) * tb - start_offset;
    if (std::isfinite(end)) read_until = std::max(read_until, end);
}

bool VideoReader::State::ran_out_before(double t) const {
    if (!input_ended || pending || !(t > covered_until())) return false;
    if (promised_end) return t < *promised_end - frame_duration;
    if (length_unknown) return true;
    // Only the container's length is known: the pictures are missing when the whole file
    // stopped short of it, not when the sound alone goes on.
    return container_end && read_until < *container_end - kCutShortSlack &&
           t < *container_end - frame_duration;
}

AvResult<void> VideoReader::State::position_at(double t) {
    if (failing_past) {
        if (failing_file_changed())
            failing_past.reset();
        else if (t > *failing_past)
            return std::unexpected(AVERROR_INVALIDDATA);
    }
    // The input ran out before t although the file says its pictures go on there: the rest is
    // missing (a file cut short). Seeking there once tells a damaged stretch from a missing
    // end; after that, requests past the last picture fail at once instead of searching the
    // file again each time.
    auto short_of_promise = [&] {
        return promised_end && t < *promised_end - frame_duration && input_ended && !pending &&
               t > covered_until();
    };
    bool sought = false;
    auto placed = place_at(t, sought);
    if (placed && current && short_of_promise() && !sought) placed = seek_to(t);
    // Nothing came at all, even from the start of the file.
    if (!current) {
        mark_failing_past(-std::numeric_limits<double>::infinity());
        return placed ? AvResult<void>(std::unexpected(AVERROR_INVALIDDATA)) : placed;
    }
    if (!placed) return placed;
    if (short_of_promise()) {
        mark_failing_past(covered_until());
        return std::unexpected(AVERROR_INVALIDDATA);
    }
    return {};
}

AvResult<void> VideoReader::State::place_at(double t, bool& sought) {
    if (current && first_frame_time && *first_frame_time > t &&
        same_time(current->time, *first_frame_time)) {
        return {};
    }
    auto decode_forward = [&]() -> AvResult<void> {
        if (pending && pending->time > t + kMargin) return {};
        if (input_ended && !pending) return {};
        return decode_until(t);
    };
    if (current) {
        // At the very end of the file, past its last picture (and past where the file says its
        // pictures end, when it says): a seek would only find that picture again.
        if (at_eof && !pending && !(t < current->time - kMargin) &&
            !(promised_end && t < *promised_end - frame_duration))
            return {};
        const AVIndexEntry* entry = avformat_index_get_entry_from_timestamp(
            stream(), stream_ticks(t), AVSEEK_FLAG_BACKWARD);
        const bool far = entry ? (static_cast<double>(entry->timestamp) * time_base -
                                  start_offset) > current->time + 0.15
                               : t > current->time + 2.0;
        if (!(t < current->time - kMargin) && !far) return decode_forward();
    }
    if (t < 1.0 && nothing_read) return decode_forward();
    sought = true;
    return seek_to(t);
}

AvResult<void> VideoReader::State::seek_to(double t) {
    auto placed = [&] {
        return current && (current->time <= t + kMargin ||
                           (first_frame_time && same_time(current->time, *first_frame_time)));
    };
    // Each way back to the start of the file decodes it from there: one such decode a
    // request is enough, so a file whose seeks fail is not read from its start again and again.
    // Every seek to a time at or before 0 is the same seek (and falls back to the start itself).
    bool tried_start = false, decoded_from_start = false;
    AvResult<void> before_reopen;
    const double back[] = {0.0, 1.0, 4.0, 15.0};
    for (double b : back) {
        const bool start = t - b <= 0;
        if (start && tried_start) continue;
        tried_start = tried_start || start;
        before_reopen = seek(t - b);
        decoded_from_start = decoded_from_start || (start && before_reopen);
        if (before_reopen) before_reopen = decode_until(t);
        if (before_reopen && placed()) return {};
    }
    const FallbackMode modes[] = {FallbackMode::Stream, FallbackMode::StartOfFile};
    for (FallbackMode mode : modes) {
        if (mode == FallbackMode::StartOfFile && tried_start) continue;
        before_reopen = fallback_seek(mode, t);
        decoded_from_start =
            decoded_from_start || (mode == FallbackMode::StartOfFile && before_reopen);
        if (before_reopen) before_reopen = decode_until(t);
        if (before_reopen && placed()) return {};
    }
    if (decoded_from_start) {
        if (current) return {};
        return before_reopen;
    }
    AvResult<void> last = fallback_seek(FallbackMode::Reopen, t);
    if (last) last = decode_until(t);
    if (current) return {};
    if (!last) return last;
    return before_reopen;
}

AvResult<void> VideoReader::position_at(double t) {
    if (s_->tile) return {};
    return s_->position_at(t);
}

bool VideoReader::ran_out_before(double t) const {
    return !s_->tile && !s_->still && s_->ran_out_before(t);
}

void VideoReader::set_region(std::optional<ReaderRegion> region) {
    if (region != s_->region) s_->cache.clear();
    s_->region = region;
}

const std::optional<ReaderRegion>& VideoReader::region() const {
    return s_->region;
}

const AVFrame* VideoReader::current_frame() const {
    return s_->current ? s_->current->frame.get() : nullptr;
}

double VideoReader::current_time() const {
    return s_->current ? s_->current->time : 0.0;
}
std::int32_t VideoReader::rotation() const {
    return s_->rotation;
}
double VideoReader::frame_duration() const {
    return s_->frame_duration;
}
bool VideoReader::is_still() const {
    return s_->still;
}
ReaderStats VideoReader::stats() const {
    return s_->stats;
}

}  // namespace tavelin::media
