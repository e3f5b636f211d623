#include "tavelin/media/encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

#include "ffmpeg_input.h"
#include "quiet_ffmpeg_log.h"
#include "tavelin/media/probe.h"

namespace tavelin::media {

namespace {

std::mutex g_last_mu;
std::optional<std::string> g_last_name;
std::atomic<bool> g_last_hardware{false};

std::uint64_t clamp_rate(double b) {
    return static_cast<std::uint64_t>(std::clamp(b, 2'000'000.0, 60'000'000.0));
}

struct Attempt {
    bool hw_encoding = false;
};

std::vector<Attempt> attempts_for(const std::string& name, bool forced) {
    const bool mf = name.size() > 3 && name.ends_with("_mf");
    if (!mf) return {Attempt{}};
    if (forced) return {Attempt{true}};
    // No hardware Media Foundation encoder passes a probe here yet, so it gets the plain try.
    return {Attempt{}};
}

// The processor encoders take the decoders' own planar layout, so an untouched decoded frame
// reaches them without a copy; the graphics cards' take NV12.
AVPixelFormat pick_pixel_format(const AVCodec* codec, VideoCodec which, const std::string& name) {
    const std::vector<AVPixelFormat> preferred =
        which == VideoCodec::ProRes ? std::vector{AV_PIX_FMT_YUV422P10LE}
        : is_software_encoder(name) ? std::vector{AV_PIX_FMT_YUV420P, AV_PIX_FMT_NV12}
                                    : std::vector{AV_PIX_FMT_NV12, AV_PIX_FMT_YUV420P};
    if (!codec->pix_fmts) return preferred.front();
    for (AVPixelFormat want : preferred)
        for (const AVPixelFormat* p = codec->pix_fmts; *p != AV_PIX_FMT_NONE; ++p)
            if (*p == want) return want;
    return AV_PIX_FMT_YUV420P;
}

}  // namespace

const std::vector<std::string>& encoder_candidates(VideoCodec codec) {
    // The VA-API encoders are left out: they need a device and frames context the export
    // never makes, so they could only ever fail to open.
    static const std::vector<std::string> h264 = {
        "h264_videotoolbox", "h264_mf",     "h264_nvenc", "h264_qsv",
        "h264_amf",          "libopenh264", "libx264"};
    static const std::vector<std::string> hevc = {"hevc_videotoolbox", "hevc_mf",  "hevc_nvenc",
                                                  "hevc_qsv",          "hevc_amf", "libx265"};
    static const std::vector<std::string> prores = {"prores_ks"};
    switch (codec) {
        case VideoCodec::H264:
            return h264;
        case VideoCodec::Hevc:
            return hevc;
        case VideoCodec::ProRes:
            return prores;
    }
    return prores;
}

bool is_software_encoder(const std::string& name) {
    return name == "libx264" || name == "libx265" || name == "libopenh264" || name == "prores_ks";
}

VideoEncoder::VideoEncoder(VideoEncoder&& o) noexcept
    : ctx_(std::exchange(o.ctx_, nullptr)),
      stream_(o.stream_),
      name_(std::move(o.name_)),
      hardware_(o.hardware_) {}

VideoEncoder& VideoEncoder::operator=(VideoEncoder&& o) noexcept {
    if (this != &o) {
        avcodec_free_context(&ctx_);
        ctx_ = std::exchange(o.ctx_, nullptr);
        stream_ = o.stream_;
        name_ = std::move(o.name_);
        hardware_ = o.hardware_;
    }
    return *this;
}

VideoEncoder::~VideoEncoder() {
    avcodec_free_context(&ctx_);
}

int VideoEncoder::pixel_format() const {
    return ctx_ ? ctx_->pix_fmt : AV_PIX_FMT_NONE;
}

bool gpu_encoders_allowed() {
    const char* v = std::getenv("BREVEL_GPU");
    if (!v) return true;
    return std::strcmp(v, "0") != 0 && std::strcmp(v, "no") != 0 && std::strcmp(v, "off") != 0;
}

std::optional<std::string> last_encoder_label() {
    std::lock_guard lock(g_last_mu);
    return g_last_name;
}

bool hardware_encoder_in_use() {
    return g_last_hardware.load();
}

std::uint64_t video_bit_rate(std::uint32_t width, std::uint32_t height, std::uint32_t rate_num,
                             std::uint32_t rate_den, VideoCodec codec) {
    const std::uint32_t den = rate_den == 0 ? 1 : rate_den;
    const std::uint32_t whole = (rate_num + den - 1) / den;
    const auto pixels = static_cast<std::uint32_t>(width * height);
    const std::uint64_t b =
        clamp_rate(double(whole) * double(pixels) * 12'000'000.0 / 62'208'000.0);
    return codec == VideoCodec::Hevc ? b * 6 / 10 : b;
}

std::uint64_t default_video_bit_rate(std::uint32_t width, std::uint32_t height,
                                     std::uint32_t frame_rate) {
    const auto pixels = static_cast<std::uint32_t>(width * height);
    return clamp_rate(double(frame_rate) * double(pixels) * 12'000'000.0 / 62'208'000.0);
}

std::filesystem::path partial_output_path(const std::filesystem::path& path) {
    const auto ext = path.extension();
    auto name = path.stem().string() + ".part" + ext.string();
    return path.parent_path() / name;
}

std::uint32_t split_lookahead_threads(std::uint32_t threads, std::uint32_t height) {
    return std::clamp<std::uint32_t>(threads / 3, 1, std::max<std::uint32_t>(1, height / 128));
}

AvResult<VideoEncoder> open_video_encoder(AVFormatContext* output, std::uint32_t width,
                                          std::uint32_t height, std::uint32_t rate_num,
                                          std::uint32_t rate_den, const VideoEncoderChoice& choice,
                                          std::uint32_t keyframe_interval) {
    const std::uint32_t den = rate_den == 0 ? 1 : rate_den;
    const std::uint32_t gop = keyframe_interval == 0 ? 1 : keyframe_interval;
    const bool forced = choice.encoder.has_value();
    const std::uint64_t bit_rate = choice.bit_rate
                                       ? *choice.bit_rate
                                       : video_bit_rate(width, height, rate_num, den, choice.codec);
    int last_error = AVERROR_ENCODER_NOT_FOUND;
    // Hardware encoders this computer lacks explain themselves at length; the probe's own line
    // says what the user needs.
    const detail::QuietFfmpegLog quiet;
    for (const std::string& name : encoder_candidates(choice.codec)) {
        if (forced && name != *choice.encoder) continue;
        const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
        if (!codec) continue;
        // Hardware H.264 encoders are listed whether or not this computer can run them.
        if (!forced && choice.codec == VideoCodec::H264 && !is_software_encoder(name) &&
            !name.ends_with("_mf") &&
            (choice.quiet || !gpu_encoders_allowed() || !probe_encoder(name)))
            continue;
        for (const Attempt& attempt : attempts_for(name, forced)) {
            AVCodecContext* ctx = avcodec_alloc_context3(codec);
            if (!ctx) return std::unexpected(AVERROR(ENOMEM));
            ctx->width = static_cast<int>(width);
            ctx->height = static_cast<int>(height);
            ctx->pix_fmt = pick_pixel_format(codec, choice.codec, name);
            ctx->time_base = AVRational{static_cast<int>(den), static_cast<int>(rate_num)};
            ctx->framerate = AVRational{static_cast<int>(rate_num), static_cast<int>(den)};
            ctx->bit_rate = static_cast<std::int64_t>(
                std::min<std::uint64_t>(bit_rate, std::numeric_limits<std::int64_t>::max()));
            ctx->gop_size = static_cast<int>(std::min<std::uint32_t>(gop, INT32_MAX));
            ctx->color_primaries = AVCOL_PRI_BT709;
            ctx->color_trc = AVCOL_TRC_BT709;
            ctx->colorspace = AVCOL_SPC_BT709;
            ctx->color_range = AVCOL_RANGE_MPEG;
            if (output->oformat->flags & AVFMT_GLOBALHEADER)
                ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            AVDictionary* opts = nullptr;
            const bool light = choice.light_decoding;
            if (name == "libx264") {
                av_dict_set(&opts, "preset", light ? "veryfast" : "fast", 0);
                if (choice.threads > 0) {
                    ctx->thread_count = int(std::min<std::uint32_t>(choice.threads, 64));
                    const std::string lookahead =
                        "lookahead-threads=" +
                        std::to_string(split_lookahead_threads(choice.threads, height));
                    av_dict_set(&opts, "x264-params", lookahead.c_str(), 0);
                }
            }
            // x265 prints its settings and a summary on every open and close; errors only.
            if (name == "libx265") av_dict_set(&opts, "x265-params", "log-level=error", 0);
            if (light) {
                ctx->max_b_frames = 0;
                ctx->slices = 4;
                if (name == "libx264") av_dict_set(&opts, "tune", "fastdecode", 0);
            }
            if (attempt.hw_encoding) av_dict_set(&opts, "hw_encoding", "1", 0);
            if (name.ends_with("_mf")) av_dict_set(&opts, "rate_control", "cbr", 0);
            if (choice.codec == VideoCodec::ProRes) {
                av_dict_set(&opts, "profile", "2", 0);
                av_dict_set(&opts, "vendor", "apl0", 0);
            }
            const int rc = avcodec_open2(ctx, codec, &opts);
            av_dict_free(&opts);
            if (rc < 0) {
                avcodec_free_context(&ctx);
                last_error = rc;
                continue;
            }
            VideoEncoder enc;
            enc.ctx_ = ctx;
            enc.name_ = name;
            enc.hardware_ =
                name.ends_with("_mf") ? attempt.hw_encoding : !is_software_encoder(name);
            AVStream* stream = avformat_new_stream(output, nullptr);
            if (!stream) return std::unexpected(AVERROR_UNKNOWN);
            avcodec_parameters_from_context(stream->codecpar, ctx);
            stream->time_base = ctx->time_base;
            if (choice.codec == VideoCodec::Hevc) stream->codecpar->codec_tag = 0x31637668;
            enc.stream_ = stream->index;
            if (!forced && !choice.quiet) {
                {
                    std::lock_guard lock(g_last_mu);
                    g_last_name = name;
                }
                g_last_hardware = enc.hardware_;
                std::fprintf(stderr, "export encoder: %s (%s)\n", name.c_str(),
                             enc.hardware_ ? "graphics card" : "processor");
            }
            return enc;
        }
    }
    return std::unexpected(last_error);
}

AvResult<std::vector<std::pair<double, std::int32_t>>> video_packet_sizes(
    const std::filesystem::path& path) {
    ffmpeg_init();
    auto input = detail::open_input(path.string());
    if (!input) return std::unexpected(input.error());
    AVFormatContext* fmt = input->get();
    const int best = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (best < 0) return std::unexpected(AVERROR_STREAM_NOT_FOUND);
    const AVRational tb = fmt->streams[best]->time_base;
    std::vector<std::pair<double, std::int32_t>> out;
    AVPacket* pkt = av_packet_alloc();
    if (!pkt) return std::unexpected(AVERROR(ENOMEM));
    while (av_read_frame(fmt, pkt) >= 0) {
        if (pkt->stream_index == best) {
            const std::int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
            if (ts != AV_NOPTS_VALUE) out.emplace_back(double(ts) * av_q2d(tb), pkt->size);
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    if (!out.empty()) {
        double lo = out.front().first;
        for (auto& [t, s] : out) lo = std::min(lo, t);
        for (auto& [t, s] : out) t -= lo;
    }
    return out;
}

}  // namespace tavelin::media
