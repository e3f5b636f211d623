#include <gtest/gtest.h>

#include <cmath>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

#include "capture/encode_queue.h"
#include "tavelin/media/probe.h"
#include "tavelin/media/video_reader.h"
#include "tavelin_test/support.h"

namespace tavelin::media::capture {
namespace {

// A grey BGR0 picture of the given level, as x11grab hands them out.
detail::FramePtr grey_picture(int level) {
    detail::FramePtr f(av_frame_alloc());
    f->format = AV_PIX_FMT_BGR0;
    f->width = 160;
    f->height = 120;
    EXPECT_EQ(av_frame_get_buffer(f.get(), 0), 0);
    for (int y = 0; y < f->height; ++y) {
        std::uint8_t* row = f->data[0] + y * f->linesize[0];
        for (int x = 0; x < f->width * 4; ++x) row[x] = static_cast<std::uint8_t>(level);
    }
    return f;
}

struct Picture {
    double time;
    int level;
};

std::vector<Picture> read_back(const std::filesystem::path& path) {
    std::vector<Picture> out;
    auto reader = VideoReader::open(path, 160, 120);
    EXPECT_TRUE(reader);
    if (!reader) return out;
    for (;;) {
        auto frame = reader->next_frame();
        EXPECT_TRUE(frame);
        if (!frame || !*frame) break;
        const auto& f = **frame;
        out.push_back({f.time, f.row(f.height / 2)[(f.width / 2) * 4 + 1]});
    }
    return out;
}

// Every picture handed in reaches the file once, in order, at its own time, also those still
// waiting when the recording finishes; the pictures handed in are left empty.
TEST(EncodeQueue, EveryPictureReachesTheFileInOrderAtItsOwnSlot) {
    ffmpeg_init();
    tavelin::test::TempDir dir;
    const auto path = dir.path() / "take.mp4";
    auto writer = VideoFileWriter::open(path, 160, 120);
    ASSERT_TRUE(writer) << writer.error();
    auto queue = EncodeQueue::start(std::move(*writer), "test-encoder");
    ASSERT_TRUE(queue) << queue.error();
    const std::vector<std::int64_t> slots = {0, 1, 2, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15, 20};
    for (std::size_t i = 0; i < slots.size(); ++i) {
        auto picture = grey_picture(static_cast<int>(16 + 16 * i));
        ASSERT_FALSE((*queue)->push(picture.get(), slots[i]));
        EXPECT_EQ(picture->buf[0], nullptr);
    }
    EXPECT_FALSE((*queue)->finish());
    EXPECT_FALSE((*queue)->finish());  // a second finish changes nothing

    const auto pictures = read_back(path);
    ASSERT_EQ(pictures.size(), slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        EXPECT_NEAR(pictures[i].time, slots[i] / 30.0, 1e-3) << i;
        EXPECT_NEAR(pictures[i].level, 16 + 16 * static_cast<int>(i), 6) << i;
    }
}

// A queue dropped without finish still leaves a file with its trailer.
TEST(EncodeQueue, ADroppedQueueStillFinishesTheFile) {
    ffmpeg_init();
    tavelin::test::TempDir dir;
    const auto path = dir.path() / "dropped.mp4";
    {
        auto writer = VideoFileWriter::open(path, 160, 120);
        ASSERT_TRUE(writer) << writer.error();
        auto queue = EncodeQueue::start(std::move(*writer), "test-encoder");
        ASSERT_TRUE(queue) << queue.error();
        for (int i = 0; i < 6; ++i) {
            auto picture = grey_picture(100);
            ASSERT_FALSE((*queue)->push(picture.get(), i));
        }
    }
    EXPECT_EQ(read_back(path).size(), 6u);
}

// The encoder's error reaches the capture thread's next push, which then stops waiting.
TEST(EncodeQueue, AnEncodeErrorReachesTheNextPush) {
    ffmpeg_init();
    tavelin::test::TempDir dir;
    auto writer = VideoFileWriter::open(dir.path() / "bad.mp4", 160, 120);
    ASSERT_TRUE(writer) << writer.error();
    auto queue = EncodeQueue::start(std::move(*writer), "test-encoder");
    ASSERT_TRUE(queue) << queue.error();
    // A picture no pixel wide can't be converted.
    auto bad = grey_picture(50);
    bad->width = 0;
    ASSERT_FALSE((*queue)->push(bad.get(), 0));
    std::optional<std::string> error;
    for (std::int64_t pts = 1; !error && pts < 1000; ++pts) {
        auto picture = grey_picture(50);
        error = (*queue)->push(picture.get(), pts);
    }
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->empty());
    EXPECT_EQ((*queue)->finish(), error);
}

}  // namespace
}  // namespace tavelin::media::capture
