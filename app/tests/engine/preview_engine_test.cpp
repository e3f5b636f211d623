/*
 * Drives the preview engine through its request and reply channels and checks what comes back:
 * which queued renders are drawn, when a picture is reused, how failures are retried and how
 * threads end. Some tests queue requests, close the sending side and run the loop on their own
 * thread; others give it a thread and trade one request for one reply. The counters and hooks in
 * PreviewShared let a test see inside the loop. The reader tests call the list functions directly
 * with a rising render number. The usual clip has 25 frames a second, so one frame lasts 0.04 s.
 */
#include "engine/preview_engine.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <thread>

#include "engine/clips.h"
#include "engine/engine_threads.h"
#include "engine/reader_list.h"
#include "engine/reader_opener.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;

PreviewLayer layer(std::string id, std::string source, double t) {
    PreviewLayer l;
    l.id = std::move(id);
    l.source = std::move(source);
    l.source_time = t;
    return l;
}

// An engine run on the test's own thread over requests queued beforehand.
struct Queued {
    // Made before the run, so that a test can hang a hook on it first and read its counters after
    // the loop has returned.
    std::shared_ptr<PreviewShared> shared = std::make_shared<PreviewShared>();
    core::Sender<PreviewRequest> tx;
    core::Receiver<PreviewRequest> rx;
    std::vector<PreviewFrame> replies;

    // The channel is made at construction so that requests can pile up before any loop reads them.
    Queued() { std::tie(tx, rx) = core::make_channel<PreviewRequest>(); }
    void render(std::vector<PreviewLayer> layers) { tx.send(PreviewRender{std::move(layers)}); }
    // Good for one run per object: it gives up the sender and moves the receiver into the loop.
    void run(std::shared_ptr<media::PreviewCopyShared> copies = nullptr) {
        // The replies are read only after the loop has returned, so this channel is made without
        // the bound of 2 that the threaded tests use; a loop waiting for room would block the
        // thread that is to read.
        auto [reply_tx, reply_rx] = core::make_channel<PreviewFrame>();
        // A closed sending side lets the loop return once the queue is served. Left open, the loop
        // would wait on this thread for requests that nobody can send.
        tx.reset();
        preview_engine_loop(std::move(rx), std::move(reply_tx), shared, std::move(copies));
        while (auto f = reply_rx.try_recv()) replies.push_back(std::move(*f));
    }
};

// All three renders are waiting when the loop starts. The draws counter goes by layers, not by
// requests: the third render alone gives 2, while drawing each of them would give 1 + 2 + 2 = 5.
TEST(PreviewEngine, OnlyTheNewestQueuedRenderIsDrawn) {
    const std::string clip = test::small_clip();
    ASSERT_FALSE(clip.empty());
    Queued q;
    q.render({layer("a", clip, 0.0)});
    q.render({layer("a", clip, 0.5), layer("b", clip, 0.0)});
    std::vector<PreviewLayer> third = {layer("a", clip, 1.0), layer("b", clip, 1.2)};
    q.render(third);
    q.run();
    ASSERT_EQ(q.replies.size(), 1u);
    // The reply carries the layers it was drawn for, times included, which tells it from a reply
    // to either of the older renders.
    EXPECT_EQ(q.replies[0].layers, third);
    ASSERT_EQ(q.replies[0].pictures.size(), 2u);
    EXPECT_EQ(q.replies[0].pictures[1].id, "b");
    EXPECT_EQ(q.shared->draws.load(), 2u);
}

