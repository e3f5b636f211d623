// The writer and sound stages, and the sound-only export.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include "export/stages.h"
#include "tavelin/core/thread.h"
#include "tavelin/media/audio/mixer.h"
#include "tavelin/media/encoder.h"
#include "tavelin/media/probe.h"

namespace tavelin::media::exporting {

namespace {

using detail::FramePtr;
using detail::PacketPtr;

struct Output {
    AVFormatContext* ctx = nullptr;
    ~Output() {
        if (!ctx) return;
        if (ctx->pb) avio_closep(&ctx->pb);
        avformat_free_context(ctx);
    }
};

AvResult<void> open_output(Output& out, const std::filesystem::path& path) {
    int rc = avformat_alloc_output_context2(&out.ctx, nullptr, nullptr, path.c_str());
    if (rc < 0 || !out.ctx) return std::unexpected(rc < 0 ? rc : AVERROR_UNKNOWN);
    rc = avio_open(&out.ctx->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (rc < 0) return std::unexpected(rc);
    return {};
}

struct SoundEncoder {
    detail::CodecHandle ctx;
    int stream = -1;
    int frame_size = 1024;
    std::int64_t samples = 0;  // the next frame's timestamp
};

AvResult<SoundEncoder> add_sound_stream(AVFormatContext* out) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) return std::unexpected(AVERROR_ENCODER_NOT_FOUND);
    SoundEncoder enc;
    enc.ctx.reset(avcodec_alloc_context3(codec));
    if (!enc.ctx) return std::unexpected(AVERROR(ENOMEM));
    AVCodecContext* c = enc.ctx.get();
    c->sample_rate = kSoundRate;
    av_channel_layout_from_mask(&c->ch_layout, AV_CH_LAYOUT_STEREO);
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->bit_rate = 192000;
    c->time_base = AVRational{1, kSoundRate};
    if (out->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int rc = avcodec_open2(c, codec, nullptr); rc < 0) return std::unexpected(rc);
    AVStream* st = avformat_new_stream(out, nullptr);
    if (!st) return std::unexpected(AVERROR_UNKNOWN);
    if (int rc = avcodec_parameters_from_context(st->codecpar, c); rc < 0)
        return std::unexpected(rc);
    st->time_base = AVRational{1, kSoundRate};
    enc.stream = st->index;
    enc.frame_size = c->frame_size > 1024 ? c->frame_size : 1024;
    return enc;
}

AvResult<void> write_packet(AVFormatContext* out, AVPacket* pkt) {
    if (pkt->size == 0 && pkt->side_data_elems == 0) return std::unexpected(AVERROR_INVALIDDATA);
    if (int rc = av_interleaved_write_frame(out, pkt); rc < 0) return std::unexpected(rc);
    return {};
}

// Moves every packet the encoder has ready into the output.
AvResult<void> write_encoded_packets(AVFormatContext* out, AVCodecContext* enc, int stream) {
    if (stream < 0 || static_cast<unsigned>(stream) >= out->nb_streams)
        return std::unexpected(AVERROR_STREAM_NOT_FOUND);
    PacketPtr pkt(av_packet_alloc());
    if (!pkt) return std::unexpected(AVERROR(ENOMEM));
    const AVRational tb = enc->time_base;
    // A picture clock gives a packet without duration one frame; a sound clock leaves it.
    const bool video_clock = tb.den <= 240000 && av_cmp_q(tb, AVRational{1, 240}) >= 0;
    while (avcodec_receive_packet(enc, pkt.get()) >= 0) {
        pkt->stream_index = stream;
        if (video_clock && pkt->duration == 0) pkt->duration = 1;
        av_packet_rescale_ts(pkt.get(), tb, out->streams[stream]->time_base);
        if (auto r = write_packet(out, pkt.get()); !r) return r;
    }
    return {};
}

// Renders the next frame of sound and sends it to the encoder.
AvResult<void> mix_to_audio_frame(SoundEncoder& s, Mixer& mixer, std::vector<float>& scratch) {
    mix_audio_chunk(mixer, scratch.data(), scratch.size());
    FramePtr f(av_frame_alloc());
    if (!f) return std::unexpected(AVERROR(ENOMEM));
    f->format = AV_SAMPLE_FMT_FLTP;
    f->nb_samples = s.frame_size;
    av_channel_layout_from_mask(&f->ch_layout, AV_CH_LAYOUT_STEREO);
    f->sample_rate = kSoundRate;
    if (int rc = av_frame_get_buffer(f.get(), 0); rc < 0) return std::unexpected(rc);
    auto* left = reinterpret_cast<float*>(f->data[0]);
    auto* right = reinterpret_cast<float*>(f->data[1]);
    for (int i = 0; i < s.frame_size; ++i) {
        left[i] = scratch[2 * i];
        right[i] = scratch[2 * i + 1];
    }
    f->pts = s.samples;
    s.samples += s.frame_size;
    if (int rc = avcodec_send_frame(s.ctx.get(), f.get()); rc < 0) return std::unexpected(rc);
    return {};
}

// False once the writer stopped listening.
bool send_sound_packets(const core::Sender<PacketPtr>& tx, AVCodecContext* enc) {
    for (;;) {
        PacketPtr pkt(av_packet_alloc());
        if (!pkt || avcodec_receive_packet(enc, pkt.get()) < 0) return true;
        if (!tx.send(std::move(pkt))) return false;
    }
}

AvResult<void> sound_stage(SoundEncoder& enc, const MixPlan& mix, double start, std::int64_t total,
                           core::Sender<PacketPtr> tx) {
    lower_thread_priority();
    Mixer mixer(mix, kSoundRate, std::max(0.0, start));
    std::vector<float> scratch(std::size_t(enc.frame_size) * 2, 0.0f);
    while (enc.samples < total) {
        if (auto r = mix_to_audio_frame(enc, mixer, scratch); !r) return r;
        if (!send_sound_packets(tx, enc.ctx.get())) return {};
    }
    if (int rc = avcodec_send_frame(enc.ctx.get(), nullptr); rc < 0) return std::unexpected(rc);
    send_sound_packets(tx, enc.ctx.get());
    return {};
}

// Writes one of the sound thread's packets; the sound position after it.
AvResult<std::int64_t> write_sound_packet(AVFormatContext* out, int stream, PacketPtr pkt,
                                          std::int64_t position) {
    pkt->stream_index = stream;
    const std::int64_t pts = pkt->pts;
    const std::int64_t duration = std::max<std::int64_t>(pkt->duration, 1);
    av_packet_rescale_ts(pkt.get(), AVRational{1, kSoundRate}, out->streams[stream]->time_base);
    if (auto r = write_packet(out, pkt.get()); !r) return std::unexpected(r.error());
    return pts == AV_NOPTS_VALUE ? position : pts + duration;
}

std::int64_t samples_for_frames(std::int64_t frames, std::uint32_t num, std::uint32_t den) {
    return saturated(double(frames) * double(den) / double(num) * kSoundRate);
}

struct Opened {
    Output out;
    std::optional<VideoEncoder> video;
    std::optional<SoundEncoder> sound;
};

AvResult<void> open_all(const MuxArgs& a, Opened& o) {
    const ExportSettings& s = *a.settings;
    if (auto r = open_output(o.out, s.output); !r) return r;
    const std::uint32_t gop = 2 * ((a.rate_num + a.rate_den - 1) / a.rate_den);
    auto video =
        open_video_encoder(o.out.ctx, a.width, a.height, a.rate_num, a.rate_den, s.video, gop);
    if (!video) return std::unexpected(video.error());
    o.video.emplace(std::move(*video));
    auto sound = add_sound_stream(o.out.ctx);
    if (!sound) return std::unexpected(sound.error());
    o.sound.emplace(std::move(*sound));
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "movflags", "+faststart", 0);
    const int rc = avformat_write_header(o.out.ctx, &opts);
    av_dict_free(&opts);
    if (rc < 0) return std::unexpected(rc);
    return {};
}

