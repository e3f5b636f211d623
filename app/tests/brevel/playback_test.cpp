/*
 * Checks two things on small projects of 2 s clips that share one asset: how the playhead seeks,
 * plays, loops and jumps in a view, and which sources build_preview_mix derives from a project.
 * Playback advances only while the fixture pumps updates, so those tests wait for a state instead
 * of reading it at once. The mix tests need no view; they change a project and compare the
 * resulting list of sources, whose order matters.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "brevel_fixture.h"
#include "tavelin/media/audio/bleep.h"
#include "tavelin/media/audio/mix_builder.h"

namespace tavelin::app {
namespace {

using test::media;
using test::ViewFixture;

TEST(Playhead, SeekSnapsToTheFrameGridInsideTheProject) {
    ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(10);  // 20 s at 30 fps
    // At 30 fps, 10.01 s is frame 300.3 and goes to 300, or 10.0 s; 10.02 s is frame 300.6 and
    // goes to 301. Values outside the project are held to 0 or 20 s, and NaN becomes 0.
    const std::pair<double, double> cases[] = {
        {10.01, 10.0}, {10.02, 301.0 / 30.0}, {-4, 0.0}, {99, 20.0}, {std::nan(""), 0.0}};
    for (auto [to, want] : cases) {
        b.seek_to(to);
        EXPECT_EQ(b.playhead, want) << to;
    }
}

TEST(Playhead, PlaybackStartsOverAtTheEndAndNotBackwardsAtTheStart) {
    ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(2);  // 4 s
    f.with([](Brevel& v, ui::Ctx<Brevel>& cx) {
        // Set directly, since seek_to would snap it to 4.0. The remaining 0.005 s is less than a
        // frame of 1/30 s and counts as being at the end.
        v.playhead = 3.995;
        v.start_playback(cx, 1.0);
    });
    EXPECT_TRUE(b.playing);
    EXPECT_EQ(b.playhead, 0.0);
    f.with([](Brevel& v, ui::Ctx<Brevel>& cx) {
        // Less than a frame from the start, so there is nothing to play backwards and the request
        // is refused.
        v.playhead = 0.005;
        v.start_playback(cx, -1.0);
    });
    EXPECT_FALSE(b.playing);
    // The refused start must not leave -1.0 behind as the speed.
    EXPECT_EQ(b.play_speed, 1.0);
    // An empty project does not play.
    b.project.clips.clear();
    f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { v.start_playback(cx, 1.0); });
    EXPECT_FALSE(b.playing);
}

TEST(Playhead, TicksMoveThePlayheadAndStopAtTheEnd) {
    ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(1);  // 2 s
    f.with([](Brevel& v, ui::Ctx<Brevel>& cx) {
        v.playhead = 1.8;
        v.start_playback(cx, 2.0);
    });
    // At double speed the last 0.2 s take about 0.1 s of real time.
    ASSERT_TRUE(f.pump_until([&] { return !b.playing; }, 3000));
    // Exactly the project's end: the last tick may not carry the playhead past it.
    EXPECT_EQ(b.playhead, 2.0);
    EXPECT_FALSE(b.play_task.active());
    // A seek stops playback at once.
    f.with([](Brevel& v, ui::Ctx<Brevel>& cx) {
        v.playhead = 0;
        v.start_playback(cx, 1.0);
    });
    // No update is pumped between this call and the checks, so the stop has to happen inside
    // seek_to itself.
    b.seek_to(1.0);
    EXPECT_FALSE(b.playing);
    EXPECT_FALSE(b.play_task.active());
}

TEST(Playhead, LoopingJumpsBackToInOrToTheStartAndPlaysOn) {
    // back_below lies at or under the starting point, so playing forwards can't get there; only a
    // jump back can. With marks, play starts at 0.8, reaches 1.0 and returns to 0.5. Without them
    // it goes from 1.9 over the end at 2.0 to 0.
    struct Case {
        const char* name;
        std::optional<std::pair<double, double>> marks;
        double from;
        double back_below;
    };
    const Case cases[] = {
        {"in and out marked", std::pair{0.5, 1.0}, 0.8, 0.8},
        {"nothing marked", std::nullopt, 1.9, 1.0},
    };
    for (const Case& c : cases) {
        ViewFixture f;
        Brevel& b = f.b();
        b.project = test::project_with_clips(1);  // 2 s
        if (c.marks) {
            b.project.extra.put("markIn", c.marks->first);
            b.project.extra.put("markOut", c.marks->second);
        }
        b.loop_playback = true;
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
            v.playhead = c.from;
            v.start_playback(cx, 2.0);
        });
        // Both conditions are tested together, so a jump back that also ended playback would not
        // pass.
        EXPECT_TRUE(f.pump_until([&] { return b.playing && b.playhead < c.back_below; }, 5000))
            << c.name;
        EXPECT_EQ(b.play_speed, 2.0) << c.name;
        // A loop has no end of its own, so it is stopped before the fixture goes away.
        b.stop_playback();
    }
}

TEST(Playhead, EditPointsAreClipEdgesMarkersAndZero) {
    ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(2);  // edges 0, 2, 4
    // Inside the second clip, so 3.0 can be reached only as a marker and not as an edge.
    b.project.markers.push_back({"m", 3.0, "", "", {}});
    b.playhead = 2.0;
    b.jump_to_edit(true);
    EXPECT_EQ(b.playhead, 3.0);
    b.jump_to_edit(true);
    EXPECT_EQ(b.playhead, 4.0);
    // At the last point a further jump forwards stays where it is.
    b.jump_to_edit(true);
    EXPECT_EQ(b.playhead, 4.0);
    // Three steps back from 4: to 3, to 2 and to 0.
    b.jump_to_edit(false);
    b.jump_to_edit(false);
    b.jump_to_edit(false);
    EXPECT_EQ(b.playhead, 0.0);
}

// A project whose assets point at files that exist.
struct MixFixture {
    tavelin::test::TempDir dir;
    core::Project p = test::project_with_clips(3);
    MixFixture() {
        // The content is no real video; building the mix needs the file only to exist.
        std::ofstream(dir / "a.mp4") << "x";
        p.assets.at("asset-1").src = (dir / "a.mp4").string();
    }
};

TEST(PreviewMix, ClipsThatCantBeHeardAreLeftOut) {
    struct Case {
        const char* what;
        std::function<void(core::Project&)> change;
    };
    const Case cases[] = {
        {"muted clip", [](core::Project& p) { media(p, "c101").audio_muted = true; }},
        {"disabled", [](core::Project& p) { p.clips.at("c101").set_extra("disabled", true); }},
        {"silent volume", [](core::Project& p) { media(p, "c101").volume = 0; }},
        {"no track", [](core::Project& p) { media(p, "c101").track_id = "none"; }},
        {"no asset", [](core::Project& p) { media(p, "c101").asset_id = "none"; }},
    };
    for (const auto& c : cases) {
        // A new fixture for each case, since the change edits the project.
        MixFixture m;
        c.change(m.p);
        auto plan = media::build_preview_mix(m.p);
        // Three clips, of which the case silences the middle one.
        EXPECT_EQ(plan.sources.size(), 2u) << c.what;
    }
    MixFixture m;
    EXPECT_EQ(media::build_preview_mix(m.p).sources.size(), 3u);
    // The clips share this one file, so removing it empties the whole plan.
    std::filesystem::remove(m.dir / "a.mp4");
    EXPECT_TRUE(media::build_preview_mix(m.p).sources.empty());
}

TEST(PreviewMix, SoloSilencesTheOtherTracks) {
    MixFixture m;
    auto audio = core::Track::create(core::TrackKind::Audio, "Music");
    audio.solo = true;
    m.p.tracks.push_back(audio);
    media(m.p, "c102").track_id = audio.id;
    auto plan = media::build_preview_mix(m.p);
    ASSERT_EQ(plan.sources.size(), 1u);
    // A start of 4 s identifies c102, the clip moved to the solo track.
    EXPECT_EQ(plan.sources[0].start, 4.0);
}

TEST(PreviewMix, ATransitionKeepsTheOutgoingClipUnderTheCut) {
    MixFixture m;
    media(m.p, "c101").transition_in = core::Json{{"kind", "fade"}, {"duration", 0.5}};
    auto plan = media::build_preview_mix(m.p);
    // The tail first, then the three clips.
    ASSERT_EQ(plan.sources.size(), 4u);
    // The incoming clip c101 starts at 2 s and its transition lasts 0.5 s, so the tail covers 2.0
    // to 2.5. It reads on in the source at 2.0, where c100 left off.
    const auto& tail = plan.sources[0];
    EXPECT_EQ(tail.start, 2.0);
    EXPECT_EQ(tail.duration, 0.5);
    EXPECT_EQ(tail.in_point, 2.0);
    EXPECT_EQ(tail.ramp_b.kind, media::RampKind::Falling);
    EXPECT_EQ(tail.ramp_b.end, 2.5);
    const auto& incoming = plan.sources[2];
    EXPECT_EQ(incoming.ramp_a.kind, media::RampKind::Rising);
    EXPECT_EQ(incoming.ramp_a.start, 2.0);
    EXPECT_EQ(incoming.ramp_a.end, 2.5);
    // c100's own entry has no ramp at its end; the fading out is done by the tail alone.
    EXPECT_EQ(plan.sources[1].ramp_b.kind, media::RampKind::None);
}

TEST(PreviewMix, ATransitionWithNothingBeforeItStillFadesIn) {
    MixFixture m;
    media(m.p, "c100").transition_in = core::Json{{"kind", "fade"}, {"duration", 0.001}};
    auto plan = media::build_preview_mix(m.p);
    // No clip comes before c100, so there is no tail and the count stays at three.
    ASSERT_EQ(plan.sources.size(), 3u);
    EXPECT_EQ(plan.sources[0].ramp_a.kind, media::RampKind::Rising);
    // At least one frame, and at least 0.012 s.
    EXPECT_DOUBLE_EQ(plan.sources[0].ramp_a.end, 1.0 / 30.0);
}

TEST(PreviewMix, ARampedClipPlaysAsShortSlices) {
    // 3 s in 15 slices is 0.2 s each. The other cases depart from that rate: 0.5 s still gets 4
    // slices, and 100 s gets 400 where the rate would give 500.
    const std::pair<double, std::size_t> cases[] = {{3.0, 15}, {0.5, 4}, {100.0, 400}};
    for (auto [length, slices] : cases) {
        MixFixture m;
        // With the other clips gone, every source in the plan is a slice of c100.
        m.p.clips.erase("c101");
        m.p.clips.erase("c102");
        media(m.p, "c100").duration = length;
        media(m.p, "c100").speed_ramp = std::vector<double>{1.0, 2.0, 1.0};
        auto plan = media::build_preview_mix(m.p);
        ASSERT_EQ(plan.sources.size(), slices) << length;
        for (const auto& s : plan.sources) {
            EXPECT_EQ(s.fade_in, 0.004);
            EXPECT_FALSE(s.keep_pitch);
        }
    }
}

TEST(PreviewMix, BleepsComeLastAndSilenceAddsNothing) {
    MixFixture m;
    core::BleepClip quack;
    quack.id = "b1";
    quack.track_id = m.p.tracks.front().id;
    quack.start = 1;
    quack.duration = 0.5;
    quack.sound = "quack";
    // A copy, so the two bleeps differ only in id and sound, and only the sound can explain why
    // one is missing.
    auto silence = quack;
    silence.id = "b2";
    silence.sound = "silence";
    m.p.clips.emplace("b1", quack);
    m.p.clips.emplace("b2", silence);
    auto plan = media::build_preview_mix(m.p);
    // Three clips and the quack; the silence has no entry.
    ASSERT_EQ(plan.sources.size(), 4u);
    EXPECT_EQ(plan.sources.back().bleep_sound, static_cast<std::uint8_t>(media::BleepSound::Quack));
    EXPECT_EQ(plan.sources.back().fade_in, 0.006);
}

}  // namespace
}  // namespace tavelin::app
