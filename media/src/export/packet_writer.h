#pragma once
// Encoded packets into an output file, their times moved from the encoder's time base to the
// stream's: the export's writer and the recorders share it.
#include "tavelin/media/av_result.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVPacket;

namespace tavelin::media::exporting {

// Moves every packet the encoder has ready into the output stream.
AvResult<void> write_encoded_packets(AVFormatContext* out, AVCodecContext* enc, int stream);

}  // namespace tavelin::media::exporting
