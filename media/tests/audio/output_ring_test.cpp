/*
 * Tests the queue that passes interleaved stereo from a producer thread to a consumer, and the
 * latency figure derived from two clock times. Pushing, space and queue length count single
 * values, while taking counts pairs, so one pair taken frees two values of room.
 */
#include "audio/output_ring.h"
#include "audio/output_latency.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using tavelin::media::audio::OutputRing;

TEST(OutputRing, ConsumerSeesEveryValueInOrderWhileBothRun) {
    OutputRing ring(4096);
    constexpr std::size_t kTotal = 2'000'000;
    std::thread producer([&] {
        std::vector<float> block(1024);
        std::size_t next = 0;
        while (next < kTotal) {
            // A block is pushed only when all of it fits, so nothing here relies on a partial
            // push.
            if (ring.space() < block.size()) {
                std::this_thread::yield();
                continue;
            }
            // Each value stays below 2^24, so a float holds it exactly and the consumer can
            // compare for equality.
            for (float& v : block) v = static_cast<float>(next++ % 1000003);
            ring.push(block.data(), block.size());
        }
    });
    std::vector<float> pairs(2 * 300);
    std::size_t seen = 0;
    // The producer writes whole blocks, 1954 * 1024 = 2000896 values. Its last block is needed to
    // reach kTotal, so it is already pushed when this loop ends and the join can't wait forever.
    while (seen < kTotal) {
        const std::size_t got = ring.take(pairs.data(), 300);
        for (std::size_t i = 0; i < 2 * got; ++i, ++seen) {
            ASSERT_EQ(pairs[i], static_cast<float>(seen % 1000003)) << seen;
        }
    }
    producer.join();
}

TEST(OutputRing, DropSkipsWhatWasWrittenAndKeepsWhatFollows) {
    OutputRing ring(64);
    std::vector<float> a(16, 1.0f), b(8, 2.0f);
    ring.push(a.data(), a.size());
    EXPECT_EQ(ring.queued(), 16u);
    const auto mark = ring.drop_all();
    EXPECT_EQ(mark, 16u);
    EXPECT_EQ(ring.queued(), 0u);
    // Until the consumer has moved past them, dropped values still hold their room.
    EXPECT_EQ(ring.space(), 64u - 16u);
    ring.push(b.data(), b.size());
    std::vector<float> out(64, 0.0f);
    EXPECT_EQ(ring.take(out.data(), 32), 4u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], 2.0f);
    // 16 dropped plus 8 taken: the index counts dropped values as well.
    EXPECT_EQ(ring.read_index(), 24u);
    EXPECT_EQ(ring.space(), 64u);
    EXPECT_EQ(ring.take(out.data(), 32), 0u);
}

TEST(OutputLatency, IsCappedAtHalfASecondAndNeverNegative) {
    using tavelin::media::audio::output_latency_us;
    struct Case {
        double dac, now;
        std::uint64_t us;
    };
    // In doubles 10.02 - 10.0 is slightly under 0.02, so 20000 needs rounding, as truncation would
    // give 19999. A negative difference has to become 0 before it turns unsigned.
    for (Case c : {Case{10.02, 10.0, 20000}, Case{12.0, 10.0, 500000}, Case{9.0, 10.0, 0},
                   Case{0.0, 0.0, 0}}) {
        EXPECT_EQ(output_latency_us(c.dac, c.now), c.us) << c.dac << " " << c.now;
    }
}
