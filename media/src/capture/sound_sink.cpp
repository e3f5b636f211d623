/*
 * Saves blocks of float samples to a new WAV file on a writer thread, so whoever makes sound never
 * waits for the disk. Blocks come through a channel and, if given, from a sample ring polled by
 * the same thread. Frame count and error text are shared with that thread. It ends when every
 * sender is gone, so producers must drop theirs before close() can return.
 */
#include "tavelin/media/capture/sound_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "tavelin/core/thread.h"
#include "tavelin/media/record/wav_writer.h"

namespace tavelin::media {

namespace {

std::string system_text(int err) {
    return std::generic_category().message(err);
}

// Number 1 is the wanted name itself; 3 makes "take (3).wav" out of "take.wav".
std::filesystem::path numbered(const std::filesystem::path& wanted, int n) {
    if (n <= 1) return wanted;
    std::filesystem::path p = wanted;
    const std::string stem = wanted.stem().string();
    const std::string ext = wanted.extension().string();
    p.replace_filename(stem + " (" + std::to_string(n) + ")" + ext);
    return p;
}

}  // namespace

core::Result<std::pair<std::filesystem::path, int>> create_new_sound_file(
    const std::filesystem::path& wanted) {
    if (wanted.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(wanted.parent_path(), ec);
        if (ec)
            return core::fail("Couldn't make a place for the recording (" + ec.message() + ").");
    }
    for (int n = 1; n < 10000; ++n) {
        const auto path = numbered(wanted, n);
        // O_EXCL makes the check and the creation one step, so an existing file is never
        // overwritten, even if another program makes it at the same moment.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return std::pair{path, fd};
        // Only a taken name is worth another number; a full disk or missing permission would fail
        // for each of them.
        if (errno != EEXIST)
            return core::fail("Couldn't start the recording file (" + system_text(errno) + ").");
    }
    return core::fail("Couldn't start the recording file (" + system_text(EEXIST) + ").");
}

core::Result<std::unique_ptr<SoundSink>> SoundSink::open(const std::filesystem::path& path,
                                                         std::uint32_t rate, std::uint16_t channels,
                                                         std::shared_ptr<SampleRing> ring) {
    auto made = create_new_sound_file(path);
    if (!made) return std::unexpected(made.error());
    // The path may carry a number, and the descriptor is now this function's to close or hand on.
    auto [real_path, fd] = *made;
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        // Saved first, because close may change errno.
        const int err = errno;
        ::close(fd);
        return core::fail("Couldn't start the recording file (" + system_text(err) + ").");
    }
    std::setvbuf(file, nullptr, _IOFBF, 8192);
    auto writer = WavWriter::create(file, rate, channels);
    if (!writer)
        return core::fail("Couldn't start the recording file (" + writer.error().message() + ").");

    std::unique_ptr<SoundSink> sink(new SoundSink());
    sink->path_ = real_path;
    sink->rate_ = rate;
    // Frames are counted by dividing by the channels, so this must never be 0.
    sink->channels_ = std::max<std::uint16_t>(channels, 1);
    sink->frames_ = std::make_shared<std::atomic<std::uint64_t>>(0);
    sink->shared_ = std::make_shared<Shared>();
    auto [tx, rx] = core::make_channel<SoundBlock>();
    sink->tx_ = std::move(tx);
    auto w = std::make_shared<WavWriter>(std::move(*writer));
    auto thread = core::start_thread(
        "sound-writer", [rx = std::move(rx), w, ring, frames = sink->frames_,
                         shared = sink->shared_, ch = sink->channels_]() mutable {
            // Set by the first failed write and never cleared. Later blocks are still taken from
            // the channel and dropped, so they don't pile up in memory.
            bool failed = false;
            auto put = [&](const float* samples, std::size_t count) {
                if (failed || count == 0) return;
                if (auto ok = w->write(samples, count); !ok) {
                    failed = true;
                    std::lock_guard lock(shared->mu);
                    shared->error = "The recording stopped saving (" + ok.error().message() +
                                    "). Is the disk full?";
                    return;
                }
                // Two bytes to a sample: 192000 bytes in 2 channels are 48000 frames. The count is
                // published after the write, so it never runs ahead of what the writer took.
                frames->store(w->bytes_written() / 2 / ch, std::memory_order_release);
            };
            // Allocated once, and left empty without a ring, where drain() returns before using
            // it.
            std::vector<float> drained(ring ? 8192 : 0);
            auto drain = [&] {
                if (!ring) return;
                while (std::size_t n = ring->pop(drained.data(), drained.size()))
                    put(drained.data(), n);
            };
            for (;;) {
                // The ring's producer can't wake anyone, so it is looked at every 10 ms.
                auto block = ring ? rx.recv_for(std::chrono::milliseconds(10)) : rx.recv();
                if (block) put(block->data(), block->size());
                drain();
                // With a ring, no block may just mean that 10 ms went by, so the channel must also
                // be disconnected. Without one, recv() comes back empty only when all senders are
                // gone.
                if (!block && (!ring || rx.disconnected())) break;
            }
            // Picks up samples that reached the ring between the last look and the disconnect.
            drain();
            (void)w->finish();
            w.reset();
        });
    if (!thread) return std::unexpected(thread.error());
    sink->thread_ = std::move(*thread);
    return sink;
}

SoundSink::~SoundSink() {
    close();
}

// Each copy keeps the writer thread alive until it is dropped, and close() waits for that.
core::Sender<SoundBlock> SoundSink::sender() const {
    return tx_;
}

bool SoundSink::send(SoundBlock block) const {
    return tx_.send(std::move(block));
}

std::optional<std::string> SoundSink::error() const {
    std::lock_guard lock(shared_->mu);
    return shared_->error;
}

void SoundSink::close() {
    // The sink's own sender has to go before the join, or the thread would wait for more blocks
    // forever. A second call finds nothing to join, and after the first the frame count and error
    // are final.
    tx_.reset();
    if (thread_.joinable()) thread_.join();
}

}  // namespace tavelin::media
