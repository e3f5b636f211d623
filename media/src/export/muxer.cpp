// The writer and sound stages, and the sound-only export.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <optional>

#include "export/held_packets.h"
#include "export/packet_writer.h"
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

}  // namespace

AvResult<void> write_packet(AVFormatContext* out, AVPacket* pkt) {
    if (pkt->size == 0 && pkt->side_data_elems == 0) return std::unexpected(AVERROR_INVALIDDATA);
    if (int rc = av_interleaved_write_frame(out, pkt); rc < 0) return std::unexpected(rc);
    return {};
}

// Writes one encoded packet whose times are in the encoder's time base.
AvResult<void> write_encoded_packet(AVFormatContext* out, AVPacket* pkt, AVRational tb,
                                    int stream) {
    // A picture clock gives a packet without duration one frame; a sound clock leaves it.
    const bool video_clock = tb.den <= 240000 && av_cmp_q(tb, AVRational{1, 240}) >= 0;
    pkt->stream_index = stream;
    if (video_clock && pkt->duration == 0) pkt->duration = 1;
    av_packet_rescale_ts(pkt, tb, out->streams[stream]->time_base);
    return write_packet(out, pkt);
}

// Moves every packet the encoder has ready into the output.
AvResult<void> write_encoded_packets(AVFormatContext* out, AVCodecContext* enc, int stream) {
    if (stream < 0 || static_cast<unsigned>(stream) >= out->nb_streams)
        return std::unexpected(AVERROR_STREAM_NOT_FOUND);
    PacketPtr pkt(av_packet_alloc());
    if (!pkt) return std::unexpected(AVERROR(ENOMEM));
    while (avcodec_receive_packet(enc, pkt.get()) >= 0)
        if (auto r = write_encoded_packet(out, pkt.get(), enc->time_base, stream); !r) return r;
    return {};
}

