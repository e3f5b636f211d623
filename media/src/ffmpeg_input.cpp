#include "ffmpeg_input.h"

#include "tavelin/media/probe.h"

extern "C" {
#include <libavutil/display.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace tavelin::media {

std::string av_error_text(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (av_strerror(code, text, sizeof text) < 0) return "Unknown error " + std::to_string(code);
    return text;
}

namespace detail {

namespace {

// Devices such as a camera are picked by their file name alone, before any protocol is asked:
// a project's path must never open one.
bool names_capture_device(const std::string& path) {
    std::uint8_t empty[AVPROBE_PADDING_SIZE] = {};
    AVProbeData probe{};
    probe.filename = path.c_str();
    probe.buf = empty;
    const AVInputFormat* format = av_probe_input_format(&probe, 0);
    return format && format->priv_class && AV_IS_INPUT_DEVICE(format->priv_class->category);
}

}  // namespace

AvResult<InputHandle> open_input(const std::string& path) {
    if (names_capture_device(path)) return std::unexpected(AVERROR(EPERM));
    AVFormatContext* ctx = nullptr;
    // A project names its media by path, so only files on this computer are read: a web
    // address, "concat:" or a playlist's remote entries (nested opens inherit the list) fail.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int err = avformat_open_input(&ctx, path.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (err < 0) return std::unexpected(err);
    err = avformat_find_stream_info(ctx, nullptr);
    if (err < 0) {
        avformat_close_input(&ctx);
        return std::unexpected(err);
    }
    return InputHandle(ctx, [](AVFormatContext* c) { avformat_close_input(&c); });
}

AvResult<CodecHandle> open_video_decoder(const AVStream* stream, int threads, int thread_type) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return std::unexpected(AVERROR_DECODER_NOT_FOUND);
    CodecHandle ctx(avcodec_alloc_context3(codec));
    if (!ctx) return std::unexpected(AVERROR(ENOMEM));
    int err = avcodec_parameters_to_context(ctx.get(), stream->codecpar);
    if (err < 0) return std::unexpected(err);
    if (threads > 0) {
        ctx->thread_count = threads;
        ctx->thread_type = thread_type;
    }
    err = avcodec_open2(ctx.get(), codec, nullptr);
    if (err < 0) return std::unexpected(err);
    if (ctx->codec_type != AVMEDIA_TYPE_VIDEO) return std::unexpected(AVERROR_INVALIDDATA);
    return ctx;
}

std::int32_t stream_rotation_degrees(const AVStream* stream) {
    // FFmpeg 5.1 keeps the display matrix on the stream, not on the codec parameters.
    std::size_t size = 0;
    const std::uint8_t* data = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    return display_matrix_rotation(data, data ? size : 0);
}

}  // namespace detail

}  // namespace tavelin::media
