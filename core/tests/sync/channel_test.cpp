/*
 * Checks the channel between threads: order, waiting, and how each side learns that the other has
 * gone. Sender and receiver handles can be copied, and the channel ends for one side only when the
 * last handle of the other side is reset or destroyed. The tests therefore move handles into
 * threads or reset them on purpose, because a forgotten sender would leave a receiving loop
 * waiting forever.
 */
#include "tavelin/core/channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

using namespace tavelin::core;
using namespace std::chrono_literals;

TEST(Channel, ValuesArriveInOrderAndEndWhenEverySenderIsGone) {
    auto [tx, rx] = make_channel<int>();
    {
        Sender<int> copy = tx;
        std::thread a([s = std::move(copy)] {
            for (int i = 0; i < 1000; ++i) s.send(i);
        });
        // Joining before the next send fixes the order: 0 to 999 come from the thread, and 1000
        // must follow them.
        a.join();
    }
    tx.send(1000);
    // Drops the last sender. Values already queued are still delivered, and only then does recv()
    // give nullopt and end the loop.
    tx.reset();
    std::vector<int> got;
    while (auto v = rx.recv()) got.push_back(*v);
    ASSERT_EQ(got.size(), 1001u);
    for (int i = 0; i <= 1000; ++i) EXPECT_EQ(got[i], i);
    EXPECT_TRUE(rx.disconnected());
}

TEST(Channel, BlockingReceiveWakesOnSendAndOnLastSenderLeaving) {
    auto [tx, rx] = make_channel<std::string>();
    std::thread t([s = std::move(tx)]() mutable {
        // The pauses make it likely that the receiver is already waiting, but the expected results
        // hold either way.
        std::this_thread::sleep_for(20ms);
        s.send("a");
        std::this_thread::sleep_for(20ms);
        s.reset();
    });
    EXPECT_EQ(rx.recv(), "a");
    EXPECT_EQ(rx.recv(), std::nullopt);
    t.join();
}

TEST(Channel, TimedReceiveGivesNothingWhileSendersRemain) {
    auto [tx, rx] = make_channel<int>();
    EXPECT_EQ(rx.recv_for(10ms), std::nullopt);
    // An empty result alone does not tell a timeout from the end of the channel; disconnected()
    // does.
    EXPECT_FALSE(rx.disconnected());
    tx.send(7);
    EXPECT_EQ(rx.try_recv(), 7);
}

TEST(Channel, SendingAfterTheReceiverIsGoneFails) {
    auto [tx, rx] = make_channel<int>();
    { auto gone = std::move(rx); }
    EXPECT_FALSE(tx.send(1));
}

TEST(Channel, SeveralReceiversEachTakeADifferentValue) {
    auto [tx, rx] = make_channel<int>();
    Receiver<int> second = rx;
    // Each thread writes only its own list, and both are read after the joins, so no lock is
    // needed.
    std::vector<int> got_a, got_b;
    std::thread a([&, r = std::move(rx)]() mutable {
        while (auto v = r.recv()) got_a.push_back(*v);
    });
    std::thread b([&, r = std::move(second)]() mutable {
        while (auto v = r.recv()) got_b.push_back(*v);
    });
    for (int i = 0; i < 2000; ++i) tx.send(i);
    tx.reset();
    a.join();
    b.join();
    std::vector<int> all = got_a;
    all.insert(all.end(), got_b.begin(), got_b.end());
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), 2000u);
    for (int i = 0; i < 2000; ++i) EXPECT_EQ(all[i], i);
    // The split between the receivers is left to chance, but values leave the queue in order, so
    // each list must be rising.
    EXPECT_TRUE(std::is_sorted(got_a.begin(), got_a.end()));
    EXPECT_TRUE(std::is_sorted(got_b.begin(), got_b.end()));
}

TEST(Channel, ABoundedChannelKeepsOrderAndReleasesAWaitingSenderWhenReceiversLeave) {
    {
        auto [tx, rx] = make_channel<int>(2);
        std::thread s([t = std::move(tx)] {
            for (int i = 0; i < 500; ++i) t.send(i);
        });
        // With room for two values the sender has to wait for this loop again and again, and order
        // must hold all the same.
        for (int i = 0; i < 500; ++i) EXPECT_EQ(rx.recv(), i);
        s.join();
        EXPECT_EQ(rx.recv(), std::nullopt);
    }
    auto [tx, rx] = make_channel<int>(1);
    ASSERT_TRUE(tx.send(1));
    // Starts as true so that false can only come from the send. The thread writes it and this one
    // reads it after join().
    bool second = true;
    // The channel is full, so this send waits until the last receiver leaves and then fails.
    std::thread s([&, t = tx] { second = t.send(2); });
    Receiver<int> copy = rx;
    // One receiver is still left after this, so the waiting send is released only by the next
    // reset.
    rx.reset();
    copy.reset();
    s.join();
    EXPECT_FALSE(second);
}