namespace {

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

// Where a split export's sound from the first later part on waits: the writer takes it only once
// every part is encoded, and a mix held back that long would end up alone after the pictures.
// Read by the writer only once the sound thread has closed its channel.
struct SoundSpill {
    std::optional<HeldPackets> held;
    std::int64_t from = 0;  // the first sample that waits here
    bool used = false;
    std::atomic<bool> abandoned{false};  // set by a writer that gave up
};

// False once the writer stopped listening.
AvResult<bool> send_sound_packets(const core::Sender<PacketPtr>& tx, AVCodecContext* enc,
                                  SoundSpill* spill) {
    for (;;) {
        PacketPtr pkt(av_packet_alloc());
        if (!pkt || avcodec_receive_packet(enc, pkt.get()) < 0) return true;
        if (spill && spill->held && (spill->used || pkt->pts >= spill->from)) {
            if (spill->abandoned.load()) return false;
            spill->used = true;
            if (auto r = spill->held->put(pkt.get()); !r) return std::unexpected(r.error());
            continue;
        }
        if (!tx.send(std::move(pkt))) return false;
    }
}

AvResult<void> sound_stage(SoundEncoder& enc, const MixPlan& mix, double start, std::int64_t total,
                           core::Sender<PacketPtr> tx, SoundSpill* spill) {
    lower_thread_priority();
    Mixer mixer(mix, kSoundRate, std::max(0.0, start));
    std::vector<float> scratch(std::size_t(enc.frame_size) * 2, 0.0f);
    while (enc.samples < total) {
        if (auto r = mix_to_audio_frame(enc, mixer, scratch); !r) return r;
        auto sent = send_sound_packets(tx, enc.ctx.get(), spill);
        if (!sent) return std::unexpected(sent.error());
        if (!*sent) return {};
    }
    if (int rc = avcodec_send_frame(enc.ctx.get(), nullptr); rc < 0) return std::unexpected(rc);
    auto sent = send_sound_packets(tx, enc.ctx.get(), spill);
    if (!sent) return std::unexpected(sent.error());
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

std::uint32_t keyframe_interval(const MuxArgs& a) {
    return export_keyframe_interval(a.rate_num, a.rate_den);
}

struct Opened {
    Output out;
    std::optional<VideoEncoder> video;
    int video_stream = -1;  // kept once the encoder is closed
    std::optional<SoundEncoder> sound;
};

struct FormatFree {
    void operator()(AVFormatContext* c) const { avformat_free_context(c); }
};

// An encoder of a later part of a split export and where its packets wait.
struct LaterPart {
    std::unique_ptr<AVFormatContext, FormatFree> scratch;
    std::optional<VideoEncoder> video;
    std::optional<HeldPackets> held;
    std::int64_t first = 0;  // its frames are first .. end - 1
    std::int64_t end = 0;
    AVRational time_base{1, 1};  // the encoder's, kept once it is closed
};

bool same_headers(const AVCodecContext* a, const AVCodecContext* b) {
    return a->extradata_size == b->extradata_size &&
           (a->extradata_size == 0 ||
            std::memcmp(a->extradata, b->extradata, std::size_t(a->extradata_size)) == 0);
}

// Starts of parts that rise from above 0 to below the frame count; anything else gets one encoder.
bool usable_starts(const MuxArgs& a) {
    std::int64_t last = 0;
    for (std::int64_t at : a.part_starts) {
        if (at <= last || at >= a.frames) return false;
        last = at;
    }
    return !a.part_starts.empty();
}

// A held file for every later part, or none at all.
std::vector<LaterPart> hold_later_parts(const MuxArgs& a) {
    std::vector<LaterPart> parts;
    if (!usable_starts(a)) return parts;
    for (std::size_t i = 0; i < a.part_starts.size(); ++i) {
        LaterPart p;
        p.first = a.part_starts[i];
        p.end = i + 1 < a.part_starts.size() ? a.part_starts[i + 1] : a.frames;
        p.held = HeldPackets::open(a.settings->output.parent_path(), a.opener);
        if (!p.held) return {};
        parts.push_back(std::move(p));
    }
    return parts;
}

// Encoders like the first, each opened against a scratch container: the parts then make one
// stream only if their parameter sets are the same bytes. False when the split can't be made
// safely; the export then runs on one encoder.
bool open_later_encoders(const MuxArgs& a, const Opened& o, std::vector<LaterPart>& parts) {
    if (o.video->name() != "libx264") return false;
    for (LaterPart& p : parts) {
        AVFormatContext* raw = nullptr;
        if (avformat_alloc_output_context2(&raw, nullptr, nullptr, a.settings->output.c_str()) <
                0 ||
            !raw)
            return false;
        p.scratch.reset(raw);
        VideoEncoderChoice choice = a.settings->video;
        choice.encoder = o.video->name();
        choice.quiet = true;
        choice.threads = a.encoder_threads;
        auto video = open_video_encoder(raw, a.width, a.height, a.rate_num, a.rate_den, choice,
                                        keyframe_interval(a));
        if (!video || !same_headers(video->context(), o.video->context()) ||
            video->pixel_format() != o.video->pixel_format())
            return false;
        p.time_base = video->context()->time_base;
        p.video.emplace(std::move(*video));
    }
    return true;
}

// The next drawn frame, or none once the channel is closed or the export is being given up.
std::optional<DrawnFrame> next_drawn(core::Receiver<DrawnFrame>& frames,
                                     const std::atomic<bool>& halt) {
    for (;;) {
        if (halt.load()) return std::nullopt;
        if (auto d = frames.recv_for(kStopPoll)) return d;
        if (frames.disconnected()) return std::nullopt;
    }
}

// A later part's encoder thread: its frames in index order, packets into its held file. A
// failure gives up every part.
AvResult<void> encode_later_part(const MuxArgs& a, LaterPart& p, core::Receiver<DrawnFrame>& frames,
                                 const core::Sender<Permit>& permits, std::atomic<bool>& halt) {
    lower_thread_priority();
    AVCodecContext* enc = p.video->context();
    PacketPtr pkt(av_packet_alloc());
    if (!pkt) return std::unexpected(AVERROR(ENOMEM));
    auto hold = [&]() -> AvResult<void> {
        while (avcodec_receive_packet(enc, pkt.get()) >= 0) {
            auto r = p.held->put(pkt.get());
            av_packet_unref(pkt.get());
            if (!r) return r;
        }
        return {};
    };
    auto encode = [&]() -> AvResult<void> {
        FrameOrder order(p.first);
        // The flush starts with the part's last frame, not once every part's frames are drawn.
        while (order.next() < p.end) {
            auto d = next_drawn(frames, halt);
            if (!d) break;
            if (d->error != 0) return std::unexpected(d->error);
            order.put(d->index, std::move(d->frame));
            while (auto f = order.take()) {
                if (order.next() == p.first + 1) note_moment(a.timing, p.first, "first frame in");
                TimingSpan span(a.timing, &ExportTiming::encode);
                if (int rc = avcodec_send_frame(enc, f->get()); rc < 0) return std::unexpected(rc);
                if (auto r = hold(); !r) return r;
                permits.send(Permit{});
            }
        }
        if (order.next() < p.end) return std::unexpected(AVERROR_EXIT);
        note_moment(a.timing, p.first, "last frame in");
        if (int rc = avcodec_send_frame(enc, nullptr); rc < 0) return std::unexpected(rc);
        auto r = hold();
        note_moment(a.timing, p.first, "encoded");
        return r;
    };
    auto r = encode();
    if (!r) halt = true;
    // Its threads and pictures go now, beside the parts still encoding, not one encoder after
    // another once all are done.
    p.video.reset();
    return r;
}

// `threads`: the first encoder's share when others run beside it, else 0.
AvResult<void> open_all(const MuxArgs& a, Opened& o, std::uint32_t threads) {
    const ExportSettings& s = *a.settings;
    if (auto r = open_output(o.out, s.output); !r) return r;
    const std::uint32_t gop = keyframe_interval(a);
    VideoEncoderChoice choice = s.video;
    choice.threads = threads;
    auto video =
        open_video_encoder(o.out.ctx, a.width, a.height, a.rate_num, a.rate_den, choice, gop);
    if (!video) return std::unexpected(video.error());
    o.video_stream = video->stream_index();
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

// Writes the sound thread's packets up to a position: those of its channel, then those it
// spilled.
class SoundPull {
public:
    SoundPull(AVFormatContext* out, int stream, core::Receiver<PacketPtr>& rx, ExportTiming* timing,
              const std::atomic<bool>* stop, SoundSpill* spill = nullptr,
              const std::atomic<bool>* halt = nullptr)
        : out_(out),
          stream_(stream),
          rx_(rx),
          timing_(timing),
          stop_(stop),
          halt_(halt),
          spill_(spill) {}

    AvResult<void> to(std::int64_t target) {
        TimingSpan span(timing_, &ExportTiming::audio);
        while (open_ && position_ < target) {
            auto pkt = next();
            if (!pkt) return std::unexpected(pkt.error());
            if (!*pkt) {
                open_ = false;
                break;
            }
            auto pos = write_sound_packet(out_, stream_, std::move(*pkt), position_);
            if (!pos) return std::unexpected(pos.error());
            position_ = *pos;
        }
        return {};
    }

private:
    // Null after the last packet.
    AvResult<PacketPtr> next() {
        while (!spilled_) {
            if (auto pkt = rx_.recv_for(kStopPoll)) return std::move(*pkt);
            if (rx_.disconnected()) {
                // The sound thread is done with the spill once its channel is closed.
                if (!spill_ || !spill_->used) return PacketPtr{};
                if (auto r = spill_->held->rewind(); !r) return std::unexpected(r.error());
                spilled_ = true;
                break;
            }
            // The sound may be stuck in a read: a stop, or a failure elsewhere, must not wait
            // for it.
            if ((stop_ && stop_->load()) || (halt_ && halt_->load()))
                return std::unexpected(AVERROR_EXIT);
        }
        PacketPtr pkt(av_packet_alloc());
        if (!pkt) return std::unexpected(AVERROR(ENOMEM));
        auto more = spill_->held->next(pkt.get());
        if (!more) return std::unexpected(more.error());
        if (!*more) pkt.reset();
        return pkt;
    }

    AVFormatContext* out_;
    int stream_;
    core::Receiver<PacketPtr>& rx_;
    ExportTiming* timing_;
    const std::atomic<bool>* stop_;
    const std::atomic<bool>* halt_;
    SoundSpill* spill_;
    std::int64_t position_ = 0;
    bool open_ = true;
    bool spilled_ = false;
};

// What the sound thread uses, owned with the writer: a stopped export lets go of a thread stuck
// in a read of one of the mix's files, which then ends on its own.
struct SoundWork {
    SoundEncoder encoder;
    MixPlan mix;
    AvResult<void> result;
    bool ended = false;
    SoundSpill spill;
    ExportTiming* timing = nullptr;
};

// Mixes and encodes the sound up to `total` samples on a thread of its own, sending packets.
core::Result<std::thread> start_sound_work(const std::shared_ptr<SoundWork>& work, double start,
                                           std::int64_t total, core::Sender<PacketPtr> tx) {
    return core::start_thread("export-sound", [work, start, total, tx = std::move(tx)]() mutable {
        try {
            work->result =
                sound_stage(work->encoder, work->mix, start, total, std::move(tx), &work->spill);
            note_moment(work->timing, -1, "sound mixed");
            work->ended = true;
        } catch (...) {
            tx.reset();
            throw;
        }
    });
}

// Encodes and writes frames 0 .. end - 1 as they come, in index order, with the sound up to
// each, then flushes the encoder.
AvResult<void> write_loop(const MuxArgs& a, Opened& o, core::Receiver<DrawnFrame>& drawn,
                          const core::Sender<Permit>& permits, SoundPull& sound, std::int64_t end,
                          const std::atomic<bool>& halt) {
    AVFormatContext* out = o.out.ctx;
    VideoEncoder& video = *o.video;
    FrameOrder order(0);
    while (order.next() < end) {
        std::optional<DrawnFrame> d;
        {
            TimingSpan span(a.timing, &ExportTiming::waiting_for_pictures);
            d = next_drawn(drawn, halt);
        }
        if (!d) break;
        if (d->error != 0) return std::unexpected(d->error);
        order.put(d->index, std::move(d->frame));
        while (auto f = order.take()) {
            if (order.next() == 1) note_moment(a.timing, 0, "first frame in");
            {
                TimingSpan span(a.timing, &ExportTiming::encode);
                if (int rc = avcodec_send_frame(video.context(), f->get()); rc < 0)
                    return std::unexpected(rc);
                if (auto r = write_encoded_packets(out, video.context(), video.stream_index()); !r)
                    return r;
                permits.send(Permit{});
            }
            if (auto r = sound.to(samples_for_frames(order.next(), a.rate_num, a.rate_den)); !r)
                return r;
        }
    }
    if (order.next() < end) return std::unexpected(AVERROR_EXIT);
    note_moment(a.timing, 0, "last frame in");
    if (int rc = avcodec_send_frame(video.context(), nullptr); rc < 0) return std::unexpected(rc);
    auto r = write_encoded_packets(out, video.context(), video.stream_index());
    note_moment(a.timing, 0, "encoded");
    return r;
}

// A later part's packets after those before it, in the order encoded, with the sound.
AvResult<void> write_held_packets(const MuxArgs& a, Opened& o, LaterPart& p, SoundPull& sound) {
    if (auto r = p.held->rewind(); !r) return r;
    PacketPtr pkt(av_packet_alloc());
    if (!pkt) return std::unexpected(AVERROR(ENOMEM));
    const AVRational tb = p.time_base;
    std::int64_t shown = p.first;
    for (;;) {
        auto more = p.held->next(pkt.get());
        if (!more) return std::unexpected(more.error());
        if (!*more) return {};
        if (pkt->pts != AV_NOPTS_VALUE) shown = std::max(shown, pkt->pts + 1);
        if (auto r = write_encoded_packet(o.out.ctx, pkt.get(), tb, o.video_stream); !r) return r;
        if (auto r = sound.to(samples_for_frames(shown, a.rate_num, a.rate_den)); !r) return r;
    }
}

}  // namespace

std::int64_t saturated(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

AvResult<void> mux_stage(const MuxArgs& a, core::Receiver<DrawnFrame> drawn,
                         core::Sender<Permit> permits, core::Sender<AvResult<MuxStart>> started,
                         std::vector<PartChannels> later) {
    lower_thread_priority();
    std::vector<LaterPart> parts = hold_later_parts(a);
    if (parts.size() != later.size()) parts.clear();
    Opened o;
    if (auto r = open_all(a, o, parts.empty() ? 0 : a.encoder_threads); !r) {
        started.send(std::unexpected(r.error()));
        return r;
    }
    if (!parts.empty() && !open_later_encoders(a, o, parts)) parts.clear();
    note_moment(a.timing, -1, "encoders open");
    started.send(MuxStart{o.video->pixel_format(), !parts.empty()});
    started.reset();

    // The later parts' encoders run beside this thread's from the first frame; a failure
    // anywhere gives up every part.
    std::atomic<bool> own_halt{false};
    std::atomic<bool>& halt = a.halt ? *a.halt : own_halt;
    std::vector<std::optional<AvResult<void>>> part_results(parts.size());
    std::vector<std::thread> part_threads;
    if (parts.empty()) later.clear();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        auto t = core::start_thread(
            "export-encoder-" + std::to_string(i + 1),
            [&, i, rx = std::move(later[i].frames), tx = std::move(later[i].permits)]() mutable {
                part_results[i] = encode_later_part(a, parts[i], rx, tx, halt);
            });
        if (!t) {
            halt = true;
            break;
        }
        part_threads.push_back(std::move(*t));
    }
    later.clear();
    // A part's result folded into the export's once its thread has ended: the first failure
    // that isn't only the echo of another part's being given up.
    auto end_part = [&](std::size_t i, AvResult<void> result) -> AvResult<void> {
        part_threads[i].join();
        const AvResult<void> r = part_results[i].value_or(std::unexpected(AVERROR_BUG));
        if (result && !r)
            result = r;
        else if (!result && result.error() == AVERROR_EXIT && !r && r.error() != AVERROR_EXIT)
            result = r;
        return result;
    };
    auto end_parts = [&](AvResult<void> result) -> AvResult<void> {
        for (std::size_t i = 0; i < part_threads.size(); ++i)
            result = end_part(i, std::move(result));
        return result;
    };
    if (part_threads.size() != parts.size()) {
        drawn.reset();
        permits.reset();
        (void)end_parts({});
        return std::unexpected(AVERROR_BUG);
    }

    const std::int64_t total = samples_for_frames(a.frames, a.rate_num, a.rate_den);
    auto [sound_tx, sound_rx] = core::make_channel<PacketPtr>(kSoundPacketRoom);
    const int sound_stream = o.sound->stream;
    auto work = std::make_shared<SoundWork>();
    work->encoder = std::move(*o.sound);
    o.sound.reset();
    work->mix = a.settings->mix;
    work->timing = a.timing;
    if (!parts.empty()) {
        // Without a spill the sound waits for the writer, as an unsplit export's does.
        work->spill.held = HeldPackets::open(a.settings->output.parent_path(), a.opener);
        work->spill.from = samples_for_frames(parts[0].first, a.rate_num, a.rate_den);
    }
    auto sound_thread = start_sound_work(work, a.settings->start, total, std::move(sound_tx));
    AvResult<void> result;
    if (!sound_thread) {
        sound_rx.reset();
        halt = true;
        drawn.reset();
        permits.reset();
        (void)end_parts({});
        return std::unexpected(AVERROR_BUG);
    }
    if (sound_stream < 0 || unsigned(sound_stream) >= o.out.ctx->nb_streams) {
        result = std::unexpected(AVERROR_STREAM_NOT_FOUND);
        halt = true;
    } else {
        SoundPull sound(o.out.ctx, sound_stream, sound_rx, a.timing, a.stop, &work->spill, &halt);
        result = write_loop(a, o, drawn, permits, sound, parts.empty() ? a.frames : parts[0].first,
                            halt);
        // Closed beside the later parts' flushes rather than after them.
        o.video.reset();
        if (!result) {
            // The draw threads and the frame loops then end: nobody takes their frames.
            drawn.reset();
            permits.reset();
            halt = true;
        }
        // Each part is written as soon as it and those before it are done, beside the flushes
        // of the parts after it.
        for (std::size_t i = 0; i < parts.size(); ++i) {
            result = end_part(i, std::move(result));
            if (result) result = write_held_packets(a, o, parts[i], sound);
            if (!result) halt = true;
        }
        if (result) result = sound.to(std::numeric_limits<std::int64_t>::max());
        note_moment(a.timing, -1, "parts and sound written");
    }
    // A sound thread waiting for room, or spilling, then stops; a stopped or failed export
    // doesn't wait for one that is inside a read (it owns what it uses and ends on its own).
    work->spill.abandoned = true;
    sound_rx.reset();
    if (!result)
        sound_thread->detach();
    else
        sound_thread->join();
    if (!result) return result;
    if (!work->ended) return std::unexpected(AVERROR_BUG);
    if (!work->result) return work->result;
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
    const int stream = sound->stream;
    const std::int64_t total = saturated(s.duration * kSoundRate);
    // The mix reads its files on the sound thread, so a Stop is not held by a file that never
    // answers: the thread is let go of and ends once its read returns.
    auto [tx, rx] = core::make_channel<PacketPtr>(kSoundPacketRoom);
    auto work = std::make_shared<SoundWork>();
    work->encoder = std::move(*sound);
    work->mix = s.mix;
    auto thread = start_sound_work(work, s.start, total, std::move(tx));
    if (!thread) return std::unexpected(AVERROR_BUG);
    SoundPull pull(out.ctx, stream, rx, nullptr, &stop);
    AvResult<void> result;
    for (std::int64_t at = 0; result && at < total;) {
        at = std::min(total, at + kSoundRate);
        result = pull.to(at);
        if (result && stop.load()) result = std::unexpected(AVERROR_EXIT);
        if (result) progress.report(double(at) / double(total));
    }
    if (result) result = pull.to(std::numeric_limits<std::int64_t>::max());
    rx.reset();
    if (!result && stop.load())
        thread->detach();
    else
        thread->join();
    if (!result) return result;
    if (!work->ended) return std::unexpected(AVERROR_BUG);
    if (!work->result) return work->result;
    if (int rc = av_write_trailer(out.ctx); rc < 0) return std::unexpected(rc);
    return {};
}

}  // namespace tavelin::media::exporting
