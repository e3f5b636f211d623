// Clearing the preview copies: what goes, what stays, and the copies that could not go.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tavelin/media/preview_copy_move.h"
#include "tavelin_test/support.h"

namespace tavelin::media {
namespace {

namespace fs = std::filesystem;

// A temporary folder with the shared copy state pointed at it, since clear_all is given the state
// and not a path. The folder is declared first, so it exists before the constructor uses its path
// and outlives the state.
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
        // Removing a single path fails on a folder that isn't empty, and this holds for root too,
        // where permission bits would not stop the removal.
        fs::create_directories(dir / name);
        std::ofstream(dir / name / "held") << "x";
        return dir / name;
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir.path()))
            out.push_back(e.path().filename().string());
        // Directory order is unspecified, so the names are sorted before tests compare them with a
        // fixed list.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST(ClearAll, DeletesEveryCopyButTheOnesThisProcessWritesAndCountsTheStuckOnes) {
    Folder f;
    // The two unfinished files differ in the process id within the name. The one with this
    // process's id counts as still being written and must stay; the one with another id is a
    // leftover and goes.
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
    // The 3 bytes of the finished copy and the 7 of the leftover. What stays behind adds nothing.
    EXPECT_EQ(got.bytes_freed, 3u + 7u);
    // Counts the copy that could not be removed, not the one this process is writing.
    EXPECT_EQ(got.in_use, 1u);
    EXPECT_TRUE(f.copies.index.empty());
    EXPECT_EQ(pending_delete_count(f.copies), 1u);
    // Sorted by byte value, so digits come before capitals and capitals before small letters.
    EXPECT_EQ(f.names(), (std::vector<std::string>{"00000000000000bb.mp4", ours,
                                                   "ABCDEF0123456789.mp4", "mine.txt"}));

    // Still held: it stays listed; once let go, the next retry removes it.
    f.copies.retry_pending_deletes();
    EXPECT_EQ(pending_delete_count(f.copies), 1u);
    // Emptying the folder lets an ordinary remove succeed on it, as when another program closes
    // the file.
    fs::remove(held / "held");
    f.copies.retry_pending_deletes();
    EXPECT_EQ(pending_delete_count(f.copies), 0u);
    EXPECT_FALSE(fs::exists(held));
}

TEST(ClearAll, ARetryLeavesACopyMadeAgainAtThatPath) {
    Folder f;
    const fs::path held = f.stuck("00000000000000bb.mp4");
    EXPECT_EQ(clear_all(f.copies).in_use, 1u);
    // From here on the system would allow the removal, so the index entry below is the one thing
    // that keeps the copy.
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
    // A folder that doesn't exist has to count as empty and must not raise an error.
    copies.settings->folder = "/nonexistent/preview copies";
    const ClearedCopies got = clear_all(copies);
    EXPECT_EQ(got.bytes_freed, 0u);
    EXPECT_EQ(got.in_use, 0u);
}

