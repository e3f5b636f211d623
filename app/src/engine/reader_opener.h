#pragma once
// Opening a file and decoding to a clip's first picture takes tens of milliseconds: done on
// the engine's thread for a clip about to play, it holds up the pictures of those playing.
// The opener does it on a thread of its own and hands each ready reader to the engine.
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/reader_list.h"
#include "tavelin/core/channel.h"

namespace tavelin::app {

struct OpenRequest {
    std::string path;
    std::uint32_t box = 0;
    double time = 0.0;
};

struct OpenedReader {
    OpenRequest asked;
    std::optional<media::VideoReader> reader;  // none when the file didn't open
};

class ReaderOpener {
public:
    // Without a thread (it couldn't start), readers are opened where they are asked for.
    ReaderOpener();
    ReaderOpener(const ReaderOpener&) = delete;
    ReaderOpener& operator=(const ReaderOpener&) = delete;
    // Closes the requests and waits for the file being opened.
    ~ReaderOpener();

    // Asks for a reader of the path positioned at the time, unless one is already on its way.
    void ask(OpenRequest request);
    // Puts the readers that are ready into the list; true when any came.
    bool take_ready(ReaderList& readers);
    // Waits for every reader asked for, for tests.
    void wait_all(ReaderList& readers);
    bool running() const { return thread_.joinable(); }

private:
    void keep(ReaderList& readers, OpenedReader opened);

    core::Sender<OpenRequest> requests_;
    core::Receiver<OpenedReader> ready_;
    std::vector<OpenRequest> asked_;
    std::thread thread_;
};

}  // namespace tavelin::app
