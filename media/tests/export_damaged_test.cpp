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
#include "tavelin/media/probe.h"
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

// 10 s of H.264 in Matroska: the container states its length, the picture stream does not.
const std::string& matroska_clip() {
    static TempDir dir;
    static std::string path = [] {
        const std::string p = (dir / "ten.mkv").string();
        run_quiet({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-f", "lavfi", "-i",
                   "testsrc2=size=320x180:rate=25:duration=10", "-c:v", "libx264", "-g", "25", p});
        return p;
    }();
    return path;
}

TEST(ExportDamaged, ATruncatedSourceStopsTheExportAndIsNamed) {
    ASSERT_FALSE(long_clip().empty());
    ASSERT_FALSE(matroska_clip().empty());
    struct Case {
        const char* name;
        const std::string& whole;
        std::size_t kept;  // bytes left of the whole file
        double source_in, duration;
    };
    const std::size_t mkv_size = std::filesystem::file_size(matroska_clip());
    // The Matroska file keeps about 3 s of its pictures; the clip shows 2 to 6 s of it.
    const Case cases[] = {{"cut.mp4", long_clip(), 100'000, 0.0, 2.0},
                          {"cut.mkv", matroska_clip(), mkv_size * 3 / 10, 2.0, 4.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir media, out;
        const auto cut = media / c.name;
        tavelin::test::write_file(cut, tavelin::test::read_file(c.whole).substr(0, c.kept));
        ExportSettings s = settings_for(out / "video.mp4", cut.string(), long_clip());
        s.duration = s.layers[0].duration = s.mix.sources[0].duration = c.duration;
        s.layers[0].source_in = c.source_in;
        std::atomic<bool> stop{false};
        ExportProgress progress;
        std::filesystem::path unreadable;
        auto r = run_export(s, stop, progress, &unreadable);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), AVERROR_INVALIDDATA);
        EXPECT_EQ(unreadable, cut);
        EXPECT_TRUE(names_in(out.path()).empty());
    }
}

// A picture whose header reads but whose pixels are cut off opens and then fails to decode:
// the export stops and names it as it does a damaged video.
TEST(ExportDamaged, AStillThatOpensButCantBeDecodedStopsTheExportAndIsNamed) {
    ASSERT_FALSE(long_clip().empty());
    TempDir media, out;
    const auto whole = media / "whole.png";
    ASSERT_EQ(run_quiet({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-f", "lavfi", "-i",
                         "testsrc2=size=320x180", "-frames:v", "1", whole.string()}),
              0);
    const auto cut = media / "cut.png";
    const std::string bytes = tavelin::test::read_file(whole);
    tavelin::test::write_file(cut, bytes.substr(0, bytes.size() * 3 / 4));
    // It opens as the picture it is.
    const auto info = probe_media_file(cut);
    ASSERT_TRUE(info);
    ASSERT_EQ(info->width, 320);
    ExportSettings s = settings_for(out / "video.mp4", cut.string(), long_clip());
    s.layers[0].still = true;
    std::atomic<bool> stop{false};
    ExportProgress progress;
    std::filesystem::path unreadable;
    auto r = run_export(s, stop, progress, &unreadable);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), AVERROR_INVALIDDATA);
    EXPECT_EQ(unreadable, cut);
    EXPECT_TRUE(names_in(out.path()).empty());
}

// A clip that runs a frame or two past its file's last picture, as rounding leaves it, or
// whose pictures stop where the file's sound goes on, shows the last picture there.
TEST(ExportDamaged, AWholeSourceThatEndsJustBeforeTheClipStillExports) {
    ASSERT_FALSE(long_clip().empty());
    ASSERT_FALSE(matroska_clip().empty());
    TempDir media;
    const auto sound_longer = (media / "sound-longer.mkv").string();
    ASSERT_EQ(run_quiet({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-f", "lavfi", "-i",
                         "testsrc2=size=320x180:rate=25:duration=3", "-f", "lavfi", "-i",
                         "sine=frequency=440:sample_rate=48000:duration=6", "-c:v", "libx264",
                         "-c:a", "aac", sound_longer}),
              0);
    struct Case {
        const char* name;
        std::string path;
        double source_in, duration;
    };
    const Case cases[] = {{"two frames past an mp4", long_clip(), 8.0, 2.08},
                          {"two frames past a Matroska file", matroska_clip(), 8.0, 2.08},
                          {"the sound outlasting the pictures", sound_longer, 1.0, 4.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir out;
        ExportSettings s = settings_for(out / "video.mp4", c.path, long_clip());
        s.duration = s.layers[0].duration = s.mix.sources[0].duration = c.duration;
        s.layers[0].source_in = c.source_in;
        std::atomic<bool> stop{false};
        ExportProgress progress;
        auto r = run_export(s, stop, progress);
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(names_in(out.path()), std::set<std::string>{"video.mp4"});
    }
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
