/*
 * Decodes a file's best audio stream into interleaved stereo floats at one fixed rate and hands
 * them out in requests of any size. decode_audio_counted pulls frames from the codec, calls feed
 * when the codec wants packets, and convert_and_queue resamples each frame onto a queue from which
 * requests are filled. A seek lands early on purpose and sets skip_until, which the conversion
 * then uses to trim the samples before the target. At the end of the stream the resampler's
 * remainder is queued and further requests are filled with silence until the next seek.
 */
#include "tavelin/media/audio/audio_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

#include "audio/rounding.h"
#include "ffmpeg_input.h"
#include "tavelin/media/probe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libswresample/swresample.h>
}

namespace tavelin::media {

namespace {

// Lies below any frame time, so the test skip_until > frame_time fails and nothing more is
// trimmed.
constexpr double kNoSkip = std::numeric_limits<double>::lowest();

}  // namespace

struct AudioDecoder::State {
    detail::InputHandle input_handle;
    // Borrowed from input_handle, which is destroyed after the destructor's body and so outlives
    // the codec.
    AVFormatContext* input = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* converter = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    double time_base = 0.0;
    double start_offset = 0.0;
    std::uint32_t rate = 0;
    // A vector with a read offset rather than a deque: whole frames go in, requests come out.
    std::vector<float> queue;
    // Counts floats, not stereo frames; what lies before it in the queue has been handed out.
    std::size_t head = 0;
    double position = 0.0;
    // Starting at 0 rather than kNoSkip trims samples stamped before time 0 at the start of a
    // file.
    double skip_until = 0.0;
    bool at_end = false;
    bool flushed = false;

    ~State() {
        swr_free(&converter);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
    }

    std::size_t queued() const { return queue.size() - head; }

    void clear_queue() {
        queue.clear();
        head = 0;
    }

    void compact_queue() {
        // Waiting until half the queue is used keeps the moves cheap: with 1000 floats and head at
        // 600, 400 are moved, while head at 400 moves nothing.
        if (head > 0 && head * 2 >= queue.size()) {
            queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(head));
            head = 0;
        }
    }

    // Feeds the decoder until it has a frame to give; returns 0, AVERROR_EOF at the end, or
    // an error of the demuxer.
    int feed() {
        if (flushed) return AVERROR_EOF;
        for (;;) {
            int err = av_read_frame(input, packet);
            if (err == AVERROR_EOF) {
                // The null packet puts the codec into draining. Returning 0 sends the caller back
                // to collect the frames it still holds; only a later call reports AVERROR_EOF.
                avcodec_send_packet(codec, nullptr);
                flushed = true;
                return 0;
            }
            if (err < 0) return err;
            if (packet->stream_index == stream) {
                // A packet the decoder refuses is dropped without an error.
                avcodec_send_packet(codec, packet);
                av_packet_unref(packet);
                return 0;
            }
            av_packet_unref(packet);
        }
    }

    // Built from the first frame after opening or seeking, because the sample format and layout
    // are taken from a decoded frame. A failed init frees it again, so converter is either null or
    // ready for use.
    int make_converter(const AVFrame* in) {
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        int err = swr_alloc_set_opts2(
            &converter, &stereo, AV_SAMPLE_FMT_FLT, static_cast<int>(rate),
            const_cast<AVChannelLayout*>(&in->ch_layout), static_cast<AVSampleFormat>(in->format),
            in->sample_rate, 0, nullptr);
        if (err < 0) return err;
        err = swr_init(converter);
        if (err < 0) swr_free(&converter);
        return err;
    }

    // The resampler holds a few samples back; hand them out when the stream ends.
    void drain_converter() {
        if (!converter) return;
        AVFrame* out = av_frame_alloc();
        if (!out) return;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        av_channel_layout_copy(&out->ch_layout, &stereo);
        out->format = AV_SAMPLE_FMT_FLT;
        out->sample_rate = static_cast<int>(rate);
        // A null input flushes the resampler. These samples carry no time to trim by, so they are
        // queued only if skipping is over; after a seek past the end they are dropped.
        if (swr_convert_frame(converter, out, nullptr) >= 0 && out->nb_samples > 0 &&
            skip_until == kNoSkip) {
            const float* values = reinterpret_cast<const float*>(out->data[0]);
            compact_queue();
            queue.insert(queue.end(), values, values + 2 * out->nb_samples);
        }
        av_frame_free(&out);
    }

