// The multi-camera cut: shots from the cameras' sound levels once their offsets are known, the
// refusal of recordings that don't overlap, and the timeline rebuilt from a line-up.
#include <gtest/gtest.h>

#include "edit/edit_fixture.h"
#include "posts/podcast.h"
#include "tavelin/core/project/clip_fit.h"
#include "tavelin_test/support.h"

namespace tavelin::app {
namespace {

using namespace core::testing;

// 100 levels a second: loud (0.5) over [from, to) seconds of the file, quiet elsewhere.
std::vector<float> levels(double seconds, double from, double to) {
    // The quiet level is 0.01 rather than zero. levels(20, 3, 12) gives 2000 values, with 300 to
    // 1199 loud.
    std::vector<float> out(static_cast<std::size_t>(seconds * 100), 0.01f);
    // The second condition keeps a stretch that runs past the end inside the vector. Neither bound
    // may be negative, since the cast to an unsigned type would then be undefined.
    for (std::size_t k = std::size_t(from * 100); k < std::size_t(to * 100) && k < out.size(); ++k)
        out[k] = 0.5f;
    return out;
}

TEST(PodcastLineUp, FollowsWhoeverTalksOnCameraOnesClock) {
    // Camera 2 began 3 s after camera 1. Person 1 talks from 3 to 12 s of the conversation,
    // person 2 from 12 to 20 s: 9 to 17 s into camera 2's own file.
    const auto one = levels(20, 3, 12);
    const auto two = levels(20, 9, 17);
    // The two files cover 0 to 20 s and 3 to 23 s on camera 1's clock, so the shared stretch is 3
    // to 20 s. Camera 2's loud part, 9 to 17 s in its own file, becomes 12 to 20 s once its offset
    // of 3 is added.
    const auto lined = line_up_levels({one, two}, {0.0, 3.0}, {20.0, 20.0});
    ASSERT_TRUE(std::holds_alternative<PodcastLineUp>(lined));
    const PodcastLineUp& l = std::get<PodcastLineUp>(lined);
    EXPECT_EQ(l.offsets, (std::vector<double>{0.0, 3.0}));
    EXPECT_DOUBLE_EQ(l.start, 3.0);
    EXPECT_DOUBLE_EQ(l.end, 20.0);
    ASSERT_EQ(l.cuts.size(), 2u);
    // The first cut sits exactly where the shared stretch starts, so there is a camera to show
    // from the first moment.
    EXPECT_DOUBLE_EQ(l.cuts[0].time, 3.0);
    EXPECT_EQ(l.cuts[0].camera, 0u);
    EXPECT_EQ(l.cuts[1].camera, 1u);
    // The change of speaker is at 12 s; the switch may fall up to 0.6 s to either side of it.
    EXPECT_NEAR(l.cuts[1].time, 12.0, 0.6);
}

TEST(PodcastLineUp, RefusesRecordingsThatShareLessThanASecond) {
    const auto a = levels(10, 0, 10), b = levels(10, 0, 10);
    // With two 10 s files, an offset of 9.5 leaves 0.5 s in common, 10.5 leaves none, and -9.2
    // leaves 0.8 s, from 0 to 0.8. The negative one covers a second camera that started first.
    for (const double offset : {9.5, 10.5, -9.2}) {
        SCOPED_TRACE(offset);
        const auto lined = line_up_levels({a, b}, {0.0, offset}, {10.0, 10.0});
        ASSERT_TRUE(std::holds_alternative<std::string>(lined));
        EXPECT_EQ(std::get<std::string>(lined),
                  "These cameras don't seem to have recorded at the same time.");
    }
    // An offset of 8.9 leaves 1.1 s in common, just over the limit, and is accepted.
    EXPECT_TRUE(
        std::holds_alternative<PodcastLineUp>(line_up_levels({a, b}, {0.0, 8.9}, {10.0, 10.0})));
}

TEST(PodcastLineUp, SaysWhichFileItCouldntHear) {
    const auto lined =
        analyse_podcast_cameras({"/nowhere/cam1.mp4", "/nowhere/cam2.mp4"}, {10, 10});
    // Neither path exists, and the message names the first. The test compares the start alone
    // because the reason after the colon comes from the failed read.
    ASSERT_TRUE(std::holds_alternative<std::string>(lined));
    EXPECT_TRUE(
        std::get<std::string>(lined).starts_with("Couldn't read the sound of /nowhere/cam1.mp4: "))
        << std::get<std::string>(lined);
}

// Two people talking in turns, each 7 s slot holding one sentence of one voice, 28 s in all;
// each camera hears its own person loudly and the other quietly. Camera 1's file begins
// `late_1` s into the talk, camera 2's `late_2` s in.
struct Conversation {
    tavelin::test::TempDir dir;
    std::vector<std::string> files;
    // gtest's ASSERT macros can't be used in a constructor, so a failed tool is reported through
    // this flag. It goes up last, and the tests check it before they use the files.
    bool made = false;

