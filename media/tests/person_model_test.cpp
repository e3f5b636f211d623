/*
 * Checks the built-in person network on a real photograph, from raw scores up to a full-size
 * coverage map. One test compares the scores with stored reference values, and others look at
 * places in the picture where a person is known to be or not to be. Tests that need the photograph
 * skip themselves when it can't be loaded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "tavelin/media/segment.h"
#include "tavelin/media/video_reader.h"

using namespace tavelin::media;

namespace {

const char* const kAstronaut = "/usr/lib/python3/dist-packages/skimage/data/astronaut.png";

// A missing file and one that can't be decoded both give nullopt, so either leads to a skip and
// not to a failure.
std::optional<BgraFrame> astronaut() {
    if (!std::filesystem::exists(kAstronaut)) return std::nullopt;
    auto reader = VideoReader::open(kAstronaut, 4096, 4096);
    if (!reader) return std::nullopt;
    auto frame = reader->frame_at(0.0);
    if (!frame) return std::nullopt;
    return *frame;
}

}  // namespace

TEST(PersonModel, TheBuiltInNetworkMatchesARunOfTheOriginalGraph) {
    const auto frame = astronaut();
    if (!frame) GTEST_SKIP() << "scikit-image's pictures are not installed";
    ASSERT_TRUE(person_model_available());
    std::ifstream f(TAVELIN_PERSON_REFERENCE, std::ios::binary);
    std::vector<float> want(kPersonGrid * kPersonGrid);
    // The reference is raw 4-byte floats in the machine's byte order. A file that is too short
    // fails the read here instead of leaving zeros to compare with.
    ASSERT_TRUE(f.read(reinterpret_cast<char*>(want.data()), std::streamsize(want.size() * 4)));
    const auto got = person_scores(person_input(*frame));
    ASSERT_TRUE(got);
    ASSERT_EQ(got->size(), want.size());
    double worst = 0.0;
    std::size_t between = 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
        // The largest single difference is kept, not an average, so one bad cell can't hide among
        // many good ones.
        worst = std::max(worst, double(std::fabs((*got)[i] - want[i])));
        if (want[i] > 0.1f && want[i] < 0.9f) ++between;
    }
    EXPECT_LT(worst, 1e-4);
    RecordProperty("largest_difference", std::to_string(worst));
    EXPECT_GT(between, 1000u);  // the comparison is not only of saturated cells
}

TEST(PersonModel, FindsTheAstronautAndNotTheSky) {
    const auto frame = astronaut();
    if (!frame) GTEST_SKIP() << "scikit-image's pictures are not installed";
    const auto s = segment_person(*frame);
    ASSERT_TRUE(s);
    // Scores are stored row by row, so the index is row * kPersonGrid + column. On a grid 256
    // wide, 0.437 falls in column 111.9 and 0.220 in row 56.3.
    EXPECT_GT((*s)[56 * kPersonGrid + 112], 0.9f);  // the face, at (0.437, 0.220)
    EXPECT_LT((*s)[0 * kPersonGrid + 255], 0.1f);   // the top-right corner
}

TEST(PersonModel, AnInputOfAnotherSizeGivesNoScores) {
    // The network needs a fixed input size; any other length must give no result.
    EXPECT_FALSE(person_scores(std::vector<float>(100, 0.5f)));
}

TEST(PersonModel, CoverageHoldsTheAstronautAtFullSize) {
    const auto frame = astronaut();
    if (!frame) GTEST_SKIP() << "scikit-image's pictures are not installed";
    const auto cov = person_coverage(*frame);
    ASSERT_TRUE(cov);
    ASSERT_EQ(cov->size(), std::size_t(frame->width) * frame->height);
    // Turns fractions of the width and height into a pixel index. Both must stay below 1, since u
    // = 1 would land on the next row and v = 1 beyond the end.
    const auto at = [&](double u, double v) {
        return (
            *cov)[std::size_t(v * frame->height) * frame->width + std::size_t(u * frame->width)];
    };
    EXPECT_EQ(at(0.437, 0.220), 255);  // the face
    EXPECT_EQ(at(0.45, 0.8), 255);     // the suit
    EXPECT_EQ(at(0.98, 0.02), 0);      // the sky behind, top right
}