// Walks one engine through the life of its picture cache. Each step changes one thing, and the
// draws counter tells how many layers had to be drawn again.
TEST(PreviewEngine, AnUnchangedPausedLayerIsReusedWhileAnotherRedraws) {
    const std::string clip = test::small_clip();
    ASSERT_FALSE(clip.empty());
    auto [tx, rx] = core::make_channel<PreviewRequest>();
    auto [reply_tx, reply_rx] = core::make_channel<PreviewFrame>(2);
    auto shared = std::make_shared<PreviewShared>();
    // The loop takes its ends of both channels by move, hence the mutable lambda. The shared state
    // is captured by reference, so the thread has to be joined before this scope ends.
    std::thread engine([&, rx = std::move(rx), reply_tx = std::move(reply_tx)]() mutable {
        preview_engine_loop(std::move(rx), std::move(reply_tx), shared, nullptr);
    });
    tavelin::test::TempDir dir;
    const std::string second_file = (dir / "other.mp4").string();
    fs::copy_file(clip, second_file);
    // Frame 13 runs from 0.52 s to 0.56 s, so the later move to 0.53 stays within the same frame,
    // while 0.6 is frame 15.
    PreviewLayer paused = layer("paused", clip, 0.52);
    PreviewLayer other = layer("other", second_file, 1.0);
    // Waits for the reply before the next request can be sent, so no render is dropped in favour
    // of a newer one. Taking the value unchecked relies on the loop still running, since a closed
    // channel gives none.
    auto ask = [&](std::vector<PreviewLayer> layers) {
        tx.send(PreviewRender{std::move(layers)});
        return *reply_rx.recv();
    };
    PreviewFrame first = ask({paused, other});
    ASSERT_EQ(first.pictures.size(), 2u);
    EXPECT_EQ(shared->draws.load(), 2u);

    // Only this layer's look changes: draws goes from 2 to 3, and the paused layer comes back as
    // the very same picture with the same release marker.
    other.look.brightness = 0.4f;
    PreviewFrame second = ask({paused, other});
    ASSERT_EQ(second.pictures.size(), 2u);
    EXPECT_EQ(second.pictures[0].picture, first.pictures[0].picture);
    EXPECT_EQ(second.pictures[0].released, first.pictures[0].released);
    EXPECT_NE(second.pictures[1].picture, first.pictures[1].picture);
    EXPECT_EQ(shared->draws.load(), 3u);

    // Within the same video frame (25 a second) the picture stays; a released one is not
    // handed out again; the next frame misses.
    paused.source_time = 0.53;
    EXPECT_EQ(ask({paused, other}).pictures[0].picture, first.pictures[0].picture);
    // Only the first release() returns true, so a picture is given back once. The reply kept in
    // first shares that marker with the cached entry, which is why the next request has to draw
    // the layer afresh.
    EXPECT_TRUE(first.pictures[0].release());
    EXPECT_FALSE(first.pictures[0].release());
    EXPECT_NE(ask({paused, other}).pictures[0].picture, first.pictures[0].picture);
    paused.source_time = 0.6;
    // Counted anew because the released picture was just redrawn. From here the new frame adds 1,
    // the graded layer asked for twice adds 2 and the request after the empty one adds 1, which
    // makes before + 4.
    const std::uint64_t before = shared->draws.load();
    ask({paused, other});
    EXPECT_EQ(shared->draws.load(), before + 1);

    // A graded layer is never cached; an empty request empties the cache.
    paused.grade = core::Grade{};
    ask({paused});
    ask({paused});
    EXPECT_EQ(shared->draws.load(), before + 3);
    EXPECT_TRUE(ask({}).pictures.empty());
    // Without the grade, and still at 0.6 s, this layer could be served by the picture drawn
    // before the grading; one more draw shows that it is no longer kept.
    paused.grade.reset();
    ask({paused});
    EXPECT_EQ(shared->draws.load(), before + 4);
    // Closing the requests ends the loop; a join before it would wait forever.
    tx.reset();
    engine.join();
}

// The release is queued behind the render, yet it has to be answered first: the loop looks through
// what is waiting, acknowledges the release and only then draws.
TEST(PreviewEngine, CopiesAreReleasedBeforeTheDrawingStarts) {
    const std::string clip = test::small_clip();
    Queued q;
    auto [ack_tx, ack_rx] = core::make_channel<bool>(1);
    bool acknowledged_first = false;
    // try_recv doesn't wait, so a late acknowledgement reads as false instead of hanging the one
    // thread there is. With a single layer the hook runs once; a second call would find the
    // channel empty and overwrite the result.
    q.shared->before_draw = [&, rx = ack_rx](const PreviewLayer&) mutable {
        acknowledged_first = rx.try_recv().has_value();
    };
    q.render({layer("a", clip, 0.0)});
    q.tx.send(PreviewReleaseCopies{std::move(ack_tx)});
    q.run(std::make_shared<media::PreviewCopyShared>());
    EXPECT_TRUE(acknowledged_first);
    EXPECT_EQ(q.replies.size(), 1u);

    // Asked outside a drain, the engine answers within its three seconds.
    PreviewEngine engine = start_preview_thread(std::make_shared<media::PreviewCopyShared>());
    EXPECT_TRUE(release_preview_copies(engine.request_sender()));
}

