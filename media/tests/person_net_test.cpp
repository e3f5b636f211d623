#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "frame_fixtures.h"
#include "tavelin/core/records/mask.h"
#include "tavelin/media/mask.h"
#include "tavelin/media/segment.h"

using namespace tavelin;
using namespace tavelin::media;
using namespace tavelin::media::test;

namespace {

// Runs the tiny network (magenta is a person) for the life of one test.
struct TinyNet {
    TinyNet() {
        std::ifstream f(TAVELIN_TINY_PERSON_NET, std::ios::binary);
        replace_person_model(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), {}));
    }
    ~TinyNet() { replace_person_model(std::nullopt); }
};

// White with a magenta person and, apart from it, a small magenta blob of 10 x 10 cells.
BgraFrame scene(std::uint32_t w, std::uint32_t h) {
    return make_frame(w, h, [&](std::uint32_t x, std::uint32_t y, std::uint8_t* p) {
        const double u = double(x) / w, v = double(y) / h;
        const bool person = u > 0.3 && u < 0.6 && v > 0.2 && v < 0.9;
        const bool blob = u >= 0.8 && u < 0.8 + 10.0 / 256 && v >= 0.1 && v < 0.1 + 10.0 / 256;
        p[0] = 255;
        p[1] = person || blob ? 0 : 255;
        p[2] = 255;
        p[3] = 255;
    });
}

}  // namespace

TEST(PersonNet, ScoresAreCleanedUpOnTheGrid) {
    TinyNet net;
    ASSERT_TRUE(person_model_available());
    const auto s = segment_person(scene(256, 256));
    ASSERT_TRUE(s);
    ASSERT_EQ(s->size(), 65536u);
    EXPECT_GT((*s)[128 * 256 + 115], 0.99f);                 // inside the person
    EXPECT_FLOAT_EQ((*s)[(26 + 5) * 256 + 205 + 5], 0.15f);  // the stray blob, pushed down
    EXPECT_LT((*s)[10 * 256 + 10], 0.01f);                   // background
}

TEST(PersonNet, CoverageFollowsThePersonAtFullSize) {
    TinyNet net;
    const BgraFrame f = scene(640, 360);
    const auto cov = person_coverage(f);
    ASSERT_TRUE(cov);
    ASSERT_EQ(cov->size(), 640u * 360u);
    EXPECT_EQ((*cov)[180 * 640 + 288], 255);  // middle of the person
    EXPECT_EQ((*cov)[20 * 640 + 20], 0);      // far background
    EXPECT_EQ((*cov)[50 * 640 + 520], 0);     // where the blob was
    // A person mask hides the background and keeps the person.
    core::Mask m;
    m.shape = core::MaskShape::Person;
    m.feather = 0.0f;
    BgraFrame g = f;
    apply_mask(g, m, 0, 0, 640, 360);
    EXPECT_EQ(px(g, 288, 180)[3], 255);
    EXPECT_EQ(px(g, 20, 20)[3], 0);
}

TEST(PersonNet, ThreadsEachRunTheirOwnNetwork) {
    TinyNet net;
    const BgraFrame f = scene(300, 200);
    const auto want = segment_person(f);
    ASSERT_TRUE(want);
    std::vector<std::optional<std::vector<float>>> got(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&, i] {
            for (int k = 0; k < 3; ++k) got[i] = segment_person(f);
        });
    for (auto& t : threads) t.join();
    for (const auto& g : got) EXPECT_EQ(g, want);
}

TEST(PersonNet, ABrokenModelIsUnavailable) {
    replace_person_model(std::vector<std::uint8_t>{1, 2, 3, 4});
    EXPECT_FALSE(person_model_available());
    EXPECT_FALSE(segment_person(scene(64, 64)));
    replace_person_model(std::nullopt);
}
