/*
 * Makes a real one-second sound file with sox and hands it to add_voiceover_clip, then reads the
 * project for what was added. A successful call selects the new clip, and the first test follows
 * that selection to the clip, its track and its asset. The tests also cover one undo for the whole
 * take, numbering over several takes, and a file that can't be read.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "brevel_fixture.h"
#include "timeline_fixture.h"

namespace tavelin::app {
namespace {

using test::ViewFixture;

// A one-second 440 Hz take made by sox, as a microphone would have left it.
std::filesystem::path sox_take(const std::filesystem::path& dir) {
    const auto path = dir / "take.wav";
    const std::string cmd = "sox -n -r 48000 -c 1 -b 16 '" + path.string() +
                            "' synth 1 sine 440 2>/dev/null";
    // An empty path is the only sign of failure, since sox's own error text is thrown away;
    // callers assert on it before using the take.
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
    // 12.5 s lies inside the 20 s of main clips.
    ASSERT_TRUE(b.add_voiceover_clip(path, 12.5));
    ASSERT_TRUE(b.selected_clip);
    // clip, track and asset refer into b.project, so they are read only before undo() takes those
    // entries away.
    const core::Clip& clip = b.project.clips.at(*b.selected_clip);
    EXPECT_DOUBLE_EQ(clip.start(), 12.5);
    ASSERT_EQ(b.project.tracks.size(), tracks + 1);
    const core::Track& track = b.project.tracks.back();
    EXPECT_EQ(track.name, "Voiceover");
    EXPECT_EQ(track.kind, core::TrackKind::Audio);
    EXPECT_EQ(clip.track_id(), track.id);
    const core::Asset& asset =
        b.project.assets.at(clip.as<core::MediaClip>()->asset_id);
    EXPECT_EQ(asset.name, "Voiceover 1");
    EXPECT_EQ(asset.kind, core::AssetKind::Audio);
    EXPECT_NEAR(asset.duration, 1.0, 0.01);
    EXPECT_EQ(asset.size, std::filesystem::file_size(path));
    EXPECT_EQ(b.undo_stack.size(), 1u);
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
    // One-second takes at 0, 2 and 4 s don't overlap, so a single track can hold all three.
    ASSERT_TRUE(b.add_voiceover_clip(path, 0));
    ASSERT_TRUE(b.add_voiceover_clip(path, 2));
    ASSERT_TRUE(b.add_voiceover_clip(path, 4));
    std::vector<std::string> names;
    for (const auto& [id, a] : b.project.assets)
        if (a.kind == core::AssetKind::Audio) names.push_back(a.name);
    // The map's order need not be the order of recording.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Voiceover 1", "Voiceover 2", "Voiceover 3"}));
    const auto voiceover_tracks = std::count_if(
        b.project.tracks.begin(), b.project.tracks.end(),
        [](const core::Track& t) { return t.name == "Voiceover"; });
    EXPECT_EQ(voiceover_tracks, 1);
}

TEST(Voiceover, AFileThatDoesNotProbeAddsNothing) {
    ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(2);
    // A full copy lets the last check catch any change, not just a different number of clips or
    // tracks.
    const core::Project before = b.project;
    EXPECT_FALSE(b.add_voiceover_clip(f.dir.path() / "none.wav", 1));
    EXPECT_TRUE(b.undo_stack.empty());
    EXPECT_TRUE(project_equals(b.project, before));
}

}  // namespace
}  // namespace tavelin::app
