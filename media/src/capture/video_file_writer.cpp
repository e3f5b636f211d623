/*
 * Writes decoded pictures to a video file through FFmpeg. open prepares the container, encoder,
 * header and one reusable frame; encode converts each picture into that frame, sends it and writes
 * the packets that are ready; finish flushes the encoder and writes the trailer. The writer owns
 * its FFmpeg objects and can be moved but not copied, so an early return from open releases
 * whatever was already made.
 */
#include "capture/video_file_writer.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "export/packet_writer.h"

namespace tavelin::media::capture {

namespace {

bool is_rgb(AVPixelFormat format) {
    // An unknown format has no descriptor and counts as not RGB.
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    return d && (d->flags & AV_PIX_FMT_FLAG_RGB);
}

}  // namespace

std::string ffmpeg_text(int code) {
    return av_error_text(code);
}

std::expected<VideoFileWriter, std::string> VideoFileWriter::open(const std::filesystem::path& path,
                                                                  std::uint32_t width,
                                                                  std::uint32_t height) {
    VideoFileWriter w;
    const std::string name = path.string();
    // The container type is picked from the file name's extension.
    if (int rc = avformat_alloc_output_context2(&w.out_, nullptr, nullptr, name.c_str()); rc < 0)
        return std::unexpected(ffmpeg_text(rc));
    if (int rc = avio_open(&w.out_->pb, name.c_str(), AVIO_FLAG_WRITE); rc < 0)
        return std::unexpected(ffmpeg_text(rc));
    auto encoder = open_video_encoder(w.out_, width, height, 30, 1, VideoEncoderChoice{}, 60);
    if (!encoder) return std::unexpected("No video encoder: " + ffmpeg_text(encoder.error()));
    w.encoder_ = std::move(*encoder);
    AVDictionary* opts = nullptr;
    // With faststart the index is moved to the front when the trailer is written.
    av_dict_set(&opts, "movflags", "+faststart", 0);
    const int rc = avformat_write_header(w.out_, &opts);
    // The muxer leaves the options it did not use in the dictionary, so it is freed on success and
    // failure alike.
    av_dict_free(&opts);
    if (rc < 0) return std::unexpected(ffmpeg_text(rc));
    w.frame_.reset(av_frame_alloc());
    if (!w.frame_) return std::unexpected(ffmpeg_text(AVERROR(ENOMEM)));
    w.frame_->format = w.encoder_.pixel_format();
    w.frame_->width = static_cast<int>(width);
    w.frame_->height = static_cast<int>(height);
    // Format and size must be set before this call, since they decide how much is allocated.
    if (int brc = av_frame_get_buffer(w.frame_.get(), 32); brc < 0)
        return std::unexpected(ffmpeg_text(brc));
    return w;
}

// The source is left with null pointers, so its destructor closes nothing; open relies on this
// when it returns the writer.
VideoFileWriter::VideoFileWriter(VideoFileWriter&& o) noexcept
    : out_(std::exchange(o.out_, nullptr)),
      encoder_(std::move(o.encoder_)),
      frame_(std::move(o.frame_)),
      scaler_(std::exchange(o.scaler_, nullptr)),
      finished_(o.finished_) {}

VideoFileWriter::~VideoFileWriter() {
    // A writer dropped on an error path still closes its file.
    encoder_ = VideoEncoder{};
    // Only finish writes a trailer; here things are just released, the encoder ahead of the format
    // context it was opened with.
    sws_freeContext(scaler_);
    if (out_) {
        if (!(out_->oformat->flags & AVFMT_NOFILE)) avio_closep(&out_->pb);
        avformat_free_context(out_);
    }
}

std::optional<std::string> VideoFileWriter::encode(const AVFrame* picture, std::int64_t pts) {
    const auto src = static_cast<AVPixelFormat>(picture->format);
    const auto dst = static_cast<AVPixelFormat>(frame_->format);
    // One thread and the bilinear filter: a recorder beside the editor stays light.
    scaler_ = sws_getCachedContext(scaler_, picture->width, picture->height, src, frame_->width,
                                   frame_->height, dst, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_) return ffmpeg_text(AVERROR(EINVAL));
    // The encoder tags its pictures BT.709, limited range.
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    // YUV pictures are read by height: 1280x720 as BT.709, 640x480 as BT.601. RGB is taken as full
    // range, YUV as limited.
    const int* source =
        is_rgb(src) || picture->height >= 720 ? bt709 : sws_getCoefficients(SWS_CS_ITU601);
    sws_setColorspaceDetails(scaler_, source, is_rgb(src) ? 1 : 0, bt709, 0, 0, 1 << 16, 1 << 16);
    // The encoder may still hold the buffer of the previous picture; this gives the frame a fresh
    // one instead of overwriting it.
    if (int rc = av_frame_make_writable(frame_.get()); rc < 0) return ffmpeg_text(rc);
    if (int rc = sws_scale_frame(scaler_, frame_.get(), picture); rc < 0) return ffmpeg_text(rc);
    frame_->pts = pts;
    AVCodecContext* enc = encoder_.context();
    if (int rc = avcodec_send_frame(enc, frame_.get()); rc < 0) return ffmpeg_text(rc);
    // Draining after every send keeps the encoder ready to accept the next picture.
    if (auto r = exporting::write_encoded_packets(out_, enc, encoder_.stream_index()); !r)
        return ffmpeg_text(r.error());
    return std::nullopt;
}

std::optional<std::string> VideoFileWriter::finish() {
    if (finished_) return std::nullopt;
    // Set before the work, so a failed finish is not repeated: the encoder can be flushed and the
    // trailer written only once.
    finished_ = true;
    std::optional<std::string> error;
    AVCodecContext* enc = encoder_.context();
    // A null frame tells the encoder to give out the pictures it still holds.
    if (int rc = avcodec_send_frame(enc, nullptr); rc < 0) {
        error = ffmpeg_text(rc);
    } else if (auto r = exporting::write_encoded_packets(out_, enc, encoder_.stream_index()); !r) {
        error = ffmpeg_text(r.error());
    }
    // The trailer is tried even after an encoder error, and the earlier error is the one kept.
    if (int rc = av_write_trailer(out_); rc < 0 && !error) error = ffmpeg_text(rc);
    return error;
}

}  // namespace tavelin::media::capture