    int convert_and_queue(AVFrame* decoded) {
        double frame_time = 0.0;
        bool has_time = true;
        if (decoded->best_effort_timestamp != AV_NOPTS_VALUE) {
            frame_time = static_cast<double>(decoded->best_effort_timestamp) * time_base;
        } else if (decoded->pts != AV_NOPTS_VALUE) {
            frame_time = static_cast<double>(decoded->pts) * time_base;
        } else {
            has_time = false;
        }
        frame_time -= start_offset;

        AVFrame* in = decoded;
        AVFrame* relabelled = nullptr;
        AVChannelLayout standard;
        // A layout that differs from the default one for its channel count is replaced by that
        // default, so the resampler gets a standard layout to mix down to stereo. The clone shares
        // the samples but has its own layout, which leaves the decoder's frame as it was.
        av_channel_layout_default(&standard, decoded->ch_layout.nb_channels);
        if (av_channel_layout_compare(&decoded->ch_layout, &standard) != 0) {
            relabelled = av_frame_clone(decoded);
            if (!relabelled) return AVERROR(ENOMEM);
            av_channel_layout_uninit(&relabelled->ch_layout);
            av_channel_layout_copy(&relabelled->ch_layout, &standard);
            in = relabelled;
        }
        av_channel_layout_uninit(&standard);

        int err = 0;
        if (!converter) err = make_converter(in);
        AVFrame* out = nullptr;
        if (err >= 0) {
            out = av_frame_alloc();
            if (!out) err = AVERROR(ENOMEM);
        }
        if (err >= 0) {
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            av_channel_layout_copy(&out->ch_layout, &stereo);
            out->format = AV_SAMPLE_FMT_FLT;
            out->sample_rate = static_cast<int>(rate);
            err = swr_convert_frame(converter, out, in);
        }
        if (err >= 0) {
            const std::size_t m = 2 * static_cast<std::size_t>(std::max(out->nb_samples, 0));
            std::size_t k = 0;
            if (has_time && skip_until > frame_time) {
                // With a rate of 48000, a target of 2.0 s and a frame at 1.99 s, about 480 stereo
                // frames go, so k is about 960 floats. Comparing with m / 2 before doubling keeps
                // 2 * frames from overflowing, and a frame wholly before the target gives k = m
                // and queues nothing.
                const std::uint64_t frames =
                    audio::round_to_count(static_cast<double>(rate) * (skip_until - frame_time));
                k = frames > m / 2 ? m : static_cast<std::size_t>(2 * frames);
            }
            // The first sample kept ends the skipping, so later frames are queued whole whatever
            // their times say. A frame for which the resampler gives no output yet leaves the skip
            // in force.
            if (k < m) skip_until = kNoSkip;
            const float* values = reinterpret_cast<const float*>(out->data[0]);
            compact_queue();
            queue.insert(queue.end(), values + k, values + m);
        }
        av_frame_free(&out);
        av_frame_free(&relabelled);
        return err;
    }
};

AudioDecoder::AudioDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
AudioDecoder::AudioDecoder(AudioDecoder&&) noexcept = default;
AudioDecoder& AudioDecoder::operator=(AudioDecoder&&) noexcept = default;
AudioDecoder::~AudioDecoder() = default;

bool AudioDecoder::at_end() const {
    return state_->at_end;
}
std::size_t AudioDecoder::queued() const {
    return state_->queued();
}
double AudioDecoder::position() const {
    return state_->position;
}
std::uint32_t AudioDecoder::rate() const {
    return state_->rate;
}

