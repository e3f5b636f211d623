/*
 * Turns voiceover takes on disk into clips and checks the track, names, undo steps and notices
 * that result. The work has two halves: a read step probes the file, and an add step takes that
 * result, puts it on the timeline and reports success or a status message. A failed read is handed
 * to the add step as it is, which then has to leave the project alone. Most tests use a real file
 * made by sox, and the rest check plain text results such as file names and start notices.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "../brevel/brevel_fixture.h"
#include "../brevel/timeline_fixture.h"
#include "recording/voiceover_take.h"

namespace tavelin::app {
namespace {

using test::ViewFixture;

// A one-second 440 Hz take made by sox, as a microphone would have left it.
std::filesystem::path sox_take(const std::filesystem::path& dir) {
    const auto path = dir / "take.wav";
    // The -n tells sox there is no input file, so the sound comes from synth alone. Error output
    // is dropped; the exit status tells whether it worked, and an empty path passes a failure on
    // to the caller.
    const std::string cmd =
        "sox -n -r 48000 -c 1 -b 16 '" + path.string() + "' synth 1 sine 440 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return {};
    return path;
}

TEST(Voiceover, ATakeLandsOnANewVoiceoverTrackAndOneUndoTakesItAllBack) {
    ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(10);  // 20 s on the main track
    const auto path = sox_take(f.dir.path());
    ASSERT_FALSE(path.empty()) << "sox is needed";
    const auto tracks = b.project.tracks.size();
    const auto assets = b.project.assets.size();
    ASSERT_TRUE(add_voiceover_clip(b, read_voiceover_file(path), 12.5));
    ASSERT_TRUE(b.selected_clip);
    // This reference and the track and asset below point into the project, so they are used before
    // the undo, which takes those entries out again.
    const core::Clip& clip = b.project.clips.at(*b.selected_clip);
    EXPECT_DOUBLE_EQ(clip.start(), 12.5);
    // Has to hold before back() is read: only when a track was added is the last one the new
    // voiceover track.
    ASSERT_EQ(b.project.tracks.size(), tracks + 1);
    const core::Track& track = b.project.tracks.back();
    EXPECT_EQ(track.name, "Voiceover");
    EXPECT_EQ(track.kind, core::TrackKind::Audio);
    EXPECT_EQ(clip.track_id(), track.id);
    const core::Asset& asset = b.project.assets.at(clip.as<core::MediaClip>()->asset_id);
    EXPECT_EQ(asset.name, "Voiceover 1");
    EXPECT_EQ(asset.kind, core::AssetKind::Audio);
    EXPECT_NEAR(asset.duration, 1.0, 0.01);
    EXPECT_EQ(asset.size, std::filesystem::file_size(path));
    EXPECT_EQ(b.undo_stack.size(), 1u);
    // The take was one undo step, so a single undo must remove the new track as well as the asset.
    b.undo();
    EXPECT_EQ(b.project.tracks.size(), tracks);
    EXPECT_EQ(b.project.assets.size(), assets);
}

TEST(Voiceover, TakesAreNumberedAfterTheVoiceoversThereAndReuseTheTrack) {
    ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(2);
    const auto path = sox_take(f.dir.path());
    ASSERT_FALSE(path.empty());
    // The takes last one second and start two seconds apart, so they don't overlap and have room
    // on a single track.
    ASSERT_TRUE(add_voiceover_clip(b, read_voiceover_file(path), 0));
    ASSERT_TRUE(add_voiceover_clip(b, read_voiceover_file(path), 2));
    ASSERT_TRUE(add_voiceover_clip(b, read_voiceover_file(path), 4));
    std::vector<std::string> names;
    // Filtering by kind keeps the project's own clips out of the list, and sorting makes the
    // result independent of the order of the asset ids.
    for (const auto& [id, a] : b.project.assets)
        if (a.kind == core::AssetKind::Audio) names.push_back(a.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Voiceover 1", "Voiceover 2", "Voiceover 3"}));
    const auto voiceover_tracks =
        std::count_if(b.project.tracks.begin(), b.project.tracks.end(),
                      [](const core::Track& t) { return t.name == "Voiceover"; });
    EXPECT_EQ(voiceover_tracks, 1);
}

TEST(Voiceover, AFileThatDoesNotProbeAddsNothing) {
    ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(2);
    const core::Project before = b.project;
    // The missing file makes the read step fail, and the add step answers that with false, without
    // an undo entry.
    EXPECT_FALSE(add_voiceover_clip(b, read_voiceover_file(f.dir.path() / "none.wav"), 1));
    EXPECT_TRUE(b.undo_stack.empty());
    EXPECT_TRUE(project_equals(b.project, before));
}

TEST(Voiceover, ATakeIsNamedWithTheWholeStampInTheRecordingsFolder) {
    // The Recordings folder is a sibling of the projects folder. The colons and the dot in the
    // stamp become hyphens, and the milliseconds stay, which keeps stamps 400 ms apart distinct.
    EXPECT_EQ(voiceover_path("/data/Tavelin/Projects", "2025-03-01T09:15:02.000Z"),
              "/data/Tavelin/Recordings/Voiceover 2025-03-01T09-15-02-000Z.wav");
    // Two takes within one second no longer share a name.
    EXPECT_NE(voiceover_path("/p/Projects", "2025-03-01T09:15:02.000Z"),
              voiceover_path("/p/Projects", "2025-03-01T09:15:02.400Z"));
}

TEST(Voiceover, TheNextTakeIsNumberedAfterTheVoiceoversThere) {
    ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(2);
    // These assets have no clips, so the number 3 must come from counting assets and not what is
    // on the track.
    for (const char* name : {"Voiceover 1", "Voiceover 2"}) {
        core::Asset a;
        a.id = name;
        a.name = name;
        a.kind = core::AssetKind::Audio;
        b.project.assets.emplace(a.id, a);
    }
    const auto path = sox_take(f.dir.path());
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(add_voiceover_clip(b, read_voiceover_file(path), 0));
    EXPECT_EQ(
        b.project.assets.at(b.project.clips.at(*b.selected_clip).as<core::MediaClip>()->asset_id)
            .name,
        "Voiceover 3");
}

TEST(Voiceover, WhatAFinishedTakeBecomes) {
    const std::string warning = "The recording stopped saving (File too large). Is the disk full?";
    // Holds what the recorder returned, the status message expected from it (none when empty) and
    // whether a clip should appear.
    struct Case {
        const char* what;
        core::Result<media::SoundTake> take;
        std::optional<std::string> notice;
        bool added;
    };
    std::vector<Case> cases;
    // Paths stay empty here and are filled in by the loop, because each case has its own fixture
    // and so its own folder.
    cases.push_back({"a whole take", media::SoundTake{{}, 1.0, std::nullopt}, std::nullopt, true});
    // The file used is a full second long, so it is the reported 0.2 s that makes this take too
    // short.
    cases.push_back({"too short", media::SoundTake{{}, 0.2, std::nullopt},
                     "That recording was too short.", false});
    cases.push_back({"with a warning", media::SoundTake{{}, 1.0, warning},
                     warning + " What was recorded up to then is on the timeline.", true});
    // With no take at all, the recorder's error becomes the message unchanged, without the
    // sentence about the timeline.
    cases.push_back({"nothing saved", core::fail(warning), warning, false});
    for (auto& c : cases) {
        ViewFixture f;
        Brevel& b = f.b();
        b.project = test::project_with_clips(2);
        const auto path = sox_take(f.dir.path());
        ASSERT_FALSE(path.empty());
        // A failed result holds no take, so there is no path to set in that case.
        if (c.take) c.take->path = path;
        const core::Project before = b.project;
        add_voiceover_take(b, read_voiceover_take(c.take), 2.5);
        EXPECT_EQ(b.status_message, c.notice) << c.what;
        EXPECT_EQ(b.undo_stack.size(), c.added ? 1u : 0u) << c.what;
        if (!c.added) {
            EXPECT_TRUE(project_equals(b.project, before)) << c.what;
        }
    }
}

TEST(Voiceover, ATakeThatDoesNotProbeIsSaidSo) {
    ViewFixture f;
    Brevel& b = f.b();
    // The reported length of 1.0 s is long enough, so this take gets past the length check and
    // fails on the missing file.
    add_voiceover_take(
        b, read_voiceover_take(media::SoundTake{f.dir.path() / "none.wav", 1.0, std::nullopt}), 0);
    EXPECT_EQ(b.status_message, "The recording couldn't be added.");
}

TEST(Voiceover, AMicrophoneThatWontStartIsToldHowToFixIt) {
    // Advice is appended when no microphone was found. A problem with the recording file comes
    // back unchanged, since plugging in a microphone wouldn't help there.
    EXPECT_EQ(voiceover_start_notice("No microphone was found."),
              "No microphone was found. Plug one in, or pick it in the system's Sound settings, "
              "then press the microphone again.");
    EXPECT_EQ(
        voiceover_start_notice("Couldn't start the recording file (No space left on device)."),
        "Couldn't start the recording file (No space left on device).");
}

}  // namespace
}  // namespace tavelin::app
