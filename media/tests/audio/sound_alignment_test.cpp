/*
 * Tests aligning two recordings by their sound, measuring a loudness track, and turning several
 * such tracks into camera cuts. The alignment and level tests work on files generated by ffmpeg
 * and trimmed by sox, while the cut tests build their tracks in memory. A track holds one value
 * per 10 ms, so 100 values are one second, and the index of a cut counts in the same unit.
 */
#include "tavelin/media/audio/sound_alignment.h"

#include <gtest/gtest.h>

#include "audio/mono_sound.h"
#include "audio/sound_fixtures.h"

extern "C" {
#include <libavutil/error.h>
}

using namespace tavelin::media;
using namespace tavelin::media::testing;

namespace {

// Pink noise whose loudness comes and goes like speech, mono at `rate`.
std::string noise_file(const tavelin::test::TempDir& dir, const std::string& name, double seconds,
                       int rate = 8000) {
    const std::string path = (dir / name).string();
    // The fixed seed repeats the same noise. The volume swings between 0.2 and 1.0, and eval=frame
    // makes ffmpeg work it out again as time passes instead of once at the start.
    make_sound("anoisesrc=c=pink:a=0.5:seed=11:r=" + std::to_string(rate) +
                   ":d=" + std::to_string(seconds),
               path, {"-af", "volume='0.2+0.8*abs(sin(1.7*t))':eval=frame", "-ac", "1"});
    return path;
}

std::string trimmed(const std::string& from, double seconds) {
    // The name depends only on the source, so a second trim of the same file overwrites the first.
    const std::string path = from + ".trim.wav";
    EXPECT_EQ(tavelin::test::run_quiet({"sox", from, path, "trim", std::to_string(seconds)}), 0);
    return path;
}

double offset_of(const std::string& a, const std::string& b) {
    auto r = align_by_sound(a, b);
    // The message is evaluated only when the expectation fails, so error() isn't read on a
    // success. A failure returns NAN, which then fails the caller's comparison as well.
    EXPECT_TRUE(r.has_value()) << av_error_text(r.error());
    return r ? *r : NAN;
}

}  // namespace

TEST(SoundAlignment, ACopyCutShortLinesUpBothWays) {
    tavelin::test::TempDir dir;
    const std::string full = noise_file(dir, "full.wav", 20.0);
    const std::string cut = trimmed(full, 3.0);
    EXPECT_NEAR(offset_of(full, full), 0.0, 1e-9);
    // The offset is where the second file starts on the first one's clock: the cut copy begins 3 s
    // into the full one. Swapping the files flips the sign.
    EXPECT_NEAR(offset_of(full, cut), 3.0, 0.001);
    EXPECT_NEAR(offset_of(cut, full), -3.0, 0.001);
}

TEST(SoundAlignment, SilenceGivesNoOffsetAndAMissingFileItsError) {
    tavelin::test::TempDir dir;
    const std::string noise = noise_file(dir, "noise.wav", 5.0);
    const std::string silence = (dir / "silence.wav").string();
    make_sound("anullsrc=r=8000:cl=mono", silence, {"-t", "3"});
    // Silence matches nowhere, and that is reported as a successful 0.0, not as an error.
    EXPECT_EQ(offset_of(noise, silence), 0.0);
    EXPECT_EQ(offset_of(silence, noise), 0.0);
    // The missing file is tried in both positions, since either open can fail.
    for (const auto& [a, b] : {std::pair{noise, (dir / "gone.wav").string()},
                               std::pair{(dir / "gone.wav").string(), noise}}) {
        auto r = align_by_sound(a, b);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error(), AVERROR(ENOENT));
    }
}

TEST(SoundAlignment, LongRecordingsAreReadForTenMinutesOnly) {
    tavelin::test::TempDir dir;
    const std::string longer = noise_file(dir, "long.wav", 640.0, 2000);
    auto mono = audio::read_mono_sound(longer);
    ASSERT_TRUE(mono.has_value());
    EXPECT_EQ(mono->size(), audio::kAlignMostSamples);
    // The trimmed copy is still 637 s long, so both files go past the limit and are cut at
    // different points of the same sound.
    EXPECT_NEAR(offset_of(longer, trimmed(longer, 3.0)), 3.0, 0.001);
}

TEST(SoundLevelTrack, OneValueEvery10MsEndingAtTheLastSound) {
    tavelin::test::TempDir dir;
    struct Case {
        std::string lavfi;
        std::size_t values;
        float level;  // of the sounding values
        const char* why;
    };
    // Stereo: a mono file comes back from the decoder at -3 dB in each channel.
    const std::string tone = "0.5*sin(2*PI*400*t)";
    const std::string both = tone + "|" + tone;
    // The commas inside lt() are escaped because ffmpeg would otherwise read them as separators
    // between filters. Opposite channels sum to zero, so the whole track counts as trailing
    // silence and comes back empty, yet successful.
    for (const Case& c :
         {Case{"aevalsrc=" + both + ":s=8000:d=1", 100, 0.5f / std::sqrt(2.0f), "one second"},
          Case{"aevalsrc=" + tone + "*lt(t\\,1)|" + tone + "*lt(t\\,1):s=8000:d=3", 100,
               0.5f / std::sqrt(2.0f), "trailing silence dropped"},
          Case{"aevalsrc=" + tone + "|-" + tone + ":s=8000:d=1", 0, 0.0f,
               "opposite channels cancel in mono"}}) {
        const std::string path = (dir / "level.wav").string();
        make_sound(c.lavfi, path, {"-c:a", "pcm_f32le"});
        auto track = sound_level_track(path);
        ASSERT_TRUE(track.has_value()) << c.why;
        ASSERT_EQ(track->size(), c.values) << c.why;
        for (float v : *track) EXPECT_NEAR(v, c.level, 0.01) << c.why;
    }
    const std::string leading = (dir / "leading.wav").string();
    make_sound("aevalsrc=" + tone + "*gte(t\\,0.5)|" + tone + "*gte(t\\,0.5):s=8000:d=1.5", leading,
               {"-c:a", "pcm_f32le"});
    auto track = sound_level_track(leading);
    ASSERT_TRUE(track.has_value());
    ASSERT_EQ(track->size(), 150u);
    // Silence at the start is kept, unlike silence at the end, so an index still tells the time:
    // the tone begins at 0.5 s, which is value 50.
    EXPECT_EQ((*track)[0], 0.0f);
    EXPECT_EQ((*track)[49], 0.0f);
    EXPECT_GT((*track)[50], 0.3f);
    EXPECT_FALSE(sound_level_track((dir / "gone.wav").string()).has_value());
}

