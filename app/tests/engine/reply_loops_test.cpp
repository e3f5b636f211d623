// The loops that bring the engine threads' replies to the main thread: each reply in order,
// and a loop whose view is gone ends at its next reply.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "engine/reply_loops.h"
#include "tavelin/core/channel.h"
#include "ui/ui.h"

namespace tavelin::app {
namespace {

template <class F>
bool pump_until(F done) {
    QElapsedTimer t;
    t.start();
    // The bound only keeps a broken loop from hanging the suite.
    while (!done() && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

TEST(ReplyLoops, RepliesReachTheMainThreadInOrderAndAGoneViewEndsTheLoop) {
    ui::App app;
    auto [tx, rx] = core::make_channel<int>();
    std::vector<int> seen;
    auto loops = std::make_unique<ReplyLoops>(app.executor());
    ASSERT_TRUE(loops->start<int>("test-reply", std::move(rx), [&](int v) { seen.push_back(v); }));
    for (int v : {1, 2, 3}) ASSERT_TRUE(tx.send(v));
    ASSERT_TRUE(pump_until([&] { return seen.size() == 3; }));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));

    // The view and its loops go; the next reply ends the loop, which lets go of its end.
    loops.reset();
    ASSERT_TRUE(pump_until([&] { return !tx.send(4); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3})) << "nothing reached the main thread after";
}

}  // namespace
}  // namespace tavelin::app
