// Which clips a project made from one recording's files.
#include "tavelin/core/project/recording_clips.h"

#include <gtest/gtest.h>

namespace tavelin::core {
namespace {

// Each pair is a clip id and the source path of its asset. The two are linked by a derived id:
// clip "c2" gets "asset-c2", which a test can reuse to put another clip on the same file.
Project project_of(std::initializer_list<std::pair<const char*, const char*>> media) {
    Project p = new_project("Recordings");
    for (const auto& [id, src] : media) {
        Asset a;
        a.id = std::string("asset-") + id;
        a.src = src;
        p.assets.emplace(a.id, a);
        MediaClip c;
        c.id = id;
        c.asset_id = a.id;
        p.clips.emplace(c.id, Clip(c));
    }
    return p;
}

TEST(ClipsOfRecordingFiles, OnlyMediaClipsOfTheRecordingsFilesInClipOrder) {
    Project p = project_of(
        {{"c2", "/rec/screen.mp4"}, {"c1", "/rec/camera.mp4"}, {"c3", "/other/screen.mp4"}});
    // A second clip of the same file, a clip whose asset is gone, a text and a caption.
    MediaClip again;
    again.id = "c4";
    again.asset_id = "asset-c2";
    p.clips.emplace(again.id, Clip(again));
    MediaClip orphan;
    orphan.id = "c5";
    orphan.asset_id = "gone";
    p.clips.emplace(orphan.id, Clip(orphan));
    // The text equals a recorded path, yet c6 must stay out: a match goes through a media clip's
    // asset.
    TextClip t;
    t.id = "c6";
    t.text = "/rec/screen.mp4";
    p.clips.emplace(t.id, Clip(t));
    CaptionClip cap;
    cap.id = "c7";
    p.clips.emplace(cap.id, Clip(cap));

    RecordingPaths rec;
    rec.files = {std::filesystem::path("/rec/screen.mp4"), std::nullopt,
                 std::filesystem::path("/rec/camera.mp4")};
    // c2 is added before c1, so this order is by clip id, not by insertion. c4 shares the asset of
    // c2 and is listed as well.
    EXPECT_EQ(clips_of_recording_files(p, rec), (std::vector<std::string>{"c1", "c2", "c4"}));
    EXPECT_TRUE(clips_of_recording_files(p, RecordingPaths{}).empty());
    rec.files = {std::filesystem::path("/rec/Screen.mp4"), std::nullopt, std::nullopt};
    EXPECT_TRUE(clips_of_recording_files(p, rec).empty()) << "byte for byte";
}

TEST(ClipsOfRecordingFiles, APathThatIsNotUtf8IsComparedAfterRepair) {
    // The byte FF cannot occur in UTF-8, so the recorded path is repaired to U+FFFD, bytes EF BF
    // BD, and matches c1. The stored source of c2 is compared as it stands, so the same raw byte
    // there does not match.
    Project p = project_of({{"c1", "/rec/bad\xEF\xBF\xBD.mp4"}, {"c2", "/rec/bad\xFF.mp4"}});
    RecordingPaths rec;
    rec.files = {std::filesystem::path("/rec/bad\xFF.mp4"), std::nullopt, std::nullopt};
    EXPECT_EQ(clips_of_recording_files(p, rec), (std::vector<std::string>{"c1"}));
}

}  // namespace
}  // namespace tavelin::core
