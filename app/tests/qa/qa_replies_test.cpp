/*
 * Compares the QA port's JSON replies for the element map, the performance counters and the
 * project with exact texts or parsed values. Each reply has to stay on one line and remain valid
 * JSON, also for values that JSON can't hold.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "qa/qa_replies.h"

namespace tavelin::app {
namespace {

TEST(QaReplies, MapWritesScaleViewportMouseAndBothBoxesOfEachItem) {
    std::unordered_map<std::string, QaBounds> items;
    // The visible box comes first, then the whole one, each as x, y, width and height. 0.1f is
    // widened to double before it is written, hence 0.10000000149011612.
    items["stage"] = {{10, 0, 0.1f, 0}, {10, -20, 0.1f, 40}};
    EXPECT_EQ(qa_map_reply(2, {1280, 800}, {0.5f, 3}, items),
              "{\"scale\":2.0,\"viewport\":[1280.0,800.0],\"mouse\":[0.5,3.0],\"items\":{"
              "\"stage\":[10.0,0.0,0.10000000149011612,0.0,10.0,-20.0,0.10000000149011612,40.0]"
              "}}");
    EXPECT_EQ(qa_map_reply(1, {0, 0}, {0, 0}, {}),
              "{\"scale\":1.0,\"viewport\":[0.0,0.0],\"mouse\":[0.0,0.0],\"items\":{}}");
}

// Thousands of boxes, each listed once under its own id with its own bounds.
TEST(QaReplies, MapListsEveryItemOnceUnderItsId) {
    std::unordered_map<std::string, QaBounds> items;
    for (int i = 0; i < 3000; ++i) {
        const float x = static_cast<float>(i);
        // x differs for each item, so a box listed under another item's id would be noticed.
        items["clip-" + std::to_string(i)] = {{x, 1, 2, 3}, {x, 4, 5, 6}};
    }
    const auto reply = core::Json::parse(qa_map_reply(1, {100, 100}, {0, 0}, items));
    const auto& boxes = reply.at("items");
    ASSERT_EQ(boxes.size(), items.size());
    for (const auto& [id, b] : items) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(boxes.contains(id));
        EXPECT_EQ(boxes.at(id),
                  core::Json::array({b.visible.x, 1.0, 2.0, 3.0, b.whole.x, 4.0, 5.0, 6.0}));
    }
}

TEST(QaReplies, PerfAveragesOverFramesAndWritesZeroWhenThereWereNone) {
    QaPerf p;
    EXPECT_EQ(qa_perf_reply(p),
              "{\"frames\":0,\"frameAverageMs\":0.0,\"frameWorstMs\":0.0,\"stallWorstMs\":0.0,"
              "\"stalls\":0,\"pictures\":0,\"pictureGapWorstMs\":0.0}");
    // The average is 18 / 4 = 4.5. The NaN gap below becomes null, since JSON has no NaN.
    p.frames = 4;
    p.frame_total_ms = 18;
    p.frame_worst_ms = 9.25;
    p.stall_worst_ms = 1e16;
    p.stalls = 3;
    p.pictures = 2;
    p.picture_gap_worst_ms = NAN;
    EXPECT_EQ(qa_perf_reply(p),
              "{\"frames\":4,\"frameAverageMs\":4.5,\"frameWorstMs\":9.25,\"stallWorstMs\":1e16,"
              "\"stalls\":3,\"pictures\":2,\"pictureGapWorstMs\":null}");
}

TEST(QaReplies, ProjectIsOneLineEvenWithLineBreaksInItsTexts) {
    core::Project p = core::new_project("two\nlines");
    // A raw line break would split the reply for a client that reads line by line; it is escaped,
    // and parsing restores it.
    std::string reply = qa_project_reply(p);
    EXPECT_EQ(reply.find('\n'), std::string::npos);
    EXPECT_NE(reply.find("\"two\\nlines\""), std::string::npos);
    EXPECT_EQ(core::parse_project_json(reply)->name, "two\nlines");
}

TEST(QaReplies, AProjectTheFileWriterWouldRefuseAnswersAnEmptyObject) {
    core::Project p = core::new_project("n");
    // NaN can't be stored in the project file, so the reply falls back to an empty object.
    p.cover_time = std::nan("");
    EXPECT_EQ(qa_project_reply(p), "{}");
}

}  // namespace
}  // namespace tavelin::app
