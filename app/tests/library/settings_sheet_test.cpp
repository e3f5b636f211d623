/*
 * Checks how the disk space taken by preview copies is worded, saved, shown in the settings sheet
 * and cleared. The plain tests call the storage functions on a temporary folder; the fixture tests
 * drive a whole window, putting copies in its cache folder, clicking in the sheet and comparing
 * b.library with the files on disk. Measuring and clearing finish later, so those tests pump
 * events until the state changes.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "brevel/actions.h"
#include "brevel/fake_clock.h"
#include "brevel/shown_window.h"
#include "library/library_view.h"
#include "library/state.h"
#include "library/storage.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, so a missing storage.json fails the
// comparison instead of throwing.
std::string file(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(StorageTexts, SizesAndFolders) {
    struct Row {
        std::uint64_t bytes;
        const char* text;
    };
    // Units are steps of 1024, but 1000 MB is already told in GB: 1048050000 bytes are about 999.5
    // MB and show as 999, while 1048576000 are exactly 1000 MB and show as 1.0 GB, since 1000 /
    // 1024 is about 0.98.
    for (const Row& r : std::initializer_list<Row>{{0, "0 MB"},
                                                   {524288000, "500 MB"},
                                                   {1048050000, "999 MB"},
                                                   {1048576000, "1.0 GB"},
                                                   {13421772800, "12.5 GB"}})
        EXPECT_EQ(storage_size_text(r.bytes), r.text) << r.bytes;
    EXPECT_EQ(storage_folder_text(std::nullopt), "Kept in the usual folder on this computer");
    EXPECT_EQ(storage_folder_text(fs::path("/media/disk")), "Kept in /media/disk");
}

TEST(StorageSettings, OnlyTheThreeWholeChoicesReadBack) {
    tavelin::test::TempDir dir;
    EXPECT_EQ(read_preview_limit_gb(dir.path()), 8u) << "no file";
    struct Row {
        const char* text;
        std::uint32_t gb;
    };
    // Anything but a whole 2 or 20 here falls back to 8, the same as no file at all. 2.0 is
    // refused although it equals 2, because it isn't written as an integer.
    for (const Row& r : std::initializer_list<Row>{
             {R"({"previewLimitGb":2,"previewFolder":null})", 2},
             {R"({"previewLimitGb":20})", 20},
             {R"({"previewLimitGb":2.0})", 8},
             {R"({"previewLimitGb":"20"})", 8},
             {R"({"previewLimitGb":4})", 8},
             {R"({"previewLimitGb":-2})", 8},
             {"not json", 8},
         }) {
        std::ofstream(dir / "storage.json") << r.text;
        EXPECT_EQ(read_preview_limit_gb(dir.path()), r.gb) << r.text;
        const StorageLoad got = load_storage(dir.path(), dir / "cache", false);
        EXPECT_EQ(got.limit_gb, r.gb) << r.text;
        // The limit in bytes is the GB figure shifted by 30, so 2 gives 2147483648. It is widened
        // to 64 bits first because 8 << 30 doesn't fit in 32.
        EXPECT_EQ(got.settings->size_limit.load(), std::uint64_t{r.gb} << 30) << r.text;
    }
}

// The order of the members matters: cache must exist before s starts with its path and must
// outlive it, and b refers into s.
struct Sheet : ::testing::Test {
    // The copies' folder of this test alone.
    tavelin::test::TempDir cache;
    test::Shown s{{{"BREVEL_CACHE_DIR", cache.path().string()}}};
    Brevel& b = s.f.b();
    fs::path copies() { return preview_copy_folder(b); }
    fs::path storage_json() { return s.f.dir.path() / "storage.json"; }
    // A failed ASSERT in here leaves this helper only; the test that called it still runs on.
    void open() {
        ASSERT_TRUE(s.act(brevel::ShowSettings{}));
        ASSERT_TRUE(b.library->settings_open);
    }
    // A finished copy of this many bytes, its name the kind the folder keeps.
    void put_copy(const char* name, std::uintmax_t bytes) {
        fs::create_directories(copies());
        std::ofstream(copies() / name) << "";
        // Growing the empty file sets its length without the test writing 500 MB of data.
        fs::resize_file(copies() / name, bytes);
    }
};

TEST_F(Sheet, OpensWithTheStorageSectionAndMeasuresOffTheWindowThread) {
    put_copy("0123456789abcdef.mp4", 524288000);
    open();
    for (const char* id : {"settings-scrim", "settings-window", "storage-used", "storage-clear",
                           "storage-limit-2", "storage-limit-8", "storage-limit-20",
                           "storage-location", "storage-move", "settings-close"})
        EXPECT_TRUE(s.has(id)) << id;
    EXPECT_FALSE(s.has("storage-usual")) << "no folder of the user's own";
    EXPECT_FALSE(s.has("storage-message"));
    ASSERT_TRUE(s.f.pump_until([&] { return b.library->storage_used == 524288000; }));
}

TEST_F(Sheet, DoneAndTheBackdropCloseItAndTheCardDoesNot) {
    open();
    s.click("settings-window");
    EXPECT_TRUE(b.library->settings_open);
    s.click("settings-close");
    EXPECT_FALSE(b.library->settings_open);
    EXPECT_FALSE(s.has("settings-window"));
    open();
    const ui::Rect card = s.at("settings-window");
    // Half the card's own offset lies outside the card: a card at 200, 100 gives the point 100,
    // 50, which is on the backdrop.
    const QPointF corner(card.x / 2, card.y / 2);
    s.mouse(QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton);
    s.mouse(QEvent::MouseButtonRelease, corner, Qt::LeftButton, Qt::NoButton);
    s.redraw();
    EXPECT_FALSE(b.library->settings_open);
}

TEST_F(Sheet, AChosenLimitIsSavedTrimmedToAndShownAfterARestart) {
    put_copy("0000000000000001.mp4", 3u << 20);
    open();
    s.click("storage-limit-2");
    EXPECT_EQ(b.library->preview_limit_gb, 2u);
    EXPECT_EQ(file(storage_json()), R"({"previewLimitGb":2,"previewFolder":null})");
    // Nothing else is a choice.
    s.f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { set_preview_copy_limit(v, 4, cx); });
    EXPECT_EQ(b.library->preview_limit_gb, 2u);
    EXPECT_EQ(file(storage_json()), R"({"previewLimitGb":2,"previewFolder":null})");

    // A second window on the first one's data folder plays the restart. The default is 8, so a 2
    // here must come from the saved file, which lies beside Projects.
    test::Shown again{{{"BREVEL_DATA_DIR", (s.f.dir.path() / "Projects").string()},
                       {"BREVEL_CACHE_DIR", cache.path().string()}}};
    ASSERT_TRUE(again.act(brevel::ShowSettings{}));
    EXPECT_EQ(again.f.b().library->preview_limit_gb, 2u);
}

TEST_F(Sheet, ClearingSaysSoAtOnceAndThenWhatWent) {
    put_copy("0000000000000001.mp4", 2u << 20);
    put_copy("0000000000000002.mp4", 1u << 20);
    // This name isn't one a copy has, so clearing leaves the file and the total doesn't count it:
    // 2 MB + 1 MB go, and 0 is left.
    std::ofstream(copies() / "mine.txt") << "the user's own";
    open();
    s.click("storage-clear");
    ASSERT_TRUE(s.has("storage-message"));
    // An empty message would also differ from this text and end the wait at once, which is why the
    // line above first checks that one is shown.
    ASSERT_TRUE(s.f.pump_until([&] { return b.library->storage_message != "Clearing\u2026"; }));
    EXPECT_EQ(b.library->storage_message,
              "Cleared 3 MB. Your videos are untouched; Tavelin makes new "
              "copies when a video needs one.");
    EXPECT_EQ(test::names_in(copies()), std::vector<std::string>{"mine.txt"});
    EXPECT_EQ(b.library->storage_used, 0u);
}

// A copy the system won't remove yet: a folder of its name with something in it.
fs::path held_copy(const fs::path& folder, const char* name) {
    fs::create_directories(folder / name);
    // A directory that isn't empty can't be removed by a plain remove, so this file is what holds
    // the copy.
    std::ofstream(folder / name / "held") << "x";
    return folder / name;
}

TEST_F(Sheet, ACopyThatCantGoYetIsTriedAgainEverySecond) {
    // Installed before the clear, so that the one-second retries wait for the test to advance this
    // clock.
    auto clock = test::fake_clock(s.f.app, s.f.view);
    put_copy("0000000000000001.mp4", 1u << 20);
    const fs::path held = held_copy(copies(), "0000000000000002.mp4");
    open();
    s.click("storage-clear");
    ASSERT_TRUE(s.f.pump_until([&] { return b.library->storage_message != "Clearing\u2026"; }));
    // The 1 MB is the ordinary copy, gone at the first try; the held one is counted apart.
    const std::string waiting =
        "Cleared 1 MB. 1 copy is still in use; Tavelin will try again in a moment. Your videos "
        "are untouched.";
    EXPECT_EQ(b.library->storage_message, waiting);
    clock->advance(std::chrono::seconds(1));
    EXPECT_EQ(b.library->storage_message, waiting) << "still held";
    fs::remove(held / "held");
    clock->advance(std::chrono::seconds(1));
    EXPECT_EQ(b.library->storage_message,
              "Cleared. Your videos are untouched; Tavelin makes new copies when a video needs "
              "one.");
    EXPECT_FALSE(fs::exists(held));
    EXPECT_EQ(clock->pending(), 0u) << "the rounds end with it";
}

TEST_F(Sheet, CopiesStillHeldAfterTenRoundsAreLeftToGoWhenLetGo) {
    auto clock = test::fake_clock(s.f.app, s.f.view);
    held_copy(copies(), "0000000000000002.mp4");
    held_copy(copies(), "0000000000000003.mp4");
    open();
    s.click("storage-clear");
    ASSERT_TRUE(s.f.pump_until([&] { return b.library->storage_message != "Clearing\u2026"; }));
    EXPECT_EQ(b.library->storage_message,
              "Cleared 0 MB. 2 copies are still in use; Tavelin will try again in a moment. Your "
              "videos are untouched.");
    // Nine seconds run rounds one to nine, leaving one timer pending. The tenth second runs the
    // last round, which changes the message and sets no new timer.
    clock->advance(std::chrono::seconds(9));
    EXPECT_EQ(clock->pending(), 1u) << "the tenth round is still to come";
    clock->advance(std::chrono::seconds(1));
    EXPECT_EQ(b.library->storage_message,
              "2 copies are still in use by the preview. Tavelin removes them as soon as it is "
              "let go. Your videos are untouched.");
    EXPECT_EQ(clock->pending(), 0u);
}

TEST(StorageSettings, AFolderThatCantBeWrittenKeepsWhatWasThere) {
    tavelin::test::TempDir dir;
    std::ofstream(dir / "storage.json") << R"({"previewLimitGb":20,"previewFolder":null})";
    // The temporary file can't be made where a folder is expected.
    std::ofstream(dir / "blocker") << "";
    EXPECT_FALSE(write_storage_settings(dir / "blocker", 2));
    // A storage.json that is a folder is not replaced either.
    fs::create_directories(dir / "busy" / "storage.json" / "inside");
    EXPECT_FALSE(write_storage_settings(dir / "busy", 2));
    EXPECT_TRUE(fs::is_directory(dir / "busy" / "storage.json" / "inside"));
    EXPECT_EQ(read_preview_limit_gb(dir.path()), 20u);
    // The same call on an ordinary folder succeeds and replaces the 20.
    EXPECT_TRUE(write_storage_settings(dir.path(), 2));
    EXPECT_EQ(read_preview_limit_gb(dir.path()), 2u);
}

}  // namespace
}  // namespace tavelin::app