TEST(PreviewEngine, ABlurredLayerIsDecodedSmallAndReportedAtFullSize) {
    EXPECT_EQ(blur_decode_box({}, 1080), 384u);
    // Cropping 0.49 from both sides leaves 0.02 of the width, so 384 would be far too coarse. The
    // size grows to 7680 where 8000 is allowed, and is held to the box where that is 1080.
    EXPECT_EQ(blur_decode_box({.top = 0, .right = 0.49, .bottom = 0, .left = 0.49}, 8000), 7680u);
    EXPECT_EQ(blur_decode_box({.top = 0, .right = 0.49, .bottom = 0, .left = 0.49}, 1080), 1080u);
    // The radius is a share of the picture's size: 192 x 0.02 = 3.84 gives 4. A share as small as
    // 0.0192 still gives 1, so a blur that was asked for never becomes none.
    EXPECT_EQ(preview_blur_radius(192, 0.02f), 4u);
    EXPECT_EQ(preview_blur_radius(192, 0.0001f), 1u);

    const std::string portrait =
        test::lavfi_clip("portrait.mp4", "testsrc2=size=1080x1920:rate=10:duration=0.5");
    ASSERT_FALSE(portrait.empty());
    Queued q;
    PreviewLayer l = layer("blurred", portrait, 0.0);
    l.blur = 0.02f;
    // The same clip without the blur supplies the full-size figures that the blurred layer is
    // compared with.
    PreviewLayer sharp = layer("sharp", portrait, 0.0);
    q.render({l, sharp});
    q.run();
    ASSERT_EQ(q.replies.size(), 1u);
    ASSERT_EQ(q.replies[0].pictures.size(), 2u);
    const LayerPicture& b = q.replies[0].pictures[0];
    const LayerPicture& s = q.replies[0].pictures[1];
    EXPECT_EQ(b.decoded_height, 384u);
    EXPECT_EQ(b.picture->width, 192);
    // The content size is what the layer measures at full size, not the pixels decoded for it, so
    // both layers have to agree. The tolerances leave room for the rounding of the small picture.
    EXPECT_NEAR(b.content_width, s.content_width, 4.0f);
    EXPECT_NEAR(b.content_height, s.content_height, 8.0f);
    // The clip is 1080 x 1920, so it is the longer side that the 1080 limit holds; its width alone
    // would have fitted as it is.
    EXPECT_EQ(s.content_height, 1080.0f);
    EXPECT_EQ(s.decoded_height, 1080u);
    // No preview picture is larger than the box it was asked for.
    EXPECT_LE(std::max(s.picture->width, s.picture->height), 1080);
}

TEST(PreviewEngine, RotationReportsTheBoundingBox) {
    const std::string clip = test::small_clip();
    Queued q;
    PreviewLayer l = layer("turned", clip, 0.0);
    l.rotation = 90.0;
    q.render({l});
    q.run();
    // at() throws when no reply came, where an index would read past the end.
    ASSERT_EQ(q.replies.at(0).pictures.size(), 1u);
    const LayerPicture& p = q.replies[0].pictures[0];
    // A quarter turn of 320 x 240 needs a box of 240 x 320. The content size stays that of the
    // unturned picture, so the two pairs can't stand in for each other.
    EXPECT_EQ(p.content_width, 320.0f);
    EXPECT_EQ(p.content_height, 240.0f);
    EXPECT_EQ(p.box_width, 240.0f);
    EXPECT_EQ(p.box_height, 320.0f);
}

// The reply still comes, with fewer pictures than layers, so a picture has to be matched to its
// layer by id and not by position.
TEST(PreviewEngine, AMissingFileOnlyLeavesItsLayerOut) {
    Queued q;
    q.render({layer("gone", "/nonexistent/a.mp4", 0.0), layer("here", test::small_clip(), 0.0)});
    q.run();
    ASSERT_EQ(q.replies.size(), 1u);
    ASSERT_EQ(q.replies[0].pictures.size(), 1u);
    EXPECT_EQ(q.replies[0].pictures[0].id, "here");
}