AvResult<void> write_loop(const MuxArgs& a, Opened& o, core::Receiver<DrawnFrame>& drawn,
                          const core::Sender<Permit>& permits,
                          core::Receiver<PacketPtr>& sound_rx) {
    AVFormatContext* out = o.out.ctx;
    VideoEncoder& video = *o.video;
    const int sound_stream = o.sound->stream;
    if (sound_stream < 0 || unsigned(sound_stream) >= out->nb_streams)
        return std::unexpected(AVERROR_STREAM_NOT_FOUND);
    std::map<std::int64_t, FramePtr> waiting;
    std::int64_t next = 0;
    std::int64_t position = 0;
    bool sound_open = true;
    auto pull_sound = [&](std::int64_t target) -> AvResult<void> {
        TimingSpan span(a.timing, &ExportTiming::audio);
        while (sound_open && position < target) {
            auto pkt = sound_rx.recv();
            if (!pkt) {
                sound_open = false;
                break;
            }
            auto pos = write_sound_packet(out, sound_stream, std::move(*pkt), position);
            if (!pos) return std::unexpected(pos.error());
            position = *pos;
        }
        return {};
    };
    for (;;) {
        std::optional<DrawnFrame> d;
        {
            TimingSpan span(a.timing, &ExportTiming::waiting_for_pictures);
            d = drawn.recv();
        }
        if (!d) break;
        if (d->error != 0) return std::unexpected(d->error);
        waiting[d->index] = std::move(d->frame);
        while (!waiting.empty() && waiting.begin()->first == next) {
            FramePtr f = std::move(waiting.begin()->second);
            waiting.erase(waiting.begin());
            {
                TimingSpan span(a.timing, &ExportTiming::encode);
                if (int rc = avcodec_send_frame(video.context(), f.get()); rc < 0)
                    return std::unexpected(rc);
                if (auto r = write_encoded_packets(out, video.context(), video.stream_index()); !r)
                    return r;
                permits.send(Permit{});
            }
            ++next;
            if (auto r = pull_sound(samples_for_frames(next, a.rate_num, a.rate_den)); !r) return r;
        }
    }
    if (next < a.frames) return std::unexpected(AVERROR_EXIT);
    if (int rc = avcodec_send_frame(video.context(), nullptr); rc < 0) return std::unexpected(rc);
    if (auto r = write_encoded_packets(out, video.context(), video.stream_index()); !r) return r;
    return pull_sound(std::numeric_limits<std::int64_t>::max());
}

}  // namespace

