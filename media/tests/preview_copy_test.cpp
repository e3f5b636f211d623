/*
 * Exercises the light copies made of heavy videos, from file naming and size estimates through
 * pruning to the worker that writes them. Most tests build a temporary folder, give its files
 * chosen ages and sizes, call one function and then look at what is left on disk. The worker tests
 * go through a small harness that queues requests, runs the worker on the test's own thread and
 * collects its progress reports, while settings and results stay in a shared object that outlives
 * one run. The test hold is global to the process, so a test that sets it clears it again before
 * its captured locals go away.
 */
#include "tavelin/media/preview_copy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <mutex>

#include "media_fixtures.h"
#include "preview_copy_running.h"
#include "tavelin/media/encoder.h"
#include "tavelin/media/preview_copy_hold.h"

extern "C" {
#include <libavutil/error.h>
}

namespace tavelin::media {
namespace {

namespace fs = std::filesystem;
using test::ffmpeg_args;

// Sets a file's modification time to `seconds` ago (negative: in the future).
void age_file(const fs::path& p, double seconds) {
    // The time is cut to whole seconds and given to both the access and the modification time. A
    // failed ASSERT here only leaves this helper; the calling test carries on with the file's old
    // time.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const auto t = static_cast<time_t>(double(now.tv_sec) - seconds);
    const timespec times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
}

// Makes a file that claims `bytes` bytes while holding one: the stream is closed at the end of its
// statement, then the resize extends the file with a hole. That lets tests use gigabyte sizes
// without filling the disk where the file system supports holes.
void sparse_file(const fs::path& p, std::uint64_t bytes) {
    std::ofstream(p).put('x');
    fs::resize_file(p, bytes);
}

// A video made for one test, in that test's folder.
std::string make_video(const tavelin::test::TempDir& dir, const std::string& name,
                       const std::string& source, const std::string& gop) {
    const std::string out = (dir / name).string();
    // Equal -g and -keyint_min with scene cuts off pin the keyframe distance to exactly `gop`
    // frames. At rate=10 a gop of 20 therefore puts a keyframe every 2 seconds.
    const int rc = tavelin::test::run_quiet(
        ffmpeg_args({"-f", "lavfi", "-i", source, "-c:v", "libx264", "-preset", "ultrafast", "-g",
                     gop, "-keyint_min", gop, "-sc_threshold", "0", "-pix_fmt", "yuv420p", out}));
    // An empty string stands for a failed encode, so callers check for it before using the path.
    return rc == 0 ? out : std::string();
}

// A finished name is sixteen lowercase hex digits and .mp4; an unfinished one adds a number, a
// dash, a number and .part in between. Pruning deletes by these names, so a looser match would put
// a user's own video at risk.
TEST(PreviewCopyName, OnlyTheTwoFormsOfCopiesPass) {
    const struct {
        const char* name;
        bool pass;
    } cases[] = {
        {"0123456789abcdef.mp4", true},
        {"0123456789ABCDEF.mp4", false},
        {"0123456789abcdeF.mp4", false},
        {"0123456789ABCDEF.4242-7.part.mp4", false},
        {"0123456789abcdef.4242-7.part.mp4", true},
        {"holiday.mp4", false},
        {"0123456789abcdef.part.mp4", false},
        {"0123456789abcde.mp4", false},
        {"0123456789abcdef0.mp4", false},
        {"0123456789abcdeg.mp4", false},
        {"0123456789abcdef.-7.part.mp4", false},
        {"0123456789abcdef.42-.part.mp4", false},
        {"0123456789abcdef.4x2-7.part.mp4", false},
        {"0123456789abcdef.mp4.part", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_preview_copy_name(c.name), c.pass) << c.name;
}

TEST(PreviewCopyName, TheKeyIsHashedAsFnv1a) {
    // The expected hash is written out instead of computed, so a changed constant or a swapped xor
    // and multiply fails here. Copies are found again by name, and a different hash would orphan
    // those already on disk.
    EXPECT_EQ(fnv1a_64("/videos/talk.mp4|1000|1700000000"), 0xc76b81b50a21e79bull);
    EXPECT_EQ(fnv1a_64(""), 0xcbf29ce484222325ull);
}

TEST(PreviewCopyName, AChangedSourceGetsANewName) {
    tavelin::test::TempDir dir;
    const fs::path src = dir / "talk.mp4";
    tavelin::test::write_file(src, "abc");
    age_file(src, 100);
    const fs::path first = preview_copy_path(dir / "copies", src);
    EXPECT_EQ(first.parent_path(), dir / "copies");
    EXPECT_TRUE(is_preview_copy_name(first.filename().string())) << first;
    EXPECT_EQ(preview_copy_path(dir / "copies", src), first);
    tavelin::test::write_file(src, "abcd");
    // The new contents get the same age as the old, so what tells the two versions apart is the
    // size, 3 bytes against 4, and not a fresh modification time.
    age_file(src, 100);
    EXPECT_NE(preview_copy_path(dir / "copies", src), first);
    const fs::path part = unfinished_copy_path(first);
    EXPECT_TRUE(is_preview_copy_name(part.filename().string())) << part;
    // Checks the process id without knowing the number after it. With pid 4242 and a name ending
    // in .4242-7.part.mp4, the text after the last dash is 7.part.mp4, and the rebuilt ending must
    // match the name.
    EXPECT_TRUE(part.string().ends_with("." + std::to_string(getpid()) + "-" +
                                        part.string().substr(part.string().rfind('-') + 1)));
    // Asking again for the same copy gives another name, so two attempts in one process don't
    // write to the same file.
    EXPECT_NE(unfinished_copy_path(first), part);
}

TEST(PreviewCopyEstimate, A1080pVideoAt30CostsAbout316KBytesASecond) {
    EXPECT_EQ(default_video_bit_rate(1080, 607, 30), 3'793'750u);
    // 3,793,750 bits a second are 474,218.75 bytes, and the estimate is two thirds of that,
    // 316,145.83, which the half-byte tolerance allows for.
    EXPECT_NEAR(estimated_copy_bytes(1920, 1080, 30, 1.0), 316'146, 0.5);
    // 2 GiB divided by 316,145.83 bytes a second is about 6792.7 seconds, so the estimate crosses
    // that size between these two durations, a little over 1 hour 53 minutes.
    EXPECT_LE(estimated_copy_bytes(1920, 1080, 30, 6792), 2'147'483'648.0);
    EXPECT_GT(estimated_copy_bytes(1920, 1080, 30, 6793), 2'147'483'648.0);
    // 29.97 is rated as 30.
    EXPECT_EQ(estimated_copy_bytes(1920, 1080, 29.97, 10),
              estimated_copy_bytes(1920, 1080, 30, 10));
}

TEST(NeedsPreviewCopy, FollowsSizeAndKeyframeSpacing) {
    tavelin::test::TempDir dir;
    // Keyframe spacing in seconds is gop divided by rate: 0.5, 2, 0.1, 5 and 5 down the table. The
    // 4K clip needs a copy despite its close keyframes, and the 640x360 one needs none despite its
    // wide ones, so neither measure decides alone. Durations are long enough for the sparse clips
    // to contain a second keyframe.
    const struct {
        const char* name;
        const char* source;
        const char* gop;
        bool needs;
    } cases[] = {
        {"hd-half.mp4", "testsrc2=size=1920x1080:rate=10:duration=4", "5", false},
        {"hd-two.mp4", "testsrc2=size=1920x1080:rate=10:duration=5", "20", true},
        {"uhd.mp4", "testsrc2=size=3840x2160:rate=10:duration=0.3", "1", true},
        {"720-five.mp4", "testsrc2=size=1280x720:rate=5:duration=7", "25", true},
        {"small.mp4", "testsrc2=size=640x360:rate=5:duration=7", "25", false},
    };
    for (const auto& c : cases) {
        const std::string path = make_video(dir, c.name, c.source, c.gop);
        ASSERT_FALSE(path.empty()) << c.name;
        EXPECT_EQ(needs_preview_copy(path), c.needs) << c.name;
    }
    // A still, a sound file and a missing path all answer false instead of raising an error, so
    // callers can ask about any asset.
    EXPECT_FALSE(needs_preview_copy(test::fixture("still.png")));
    EXPECT_FALSE(needs_preview_copy(test::fixture("tone.wav")));
    EXPECT_FALSE(needs_preview_copy(dir / "missing.mp4"));
}

TEST(PreviewCopyPruning, OldCopiesGoAndEverythingElseStays) {
    tavelin::test::TempDir dir;
    // The ages sit on both sides of two limits: unfinished copies go somewhere between 1 h 59 min
    // and 2 h 1 min, finished ones between 29 and 31 days. Times in the future count as new, which
    // matters after a clock change. The last two names aren't copy names, so even 400 days don't
    // remove them.
    const struct {
        const char* name;
        double age;
        bool kept;
    } cases[] = {
        {"00000000000000a1.111-1.part.mp4", 2 * 3600 + 60, false},
        {"00000000000000a2.111-2.part.mp4", 3600 + 59 * 60, true},
        {"00000000000000a3.mp4", 31 * 86400, false},
        {"00000000000000a4.mp4", 29 * 86400, true},
        {"00000000000000a5.mp4", -3600, true},
        {"00000000000000a6.111-3.part.mp4", -3600, true},
        {"holiday.mp4", 400 * 86400, true},
        {"00000000000000a7.part.mp4", 400 * 86400, true},
    };
    for (const auto& c : cases) {
        tavelin::test::write_file(dir / c.name, "x");
        age_file(dir / c.name, c.age);
    }
    // The 8 GiB limit is far above these one-byte files, so age alone decides here. The 64-bit
    // operand is needed because 8 << 30 doesn't fit an int.
    prune_preview_copies(dir.path(), std::uint64_t{8} << 30);
    for (const auto& c : cases) EXPECT_EQ(fs::exists(dir / c.name), c.kept) << c.name;
}

TEST(PreviewCopyPruning, TrimmingDeletesOldestFirstDownToTheLimit) {
    tavelin::test::TempDir dir;
    const std::uint64_t gib = std::uint64_t{1} << 30;
    const char* names[] = {"00000000000000b1.mp4", "00000000000000b2.mp4", "00000000000000b3.mp4",
                           "00000000000000b4.mp4", "00000000000000b5.mp4", "00000000000000b6.mp4"};
    // Six copies of half a GiB, b1 the oldest; and a user's file that is never counted.
    for (int i = 0; i < 6; ++i) {
        sparse_file(dir / names[i], gib / 2);
        // b1 is 1000 seconds old and b6 is 995, so the order of deletion follows the numbers in
        // the names.
        age_file(dir / names[i], 1000.0 - i);
    }
    sparse_file(dir / "holiday.mp4", 4 * gib);
    age_file(dir / "holiday.mp4", 5000);
    EXPECT_EQ(preview_copies_size(dir.path()), 3 * gib);

    // The oldest is protected, the next is being written by this process.
    const fs::path writing = dir / "00000000000000b2.mp4";
    {
        // Lists b2 as being written for the length of this block only, which is why the second
        // trim below may delete it.
        RunningCopy running(writing);
        // Starts at 3 GiB with a limit of 2. b1 and b2 are passed over but still counted, so b3
        // and b4 go, half a GiB each, and the trim stops at exactly the limit with b5 untouched.
        trim_preview_copies(dir.path(), dir / names[0], 2 * gib);
    }
    EXPECT_TRUE(fs::exists(dir / names[0]));
    EXPECT_TRUE(fs::exists(writing));
    EXPECT_FALSE(fs::exists(dir / names[2]));
    EXPECT_FALSE(fs::exists(dir / names[3]));
    EXPECT_TRUE(fs::exists(dir / names[4]));
    EXPECT_TRUE(fs::exists(dir / "holiday.mp4"));
    EXPECT_EQ(preview_copies_size(dir.path()), 2 * gib);

    // With nothing protected or running, the two oldest left, b1 and b2, go to bring 2 GiB down to
    // 1.
    trim_preview_copies(dir.path(), std::nullopt, gib);
    EXPECT_FALSE(fs::exists(dir / names[0]));
    EXPECT_FALSE(fs::exists(writing));
    EXPECT_TRUE(fs::exists(dir / names[5]));
    EXPECT_EQ(preview_copies_size(dir / "missing"), 0u);
}

// Another editor's copy being written is named for its own process: the trim never takes it,
// however old and large, and takes the finished copies beside it.
TEST(PreviewCopyPruning, TrimmingNeverDeletesACopyStillBeingWritten) {
    tavelin::test::TempDir dir;
    const std::uint64_t gib = std::uint64_t{1} << 30;
    // The copy carries a process id other than this test's, and no RunningCopy lists it, so its
    // unfinished name is all there is to spare it.
    const fs::path writing = dir / "00000000000000d1.999999-4.part.mp4";
    sparse_file(writing, 3 * gib);
    age_file(writing, 5000);
    sparse_file(dir / "00000000000000d2.mp4", gib);
    age_file(dir / "00000000000000d2.mp4", 1000);
    sparse_file(dir / "00000000000000d3.mp4", gib);
    age_file(dir / "00000000000000d3.mp4", 10);
    // The unfinished 3 GiB stay out of the sum: the finished copies hold 2 GiB, and deleting d2
    // reaches the limit. Were they counted, 4 GiB would remain after d2 and d3 would be next.
    trim_preview_copies(dir.path(), std::nullopt, gib);
    EXPECT_TRUE(fs::exists(writing));
    EXPECT_FALSE(fs::exists(dir / "00000000000000d2.mp4"));
    EXPECT_TRUE(fs::exists(dir / "00000000000000d3.mp4"));
}

TEST(PreviewCopyEntry, OnlyFinishedPlainFilesAreListed) {
    tavelin::test::TempDir dir;
    tavelin::test::write_file(dir / "0123456789abcdef.mp4", "12345");
    tavelin::test::write_file(dir / "0123456789abcdef.77-1.part.mp4", "1");
    tavelin::test::write_file(dir / "holiday.mp4", "a user's own video");
    // The folder and the link both have valid finished names, so they are told apart by file type.
    // The link points at a regular file, which means the check must look at the link itself and
    // not follow it.
    fs::create_directory(dir / "00000000000000e1.mp4");
    fs::create_symlink(dir / "holiday.mp4", dir / "00000000000000e2.mp4");
    std::vector<fs::path> kept;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (auto c = preview_copy_entry(e)) {
            kept.push_back(c->path.filename());
            EXPECT_EQ(c->size, 5u);
        }
    EXPECT_EQ(kept, std::vector<fs::path>{"0123456789abcdef.mp4"});
}

// Test harness around one shared state. Several runs on the same Worker see the same settings and
// remembered sources, and their reports pile up in `reports` unless a test clears it.
struct Worker {
    std::shared_ptr<PreviewCopyShared> shared = std::make_shared<PreviewCopyShared>();
    std::vector<PreviewCopyProgress> reports;

    explicit Worker(const fs::path& folder, std::optional<std::uint64_t> free = std::nullopt) {
        shared->settings = std::make_shared<PreviewCopySettings>();
        shared->settings->folder = folder;
        // Replaces the disk query with a fixed answer, so a test can play a nearly full disk.
        // Without a value the default stays in place.
        if (free) shared->settings->free_space = [free](const fs::path&) { return free; };
    }
    // Runs one worker over the requests on this thread and keeps what it reported.
    void run(const std::vector<PreviewCopyRequest>& requests) {
        auto [tx, rx] = core::make_channel<PreviewCopyRequest>();
        auto [ptx, prx] = core::make_channel<PreviewCopyProgress>();
        for (const auto& r : requests) tx.send(r);
        // Dropping the sender after the last request tells the worker that no more will come. It
        // runs on this very thread, so nobody could wake it if it waited for another one.
        tx.reset();
        make_preview_copy(std::move(rx), std::move(ptx), shared);
        while (auto p = prx.try_recv()) reports.push_back(*p);
    }
};

// Lists every entry, whatever its name, in the order the file system gives, so callers compare
// against one expected name at most. The iterator throws if the folder doesn't exist.
std::vector<fs::path> folder_names(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename());
    return out;
}

// The indexes of the key frames of a video's first stream, then its frame count.
std::vector<int> key_frames(const fs::path& video) {
    auto keys = tavelin::test::run_capture({"ffprobe", "-v", "error", "-select_streams", "v:0",
                                            "-show_entries", "frame=key_frame", "-of", "csv=p=0",
                                            video.string()});
    std::vector<int> out;
    int n = 0;
    // ffprobe prints one line per frame, 1 for a keyframe and 0 otherwise. The output 1, 0, 0, 1
    // yields the indexes 0 and 3 and then the count 4. The count is always pushed, so loops over
    // keyframe gaps stop one entry short of the end.
    for (char c : keys.out) {
        if (c == '1') out.push_back(n);
        if (c == '\n') ++n;
    }
    out.push_back(n);
    return out;
}

// Runs its task once the process has destroyed its ordinary static objects: made before them
// all, it goes after them.
struct AfterTheStatics {
    std::function<void()> task;
    ~AfterTheStatics() {
        // In a process that sets no task the function is empty, and calling an empty std::function
        // would throw out of a destructor.
        if (task) task();
    }
};
// 101 is the first priority open to programs, so this object is built before statics of ordinary
// priority and, since destruction runs in reverse, outlives them.
__attribute__((init_priority(101))) AfterTheStatics after_the_statics;

// Leaves a copy running and the test hold set, then exits: the copy ends and the hold is
// cleared after the static objects are gone, with 3 when the copy was still listed till then.
[[noreturn]] void exit_with_a_copy_running() {
    const fs::path part = "/nowhere/00000000000000c1.1-1.part.mp4";
    // Held by a raw pointer because std::exit doesn't unwind this stack; the task below deletes
    // it, which is the late end being tested.
    auto* running = new RunningCopy(part);
    // Sixty-four characters are too many for the string's inline buffer, so the hold owns heap
    // memory. If the hold were destroyed with the ordinary statics, clearing it later would touch
    // freed memory.
    set_preview_copy_hold([held = std::string(64, 'h')] { (void)held; });
    after_the_statics.task = [running, part] {
        const bool listed = is_running_copy(part);
        delete running;
        set_preview_copy_hold({});
        // Ends the process with the verdict at once, since calling std::exit again while it is
        // already running is undefined. Status 3 needs the copy to be listed before the delete and
        // gone after it.
        std::_Exit(listed && !is_running_copy(part) ? 3 : 4);
    };
    std::exit(0);
}

// A worker let go at quit may still end its copy, and read the test hold, while the process
// exits.
TEST(PreviewCopyRunning, ACopyMayEndAfterTheProcessBeganToExit) {
    // The function runs in a child process, so its exit and its hold don't reach the other tests.
    // Had the task not run, the child would end with 0 and fail the check.
    EXPECT_EXIT(exit_with_a_copy_running(), ::testing::ExitedWithCode(3), "");
}

TEST(PreviewCopyWorker, AHeavyVideoGetsOneLightCopy) {
    tavelin::test::TempDir dir;
    // 1.5 seconds at 30000/1001 are about 44.96 frames, hence the check for at least 44 below. A
    // gop of 300 leaves the source with a single keyframe.
    const std::string src = make_video(
        dir, "uhd-ntsc.mp4", "testsrc2=size=3840x2160:rate=30000/1001:duration=1.5", "300");
    ASSERT_FALSE(src.empty());
    const auto before = last_encoder_label();
    Worker w(dir / "copies");
    w.run({{src, false}, {src, false}});

    const fs::path copy = preview_copy_path(dir / "copies", src);
    ASSERT_EQ(folder_names(dir / "copies"), std::vector<fs::path>{copy.filename()});
    EXPECT_EQ(w.shared->copy_of(src), copy.string());
    // Making a preview copy must leave the label of the last encoder as it was.
    EXPECT_EQ(last_encoder_label(), before);

    // 0, then rising shares below 1, then 1; the second request added nothing.
    ASSERT_GE(w.reports.size(), 3u);
    EXPECT_EQ(w.reports.front().progress, 0.0);
    EXPECT_EQ(w.reports.back().progress, 1.0);
    for (std::size_t i = 1; i + 1 < w.reports.size(); ++i) {
        EXPECT_GE(w.reports[i].progress, w.reports[i - 1].progress);
        EXPECT_LE(w.reports[i].progress, 0.99);
        EXPECT_EQ(w.reports[i].source, src);
    }
    // The report before the final one must be past half, so progress really follows the work
    // instead of jumping from the start to 1.
    EXPECT_GT(w.reports[w.reports.size() - 2].progress, 0.5);

    auto probe = tavelin::test::run_capture(
        {"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
         "stream=codec_name,width,height,r_frame_rate", "-of", "default=nw=1", copy.string()});
    // 2160 x 1080 / 3840 is 607.5, and the height comes out as the even 608, as 4:2:0 video needs.
    // The rate becomes a plain 30 from 30000/1001.
    EXPECT_EQ(probe.out, "codec_name=h264\nwidth=1080\nheight=608\nr_frame_rate=30/1\n");
    // Every picture of the source, a keyframe at most every 7 of them.
    const std::vector<int> key_at = key_frames(copy);
    ASSERT_FALSE(key_at.empty());
    const int n = key_at.back();
    // The rate changes from 29.97 to 30 but the number of frames doesn't: none is dropped or
    // doubled to fit.
    EXPECT_EQ(n, key_frames(src).back());
    EXPECT_GE(n, 44);
    EXPECT_EQ(key_at.front(), 0);
    for (std::size_t i = 1; i + 1 < key_at.size(); ++i) EXPECT_LE(key_at[i] - key_at[i - 1], 7);
    // Scrubbing decodes from a keyframe to each step's frame: no frame waits for a later one.
    auto types = tavelin::test::run_capture({"ffprobe", "-v", "error", "-select_streams", "v:0",
                                             "-show_entries", "frame=pict_type", "-of", "csv=p=0",
                                             copy.string()});
    EXPECT_EQ(types.out.find('B'), std::string::npos) << types.out;

    // A later run finds the copy: ready at once, the same bytes, used just now.
    const std::string bytes = tavelin::test::read_file(copy);
    // Twenty days is young enough to survive pruning and old enough to show that the later run
    // renews the time. Without that renewal, a copy in daily use would still age out.
    age_file(copy, 20 * 86400);
    Worker again(dir / "copies");
    again.run({{src, false}});
    ASSERT_EQ(again.reports.size(), 1u);
    EXPECT_EQ(again.reports[0].progress, 1.0);
    EXPECT_EQ(tavelin::test::read_file(copy), bytes);
    struct stat st {};
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    EXPECT_LT(std::abs(double(std::time(nullptr) - st.st_mtim.tv_sec)), 60.0);
    EXPECT_EQ(again.shared->copy_of(src), copy.string());
}

TEST(PreviewCopyWorker, LightVideosAreLeftUnlessForced) {
    tavelin::test::TempDir dir;
    const std::string src = test::fixture("clip.mp4");
    Worker w(dir / "copies");
    w.run({{src, false}});
    // A request's second field forces a copy. Unforced, this small clip causes no report, and not
    // even the folder is created.
    EXPECT_TRUE(w.reports.empty());
    EXPECT_FALSE(fs::exists(dir / "copies"));
    w.run({{src, true}});
    ASSERT_FALSE(w.reports.empty());
    EXPECT_EQ(w.reports.back().progress, 1.0);
    EXPECT_TRUE(fs::exists(preview_copy_path(dir / "copies", src)));
}

TEST(PreviewCopyWorker, ATestsHoldCatchesTheCopyPartWayThenItFinishes) {
    tavelin::test::TempDir dir;
    const std::string src = test::fixture("clip.mp4");
    const fs::path folder = dir / "copies";
    int holds = 0;
    std::vector<fs::path> seen;
    // Runs while the copy is being written and records what the folder holds at that moment. The
    // final name must not be there yet, so nobody can open a half-written copy under it.
    set_preview_copy_hold([&] {
        ++holds;
        seen = folder_names(folder);
    });
    Worker w(folder);
    w.run({{src, true}});
    // The hold refers to locals of this test, so it has to be cleared before they go out of scope.
    set_preview_copy_hold({});

    EXPECT_EQ(holds, 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].string().ends_with(".part.mp4")) << seen[0];
    EXPECT_EQ(folder_names(folder),
              std::vector<fs::path>{preview_copy_path(folder, src).filename()});
    ASSERT_FALSE(w.reports.empty());
    EXPECT_EQ(w.reports.back().progress, 1.0);
}

TEST(PreviewCopyWorker, ASourceLetGoPartWayStopsItsCopyAndANewRequestMakesIt) {
    tavelin::test::TempDir dir;
    const std::string src = test::fixture("clip.mp4");
    const fs::path folder = dir / "copies";
    Worker w(folder);
    // Let go while the copy is being written, as turning its smooth preview off does.
    set_preview_copy_hold([&] {
        // The hold takes this lock itself, so the worker has to call it with the lock free or the
        // two would block each other.
        std::lock_guard lock(w.shared->requested_mu);
        w.shared->let_go.insert(src);
    });
    w.run({{src, true}});
    set_preview_copy_hold({});
    EXPECT_TRUE(folder_names(folder).empty()) << "no copy and no unfinished file is kept";
    EXPECT_FALSE(w.shared->copy_of(src));
    ASSERT_FALSE(w.reports.empty());
    // A final 1.0 means the work on a source has ended, not that a copy exists; copy_of gives that
    // answer.
    EXPECT_EQ(w.reports.back().progress, 1.0) << "the copy is over";

    // Asked for again, it is wanted again.
    {
        std::lock_guard lock(w.shared->requested_mu);
        // Only `requested` is cleared here. The source was put in `let_go` and the test doesn't
        // take it out, so the worker has to forget that itself for the next run to finish.
        w.shared->requested.clear();
    }
    w.run({{src, true}});
    EXPECT_EQ(folder_names(folder),
              std::vector<fs::path>{preview_copy_path(folder, src).filename()});
    EXPECT_EQ(w.shared->copy_of(src), preview_copy_path(folder, src).string());
}

TEST(PreviewCopyWorker, ShortDiskSpaceIsToldOnceAndNothingIsCopied) {
    tavelin::test::TempDir dir;
    Worker w(dir / "copies", std::uint64_t{4} << 30);
    const std::string a = test::fixture("clip.mp4");
    const std::string b = test::fixture("index.mp4");
    w.run({{a, true}, {b, true}});
    w.run({{a, false}});
    // Two forced sources meet the 4 GiB answer, yet only the first one is reported, with -1 in
    // place of a share. The second is dropped silently, so the user isn't told the same thing for
    // each video.
    ASSERT_EQ(w.reports.size(), 1u);
    EXPECT_EQ(w.reports[0].source, a);
    EXPECT_EQ(w.reports[0].progress, -1.0);
    EXPECT_FALSE(fs::exists(dir / "copies"));
}

TEST(PreviewCopyWorker, FailuresReportDoneAndLeaveNoPartialFile) {
    tavelin::test::TempDir dir;
    const fs::path bad = dir / "broken.mp4";
    tavelin::test::write_file(bad, std::string(4096, 'z'));
    Worker w(dir / "copies");
    w.shared->settings->size_limit = 1;
    w.run({{bad.string(), true}});
    ASSERT_FALSE(w.reports.empty());
    EXPECT_EQ(w.reports.back().progress, 1.0);
    EXPECT_FALSE(w.shared->copy_of(bad.string()));
    // Any entry left in the folder is a failure and is printed by name.
    for (const auto& name : folder_names(dir / "copies")) ADD_FAILURE() << name;

    // The stop flag ends a copy (and the worker).
    const std::string src = test::fixture("clip.mp4");
    std::atomic<bool> stop{true};
    // The flag is already set when the call begins, so the copy ends with FFmpeg's exit error,
    // which callers can tell from a broken source.
    EXPECT_EQ(write_preview_copy(src, dir / "stopped.mp4", stop, {}).error(), AVERROR_EXIT);
    w.shared->stop = true;
    w.reports.clear();
    w.run({{src, true}});
    EXPECT_TRUE(w.reports.empty());
}

TEST(PreviewCopyWorker, ACopyThatCantTakeItsNameLeavesNoUnfinishedFile) {
    tavelin::test::TempDir dir;
    const std::string src = test::fixture("clip.mp4");
    const fs::path copy = preview_copy_path(dir / "copies", src);
    fs::create_directories(copy);  // the final name is taken by a folder
    Worker w(dir / "copies");
    w.run({{src, true}});
    ASSERT_FALSE(w.reports.empty());
    EXPECT_EQ(w.reports.back().progress, 1.0);
    // The folder sitting at the copy's path must not be taken for a copy.
    EXPECT_FALSE(w.shared->copy_of(src));
    EXPECT_EQ(folder_names(dir / "copies"), std::vector<fs::path>{copy.filename()});
}

// The storage panel's size counts what deleting the copies would free: unfinished copies too,
// nothing of the user's own files or folders.
TEST(PreviewCopyPruning, TheSizeCountsFinishedAndUnfinishedCopiesOnly) {
    tavelin::test::TempDir dir;
    sparse_file(dir / "holiday.mp4", 5000);
    sparse_file(dir / "00000000000000b1.mp4.txt", 7000);
    // Its name is that of a finished copy, but being a folder it adds nothing, not even the size
    // the file system gives the folder itself. The total is then 3000 + 400 = 3400.
    fs::create_directory(dir / "00000000000000b2.mp4");
    EXPECT_EQ(preview_copies_size(dir.path()), 0u);
    sparse_file(dir / "00000000000000b3.mp4", 3000);
    sparse_file(dir / "00000000000000b4.12-34.part.mp4", 400);
    EXPECT_EQ(preview_copies_size(dir.path()), 3400u);
}

}  // namespace
}  // namespace tavelin::media
