#include "tavelin/media/export.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswscale/swscale.h>
}

#include <fcntl.h>
#include <tbb/task_arena.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <thread>

#include "ffmpeg_input.h"
#include "tavelin/core/thread.h"
#include "tavelin/media/audio/mixer.h"
#include "tavelin/media/frame_plan.h"
#include "tavelin/media/probe.h"
#include "tavelin/media/shape.h"
#include "tavelin/media/video_reader.h"

namespace tavelin::media {

namespace {

using detail::FramePtr;
using detail::PacketPtr;

constexpr int kSoundRate = 48000;

std::int64_t saturated(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

struct FrameJob {
    std::vector<LayerFrame> layers;
    std::int64_t index = 0;
    double time = 0.0;
};

struct DrawnFrame {
    std::int64_t index = 0;
    FramePtr frame;
    int error = 0;
};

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
    std::int64_t samples = 0;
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
    avcodec_parameters_from_context(st->codecpar, c);
    st->time_base = AVRational{1, kSoundRate};
    enc.stream = st->index;
    enc.frame_size = c->frame_size > 1024 ? c->frame_size : 1024;
    return enc;
}

// Sends every packet the encoder has ready to the output.
AvResult<void> write_encoded_packets(AVFormatContext* out, AVCodecContext* enc, int stream) {
    if (stream < 0 || static_cast<unsigned>(stream) >= out->nb_streams)
        return std::unexpected(AVERROR_STREAM_NOT_FOUND);
    PacketPtr pkt(av_packet_alloc());
    if (!pkt) return std::unexpected(AVERROR(ENOMEM));
    const AVRational tb = enc->time_base;
    const bool video_clock = tb.den <= 240000 && av_cmp_q(tb, AVRational{1, 240}) >= 0;
    while (avcodec_receive_packet(enc, pkt.get()) >= 0) {
        pkt->stream_index = stream;
        if (video_clock && pkt->duration == 0) pkt->duration = 1;
        av_packet_rescale_ts(pkt.get(), tb, out->streams[stream]->time_base);
        if (pkt->size == 0 && pkt->side_data_elems == 0)
            return std::unexpected(AVERROR_INVALIDDATA);
        if (int rc = av_interleaved_write_frame(out, pkt.get()); rc < 0) return std::unexpected(rc);
    }
    return {};
}

// Mixes and encodes one block of sound.
AvResult<void> encode_audio_block(SoundEncoder& s, Mixer& mixer, std::vector<float>& scratch) {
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

AvResult<void> flush_sound(AVFormatContext* out, SoundEncoder& s) {
    if (int rc = avcodec_send_frame(s.ctx.get(), nullptr); rc < 0) return std::unexpected(rc);
    return write_encoded_packets(out, s.ctx.get(), s.stream);
}

void report(const ProgressSender& progress, double value) {
    progress.send(value);
}

// The finished file reaches the disk before it takes the target's name, and the rename too.
AvResult<void> move_into_place(const std::filesystem::path& part,
                               const std::filesystem::path& target) {
    if (int fd = ::open(part.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    if (::rename(part.c_str(), target.c_str()) != 0) {
        const int err = errno;
        std::fprintf(stderr, "export: could not move %s to %s: %s\n", part.c_str(), target.c_str(),
                     std::strerror(err));
        return std::unexpected(AVERROR(err));
    }
    const auto dir =
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    if (int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return {};
}

AvResult<void> sound_only_export(const ExportJob& job, const std::filesystem::path& part) {
    const ExportSettings& s = job.settings;
    Output out;
    if (auto r = open_output(out, part); !r) return r;
    auto sound = add_sound_stream(out.ctx);
    if (!sound) return std::unexpected(sound.error());
    if (int rc = avformat_write_header(out.ctx, nullptr); rc < 0) return std::unexpected(rc);
    Mixer mixer(s.mix, kSoundRate, std::max(0.0, s.start));
    std::vector<float> scratch(std::size_t(sound->frame_size) * 2, 0.0f);
    const std::int64_t total = saturated(s.duration * kSoundRate);
    while (sound->samples < total) {
        if (job.stop->load()) return std::unexpected(AVERROR_EXIT);
        if (auto r = encode_audio_block(*sound, mixer, scratch); !r) return r;
        if (auto r = write_encoded_packets(out.ctx, sound->ctx.get(), sound->stream); !r) return r;
        report(job.progress, std::min(double(sound->samples) / double(total), 1.0));
    }
    if (auto r = flush_sound(out.ctx, *sound); !r) return r;
    if (int rc = av_write_trailer(out.ctx); rc < 0) return std::unexpected(rc);
    return {};
}

// One decoder per distinct source; a clip and its copy with the same timing share one.
struct LayerSource {
    std::optional<VideoReader> reader;
    std::shared_ptr<const BgraFrame> still;
    std::uint32_t divisor = 1;
};

class FrameLoop {
public:
    FrameLoop(const ExportSettings& s) : s_(s), owner_(s.layers.size()) {
        for (std::size_t i = 0; i < s.layers.size(); ++i) {
            owner_[i] = i;
            for (std::size_t j = 0; j < i; ++j)
                if (owner_[j] == j && same_source_timing(s.layers[j], s.layers[i])) {
                    owner_[i] = j;
                    break;
                }
        }
        sources_.resize(s.layers.size());
    }

    AvResult<FrameJob> frame(std::int64_t n, double t) {
        FrameJob job;
        job.index = n;
        job.time = t;
        for (std::size_t i = 0; i < s_.layers.size(); ++i) {
            const RenderLayer& layer = s_.layers[i];
            if (!layer.active_at(t)) continue;
            auto src = source(owner_[i]);
            if (!src) return std::unexpected(src.error());
            LayerSource& ls = **src;
            LayerFrame item;
            item.layer = i;
            item.divisor = ls.divisor;
            item.source_alpha = layer.still;
            BgraFrame pic;
            if (!ls.still) {
                auto got = ls.reader->frame_at(source_time_for_export(layer, t));
                if (!got) return std::unexpected(got.error());
                pic = std::move(*got);
            }
            const BgraFrame& shown = ls.still ? *ls.still : pic;
            const std::uint32_t d = ls.divisor;
            auto plan = export_frame_plan(layer, shown.width * d, shown.height * d, s_.width,
                                          s_.height, t, false);
            if (!plan) continue;
            // The reader hands over the whole picture; the plan's rectangle is in full-size
            // pixels and only that part is drawn.
            const CropRect rect{plan->src_x / d, plan->src_y / d, std::max(plan->src_w / d, 1u),
                                std::max(plan->src_h / d, 1u)};
            const bool whole = rect == CropRect{0, 0, shown.width, shown.height};
            if (whole && ls.still)
                item.picture = ls.still;
            else if (whole)
                item.picture = std::move(pic);
            else
                item.picture = crop_to_rect(shown, rect);
            item.plan = *plan;
            job.layers.push_back(std::move(item));
        }
        return job;
    }

private:
    AvResult<LayerSource*> source(std::size_t i) {
        LayerSource& ls = sources_[i];
        if (ls.reader || ls.still) return &ls;
        const RenderLayer& layer = s_.layers[i];
        auto [bw, bh] = layer_decode_size(s_.width, s_.height, layer);
        ls.divisor = std::max<std::uint32_t>(1, decode_divisor(layer, s_.width));
        auto reader = VideoReader::open(layer.path, std::max<std::uint32_t>(2, bw / ls.divisor),
                                        std::max<std::uint32_t>(2, bh / ls.divisor));
        if (!reader) return std::unexpected(reader.error());
        reader->allow_upscale(true);
        if (layer.still || reader->is_still()) {
            auto pic = reader->frame_at(0.0);
            if (!pic) return std::unexpected(pic.error());
            ls.still = std::make_shared<const BgraFrame>(std::move(*pic));
        } else {
            ls.reader.emplace(std::move(*reader));
        }
        return &ls;
    }

    const ExportSettings& s_;
    std::vector<std::size_t> owner_;
    std::vector<LayerSource> sources_;
};

struct SwsFree {
    void operator()(SwsContext* c) const { sws_freeContext(c); }
};

// Composes and converts frames until the loop closes the jobs.
void draw_stage(const ExportSettings& s, AVPixelFormat fmt, core::Receiver<FrameJob> jobs,
                core::Sender<DrawnFrame> drawn, tbb::task_arena& arena) {
    lower_thread_priority();
    std::unique_ptr<SwsContext, SwsFree> sws(
        sws_getContext(int(s.width), int(s.height), AV_PIX_FMT_BGRA, int(s.width), int(s.height),
                       fmt, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (sws) {
        // This swscale ignores the frames' colour tags: BT.709 and limited range are set here.
        const int* coeffs = sws_getCoefficients(SWS_CS_ITU709);
        sws_setColorspaceDetails(sws.get(), coeffs, 1, coeffs, 0, 0, 1 << 16, 1 << 16);
    }
    SpareCanvases spares;
    ScalerCache scalers;
    while (auto job = jobs.recv()) {
        DrawnFrame out;
        out.index = job->index;
        try {
            if (!sws) throw std::bad_alloc();
            BgraFrame pic;
            arena.execute([&] {
                pic = compose_layers(s.layers, job->layers, job->time, s.width, s.height, s.draw,
                                     spares, scalers);
            });
            FramePtr dst(av_frame_alloc());
            if (!dst) throw std::bad_alloc();
            dst->format = fmt;
            dst->width = int(s.width);
            dst->height = int(s.height);
            dst->color_range = AVCOL_RANGE_MPEG;
            dst->color_primaries = AVCOL_PRI_BT709;
            dst->color_trc = AVCOL_TRC_BT709;
            dst->colorspace = AVCOL_SPC_BT709;
            if (int rc = av_frame_get_buffer(dst.get(), 32); rc < 0) {
                out.error = rc;
            } else {
                const std::uint8_t* src[1] = {pic.data.data()};
                const int stride[1] = {int(s.width) * 4};
                const int rc2 =
                    sws_scale(sws.get(), src, stride, 0, int(s.height), dst->data, dst->linesize);
                if (rc2 < 0) out.error = rc2;
                dst->pts = job->index;
                out.frame = std::move(dst);
            }
            if (spares.size() < 2) spares.push_back(std::move(pic.data));
        } catch (const std::bad_alloc&) {
            out.error = AVERROR(ENOMEM);
            out.frame.reset();
        } catch (...) {
            // A fault while drawing fails this frame, so the export ends instead of waiting.
            out.error = AVERROR_BUG;
            out.frame.reset();
        }
        if (!drawn.send(std::move(out))) return;
    }
}

AvResult<void> video_export(const ExportJob& job, const std::filesystem::path& part) {
    const ExportSettings& s = job.settings;
    const std::uint32_t den = std::max<std::uint32_t>(1, s.rate_den);
    const std::uint32_t num = std::max<std::uint32_t>(1, s.rate_num);
    Output out;
    if (auto r = open_output(out, part); !r) return r;
    const std::uint32_t gop = 2 * ((num + den - 1) / den);
    auto video = open_video_encoder(out.ctx, s.width, s.height, num, den, s.video, gop);
    if (!video) return std::unexpected(video.error());
    auto sound = add_sound_stream(out.ctx);
    if (!sound) return std::unexpected(sound.error());
    {
        AVDictionary* opts = nullptr;
        av_dict_set(&opts, "movflags", "+faststart", 0);
        const int rc = avformat_write_header(out.ctx, &opts);
        av_dict_free(&opts);
        if (rc < 0) return std::unexpected(rc);
    }
    const std::int64_t frames = export_frame_count(s.duration, num, den);
    const double per_frame = double(den) / double(num);
    const std::int64_t total_samples = saturated(double(frames) * per_frame * kSoundRate);
    const auto fmt = static_cast<AVPixelFormat>(video->pixel_format());

    const std::uint32_t draw_count =
        export_draw_threads(std::max(1u, std::thread::hardware_concurrency()));
    tbb::task_arena arena(int(draw_count) + 1);
    // Permits bound the frames between the frame loop and the file to 2 x W.
    auto [permit_tx, permit_rx] = core::make_channel<char>(2 * draw_count);
    for (std::uint32_t i = 0; i < 2 * draw_count; ++i) permit_tx.send(0);
    std::atomic<bool> ended{false};

    auto [drawn_tx, drawn_rx] = core::make_channel<DrawnFrame>();
    auto [jobs_tx, jobs_rx] = core::make_channel<FrameJob>();
    std::vector<std::thread> threads;
    std::optional<std::thread> loop;
    auto join_all = [&] {
        ended = true;
        if (loop && loop->joinable()) loop->join();
        jobs_tx.reset();
        for (auto& th : threads)
            if (th.joinable()) th.join();
    };
    for (std::uint32_t i = 0; i < draw_count; ++i) {
        auto started =
            core::start_thread("export-draw-" + std::to_string(i),
                               [&s, fmt, rx = jobs_rx, drawn = drawn_tx, &arena]() mutable {
                                   draw_stage(s, fmt, std::move(rx), std::move(drawn), arena);
                               });
        if (!started) {
            join_all();
            return std::unexpected(AVERROR_BUG);
        }
        threads.push_back(std::move(*started));
    }
    drawn_tx.reset();
    jobs_rx.reset();

    std::optional<int> loop_error;
    auto started_loop = core::start_thread(
        "export-frames", [&, tx = std::make_shared<core::Sender<FrameJob>>(std::move(jobs_tx))] {
            lower_thread_priority();
            try {
                FrameLoop frame_loop(s);
                const double start = std::max(0.0, s.start);
                for (std::int64_t n = 0; n < frames; ++n) {
                    bool permitted = false;
                    while (!permitted && !ended && !job.stop->load())
                        permitted = permit_rx.recv_for(std::chrono::milliseconds(100)).has_value();
                    if (!permitted) break;
                    auto fj = frame_loop.frame(n, double(n) * per_frame + start);
                    if (!fj) {
                        loop_error = fj.error();
                        break;
                    }
                    tx->send(std::move(*fj));
                }
            } catch (...) {
                loop_error = AVERROR_BUG;
            }
            tx->reset();
        });
    if (!started_loop) {
        join_all();
        return std::unexpected(AVERROR_BUG);
    }
    loop.emplace(std::move(*started_loop));

    Mixer mixer(s.mix, kSoundRate, std::max(0.0, s.start));
    std::vector<float> scratch(std::size_t(sound->frame_size) * 2, 0.0f);
    std::map<std::int64_t, FramePtr> waiting;
    std::int64_t next = 0;
    AvResult<void> result;
    report(job.progress, 0.0);
    while (result && next < frames) {
        auto d = drawn_rx.recv();
        if (!d) break;
        if (d->error != 0) {
            result = std::unexpected(d->error);
            break;
        }
        waiting[d->index] = std::move(d->frame);
        while (result && !waiting.empty() && waiting.begin()->first == next) {
            FramePtr f = std::move(waiting.begin()->second);
            waiting.erase(waiting.begin());
            if (int rc = avcodec_send_frame(video->context(), f.get()); rc < 0) {
                result = std::unexpected(rc);
                break;
            }
            result = write_encoded_packets(out.ctx, video->context(), video->stream_index());
            permit_tx.send(0);
            ++next;
            const std::int64_t target =
                std::min(total_samples, saturated(double(next) * per_frame * kSoundRate));
            while (result && sound->samples < target) {
                result = encode_audio_block(*sound, mixer, scratch);
                if (result)
                    result = write_encoded_packets(out.ctx, sound->ctx.get(), sound->stream);
            }
            report(job.progress, double(next) / double(frames));
        }
    }
    join_all();
    if (!result) return result;
    if (loop_error) return std::unexpected(*loop_error);
    if (next < frames) return std::unexpected(AVERROR_EXIT);
    if (int rc = avcodec_send_frame(video->context(), nullptr); rc < 0) return std::unexpected(rc);
    if (auto r = write_encoded_packets(out.ctx, video->context(), video->stream_index()); !r)
        return r;
    while (sound->samples < total_samples) {
        if (auto r = encode_audio_block(*sound, mixer, scratch); !r) return r;
        if (auto r = write_encoded_packets(out.ctx, sound->ctx.get(), sound->stream); !r) return r;
    }
    if (auto r = flush_sound(out.ctx, *sound); !r) return r;
    if (int rc = av_write_trailer(out.ctx); rc < 0) return std::unexpected(rc);
    return {};
}

}  // namespace

std::int64_t export_frame_count(double duration, std::uint32_t rate_num, std::uint32_t rate_den) {
    const double fps = double(std::max(1u, rate_num)) / double(std::max(1u, rate_den));
    const double f = std::ceil(std::max(0.0, duration) * fps - 1e-9);
    return std::max<std::int64_t>(1, saturated(f));
}

std::uint32_t export_draw_threads(std::uint32_t processors) {
    return processors > 3 ? processors - 2 : 1;
}

AvResult<std::filesystem::path> claim_partial_path(const std::filesystem::path& target) {
    const auto first = partial_output_path(target);
    for (int i = 1; i < 1000; ++i) {
        std::filesystem::path p = first;
        if (i > 1) {
            auto name = target.stem().string() + "-" + std::to_string(i) + ".part" +
                        target.extension().string();
            p = target.parent_path() / name;
        }
        const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return p;
        }
        if (errno != EEXIST) return std::unexpected(AVERROR(errno));
    }
    return std::unexpected(AVERROR(EEXIST));
}

AvResult<void> run_export(const ExportJob& job) {
    ffmpeg_init();
    const auto& target = job.settings.output;
    auto part = claim_partial_path(target);
    if (!part) return std::unexpected(part.error());
    AvResult<void> r =
        job.settings.sound_only ? sound_only_export(job, *part) : video_export(job, *part);
    if (r) r = move_into_place(*part, target);
    if (!r) {
        std::error_code ec;
        std::filesystem::remove(*part, ec);
        return r;
    }
    report(job.progress, 1.0);
    return {};
}

}  // namespace tavelin::media