    Conversation(double late_1, double late_2) {
        const auto at = [&](const std::string& name) { return (dir.path() / name).string(); };
        const char* lines[] = {"Welcome back to the show. Today we talk about money.",
                               "Thanks for having me. I waited a long time for this.",
                               "So tell me, what was the biggest mistake you made?",
                               "I spent everything on a boat that never left the harbour."};
        std::vector<std::string> a_slots, b_slots;
        for (int i = 0; i < 4; ++i) {
            const std::string raw = at("line" + std::to_string(i) + ".wav");
            const std::string slot = at("slot" + std::to_string(i) + ".wav");
            const std::string quiet = at("quiet" + std::to_string(i) + ".wav");
            // Even lines go to the first voice, odd ones to the second. sox puts 0.5 s of silence
            // before the sentence and 7 s after it, then cuts at 7 s, so a slot is 7 s long
            // whatever the length of the speech: 2.4 s of speech gives 9.9 s, cut to 7.
            if (tavelin::test::run_quiet({"espeak-ng", "-v", i % 2 ? "en+f3" : "en", "-s", "190",
                                          "-w", raw, lines[i]}) != 0 ||
                tavelin::test::run_quiet({"sox", raw, "-r", "16000", "-c", "1", slot, "pad", "0.5",
                                          "7", "trim", "0", "7"}) != 0 ||
                tavelin::test::run_quiet(
                    {"sox", "-n", "-r", "16000", "-c", "1", quiet, "trim", "0", "7"}) != 0)
                return;
            (i % 2 ? b_slots : a_slots).push_back(slot);
            (i % 2 ? a_slots : b_slots).push_back(quiet);
        }
        // Given several inputs, sox joins them end to end. In each turn one voice gets its
        // sentence and the other gets silence of the same length, so a.wav and b.wav both last 28
        // s and stay in step.
        std::vector<std::string> a = {"sox"}, b = {"sox"};
        a.insert(a.end(), a_slots.begin(), a_slots.end());
        b.insert(b.end(), b_slots.begin(), b_slots.end());
        a.push_back(at("a.wav"));
        b.push_back(at("b.wav"));
        if (tavelin::test::run_quiet(a) != 0 || tavelin::test::run_quiet(b) != 0) return;
        const std::pair<const char*, double> cameras[] = {{"cam1.wav", late_1},
                                                          {"cam2.wav", late_2}};
        for (std::size_t c = 0; c < 2; ++c) {
            const std::string file = at(cameras[c].first);
            // Camera 1 mixes voice a at full level with b at 0.2, and camera 2 the other way
            // round. The trim comes after the mix, so a value of 3 drops the first 3 s of the talk
            // and leaves a 25 s file.
            if (tavelin::test::run_quiet({"sox", "-m", "-v", c == 0 ? "1" : "0.2", at("a.wav"),
                                          "-v", c == 0 ? "0.2" : "1", at("b.wav"), file, "trim",
                                          std::to_string(cameras[c].second)}) != 0)
                return;
            files.push_back(file);
        }
        made = true;
    }
    // The camera heard at a time of the talk, on camera 1's clock.
    static std::size_t camera_at(const PodcastLineUp& l, double t) {
        // 99 matches no camera, so a line-up without cuts fails the comparison. A time before the
        // first cut gets the first cut's camera.
        std::size_t camera = l.cuts.empty() ? 99 : l.cuts.front().camera;
        // The last cut at or before t wins, which relies on the cuts being in order of time.
        for (const PodcastCut& c : l.cuts)
            if (c.time <= t) camera = c.camera;
        return camera;
    }
};

TEST(PodcastLineUp, LinesUpTwoCamerasOfASpokenConversationAndFollowsTheTalker) {
    struct Case {
        double late_1, late_2;
        double offset, start, end;
    };
    // Camera 2 began 3 s after camera 1; then camera 1 began 2 s after camera 2.
    for (const Case& c : {Case{0, 3, 3, 3, 28}, Case{2, 0, -2, 0, 26}}) {
        SCOPED_TRACE(c.offset);
        Conversation talk(c.late_1, c.late_2);
        ASSERT_TRUE(talk.made);
        const auto lined = analyse_podcast_cameras(talk.files, {28.0 - c.late_1, 28.0 - c.late_2});
        // The streamed text is evaluated on failure alone; std::get would throw if the result did
        // hold a line-up.
        ASSERT_TRUE(std::holds_alternative<PodcastLineUp>(lined)) << std::get<std::string>(lined);
        const PodcastLineUp& l = std::get<PodcastLineUp>(lined);
        ASSERT_EQ(l.offsets.size(), 2u);
        // Camera 1 is the reference clock, so its offset is exactly zero, while the other one is
        // measured and gets a tolerance.
        EXPECT_EQ(l.offsets[0], 0.0);
        EXPECT_NEAR(l.offsets[1], c.offset, 0.05);
        EXPECT_NEAR(l.start, c.start, 0.05);
        EXPECT_NEAR(l.end, c.end, 0.05);
        // The middle of each person's sentences, on camera 1's clock.
        for (int slot = 0; slot < 4; ++slot) {
            // Slot 1 has its middle at 10.5 s of the talk, which is 8.5 s on camera 1's clock when
            // that camera began 2 s late.
            const double middle = slot * 7.0 + 3.5 - c.late_1;
            // A moment before the shared stretch has no shot to check.
            if (middle < l.start) continue;
            EXPECT_EQ(Conversation::camera_at(l, middle), static_cast<std::size_t>(slot % 2))
                << middle;
        }
    }
}

// Three cameras (the second without sound) over a project holding text, captions and two
// video tracks.
core::Project busy_project() {
    core::Project p = blank_project();
    add_track(p, "t", core::TrackKind::Text);
    add_track(p, "v1", core::TrackKind::Video);
    add_track(p, "v2", core::TrackKind::Video);
    add_track(p, "a", core::TrackKind::Audio);
    add_asset(p, "CAM1", core::AssetKind::Video, 60);
    // The last argument takes the sound away, so camera 2 can give shots but no microphone track.
    add_asset(p, "CAM2", core::AssetKind::Video, 60, false);
    add_asset(p, "CAM3", core::AssetKind::Video, 60);
    // The frame size feeds the fill scale that the rebuild test compares with each shot.
    for (const char* id : {"CAM1", "CAM2", "CAM3"}) {
        p.assets[id].width = 1920;
        p.assets[id].height = 1080;
    }
    put(p, text("title", "t", 0, 3));
    put(p, core::testing::media("old", "v2", 0, 10, "CAM1"));
    // An entry that has nothing to do with the cut, there to show that the edit adds to the extras
    // without replacing them.
    p.extra.put("keep", 1);
    return p;
}

TEST(PodcastLineUp, AStopEndsTheAnalysisWithoutAResult) {
    Conversation talk(0, 3);
    ASSERT_TRUE(talk.made);
    // The flag is up before the analysis begins. The same recordings line up in the test above, so
    // the missing result here comes from the stop and not from the sound.
    std::atomic<bool> stop{true};
    const auto lined = analyse_podcast_cameras(talk.files, {28.0, 25.0}, &stop);
    ASSERT_TRUE(std::holds_alternative<std::string>(lined));
    // A stop comes back as text, in the same place as a failure, so a caller has to compare it
    // with this constant to tell them apart.
    EXPECT_EQ(std::get<std::string>(lined), kLineUpStopped);
}

TEST(PodcastEdit, RebuildsTheTimelineAsShotsAndOneMicPerCameraWithSound) {
    core::Project p = busy_project();
    PodcastLineUp l;
    // Timeline time is conversation time less l.start, and a camera's own file time is
    // conversation time less its offset. The 2 to 12 s stretch therefore becomes a 10 s timeline.
    l.offsets = {0.0, 1.0, 2.0};
    l.start = 2.0;
    l.end = 12.0;
    // The cut at 5.0 lies less than half a frame before the next: no clip of its own.
    l.cuts = {{2.0, 0}, {5.0, 2}, {5.01, 1}, {8.0, 1}, {10.0, 0}};
    apply_podcast_edit(p, {"CAM1", "CAM2", "CAM3"}, l);

    // Of the four tracks the main video track stays, and the text, second video and old audio
    // tracks give way to two microphone tracks.
    ASSERT_EQ(p.tracks.size(), 3u);
    EXPECT_EQ(p.tracks[0].id, "v2");
    EXPECT_EQ(p.tracks[1].name, "Mic 1");
    // The number follows the camera and not the count of microphones: camera 2 is silent, so there
    // is no Mic 2.
    EXPECT_EQ(p.tracks[2].name, "Mic 3");
    EXPECT_EQ(p.extra.find("keep")->get<int>(), 1);

    std::vector<const core::MediaClip*> shots, mics;
    for (const auto& [id, c] : p.clips) {
        // as gives null for another kind of clip, so this also proves that the title is gone.
        const auto* m = c.as<core::MediaClip>();
        ASSERT_TRUE(m);
        EXPECT_EQ(m->origin, "podcast");
        EXPECT_EQ(m->extra.find("motionBlur")->get<bool>(), true);
        (m->track_id == "v2" ? shots : mics).push_back(m);
    }
    // The project's clips aren't kept in timeline order, so the shots are sorted before they are
    // compared one by one.
    std::sort(shots.begin(), shots.end(), [](auto* x, auto* y) { return x->start < y->start; });
    // Camera 3's shot at 5.0 rounds to no length; camera 2's from 5.01 starts on the frame at
    // 5.0, each shot meeting the next.
    const struct {
        const char* asset;
        double start, end, source_in;
    } want[] = {
        {"CAM1", 0, 3, 2.0}, {"CAM2", 3, 6, 4.01}, {"CAM2", 6, 8, 7.0}, {"CAM1", 8, 10, 10.0}};
    // The cut at 8.0 starts a shot at 6 s that reads CAM2 from 8 - 1 = 7 s. It stays a shot of its
    // own although the camera doesn't change. The shot before it starts on a frame but keeps its
    // exact source time, 5.01 - 1 = 4.01 s.
    ASSERT_EQ(shots.size(), std::size(want));
    for (std::size_t i = 0; i < shots.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shots[i]->asset_id, want[i].asset);
        EXPECT_NEAR(shots[i]->start, want[i].start, 1e-9);
        EXPECT_NEAR(shots[i]->start + shots[i]->duration, want[i].end, 1e-9);
        EXPECT_NEAR(shots[i]->source_in, want[i].source_in, 1e-9);
        // The shots are muted because the microphone clips carry the sound; otherwise the same
        // voices would play twice.
        EXPECT_TRUE(shots[i]->audio_muted);
        EXPECT_DOUBLE_EQ(shots[i]->transform.scale, core::clip_fill_scale(p, *shots[i]));
    }