AvResult<AudioDecoder> open_audio_decoder(const std::string& path, std::uint32_t rate) {
    ffmpeg_init();
    auto s = std::make_unique<AudioDecoder::State>();
    s->rate = rate;
    // From here each early return frees what has been set up so far through State's destructor.
    auto input = detail::open_input(path);
    if (!input) return std::unexpected(input.error());
    s->input_handle = std::move(*input);
    s->input = s->input_handle.get();
    int err = 0;
    err = av_find_best_stream(s->input, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (err < 0) return std::unexpected(AVERROR_STREAM_NOT_FOUND);
    s->stream = err;
    const AVStream* stream = s->input->streams[s->stream];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return std::unexpected(AVERROR_DECODER_NOT_FOUND);
    s->codec = avcodec_alloc_context3(codec);
    if (!s->codec) return std::unexpected(AVERROR(ENOMEM));
    err = avcodec_parameters_to_context(s->codec, stream->codecpar);
    if (err < 0) return std::unexpected(err);
    err = avcodec_open2(s->codec, codec, nullptr);
    if (err < 0) return std::unexpected(err);
    s->packet = av_packet_alloc();
    s->frame = av_frame_alloc();
    if (!s->packet || !s->frame) return std::unexpected(AVERROR(ENOMEM));
    s->time_base = av_q2d(stream->time_base);
    // The container's start time is in microseconds: 1,400,000 gives an offset of 1.4 s, so a
    // frame stamped 1.4 s counts as time 0. A negative start is not shifted, and its samples
    // before 0 are trimmed.
    if (s->input->start_time != AV_NOPTS_VALUE && s->input->start_time > 0) {
        s->start_offset = static_cast<double>(s->input->start_time) / 1'000'000.0;
    }
    return AudioDecoder(std::move(s));
}

AvResult<void> decode_audio(AudioDecoder& decoder, float* buffer, std::size_t n) {
    if (auto r = decode_audio_counted(decoder, buffer, n); !r) return std::unexpected(r.error());
    return {};
}

// n and the returned count are floats, two per stereo frame. The count covers decoded sound only;
// the rest of buffer is zeroed. On an error buffer and position stay untouched, and samples
// already queued wait for the next call.
AvResult<std::size_t> decode_audio_counted(AudioDecoder& decoder, float* buffer, std::size_t n) {
    AudioDecoder::State& s = *decoder.state_;
    while (s.queued() < n && !s.at_end) {
        int err = avcodec_receive_frame(s.codec, s.frame);
        if (err == AVERROR(EAGAIN)) {
            err = s.feed();
            // feed gives this only once the codec has been sent its null packet, so no more input
            // can come.
            if (err == AVERROR_EOF) {
                s.at_end = true;
                s.drain_converter();
                break;
            }
            if (err < 0) return std::unexpected(err);
            continue;
        }
        if (err == AVERROR_EOF) {
            s.at_end = true;
            s.drain_converter();
            break;
        }
        if (err < 0) return std::unexpected(err);
        err = s.convert_and_queue(s.frame);
        av_frame_unref(s.frame);
        if (err < 0) return std::unexpected(err);
    }
    const std::size_t take = std::min(s.queued(), n);
    if (take > 0) std::memcpy(buffer, s.queue.data() + s.head, take * sizeof(float));
    s.head += take;
    if (s.head == s.queue.size()) s.clear_queue();
    std::fill(buffer + take, buffer + n, 0.0f);
    // Advances by the whole request, silence included: 9600 floats at 48000 move it by 0.1 s.
    s.position += static_cast<double>(n / 2) / static_cast<double>(s.rate);
    return take;
}

AvResult<void> audio_seek(AudioDecoder& decoder, double t) {
    AudioDecoder::State& s = *decoder.state_;
    const double target = std::max(t, 0.0);
    // Aims a quarter second early, so a target of 10 s seeks to 9.75 s plus the start offset and
    // the decoder has some run-up before the samples that are kept.
    const double micros = (std::max(target - 0.25, 0.0) + s.start_offset) * 1'000'000.0;
    std::int64_t ts = 0;
    // Casting a NaN or a value beyond the integer's range is undefined, so both are caught before
    // the cast.
    if (std::isnan(micros)) {
        ts = 0;
    } else if (micros >= 9.2e18) {
        ts = std::numeric_limits<std::int64_t>::max();
    } else {
        ts = static_cast<std::int64_t>(micros);
    }
    AVIOContext* io = s.input->pb;
    // An interrupted read leaves this error and the end flag on the I/O context, which would stop
    // reading after the seek. Both are cleared for the attempt and put back if it fails.
    const bool exit_requested = io && io->error == AVERROR_EXIT;
    if (exit_requested) {
        io->error = 0;
        io->eof_reached = 0;
    }
    // With ts as both the wanted and the latest position, the seek may land earlier but not later,
    // which the trimming relies on. Stream -1 means ts is in microseconds.
    int err = avformat_seek_file(s.input, -1, std::numeric_limits<std::int64_t>::min(), ts, ts, 0);
    if (err < 0) {
        if (exit_requested) {
            io->error = AVERROR_EXIT;
            io->eof_reached = 1;
        }
        return std::unexpected(err);
    }
    // Reached only after a successful seek, so a failed one keeps the queue and position. The
    // flush also takes the codec out of draining, without which it would refuse new packets after
    // the end. Freeing the converter drops samples held from the old place.
    avcodec_flush_buffers(s.codec);
    swr_free(&s.converter);
    s.clear_queue();
    s.at_end = false;
    s.flushed = false;
    s.position = target;
    s.skip_until = target;
    return {};
}

}  // namespace tavelin::media