// A playing clip asks for its picture thirty times a second: a file that won't open must not
// be opened and probed again for each.
TEST(PreviewEngine, AFileThatWontOpenIsTriedAgainOnlyOnceItChanges) {
    const std::string clip = test::small_clip();
    ASSERT_FALSE(clip.empty());
    tavelin::test::TempDir dir;
    const std::string broken = (dir / "broken.mp4").string();
    // The first 64 bytes make a file that is there and can be read, but doesn't open as a video.
    tavelin::test::write_file(broken, tavelin::test::read_file(clip).substr(0, 64));
    auto [tx, rx] = core::make_channel<PreviewRequest>();
    auto [reply_tx, reply_rx] = core::make_channel<PreviewFrame>(2);
    auto shared = std::make_shared<PreviewShared>();
    std::thread engine([&, rx = std::move(rx), reply_tx = std::move(reply_tx)]() mutable {
        preview_engine_loop(std::move(rx), std::move(reply_tx), shared, nullptr);
    });
    auto ask = [&](double t) {
        tx.send(PreviewRender{{layer("broken", broken, t)}});
        return *reply_rx.recv();
    };
    // Fifty requests from 0 to 0.98 s each get their reply, without a picture, while the file is
    // tried only once.
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(ask(0.02 * i).pictures.empty()) << i;
    EXPECT_EQ(shared->opens.load(), 1u);

    // Mended (or relinked in place): the next request opens it.
    fs::copy_file(clip, broken, fs::copy_options::overwrite_existing);
    // The path is the same as before; that the file behind it differs is enough for a second try.
    EXPECT_EQ(ask(1.0).pictures.size(), 1u);
    EXPECT_EQ(shared->opens.load(), 2u);
    tx.reset();
    engine.join();
}

// Waits on the engine's failure hooks.
struct Failures {
    // Guards both lists: the hooks fill them on the engine's thread while the test reads them on
    // its own.
    std::mutex mu;
    std::condition_variable cv;
    std::vector<std::string> lines;
    std::vector<std::chrono::milliseconds> waits;

    // The hooks keep a pointer to this object, so it has to outlive the engine. The pause hook
    // only notes the wait it was asked for and returns, so the long waits cost the test no time.
    void attach(PreviewShared& s) {
        s.log = [this](const std::string& line) {
            std::lock_guard lock(mu);
            lines.push_back(line);
        };
        s.pause = [this](std::chrono::milliseconds w) {
            std::lock_guard lock(mu);
            waits.push_back(w);
            cv.notify_all();
        };
    }
    // Counts from the start and not from the last call, so callers pass running totals. Waiting on
    // pauses also covers the failures that aren't logged; checks on the lines rely on a line being
    // written before its pause.
    void wait_for(std::size_t n) {
        std::unique_lock lock(mu);
        cv.wait(lock, [&] { return waits.size() >= n; });
    }
};

TEST(PreviewEngine, RestartsAfterFailuresLogTheFirstFiveAndSlowDownFromThe25th) {
    const std::string clip = test::small_clip();
    auto shared = std::make_shared<PreviewShared>();
    Failures f;
    f.attach(*shared);
    // Read on the engine's thread through the hook below, hence atomic. It is declared before the
    // engine and so destroyed after it.
    std::atomic<bool> failing{true};
    shared->before_draw = [&](const PreviewLayer&) {
        if (failing) throw std::runtime_error("broken");
    };
    PreviewEngine engine = start_preview_thread(nullptr, shared);
    // Each request waits until the failure before it has reached its pause. Sent all at once they
    // could be taken together and drawn as one, giving fewer than 30 failures.
    for (std::size_t i = 1; i <= 30; ++i) {
        engine.request_sender().send(PreviewRender{{layer("a", clip, double(i) / 100)}});
        f.wait_for(i);
    }
    {
        std::lock_guard lock(f.mu);
        EXPECT_EQ(f.lines.size(), 5u);
        EXPECT_EQ(f.lines.front(), "the preview hit a problem and started again");
        // Entry i belongs to failure i + 1: the first 24 wait 40 ms, and from index 24, the 25th
        // failure, the wait is 2000 ms.
        for (std::size_t i = 0; i < 30; ++i)
            EXPECT_EQ(f.waits[i].count(), i + 1 >= 25 ? 2000 : 40) << i;
    }
    // A restart asks the view to send its layers again, even unchanged ones.
    EXPECT_TRUE(shared->resend.load());
    failing = false;
    const std::vector<PreviewLayer> same = {layer("a", clip, 0.3)};
    engine.send_render_if_changed(same);
    engine.send_render_if_changed(same);
    ASSERT_TRUE(engine.replies().recv());
    // Left set, the flag would have unchanged layers sent again.
    EXPECT_FALSE(shared->resend.load());

    // The delivered reply reset the count: the next failure is logged again.
    failing = true;
    engine.request_sender().send(PreviewRender{{layer("a", clip, 0.9)}});
    // The total runs on from the 30 failures above. This one adds a sixth line and waits 40 ms
    // again, so the reply reset both the logging and the slowing down.
    f.wait_for(31);
    std::lock_guard lock(f.mu);
    EXPECT_EQ(f.lines.size(), 6u);
    EXPECT_EQ(f.waits.back().count(), 40);
}