// A folder on another file system than the test's temporary folder, or none.
std::optional<fs::path> other_disk_folder(const fs::path& here) {
    const fs::path shm = "/dev/shm";
    std::error_code ec;
    // The error_code form returns false when the path is missing, where the other form could
    // throw.
    if (!fs::is_directory(shm, ec)) return std::nullopt;
    struct stat a {
    }, b{};
    // Equal device ids mean one file system, where a move could be a plain rename and the
    // block-by-block copy would not be tested.
    if (::stat(shm.c_str(), &a) != 0 || ::stat(here.c_str(), &b) != 0 || a.st_dev == b.st_dev)
        return std::nullopt;
    // mkdtemp writes the final name over the X's, so the string must be writable and holds the
    // real path afterwards. The caller has to remove the folder.
    std::string tmpl = (shm / "tavelin-move-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return std::nullopt;
    return fs::path(tmpl);
}

std::string content_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Moving between disks copies block by block: the share grows to 1 in steps of at least a
// hundredth, and a stop half-way through a file leaves every copy whole in one folder.
TEST(MoveToFolder, AcrossDisksReportsItsShareAndAStopLeavesEveryCopyWhole) {
    tavelin::test::TempDir target;
    const auto source = other_disk_folder(target.path());
    if (!source) GTEST_SKIP() << "no second file system here";
    // Runs on every way out of the test, including the early return of a failed ASSERT. The
    // error_code form keeps the destructor from throwing.
    struct Cleanup {
        fs::path dir;
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } cleanup{*source};
    const std::vector<std::string> names = {"00000000000000a1.mp4", "00000000000000a2.mp4",
                                            "00000000000000a3.mp4"};
    struct Run {
        const char* what;
        double stop_at;
    };
    // The share never passes 1, so 2.0 means no stop. The three files are almost equal in size, so
    // the second spans shares of about 0.33 to 0.67, and 0.45 falls inside it.
    for (const Run& run : {Run{"to the end", 2.0}, Run{"stopped inside the second", 0.45}}) {
        SCOPED_TRACE(run.what);
        const fs::path from = *source / run.what;
        fs::create_directories(from);
        // Every file has its own letter and a length one byte longer than the last, so a swapped,
        // shortened or mixed-up copy shows in the comparison below.
        for (std::size_t i = 0; i < names.size(); ++i)
            std::ofstream(from / names[i]) << std::string((3u << 20) + i, char('a' + i));
        PreviewCopyShared copies;
        copies.settings = std::make_shared<PreviewCopySettings>();
        copies.settings->folder = from;
        for (const auto& n : names) copies.index["/videos/" + n] = (from / n).string();
        std::atomic<bool> stop{false};
        std::vector<double> shares;
        MoveWatch watch;
        watch.cancel = &stop;
        // The stop is raised from inside the progress call, so it comes at a known share and
        // doesn't depend on timing or a second thread. The watch points at stop, which therefore
        // has to outlive the move.
        watch.progress = [&](double share) {
            shares.push_back(share);
            if (share >= run.stop_at) stop = true;
        };
        const fs::path to = target / run.what;
        const auto moved = move_to_folder(copies, to, watch);
        ASSERT_TRUE(moved);
        ASSERT_FALSE(shares.empty());
        // The small allowance covers floating-point error in the subtraction.
        for (std::size_t i = 1; i < shares.size(); ++i)
            EXPECT_GE(shares[i] - shares[i - 1], 0.01 - 1e-9) << i;
        std::size_t in_target = 0;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const bool there = fs::exists(to / names[i]);
            const bool here = fs::exists(from / names[i]);
            // The two flags must differ: equal values would mean a copy was lost or exists twice.
            EXPECT_NE(there, here) << names[i] << " is in exactly one folder";
            const fs::path at = there ? to / names[i] : from / names[i];
            EXPECT_EQ(content_of(at), std::string((3u << 20) + i, char('a' + i))) << names[i];
            // The index must name the place where the file really is, whether it moved or stayed.
            EXPECT_EQ(copies.index.at("/videos/" + names[i]), at.string());
            in_target += there;
        }
        std::error_code ec;
        // After a stopped move the target may not exist; the error code is then set and the loop
        // is skipped. Otherwise no half-copied file may remain under its temporary name.
        for (fs::directory_iterator it(to, ec), end; !ec && it != end; it.increment(ec))
            EXPECT_FALSE(it->path().string().ends_with(".moving")) << it->path();
        if (run.stop_at > 1.0) {
            EXPECT_EQ(*moved, MoveOutcome::Moved);
            EXPECT_EQ(shares.back(), 1.0);
            // The setting changes to the new folder just when the whole move is done; after a stop
            // it still names the old one.
            EXPECT_EQ(copies.settings->current_folder(), to);
            EXPECT_EQ(in_target, names.size());
        } else {
            // The first was whole before the stop; it stays where the copies are looked for.
            EXPECT_EQ(*moved, MoveOutcome::Stopped);
            EXPECT_EQ(copies.settings->current_folder(), from);
            EXPECT_EQ(in_target, 0u);
        }
    }
}

// Renamed on the same disk, a stop after the first copy: every copy is counted, cleared and
// trimmed in the folder the editor still uses.
TEST(MoveToFolder, AStopPutsTheMovedCopiesBackWhereTheyAreManaged) {
    tavelin::test::TempDir dir;
    // Both folders lie in one temporary folder and so on one file system, where a file can be
    // renamed and needs no copying.
    const fs::path from = dir / "old", to = dir / "new";
    fs::create_directories(from);
    const std::vector<std::string> names = {"00000000000000c1.mp4", "00000000000000c2.mp4",
                                            "00000000000000c3.mp4"};
    for (const auto& n : names) std::ofstream(from / n) << std::string(1000, 'x');
    PreviewCopyShared copies;
    copies.settings = std::make_shared<PreviewCopySettings>();
    copies.settings->folder = from;
    for (const auto& n : names) copies.index["/videos/" + n] = (from / n).string();
    std::atomic<bool> stop{false};
    MoveWatch watch;
    watch.cancel = &stop;
    // The first share above zero raises the stop, so some of the work is already done and has to
    // be undone.
    watch.progress = [&](double share) {
        if (share > 0.0) stop = true;
    };
    const auto moved = move_to_folder(copies, to, watch);
    ASSERT_TRUE(moved);
    EXPECT_EQ(*moved, MoveOutcome::Stopped);
    EXPECT_EQ(copies.settings->current_folder(), from);
    for (const auto& n : names) {
        EXPECT_TRUE(fs::exists(from / n)) << n;
        EXPECT_EQ(copies.index.at("/videos/" + n), (from / n).string());
    }
    EXPECT_FALSE(fs::exists(to)) << "the empty folder made for the move goes";
    // Three copies of 1000 bytes, all counted in the old folder again.
    EXPECT_EQ(preview_copies_size(from), 3000u);
    // The total of 3000 is over the limit of 2000, so one copy has to go; the 2000 left are
    // exactly at the limit and stay. The test doesn't fix which one goes, as all were written
    // moments apart.
    trim_preview_copies(from, std::nullopt, 2000);
    std::size_t left = 0;
    for (const auto& n : names) left += fs::exists(from / n);
    EXPECT_EQ(left, 2u);
    const ClearedCopies cleared = clear_all(copies);
    // The two copies left by the trim, which shows that clearing works on the old folder after the
    // stop.
    EXPECT_EQ(cleared.bytes_freed, 2000u);
    for (const auto& n : names) EXPECT_FALSE(fs::exists(from / n)) << n;
}

}  // namespace
}  // namespace tavelin::media