std::int64_t saturated(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

AvResult<void> mux_stage(const MuxArgs& a, core::Receiver<DrawnFrame> drawn,
                         core::Sender<Permit> permits, core::Sender<AvResult<int>> started) {
    lower_thread_priority();
    Opened o;
    if (auto r = open_all(a, o); !r) {
        started.send(std::unexpected(r.error()));
        return r;
    }
    started.send(o.video->pixel_format());
    started.reset();

    const std::int64_t total = samples_for_frames(a.frames, a.rate_num, a.rate_den);
    auto [sound_tx, sound_rx] = core::make_channel<PacketPtr>(kSoundPacketRoom);
    AvResult<void> sound_result;
    bool sound_ended = false;
    auto sound_thread = core::start_thread("export-sound", [&, tx = std::move(sound_tx)]() mutable {
        try {
            sound_result =
                sound_stage(*o.sound, a.settings->mix, a.settings->start, total, std::move(tx));
            sound_ended = true;
        } catch (...) {
            tx.reset();
            throw;
        }
    });
    AvResult<void> result;
    if (!sound_thread) {
        sound_rx.reset();
        return std::unexpected(AVERROR_BUG);
    }
    result = write_loop(a, o, drawn, permits, sound_rx);
    // A sound thread waiting for room then stops.
    sound_rx.reset();
    sound_thread->join();
    if (!result) return result;
    if (!sound_ended) return std::unexpected(AVERROR_BUG);
    if (!sound_result) return sound_result;
    if (int rc = av_write_trailer(o.out.ctx); rc < 0) return std::unexpected(rc);
    return {};
}

AvResult<void> sound_only_export(const ExportSettings& s, const std::atomic<bool>& stop,
                                 ExportProgress& progress) {
    Output out;
    if (auto r = open_output(out, s.output); !r) return r;
    auto sound = add_sound_stream(out.ctx);
    if (!sound) return std::unexpected(sound.error());
    if (int rc = avformat_write_header(out.ctx, nullptr); rc < 0) return std::unexpected(rc);
    Mixer mixer(s.mix, kSoundRate, std::max(0.0, s.start));
    std::vector<float> scratch(std::size_t(sound->frame_size) * 2, 0.0f);
    const std::int64_t total = saturated(s.duration * kSoundRate);
    while (sound->samples < total) {
        if (stop.load()) return std::unexpected(AVERROR_EXIT);
        if (auto r = mix_to_audio_frame(*sound, mixer, scratch); !r) return r;
        if (auto r = write_encoded_packets(out.ctx, sound->ctx.get(), sound->stream); !r) return r;
        progress.report(std::min(double(sound->samples) / double(total), 1.0));
    }
    if (int rc = avcodec_send_frame(sound->ctx.get(), nullptr); rc < 0) return std::unexpected(rc);
    if (auto r = write_encoded_packets(out.ctx, sound->ctx.get(), sound->stream); !r) return r;
    if (int rc = av_write_trailer(out.ctx); rc < 0) return std::unexpected(rc);
    return {};
}

}  // namespace tavelin::media::exporting
