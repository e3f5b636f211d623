/*
 * Checks three project lookups: the clips under the playhead, the assets usable as cameras, and
 * the stored camera entries that still apply. Each test builds a small project in memory, calls
 * one lookup and compares the order of the result as well as its content. The camera candidates
 * also need real files in a temporary folder, because that lookup asks the disk.
 */
#include "brevel/project_lookups.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tavelin_test/support.h"
#include "timeline_fixture.h"

namespace tavelin::app {
namespace {

TEST(ProjectLookups, ClipsUnderThePlayheadAreTheMainTracksOnly) {
    core::Project p = test::two_clips_with_a_gap();  // A 0..3, B 5..8 on the main track
    const std::string audio = test::track_of_kind(p, core::TrackKind::Audio);
    // S spans 0..10 on an audio track, so it lies under all six times below and would show up if
    // tracks were not filtered.
    p.clips.emplace("S", core::Clip(test::media_clip("S", audio, 0, 10)));
    struct Case {
        double t;
        std::vector<std::string> ids;
    };
    // A clip owns its start but not its end: 5.0 is already B, while 3.0 and 8.0 are nobody's.
    for (const Case& c : {Case{0.0, {"A"}}, Case{2.9, {"A"}}, Case{3.0, {}}, Case{5.0, {"B"}},
                          Case{8.0, {}}, Case{4.0, {}}})
        EXPECT_EQ(main_track_clips_at(p, c.t), c.ids) << c.t;
    std::erase_if(p.tracks, [](const core::Track& t) { return t.kind == core::TrackKind::Video; });
    EXPECT_TRUE(main_track_clips_at(p, 1.0).empty()) << "no video track";
}

TEST(ProjectLookups, CameraCandidatesAreVideosWithSoundWhoseFileIsThere) {
    tavelin::test::TempDir dir;
    core::Project p = core::new_project("T");
    auto asset = [&](std::string id, core::AssetKind kind, bool sound, bool file) {
        core::Asset a;
        a.id = id;
        a.name = id + ".mp4";
        a.kind = kind;
        a.has_audio = sound;
        a.src = (dir.path() / a.name).string();
        if (file) std::ofstream(a.src) << "x";
        p.assets.emplace(id, a);
    };
    // Added out of order to show the sorting; each of the last three fails exactly one condition.
    asset("b-cam", core::AssetKind::Video, true, true);
    asset("a-cam", core::AssetKind::Video, true, true);
    asset("mute", core::AssetKind::Video, false, true);
    asset("voice", core::AssetKind::Audio, true, true);
    asset("moved", core::AssetKind::Video, true, false);
    const auto got = camera_video_candidates(p);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].first, "a-cam.mp4");
    EXPECT_EQ(got[1].first, "b-cam.mp4");
    EXPECT_EQ(got[1].second, (dir.path() / "b-cam.mp4").string());
}

TEST(ProjectLookups, StoredCamerasSkipWhatIsNotACameraOfTheProject) {
    core::Project p = test::two_clips_with_a_gap();  // has asset-1
    core::Asset b = p.assets.at("asset-1");
    b.id = "asset-2";
    p.assets.emplace(b.id, b);
    // The first two entries survive in the array's order; "2" as text is no offset.
    const core::Json cameras = core::Json::parse(R"([
        {"asset": "asset-2", "offset": 2},
        {"asset": "asset-1", "offset": 2.5},
        {"asset": "asset-1", "offset": "2"},
        {"asset": "gone", "offset": 1},
        {"asset": 7, "offset": 1},
        {"offset": 1},
        "asset-1"
    ])");
    const auto got = stored_cameras(cameras, p);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (std::pair<std::string, double>{"asset-2", 2.0}));
    EXPECT_EQ(got[1], (std::pair<std::string, double>{"asset-1", 2.5}));
    EXPECT_TRUE(stored_cameras(core::Json::object(), p).empty());
}

}  // namespace
}  // namespace tavelin::app