// Nobody reads the replies here: two fill the channel, and the third leaves the engine waiting for
// room.
TEST(PreviewEngine, AnEngineWaitingOnAFullReplyChannelEndsWhenTheViewGoes) {
    const std::string clip = test::small_clip();
    auto [tx, rx] = core::make_channel<PreviewRequest>();
    auto [reply_tx, reply_rx] = core::make_channel<PreviewFrame>(2);
    auto shared = std::make_shared<PreviewShared>();
    std::mutex mu;
    std::condition_variable cv;
    int drawn = 0;
    shared->before_draw = [&](const PreviewLayer&) {
        std::lock_guard lock(mu);
        ++drawn;
        cv.notify_all();
    };
    std::thread engine([&, rx = std::move(rx), reply_tx = std::move(reply_tx)]() mutable {
        preview_engine_loop(std::move(rx), std::move(reply_tx), shared, nullptr);
    });
    // Waiting for each drawing to begin keeps the requests from being merged, so three replies are
    // due where there is room for two.
    for (int i = 1; i <= 3; ++i) {
        tx.send(PreviewRender{{layer("a", clip, 0.1 * i)}});
        std::unique_lock lock(mu);
        cv.wait(lock, [&] { return drawn >= i; });
    }
    // The requests stay open; only the reader of the replies goes.
    reply_rx.reset();
    // Coming back from the join is the real check. With tx still open, a loop that only watched
    // its requests would never end.
    engine.join();
    SUCCEED();
}

TEST(PreviewEngine, RequestsAreSentOnlyWhenTheyChange) {
    auto [tx, rx] = core::make_channel<PreviewRequest>();
    auto shared = std::make_shared<PreviewShared>();
    // No engine runs: the test keeps the receiving end of the requests itself and counts what the
    // sending side puts in.
    PreviewEngine engine(tx, core::make_channel<PreviewFrame>(2).second, shared);
    // Empties the channel and gives each request's place in the variant: 0 for a render and 1 for
    // a prefetch.
    auto sent = [&] {
        std::vector<std::size_t> kinds;
        while (auto r = rx.try_recv()) kinds.push_back(r->index());
        return kinds;
    };
    PreviewLayer a = layer("a", "/x.mp4", 1.0);
    engine.send_render_if_changed({a});
    engine.send_render_if_changed({a});
    // Going from no cursor to an empty one is a change, and makes the second of the two requests
    // that the four calls send.
    a.cursor = std::make_shared<core::CursorOverlaySource>();
    engine.send_render_if_changed({a});
    // Another record of equal content is the same layer.
    a.cursor = std::make_shared<core::CursorOverlaySource>();
    engine.send_render_if_changed({a});
    EXPECT_EQ(sent(), (std::vector<std::size_t>{0, 0}));

    // Two ways to have unchanged layers sent once more: forgetting them here, or the resend flag
    // that a restart raises.
    engine.forget_render_layers();
    engine.send_render_if_changed({a});
    shared->resend = true;
    engine.send_render_if_changed({a});
    EXPECT_EQ(sent(), (std::vector<std::size_t>{0, 0}));

    // Only the second of these four calls sends: the first has nothing to fetch, the third repeats
    // the second, and the last is empty again.
    engine.send_prefetch_if_changed({});
    engine.send_prefetch_if_changed({{"/x.mp4", 2.0}});
    engine.send_prefetch_if_changed({{"/x.mp4", 2.0}});
    engine.send_prefetch_if_changed({});
    EXPECT_EQ(sent(), (std::vector<std::size_t>{1}));
}

