#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <limits>

#include "media_fixtures.h"
#include "tavelin/media/faces.h"
#include "tavelin/media/segment.h"

using namespace tavelin::media;
using tavelin::media::test::fixture;

namespace {

constexpr std::uint32_t N = kPersonGrid;

std::vector<float> person_rows(std::uint32_t top, std::uint32_t bottom, std::uint32_t x0,
                               std::uint32_t x1) {
    std::vector<float> s(N * N, 0.0f);
    for (std::uint32_t y = top; y <= bottom; ++y)
        for (std::uint32_t x = x0; x < x1; ++x) s[y * N + x] = 0.9f;
    return s;
}

}  // namespace

TEST(FaceSampleTimes, LastTimeIsLoweredToTheEnd) {
    EXPECT_EQ(face_sample_times(0.3, 2.0, 0.5), (std::vector<double>{0.3, 0.8, 1.3, 1.8, 2.0}));
    EXPECT_EQ(face_sample_times(1.0, 1.0, 0.15), (std::vector<double>{1.0, 1.0}));
}

TEST(FaceOnPerson, FaceMustSitHighOnAPersonCell) {
    // 256 x 256 picture, so pixels are grid cells; the person spans rows 40..200 in columns
    // 100..160.
    std::optional<std::vector<float>> s = person_rows(40, 200, 100, 160);
    const auto on = [&](std::int32_t cx, std::int32_t cy) {
        return face_on_person(s, FaceRect{cx - 10, cy - 10, 20, 20}, 256, 256);
    };
    EXPECT_TRUE(on(130, 60));
    EXPECT_TRUE(on(130, 40 + 72));   // 45 % of 160 rows below the top
    EXPECT_FALSE(on(130, 40 + 74));  // a face printed on a shirt
    EXPECT_FALSE(on(30, 60));        // off the person
    (*s)[60 * N + 130] = 0.4f;
    EXPECT_FALSE(on(130, 60));
    EXPECT_TRUE(face_on_person(std::nullopt, FaceRect{120, 50, 20, 20}, 256, 256));
}

TEST(HeadBoxFromPerson, TopOfThePersonGivesTheHead) {
    const auto box = head_box_from_person(person_rows(40, 200, 100, 160), 1.5);
    ASSERT_TRUE(box);
    EXPECT_DOUBLE_EQ(box->cy, 0.265625);
    EXPECT_DOUBLE_EQ(box->size, 0.21875);
    EXPECT_DOUBLE_EQ(box->cx, 129.5 / 256.0);
    EXPECT_EQ(box->time, 1.5);
    EXPECT_FALSE(head_box_from_person(person_rows(40, 60, 100, 160), 0.0));
    EXPECT_FALSE(head_box_from_person(person_rows(40, 200, 100, 104), 0.0));  // rows too thin
}

TEST(FaceTracks, JoinNearRecentTracksAndStartOthers) {
    std::vector<FaceTrack> tracks;
    const double step = 0.15;
    join_face_tracks(tracks, {{0.0, 0.3, 0.3, 0.2}, {0.0, 0.7, 0.3, 0.1}}, step);
    join_face_tracks(tracks, {{0.15, 0.32, 0.3, 0.2}}, step);
    // Missing for up to four steps still joins; a jump of 0.3 or more starts a new track.
    join_face_tracks(tracks, {{0.6, 0.7, 0.31, 0.1}, {0.6, 0.32, 0.65, 0.2}}, step);
    ASSERT_EQ(tracks.size(), 3u);
    EXPECT_EQ(tracks[0].size(), 2u);
    EXPECT_EQ(tracks[1].size(), 2u);
    EXPECT_EQ(tracks[2].size(), 1u);
    // Two boxes from one frame never join the same track.
    std::vector<FaceTrack> one = {{{0.0, 0.5, 0.5, 0.2}}};
    join_face_tracks(one, {{0.15, 0.5, 0.5, 0.2}, {0.15, 0.52, 0.5, 0.2}}, step);
    EXPECT_EQ(one.size(), 2u);
}