namespace {

// A level track of `n` values at `base`, with [from, to) at `level`.
std::vector<float> track(std::size_t n, float base, std::size_t from = 0, std::size_t to = 0,
                         float level = 0.0f) {
    std::vector<float> t(n, base);
    // The stretch is cut off at the track's end, and with the default from and to of 0 nothing is
    // overwritten.
    for (std::size_t i = from; i < to && i < n; ++i) t[i] = level;
    return t;
}

std::vector<float> joined(std::vector<float> a, const std::vector<float>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(WhoTalksWhen, FollowsAClearlyLouderSpeakerOnly) {
    struct Case {
        std::vector<std::vector<float>> tracks;
        double shortest;
        std::vector<std::uint64_t> cameras;  // of the cuts, in order
        const char* why;
    };
    // Camera 0 leads 1.0 to 0.5 for 6 s, then drops to the given level while camera 1 rises to
    // 1.0. A level of 0.7 gives a ratio of 1.43 and no switch; 0.6 gives 1.67 and a cut.
    const auto speaker_then_quieter = [](float after) {
        return std::vector<std::vector<float>>{
            joined(track(600, 1.0f), track(400, after)),  // camera 0
            joined(track(600, 0.5f), track(400, 1.0f))};  // camera 1
    };
    // Camera 0 speaks throughout but for a 1.5 s burst of camera 1.
    const std::vector<std::vector<float>> burst = {track(1000, 1.0f, 400, 550, 0.05f),
                                                   track(1000, 0.05f, 400, 550, 1.0f)};
    // The burst lasts 150 values or 1.5 s, so it falls to a shortest shot of 2.0 s and survives
    // one of 1.0 s. When it falls, the shots on both sides merge, leaving a single cut. In the
    // last case camera 1 ends up 10 times louder, but levels this small don't count as speech.
    for (const Case& c : {
             Case{{track(500, 0.5f), track(500, 0.5f)}, 2.0, {1}, "a tie starts on the later"},
             Case{speaker_then_quieter(0.7f), 2.0, {0}, "louder, but below 1.5 times"},
             Case{speaker_then_quieter(0.6f), 2.0, {0, 1}, "more than 1.5 times louder"},
             Case{burst, 2.0, {0}, "a short burst is dropped, the shot stays one"},
             Case{burst, 1.0, {0, 1, 0}, "a burst long enough is kept"},
             Case{{track(1000, 1e-4f, 500, 1000, 1e-5f), track(1000, 5e-5f, 500, 1000, 1e-4f)},
                  2.0,
                  {0},
                  "near-silence never switches"},
         }) {
        const auto cuts = who_talks_when(c.tracks, c.shortest);
        std::vector<std::uint64_t> cameras;
        for (const auto& cut : cuts) cameras.push_back(cut.camera);
        EXPECT_EQ(cameras, c.cameras) << c.why;
        ASSERT_FALSE(cuts.empty()) << c.why;
        // The first cut opens the programme, so it sits at index 0 whatever follows.
        EXPECT_EQ(cuts.front().index, 0u) << c.why;
    }
}

TEST(WhoTalksWhen, AShortFirstShotIsKeptAndCutsStayWithinTheShortestTrack) {
    const std::vector<std::vector<float>> tracks = {track(1000, 1.0f, 0, 100, 0.05f),
                                                    track(1200, 0.05f, 0, 100, 1.0f)};
    const auto cuts = who_talks_when(tracks, 2.0);
    ASSERT_EQ(cuts.size(), 2u);
    // Camera 1 leads for 100 values, one second, which is under the shortest shot of 2 s. The
    // first shot is exempt from that limit because no earlier shot could absorb it.
    EXPECT_EQ(cuts[0], (CameraCut{0, 1}));
    EXPECT_EQ(cuts[1].camera, 0u);
    // The change may be placed up to half a second away from the real one at value 100.
    EXPECT_NEAR(static_cast<double>(cuts[1].index), 100.0, 50.0);
}

TEST(WhoTalksWhen, NothingToFollowGivesNoCuts) {
    EXPECT_TRUE(who_talks_when({}, 2.0).empty());
    // An empty track makes the shortest length zero, so there is no stretch in which the cameras
    // can be compared.
    EXPECT_TRUE(who_talks_when({track(100, 1.0f), {}}, 2.0).empty());
}
