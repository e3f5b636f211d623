#include "export_dialog/file_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tavelin_test/support.h"

namespace tavelin::app {
namespace {

// A source that names the network reads as a file that can't be found, so the export refuses
// it with the missing-files text; nothing is fetched (port 9 would discard it anyway).
TEST(ExportFileCheck, AWebAddressOrAPlaylistOfThemCountsAsMissing) {
    tavelin::test::TempDir dir;
    tavelin::test::write_file(dir / "here.mp4", "not really a video");
    tavelin::test::write_file(dir / "remote.m3u8",
                              "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:1.0,\n"
                              "http://127.0.0.1:9/a.mp4\n#EXT-X-ENDLIST\n");
    struct Case {
        std::string path;
        bool missing;
    };
    const Case cases[] = {
        {(dir / "here.mp4").string(), false},
        {(dir / "gone.mp4").string(), true},
        {"http://127.0.0.1:9/a.mp4", true},
        {"concat:http://127.0.0.1:9/a.mp4|http://127.0.0.1:9/b.mp4", true},
        {(dir / "remote.m3u8").string(), true},
    };
    for (const Case& c : cases) {
        const auto missing = unopenable_source_files({{"a1", "clip", c.path}});
        EXPECT_EQ(missing.size(), c.missing ? 1u : 0u) << c.path;
    }
    const auto missing =
        unopenable_source_files({{"a1", "talk.m3u8", (dir / "remote.m3u8").string()}});
    EXPECT_EQ(missing_files_text(missing),
              "These files can't be found, so the video would have black or silent parts: "
              "talk.m3u8. Find them first.");
}

// A named pipe opens, so the check lets it through without waiting on it, while the file that
// is gone is reported; whether the pipe gives pictures is the export's to find out.
TEST(ExportFileCheck, ANamedPipeOpensAndPassesWithoutHoldingUpTheCheck) {
    tavelin::test::TempDir dir;
    const std::string pipe = (dir / "live.mp4").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const MediaFileCheck check = check_media_files(
        {{"a1", "live.mp4", pipe}, {"a2", "gone.mp4", (dir / "gone.mp4").string()}});
    EXPECT_EQ(check.missing, (std::vector<MissingFile>{{"a2", "gone.mp4"}}));
    EXPECT_TRUE(check.unreadable.empty());
}

}  // namespace
}  // namespace tavelin::app