TEST(FollowFace, NearnessWithABonusForBiggerFaces) {
    const FaceBox prev{0.0, 0.5, 0.5, 0.2};
    // Sizes 0.3 (0.12 away) and 0.2 (0.05 away): -0.03 against -0.05, the closer wins.
    std::vector<FaceBox> a = {{1, 0.62, 0.5, 0.3}, {1, 0.55, 0.5, 0.2}};
    EXPECT_EQ(pick_followed_face(a, &prev), &a[1]);
    // Sizes 0.4 (0.12 away) and 0.1 (0.05 away): -0.08 against 0, the larger wins.
    std::vector<FaceBox> b = {{1, 0.62, 0.5, 0.4}, {1, 0.55, 0.5, 0.1}};
    EXPECT_EQ(pick_followed_face(b, &prev), &b[0]);
    EXPECT_EQ(pick_followed_face(b, nullptr), &b[0]);
    EXPECT_EQ(pick_followed_face({}, &prev), nullptr);
}

TEST(FindFaces, BadStepsAndMissingFilesAreErrors) {
    for (const double step : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(find_faces("/nonexistent.mp4", 0, 1, step)) << step;
    EXPECT_FALSE(find_faces("/nonexistent.mp4", 0, 1, 0.5));
    EXPECT_FALSE(follow_face("/nonexistent.mp4", 0, 1, 0.5));
}

TEST(FindFaces, OneTrackOnTheAstronautAndNoneOnObjects) {
    const std::string astronaut = fixture("astronaut.mp4");
    if (astronaut.empty()) GTEST_SKIP() << "scikit-image's pictures are not installed";
    const auto found = find_faces(astronaut, 0.0, 2.0, 0.15);
    ASSERT_TRUE(found) << found.error().message;
    ASSERT_EQ(found->tracks.size(), 1u);
    const FaceBox& b = found->tracks[0][0];
    EXPECT_NEAR(b.cx, 0.437, 0.01);
    EXPECT_NEAR(b.cy, 0.220, 0.01);
    EXPECT_NEAR(b.size, 0.186, 0.01);
    EXPECT_GT(found->frames_searched, 10u);
    for (const char* name : {"camera.mp4", "coffee.mp4"}) {
        const auto none = find_faces(fixture(name), 0.0, 2.0, 0.5);
        ASSERT_TRUE(none) << name;
        EXPECT_TRUE(none->tracks.empty()) << name;
        EXPECT_EQ(none->frames_without_face, none->frames_searched) << name;
    }
}

// The caller sees i / n before each sample and stops the run by flag or by answer.
TEST(FollowFace, ProgressBeforeEverySampleAndStops) {
    const std::string clip = fixture("clip.mp4");
    ASSERT_FALSE(clip.empty());
    std::vector<double> seen;
    FollowControl control;
    control.progress = [&](double done) {
        seen.push_back(done);
        return true;
    };
    ASSERT_TRUE(follow_face(clip, 0.0, 2.0, 0.5, control));
    EXPECT_EQ(seen, (std::vector<double>{0.0, 0.25, 0.5, 0.75, 1.0}));

    // Answering false after two samples: the third is never read.
    seen.clear();
    control.progress = [&](double done) {
        seen.push_back(done);
        return seen.size() < 3;
    };
    ASSERT_TRUE(follow_face(clip, 0.0, 2.0, 0.5, control));
    EXPECT_EQ(seen.size(), 3u);

    // A flag raised before the start: no sample at all, and an empty path.
    seen.clear();
    std::atomic<bool> cancel{true};
    control.cancel = &cancel;
    const auto none = follow_face(clip, 0.0, 2.0, 0.5, control);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_TRUE(seen.empty());
}

// A span that runs far past the file (an asset with no recorded length) samples the file's
// own length only.
TEST(FollowFace, ASpanPastTheEndSamplesOnlyTheFile) {
    const std::string clip = fixture("clip.mp4");
    ASSERT_FALSE(clip.empty());
    std::size_t samples = 0;
    FollowControl control;
    control.progress = [&](double) { return ++samples < 200; };
    ASSERT_TRUE(follow_face(clip, 0.0, 1e9, 0.5, control));
    EXPECT_LT(samples, 60u);
    EXPECT_GE(samples, 2u);
}

TEST(FaceSampleTimes, EveryPointFourOfASecondToTheEnd) {
    const auto ten = face_sample_times(0.0, 10.0, 0.4);
    ASSERT_EQ(ten.size(), 26u);
    EXPECT_EQ(ten.back(), 10.0);
    EXPECT_EQ(face_sample_times(0.0, 0.1, 0.4), (std::vector<double>{0.0, 0.1}));
}