    ASSERT_EQ(mics.size(), 2u);
    // A microphone clip runs the whole 10 s without cuts. Its source starts at l.start less the
    // offset: 2 - 0 = 2 s for CAM1 and 2 - 2 = 0 s for CAM3.
    for (const auto* m : mics) {
        EXPECT_FALSE(m->audio_muted);
        EXPECT_EQ(m->start, 0.0);
        EXPECT_NEAR(m->duration, 10.0, 1e-9);
        EXPECT_NEAR(m->source_in, m->asset_id == "CAM1" ? 2.0 : 0.0, 1e-9);
    }
    // All three cameras are stored with their offsets, the silent one included, in the order they
    // were given.
    const core::Json cameras = *p.extra.find("cameras");
    EXPECT_EQ(cameras, (core::Json::parse(R"([{"asset":"CAM1","offset":0.0},)"
                                          R"({"asset":"CAM2","offset":1.0},)"
                                          R"({"asset":"CAM3","offset":2.0}])")));
}

TEST(PodcastEdit, MakesAMainTrackWhenThereIsNone) {
    core::Project p = blank_project();
    add_track(p, "a", core::TrackKind::Audio);
    add_asset(p, "CAM1", core::AssetKind::Video, 30);
    add_asset(p, "CAM2", core::AssetKind::Video, 30);
    PodcastLineUp l;
    // Both cameras started together, and l.start is left at its default.
    l.offsets = {0.0, 0.0};
    l.end = 10.0;
    l.cuts = {{0.0, 1}};
    apply_podcast_edit(p, {"CAM1", "CAM2"}, l);
    // A new video track goes in first and becomes the main one, followed by a microphone track for
    // each of the two cameras. The old audio track is gone.
    ASSERT_EQ(p.tracks.size(), 3u);
    EXPECT_EQ(p.tracks[0].kind, core::TrackKind::Video);
    EXPECT_EQ(p.main_track_id(), p.tracks[0].id);
    // A single cut runs to l.end, so the track holds one shot.
    EXPECT_EQ(p.clips_on_track(p.tracks[0].id).size(), 1u);
}

}  // namespace
}  // namespace tavelin::app
