#include "tavelin/core/channel.h"

#include <gtest/gtest.h>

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
        a.join();
    }
    tx.send(1000);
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
    EXPECT_FALSE(rx.disconnected());
    tx.send(7);
    EXPECT_EQ(rx.try_recv(), 7);
}

TEST(Channel, SendingAfterTheReceiverIsGoneFails) {
    auto [tx, rx] = make_channel<int>();
    { auto gone = std::move(rx); }
    EXPECT_FALSE(tx.send(1));
}
