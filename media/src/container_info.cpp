/*
 * Opens a media file with libavformat, copies its duration and one kind for each stream into a
 * plain struct, then closes it again.
 */
#include "tavelin/media/container_info.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace tavelin::media {

namespace {

StreamKind kind_of(AVMediaType type) {
    switch (type) {
        case AVMEDIA_TYPE_VIDEO:
            return StreamKind::Video;
        case AVMEDIA_TYPE_AUDIO:
            return StreamKind::Audio;
        case AVMEDIA_TYPE_SUBTITLE:
            return StreamKind::Subtitle;
        case AVMEDIA_TYPE_DATA:
            return StreamKind::Data;
        case AVMEDIA_TYPE_ATTACHMENT:
            return StreamKind::Attachment;
        default:
            return StreamKind::Unknown;
    }
}

}  // namespace

core::Result<ContainerInfo> read_container_info(const std::string& path) {
    AVFormatContext* ctx = nullptr;
    if (avformat_open_input(&ctx, path.c_str(), nullptr, nullptr) < 0) {
        return core::fail("That file couldn't be opened.");
    }
    ContainerInfo info;
    // Failed probing is not an error: the caller still gets a result, with no streams and the
    // default duration.
    if (avformat_find_stream_info(ctx, nullptr) >= 0) {
        // Duration counts AV_TIME_BASE units, a million to the second, so 2500000 becomes 2.5.
        if (ctx->duration != AV_NOPTS_VALUE && ctx->duration > 0) {
            info.duration = static_cast<double>(ctx->duration) / AV_TIME_BASE;
        }
        for (unsigned i = 0; i < ctx->nb_streams; ++i) {
            // Unrecognised kinds are pushed too, which keeps positions equal to stream indexes.
            info.streams.push_back(kind_of(ctx->streams[i]->codecpar->codec_type));
        }
    }
    avformat_close_input(&ctx);
    return info;
}

}  // namespace tavelin::media
