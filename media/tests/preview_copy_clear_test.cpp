// Clearing the preview copies: what goes, what stays, and the copies that could not go.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tavelin/media/preview_copy_move.h"
#include "tavelin_test/support.h"

namespace tavelin::media {
namespace {

namespace fs = std::filesystem;

struct Folder {
    tavelin::test::TempDir dir;
    PreviewCopyShared copies;
    Folder() {
        copies.settings = std::make_shared<PreviewCopySettings>();
        copies.settings->folder = dir.path();
    }
    void put(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
    }
    // A copy the system won't remove: a folder of that name with something in it.
    fs::path stuck(const std::string& name) {
        fs::create_directories(dir / name);
        std::ofstream(dir / name / "held") << "x";
        return dir / name;
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir.path()))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST(ClearAll, DeletesEveryCopyButTheOnesThisProcessWritesAndCountsTheStuckOnes) {
    Folder f;
    const std::string ours = "00000000000000cc." + std::to_string(::getpid()) + "-7.part.mp4";
    const std::string earlier =
        "00000000000000dd." + std::to_string(::getpid() + 1) + "-7.part.mp4";
    f.put("00000000000000aa.mp4", "abc");
    f.put(earlier, "halfway");
    f.put(ours, "being written");
    f.put("mine.txt", "the user's own");
    // Named like a copy, but in capitals: the program never writes such a name.
    f.put("ABCDEF0123456789.mp4", "the user's video");
    const fs::path held = f.stuck("00000000000000bb.mp4");
    f.copies.index["/videos/a.mp4"] = (f.dir / "00000000000000aa.mp4").string();

    const ClearedCopies got = clear_all(f.copies);
    EXPECT_EQ(got.bytes_freed, 3u + 7u);
    EXPECT_EQ(got.in_use, 1u);
    EXPECT_TRUE(f.copies.index.empty());
    EXPECT_EQ(pending_delete_count(f.copies), 1u);
    EXPECT_EQ(f.names(), (std::vector<std::string>{"00000000000000bb.mp4", ours,
                                                   "ABCDEF0123456789.mp4", "mine.txt"}));

    // Still held: it stays listed; once let go, the next retry removes it.
    f.copies.retry_pending_deletes();
    EXPECT_EQ(pending_delete_count(f.copies), 1u);
    fs::remove(held / "held");
    f.copies.retry_pending_deletes();
    EXPECT_EQ(pending_delete_count(f.copies), 0u);
    EXPECT_FALSE(fs::exists(held));
}

TEST(ClearAll, ARetryLeavesACopyMadeAgainAtThatPath) {
    Folder f;
    const fs::path held = f.stuck("00000000000000bb.mp4");
    EXPECT_EQ(clear_all(f.copies).in_use, 1u);
    fs::remove(held / "held");
    // Made again before the retry: in use anew, so it is no longer one to delete.
    f.copies.index["/videos/b.mp4"] = held.string();
    f.copies.retry_pending_deletes();
    EXPECT_EQ(pending_delete_count(f.copies), 0u);
    EXPECT_TRUE(fs::exists(held));
}

TEST(ClearAll, AFolderThatIsNotThereClearsNothing) {
    PreviewCopyShared copies;
    copies.settings = std::make_shared<PreviewCopySettings>();
    copies.settings->folder = "/nonexistent/preview copies";
    const ClearedCopies got = clear_all(copies);
    EXPECT_EQ(got.bytes_freed, 0u);
    EXPECT_EQ(got.in_use, 0u);
}

}  // namespace
}  // namespace tavelin::media
