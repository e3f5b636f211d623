#pragma once
// The worker threads behind the media bin, the timeline and smooth preview: thumbnails,
// filmstrips, waveforms and the two preview-copy workers. They answer on channels that the
// view's reply loops read.
#include <memory>
#include <string>
#include <vector>

#include "engine/joined_threads.h"
#include "tavelin/core/channel.h"
#include "tavelin/media/preview_copy.h"
#include "ui/image.h"

namespace tavelin::app {

struct TileRequest {
    std::string key;
    std::string path;
    // The picture's time for a thumbnail, the video's duration for a filmstrip.
    double time = 0.0;
};

struct TileReply {
    std::string key;
    std::shared_ptr<const ui::Picture> image;
};

struct WaveformRequest {
    std::string key;
    std::string path;
};

struct WaveformReply {
    std::string key;
    std::shared_ptr<const std::vector<float>> peaks;  // 20 a second, 0..1
};

// The threads come first so that they are joined after the channels have closed.
struct TileThreads {
    JoinedThreads threads;
    core::Sender<TileRequest> thumbnails;
    core::Sender<TileRequest> filmstrips;
    core::Receiver<TileReply> replies;
};

struct WaveformThread {
    JoinedThreads threads;
    core::Sender<WaveformRequest> requests;
    core::Receiver<WaveformReply> replies;
};

// Each stops the program when its thread can't start.
TileThreads start_tile_threads();
WaveformThread start_waveform_thread();
// Prunes the folder, then starts "preview-copies-0" and "preview-copies-1".
// The workers go into `threads`.
media::PreviewCopyCache start_preview_copy_threads(
    std::shared_ptr<media::PreviewCopySettings> settings, JoinedThreads& threads);

// The bodies, for tests: each serves its requests until the channel closes.
void thumbnail_thread(core::Receiver<TileRequest> requests, core::Sender<TileReply> replies);
void filmstrip_thread(core::Receiver<TileRequest> requests, core::Sender<TileReply> replies);
void waveform_thread(core::Receiver<WaveformRequest> requests, core::Sender<WaveformReply> replies);

}  // namespace tavelin::app