TEST(PreviewCamera, TimesMoveByTenthsWithinTheAsset) {
    // The time is the playhead less the offset, held between 0 and the duration and rounded to
    // tenths: 3.26 - 1.0 = 2.26 gives 2.3, 0.5 - 1.0 gives 0, and 50 in an asset of 20.32 s gives
    // 20.3. A half such as 3.25 goes up.
    const struct {
        double playhead, offset, duration, shown;
    } cases[] = {
        {3.26, 1.0, 10.0, 2.3},   {0.5, 1.0, 10.0, 0.0},  {50.0, 0.0, 20.0, 20.0},
        {50.0, 0.0, 20.32, 20.3}, {3.25, 0.0, 10.0, 3.3}, {0.0, 0.0, 0.0, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(camera_layer_time(c.playhead, c.offset, c.duration), c.shown, 1e-9)
            << c.playhead << " " << c.offset << " " << c.duration;
    PreviewLayer l = camera_layer(2, "/cam.mp4", 2.3);
    EXPECT_EQ(l.id, "camera-2");
    EXPECT_EQ(l.look.film_strength, 0.8f);
    EXPECT_EQ(l.transition.direction, media::Direction::Right);
    EXPECT_EQ(l.blur, 0.0f);
}

TEST(PreviewReaders, SixStayOpenMostRecentFirst) {
    const std::string clip = test::small_clip();
    tavelin::test::TempDir dir;
    std::vector<std::string> paths;
    for (int i = 0; i < 7; ++i) {
        paths.push_back((dir / ("v" + std::to_string(i) + ".mp4")).string());
        fs::copy_file(clip, paths.back());
    }
    ReaderList readers;
    std::uint64_t render = 0;
    // Each in a render of its own, as a single layer asks.
    const auto reader_for = [&](ReaderList& list, const std::string& path, std::uint32_t box) {
        // A new number for each claim frees the readers claimed before; under one number they
        // would count as in use by the same render.
        return claim_clip_reader(list, path, box, 0.0, ++render);
    };
    for (const auto& p : paths) ASSERT_TRUE(reader_for(readers, p, 360));
    // Seven files for six places: v0, the least recently used, is closed, which leaves v6 at the
    // front and v1 at the back.
    ASSERT_EQ(readers.size(), 6u);
    EXPECT_EQ(readers.front().path, paths[6]);
    EXPECT_EQ(readers.back().path, paths[1]);
    // Found again: to the front without reopening; another box replaces it.
    ASSERT_TRUE(reader_for(readers, dir.path().string() + "//v3.mp4", 360));
    EXPECT_EQ(readers.front().path, paths[3]);
    ASSERT_TRUE(reader_for(readers, paths[3], 540));
    EXPECT_EQ(readers.size(), 6u);
    // The size alone would not show a reader left over at 360, since the list was full before and
    // after.
    EXPECT_EQ(std::count_if(readers.begin(), readers.end(),
                            [&](const ReaderEntry& e) { return e.path == paths[3]; }),
              1);
    EXPECT_EQ(readers.front().box, 540u);
    // A file that doesn't open gives null and pushes no other reader out.
    EXPECT_FALSE(reader_for(readers, (dir / "missing.mp4").string(), 360));
    EXPECT_EQ(readers.size(), 6u);

    // Readers of copies the index no longer lists go; the user's own files stay.
    const std::string listed = (dir / "00000000000000aa.mp4").string();
    const std::string dropped = (dir / "00000000000000bb.mp4").string();
    fs::copy_file(clip, listed);
    fs::copy_file(clip, dropped);
    // The two copies push out v1 and v2, so the list then holds both of them with v3, v6, v5 and
    // v4. Releasing one copy leaves five, and dropping v3 leaves four.
    ASSERT_TRUE(reader_for(readers, listed, 360));
    ASSERT_TRUE(reader_for(readers, dropped, 360));
    release_stale_copy_readers(readers, {listed});
    EXPECT_EQ(readers.size(), 5u);
    EXPECT_EQ(readers[0].path, listed);
    drop_readers_of_path(readers, paths[3]);
    EXPECT_EQ(readers.size(), 4u);
}

// Two layers of one file at times apart (a split clip in a dissolve, one clip shown twice) each
// decode on from where they were; one reader between them would seek for every picture.
TEST(PreviewReaders, LayersOfOneFileAtOtherTimesEachKeepTheirOwnReader) {
    const std::string clip = test::small_clip();
    ASSERT_FALSE(clip.empty());
    ReaderList readers;
    std::atomic<std::uint64_t> opens{0};
    auto seeks = [&] {
        std::uint64_t n = 0;
        for (const auto& e : readers) n += e.reader.stats().seeks;
        return n;
    };
    std::uint64_t render = 0;
    std::uint64_t seeks_at_start = 0;
    // Each render moves both layers on by one frame: the early one from 0.2 to 0.64 s, the late
    // one from 1.2 to 1.64 s.
    for (int k = 0; k < 12; ++k) {
        ++render;
        const double early = 0.2 + 0.04 * k, late = 1.2 + 0.04 * k;
        auto* first = claim_clip_reader(readers, clip, 360, early, render, nullptr, &opens);
        ASSERT_TRUE(first);
        ASSERT_TRUE(first->frame_at(early));
        // The same file at the same time shares the reader: nothing is opened.
        ASSERT_TRUE(claim_clip_reader(readers, clip, 360, early, render, nullptr, &opens));
        auto* second = claim_clip_reader(readers, clip, 360, late, render, nullptr, &opens);
        ASSERT_TRUE(second);
        ASSERT_TRUE(second->frame_at(late));
        // The first render has to position both readers, so its seeks are taken as the base; after
        // it, decoding straight on must add none.
        if (k == 0) seeks_at_start = seeks();
    }
    EXPECT_EQ(opens.load(), 2u);
    EXPECT_EQ(readers.size(), 2u);
    EXPECT_EQ(seeks(), seeks_at_start) << "a reader was sent back and forth";

    // One layer that jumps takes a reader that is free: no third one is opened.
    ++render;
    ASSERT_TRUE(claim_clip_reader(readers, clip, 360, 1.8, render, nullptr, &opens));
    EXPECT_EQ(opens.load(), 2u);
    // Another box closes the file's readers at the old one.
    ++render;
    ASSERT_TRUE(claim_clip_reader(readers, clip, 540, 0.0, render, nullptr, &opens));
    EXPECT_EQ(readers.size(), 1u);
    EXPECT_EQ(readers.front().box, 540u);
}

// A clip about to play is opened and positioned on the opener's thread; the render that first
// shows it finds the reader standing there and opens nothing.
TEST(PreviewReaders, AClipAboutToPlayIsOpenedOffTheEnginesThreadAndUsedWhenItStarts) {
    const std::string clip = test::small_clip();
    ASSERT_FALSE(clip.empty());
    tavelin::test::TempDir dir;
    ReaderOpener opener;
    ASSERT_TRUE(opener.running());
    ReaderList readers;
    opener.ask({clip, 360, 1.0});
    opener.ask({clip, 360, 1.0});  // asked again before it came: one open
    opener.ask({(dir / "missing.mp4").string(), 360, 0.0});
    // Waits for the requests still open and puts the readers into the list. The missing file adds
    // no entry and doesn't keep the wait from ending.
    opener.wait_all(readers);
    ASSERT_EQ(readers.size(), 1u);
    // File, box and time all have to fit: a reader positioned for 1.0 s is no use at 0.2 s, nor
    // for a box of 540.
    EXPECT_TRUE(reader_stands_before(readers, clip, 360, 1.0));
    EXPECT_FALSE(reader_stands_before(readers, clip, 540, 1.0));
    EXPECT_FALSE(reader_stands_before(readers, clip, 360, 0.2));
    std::atomic<std::uint64_t> opens{0};
    // Noted before the claim: if the count is the same after a frame was decoded, the seek had
    // already been done on the opener's thread.
    const std::uint64_t seeks = readers.front().reader.stats().seeks;
    auto* reader = claim_clip_reader(readers, clip, 360, 1.0, 1, nullptr, &opens);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->frame_at(1.0));
    EXPECT_EQ(opens.load(), 0u);
    EXPECT_EQ(reader->stats().seeks, seeks);
    // Nothing is left to collect, so the repeated request didn't make a second reader.
    EXPECT_FALSE(opener.take_ready(readers));
}

// A file that can't be read gets no reply and holds up nothing: the request after it is served.
TEST(TileThreads, AMissingFileIsSkippedAndTheNextServed) {
    const std::string clip = test::small_clip();
    ASSERT_FALSE(clip.empty());
    {
        auto [tx, rx] = core::make_channel<TileRequest>();
        auto [reply_tx, reply_rx] = core::make_channel<TileReply>();
        tx.send({"gone", "/nowhere/gone.mp4", 0.5});
        tx.send({"clip", clip, 0.5});
        // With both requests queued and the sender gone, the body returns on its own once it has
        // served them.
        tx.reset();
        thumbnail_thread(std::move(rx), std::move(reply_tx));
        auto reply = reply_rx.try_recv();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->key, "clip");
        ASSERT_TRUE(reply->image);
        EXPECT_GT(reply->image->width, 0);
        EXPECT_FALSE(reply_rx.try_recv());
    }
    {
        auto [tx, rx] = core::make_channel<WaveformRequest>();
        auto [reply_tx, reply_rx] = core::make_channel<WaveformReply>();
        tx.send({"gone", "/nowhere/gone.mp4"});
        tx.send({"clip", clip});
        tx.reset();
        // The body lowers its thread's priority: not the test's own.
        std::thread([&] { waveform_thread(std::move(rx), std::move(reply_tx)); }).join();
        auto reply = reply_rx.try_recv();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->key, "clip");
        // The clip's 2 s of sound give 40 peaks, 20 for each second, with one either way for the
        // exact length of the encoded sound.
        EXPECT_NEAR(double(reply->peaks->size()), 40.0, 1.0);
        EXPECT_FALSE(reply_rx.try_recv());
    }
}

}  // namespace
}  // namespace tavelin::app

