/*
 * Checks the counts, sizes and ranges of filmstrip times, filmstrip pictures, thumbnails and
 * waveform peaks, and that input which can't be used gives a false result. Times and keys are
 * compared with plain numbers, while pictures are decoded from fixture clips. Waveforms are
 * measured on sounds that ffmpeg first writes into a temporary folder, so ffmpeg must be there to
 * run.
 */
#include "tavelin/media/tiles.h"

#include <gtest/gtest.h>

#include "media_fixtures.h"

namespace tavelin::media {
namespace {

TEST(Filmstrip, TimesSpreadOverTheVideo) {
    // The step stays at 1 s up to 48 pictures, then widens: 200 / 48 = 4.16667, with the last at
    // 47 x 4.16667 = 195.833. For 10.02 s the eleventh time would be 10.0, but it is held 0.05 s
    // before the end, at 9.97.
    const struct {
        double duration;
        std::size_t count;
        double step;
        double last;
    } cases[] = {
        {10.0, 10, 1.0, 9.0},          {10.02, 11, 1.0, 9.97}, {0.0, 1, 0.0, 0.0},
        {200.0, 48, 4.16667, 195.833}, {48.0, 48, 1.0, 47.0},  {0.5, 1, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        const auto times = filmstrip_times(c.duration);
        ASSERT_EQ(times.size(), c.count) << c.duration;
        EXPECT_EQ(times.front(), 0.0);
        EXPECT_NEAR(times.back(), c.last, 1e-3) << c.duration;
        // A strip of one picture has no times[1] to read.
        if (c.count > 2) {
            EXPECT_NEAR(times[1] - times[0], c.step, 1e-4) << c.duration;
        }
    }
    EXPECT_EQ(filmstrip_key("a1", 7), "strip:a1:7");
}

TEST(Filmstrip, PicturesComeInOrderAndAMissingFileGivesNone) {
    std::vector<std::pair<std::uint32_t, double>> got;
    ASSERT_TRUE(
        filmstrip_pictures(test::fixture("clip.mp4"), 2.0, [&](std::uint32_t i, BgraFrame f) {
            EXPECT_LE(f.width, 160u);
            EXPECT_LE(f.height, 100u);
            got.emplace_back(i, f.time);
            return true;
        }));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].first, 0u);
    EXPECT_NEAR(got[0].second, 0.0, 0.05);
    EXPECT_NEAR(got[1].second, 1.0, 0.05);
    EXPECT_FALSE(filmstrip_pictures("/nonexistent/x.mp4", 10.0, [](auto, auto) { return true; }));
}

TEST(Thumbnail, FitsItsBoxOrFails) {
    auto pic = thumbnail_picture(test::fixture("clip.mp4"), 1.0);
    ASSERT_TRUE(pic);
    EXPECT_LE(pic->width, 256u);
    EXPECT_EQ(pic->height, 160u);
    EXPECT_FALSE(thumbnail_picture("/nonexistent/x.mp4", 0.0));
    EXPECT_FALSE(thumbnail_picture(test::fixture("tone.wav"), 0.0));
}

TEST(Waveform, TwentyPeaksASecondWithoutTrailingSilence) {
    tavelin::test::TempDir dir;
    const struct {
        const char* name;
        const char* source;
        // Seconds up to the last sound, times 20: tail.wav sounds for 3 of its 5 s, so 60. Pure
        // silence gives an empty list, not a failure.
        std::size_t peaks;
    } cases[] = {
        {"one.wav", "sine=frequency=440:duration=1", 20},
        {"tail.wav", "aevalsrc='if(lt(t,3),0.5*sin(2*PI*440*t),0)|if(lt(t,3),0.5,0)':s=8000:d=5", 60},
        {"silent.wav", "anullsrc=r=44100:cl=stereo:d=2", 0},
        {"loud.wav", "aevalsrc='1.6*sin(2*PI*200*t)|0':s=8000:d=1", 20},
    };
    for (const auto& c : cases) {
        const std::string out = (dir / c.name).string();
        // Float samples keep loud.wav's amplitude of 1.6, which 16-bit samples would clip before
        // the reader saw it.
        ASSERT_EQ(tavelin::test::run_quiet(
                      test::ffmpeg_args({"-f", "lavfi", "-i", c.source, "-c:a", "pcm_f32le", out})),
                  0)
            << c.name;
        auto peaks = waveform_peaks(out, 20);
        ASSERT_TRUE(peaks) << c.name;
        EXPECT_EQ(peaks->size(), c.peaks) << c.name;
        for (float p : *peaks) {
            EXPECT_GE(p, 0.0f);
            EXPECT_LE(p, 1.0f);
        }
        // The second channel is silent, so a mean of the two would peak at 0.8; reaching 1.0 takes
        // the louder channel, cut to the range.
        if (std::string(c.name) == "loud.wav") {
            EXPECT_EQ(peaks->at(5), 1.0f);
        }
        if (std::string(c.name) == "tail.wav") {
            EXPECT_NEAR(peaks->at(10), 0.5f, 0.02f);
        }
    }
    EXPECT_FALSE(waveform_peaks("/nonexistent/x.wav", 20));
    EXPECT_FALSE(waveform_peaks(test::fixture("still.png"), 20));
}

}  // namespace
}  // namespace tavelin::media
