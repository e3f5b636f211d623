#pragma once
// While one of these lives, FFmpeg writes nothing to the terminal: trying encoders that this
// computer can't run makes FFmpeg explain each failure, and only the program's own line about
// the encoder is for the user.
namespace tavelin::media::detail {

class QuietFfmpegLog {
public:
    QuietFfmpegLog();
    ~QuietFfmpegLog();
    QuietFfmpegLog(const QuietFfmpegLog&) = delete;
    QuietFfmpegLog& operator=(const QuietFfmpegLog&) = delete;
};

}  // namespace tavelin::media::detail
