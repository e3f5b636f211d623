// Exports whose sources are damaged or stop answering: a clear failure or a clean stop, and
// never a file with black where a clip was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>

extern "C" {
#include <libavutil/error.h>
}

#include "tavelin/media/export.h"
#include "tavelin_test/support.h"

namespace tavelin::media {
namespace {

using tavelin::test::run_quiet;
using tavelin::test::TempDir;

// 10 s of H.264 with its index at the end, as a recorder writes it.
const std::string& long_clip() {
    static TempDir dir;
    static std::string path = [] {
        const std::string p = (dir / "ten.mp4").string();
        run_quiet({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-f", "lavfi", "-i",
                   "testsrc2=size=320x180:rate=25:duration=10", "-f", "lavfi", "-i",
                   "sine=frequency=440:sample_rate=48000:duration=10", "-c:v", "libx264", "-c:a",
                   "aac", "-shortest", p});
        return p;
    }();
    return path;
}

ExportSettings settings_for(const std::filesystem::path& out, const std::string& picture,
                            const std::string& sound) {
    ExportSettings s;
    s.output = out;
    s.width = 320;
    s.height = 180;
    s.rate_num = 25;
    s.duration = 2.0;
    RenderLayer layer;
    layer.path = picture;
    layer.duration = 2.0;
    s.layers.push_back(layer);
    MixSource source;
    source.path = sound;
    source.duration = 2.0;
    s.mix.sources.push_back(source);
    return s;
}

std::set<std::string> names_in(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

TEST(ExportDamaged, ATruncatedSourceStopsTheExportAndIsNamed) {
    ASSERT_FALSE(long_clip().empty());
    TempDir media, out;
    const auto cut = media / "cut.mp4";
    tavelin::test::write_file(cut, tavelin::test::read_file(long_clip()).substr(0, 100'000));
    std::atomic<bool> stop{false};
    ExportProgress progress;
    std::filesystem::path unreadable;
    auto r = run_export(settings_for(out / "video.mp4", cut.string(), long_clip()), stop, progress,
                        &unreadable);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), AVERROR_INVALIDDATA);
    EXPECT_EQ(unreadable, cut);
    EXPECT_TRUE(names_in(out.path()).empty());
}

// A FIFO with nobody writing stands for a network share that stopped answering: the reader is
// stuck in the kernel, and only letting go of its thread lets the export end.
class StalledSource {
public:
    explicit StalledSource(const std::filesystem::path& path) : path_(path) {
        ok_ = ::mkfifo(path.c_str(), 0600) == 0;
    }
    ~StalledSource() {
        // The stuck readers see the end of the file and finish on their own.
        if (writer_ >= 0) ::close(writer_);
    }
    bool ok() const { return ok_; }
    const std::filesystem::path& path() const { return path_; }
    // Waits until a reader has opened the FIFO, then holds it open without writing.
    bool hold_once_read(const std::atomic<bool>& done) {
        while (!done.load()) {
            writer_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer_ >= 0) return true;
            std::this_thread::yield();
        }
        return false;
    }

private:
    std::filesystem::path path_;
    bool ok_ = false;
    int writer_ = -1;
};

struct StoppedRun {
    AvResult<std::filesystem::path> result = std::unexpected(AVERROR_BUG);
    bool reader_seen = false;
};

// The export in a thread, stopped once the stalled source is being read; a watchdog of 20 s
// fails the test rather than hanging the suite.
StoppedRun stop_while_stalled(ExportSettings s, StalledSource& stalled) {
    StoppedRun run;
    std::atomic<bool> stop{false}, done{false};
    std::mutex mu;
    std::condition_variable cv;
    std::thread exporter([&] {
        ExportProgress progress;
        auto r = run_export(s, stop, progress);
        std::lock_guard lock(mu);
        run.result = std::move(r);
        done = true;
        cv.notify_all();
    });
    run.reader_seen = stalled.hold_once_read(done);
    stop = true;
    std::unique_lock lock(mu);
    if (!cv.wait_for(lock, std::chrono::seconds(20), [&] { return done.load(); })) {
        ADD_FAILURE() << "the export did not end within 20 s of its stop";
        std::fflush(nullptr);
        std::_Exit(1);
    }
    lock.unlock();
    exporter.join();
    return run;
}

TEST(ExportDamaged, AStopEndsAnExportWhosePictureSourceNeverAnswers) {
    ASSERT_FALSE(long_clip().empty());
    TempDir media, out;
    StalledSource stalled(media / "share.mp4");
    ASSERT_TRUE(stalled.ok());
    auto run = stop_while_stalled(
        settings_for(out / "video.mp4", stalled.path().string(), long_clip()), stalled);
    EXPECT_TRUE(run.reader_seen);
    ASSERT_FALSE(run.result);
    EXPECT_EQ(run.result.error(), AVERROR_EXIT);
    EXPECT_TRUE(names_in(out.path()).empty());
}

TEST(ExportDamaged, AStopEndsAnExportWhoseSoundSourceNeverAnswers) {
    ASSERT_FALSE(long_clip().empty());
    TempDir media, out;
    StalledSource stalled(media / "share.m4a");
    ASSERT_TRUE(stalled.ok());
    auto run = stop_while_stalled(
        settings_for(out / "video.mp4", long_clip(), stalled.path().string()), stalled);
    EXPECT_TRUE(run.reader_seen);
    ASSERT_FALSE(run.result);
    EXPECT_EQ(run.result.error(), AVERROR_EXIT);
    EXPECT_TRUE(names_in(out.path()).empty());
}

TEST(ExportDamaged, AStopEndsASoundOnlyExportWhoseSourceNeverAnswers) {
    TempDir media, out;
    StalledSource stalled(media / "share.m4a");
    ASSERT_TRUE(stalled.ok());
    ExportSettings s =
        settings_for(out / "sound.m4a", stalled.path().string(), stalled.path().string());
    s.layers.clear();
    s.sound_only = true;
    auto run = stop_while_stalled(s, stalled);
    EXPECT_TRUE(run.reader_seen);
    ASSERT_FALSE(run.result);
    EXPECT_EQ(run.result.error(), AVERROR_EXIT);
    EXPECT_TRUE(names_in(out.path()).empty());
}

// Nobody stops this one: the picture decoder's patience runs out, the export fails naming the
// pipe, and the sound thread stuck in a read of the same pipe does not hold it up.
TEST(ExportDamaged, AnExportWhoseSourceNeverAnswersFailsByItselfAndLeavesNothing) {
    TempDir media, out;
    const auto fifo = media / "share.mp4";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Open for reading and writing: the readers' opens go through, their reads wait for ever.
    const int holder = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    std::atomic<bool> stop{false}, done{false};
    std::filesystem::path unreadable;
    AvResult<std::filesystem::path> result = std::unexpected(AVERROR_BUG);
    std::mutex mu;
    std::condition_variable cv;
    std::thread exporter([&] {
        ExportProgress progress;
        auto r = run_export(settings_for(out / "video.mp4", fifo.string(), fifo.string()), stop,
                            progress, &unreadable);
        std::lock_guard lock(mu);
        result = std::move(r);
        done = true;
        cv.notify_all();
    });
    {
        std::unique_lock lock(mu);
        if (!cv.wait_for(lock, std::chrono::seconds(60), [&] { return done.load(); })) {
            ADD_FAILURE() << "the export did not end by itself within 60 s";
            std::fflush(nullptr);
            std::_Exit(1);
        }
    }
    exporter.join();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), AVERROR_INVALIDDATA);
    EXPECT_EQ(unreadable, fifo);
    EXPECT_TRUE(names_in(out.path()).empty());
    // The readers still waiting see the end and finish on their own.
    ::close(holder);
}

}  // namespace
}  // namespace tavelin::media
