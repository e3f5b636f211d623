/*
 * Encodes an RGBA picture as PNG in memory with libavcodec, then hands the bytes to replace_file
 * along with a temporary path derived from the target's. The deleters free the codec context,
 * frame and packet on every early return, and the target path isn't used until the whole picture
 * is encoded.
 */
#include "tavelin/media/png_file.h"

#include <cstring>
#include <memory>
#include <string>

#include "tavelin/media/atomic_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

namespace tavelin::media {

namespace {

struct CodecFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

}  // namespace

core::Result<void> write_png_rgba(const std::filesystem::path& path, std::uint32_t width,
                                  std::uint32_t height, std::span<const std::uint8_t> rgba) {
    // Widened to size_t before multiplying, so a large picture doesn't wrap at 32 bits. Rows must
    // be tightly packed, four bytes a pixel; bytes past width * height * 4 are ignored.
    if (width == 0 || height == 0 || rgba.size() < std::size_t(width) * height * 4)
        return core::fail("The picture has no pixels to write.");
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PNG);
    if (!codec) return core::fail("This build can't write PNG pictures.");
    std::unique_ptr<AVCodecContext, CodecFree> ctx(avcodec_alloc_context3(codec));
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!ctx || !frame || !packet) return core::fail("Out of memory while writing a picture.");
    ctx->width = int(width);
    ctx->height = int(height);
    ctx->pix_fmt = AV_PIX_FMT_RGBA;
    ctx->time_base = AVRational{1, 25};
    if (avcodec_open2(ctx.get(), codec, nullptr) < 0)
        return core::fail("The PNG writer couldn't start.");
    frame->format = AV_PIX_FMT_RGBA;
    frame->width = int(width);
    frame->height = int(height);
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return core::fail("Out of memory while writing a picture.");
    // The frame's rows may be padded: a row of 5 pixels holds 20 bytes while linesize can be
    // larger, so each row is copied to its own offset.
    const std::size_t row = std::size_t(width) * 4;
    for (std::uint32_t y = 0; y < height; ++y)
        std::memcpy(frame->data[0] + std::size_t(y) * std::size_t(frame->linesize[0]),
                    rgba.data() + y * row, row);
    // The null frame ends the input, so the encoder gives out whatever it still holds.
    if (avcodec_send_frame(ctx.get(), frame.get()) < 0 ||
        avcodec_send_frame(ctx.get(), nullptr) < 0)
        return core::fail("The picture couldn't be encoded.");
    std::string bytes;
    while (avcodec_receive_packet(ctx.get(), packet.get()) >= 0) {
        bytes.append(reinterpret_cast<const char*>(packet->data), std::size_t(packet->size));
        av_packet_unref(packet.get());
    }
    if (bytes.empty()) return core::fail("The picture couldn't be encoded.");
    return replace_file(path, unique_temp_path(path, ".png-", ".part"), bytes);
}

}  // namespace tavelin::media