namespace tavelin::app {
namespace {

// A worker still decoding when its owner goes would outlive it, up to the process's exit: once
// the engine or the view's threads are dropped, their threads have ended.
TEST(EngineThreads, DroppingTheirOwnerWaitsForTheThreads) {
    const std::string clip = test::small_clip();
    ASSERT_FALSE(clip.empty());
    auto shared = std::make_shared<PreviewShared>();
    {
        PreviewEngine engine = start_preview_thread(nullptr, shared);
        engine.request_sender().send(PreviewRender{{layer("a", clip, 0.2)}});
    }
    // The engine's thread holds a share of this state. A count of 1 right after the scope means
    // that it has ended, not merely been told to.
    EXPECT_EQ(shared.use_count(), 1);

    const fs::path dir = fs::path(::testing::TempDir()) / "joined-copies";
    fs::create_directories(dir);
    auto settings = std::make_shared<media::PreviewCopySettings>();
    settings->folder = dir;
    // Watches the shared state without keeping it alive.
    std::weak_ptr<media::PreviewCopyShared> copies;
    {
        JoinedThreads threads;
        {
            media::PreviewCopyCache cache = start_preview_copy_threads(settings, threads);
            copies = cache.shared;
        }
        // The cache is already gone, so after the join only a thread still running could keep the
        // shared state alive.
        threads.join();
        EXPECT_TRUE(copies.expired());
    }

    // The tile and waveform threads hold their reply channels' senders until they end.
    core::Receiver<TileReply> tiles;
    core::Receiver<WaveformReply> waves;
    {
        TileThreads t = start_tile_threads();
        WaveformThread w = start_waveform_thread();
        t.thumbnails.send({"clip", clip, 0.5});
        w.requests.send({"clip", clip});
        // Moved out so that the reply channels can still be read once the threads' owners are
        // destroyed.
        tiles = std::move(t.replies);
        waves = std::move(w.replies);
    }
    // Every sender is gone, so what is left comes at once and then the channels read closed.
    while (tiles.try_recv()) {
    }
    while (waves.try_recv()) {
    }
    // recv waits as long as a sender is left, so it comes back empty only because both threads
    // have let go of theirs.
    EXPECT_FALSE(tiles.recv());
    EXPECT_FALSE(waves.recv());
}

}  // namespace
}  // namespace tavelin::app
