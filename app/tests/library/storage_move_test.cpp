/*
 * Checks where preview copies are kept: which folder is used at start, how copies move to a chosen
 * folder and back, and how changing a video's smooth preview discards its copy. A move works on a
 * thread of its own and reports back through the event loop, so the tests pump events until
 * b.library shows the result. They then compare what has to agree: the folder in use, the message,
 * the files on disk and storage.json. Two tests replace the folder picker or the thread start to
 * hold a move half-way.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <thread>

#include "brevel/actions.h"
#include "brevel/pickers.h"
#include "brevel/shown_window.h"
#include "engine/state.h"
#include "export_dialog/commands.h"
#include "export_dialog/export_workers.h"
#include "library/library_view.h"
#include "library/smooth_preview.h"
#include "library/state.h"
#include "library/storage.h"
#include "tavelin/media/preview_copy.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;

std::string file(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(StorageLoad, TheChosenFolderIsUsedOnlyWhenItCanBeWritten) {
    tavelin::test::TempDir dir;
    // Made under a plain file, so no one can make it, root included.
    std::ofstream(dir / "plain") << "";
    const fs::path usual = dir / "cache" / "Preview copies";
    // One start: the text of storage.json and what must come of it. With forced set, the saved
    // folder is passed over without a notice, but the saved limit still counts.
    struct Row {
        std::string json;
        bool forced;
        fs::path folder;
        std::optional<fs::path> setting;
        std::optional<std::string> notice;
        std::uint32_t gb;
    };
    // Not made beforehand, so a missing folder that can be created counts as usable. The copies go
    // in a subfolder of it, while folder_setting keeps the folder itself.
    const fs::path mine = dir / "disk";
    const std::vector<Row> rows = {
        {R"({"previewLimitGb":20,"previewFolder":")" + mine.string() + "\"}", false,
         mine / "Tavelin preview copies", mine, std::nullopt, 20},
        {R"({"previewLimitGb":2,"previewFolder":")" + mine.string() + "\"}", true, usual,
         std::nullopt, std::nullopt, 2},
        {R"({"previewFolder":")" + (dir / "plain" / "x").string() + "\"}", false, usual,
         std::nullopt,
         "The folder you chose for preview copies (" + (dir / "plain" / "x").string() +
             ") isn't available, so Tavelin is using its usual folder for now.",
         8},
        {R"({"previewFolder":7})", false, usual, std::nullopt, std::nullopt, 8},
        {"not json", false, usual, std::nullopt, std::nullopt, 8},
    };
    // A path that can't be made falls back to the usual folder with a notice; a folder value of
    // the wrong type, or broken JSON, falls back silently. Rows without a readable previewLimitGb
    // expect 8.
    for (const Row& r : rows) {
        std::ofstream(dir / "storage.json") << r.json;
        const StorageLoad got = load_storage(dir.path(), usual, r.forced);
        EXPECT_EQ(got.settings->current_folder(), r.folder) << r.json;
        EXPECT_EQ(got.folder_setting, r.setting) << r.json;
        EXPECT_EQ(got.notice, r.notice) << r.json;
        EXPECT_EQ(got.limit_gb, r.gb) << r.json;
        EXPECT_EQ(got.settings->size_limit.load(), std::uint64_t{r.gb} << 30) << r.json;
    }
    EXPECT_TRUE(write_storage_settings(dir.path(), 2, mine));
    EXPECT_EQ(file(dir / "storage.json"),
              R"({"previewLimitGb":2,"previewFolder":")" + mine.string() + "\"}");
}

// Both temporary folders are declared before s, so they outlive the window that uses them.
// elsewhere plays the folder a user picks.
struct Move : ::testing::Test {
    tavelin::test::TempDir cache;
    tavelin::test::TempDir elsewhere;
    test::Shown s{{{"BREVEL_CACHE_DIR", cache.path().string()}}};
    Brevel& b = s.f.b();
    fs::path copies() { return preview_copy_folder(b); }
    fs::path storage_json() { return s.f.dir.path() / "storage.json"; }
    void put(const fs::path& folder, const char* name, const char* text = "copy") {
        fs::create_directories(folder);
        std::ofstream(folder / name) << text;
    }
    // Starts the move and waits for its thread to report the end.
    void move(std::optional<fs::path> to) {
        start_move(std::move(to));
        // Progress holds a value while a move runs and is emptied when its end is handled as an
        // event, so the wait has to pump.
        EXPECT_TRUE(s.f.pump_until([&] { return !b.library->storage_move_progress; }));
    }
    // Returns while the move may still be under way. An empty target means the usual folder.
    void start_move(std::optional<fs::path> to) {
        s.f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) { move_preview_copies(v, to, cx); });
    }
};

TEST_F(Move, CopiesGoToTheChosenFolderAndBackLeavingOtherFiles) {
    // copies() follows the folder in use, so the old one has to be noted before the move.
    const fs::path usual = copies();
    put(usual, "0123456789abcdef.mp4");
    // Neither an unfinished copy nor a file with a name of another kind may travel: of these
    // three, 0123456789abcdef.mp4 alone moves.
    put(usual, "0123456789abcdef.77-1.part.mp4", "being written");
    put(usual, "mine.txt", "the user's own");
    move(elsewhere.path());
    const fs::path chosen = elsewhere / "Tavelin preview copies";
    EXPECT_EQ(copies(), chosen);
    EXPECT_EQ(b.library->storage_message,
              "Preview copies now live in " + elsewhere.path().string() + ".");
    EXPECT_EQ(test::names_in(chosen), std::vector<std::string>{"0123456789abcdef.mp4"});
    EXPECT_EQ(test::names_in(usual),
              (std::vector<std::string>{"0123456789abcdef.77-1.part.mp4", "mine.txt"}));
    // The file holds the folder as picked, without the subfolder the copies lie in. The 8 is the
    // default limit, written out although no file was there before.
    EXPECT_EQ(file(storage_json()),
              R"({"previewLimitGb":8,"previewFolder":")" + elsewhere.path().string() + "\"}");
    s.redraw();
    b.library->settings_open = true;
    s.redraw();
    EXPECT_TRUE(s.has("storage-usual"));

    move(std::nullopt);
    EXPECT_EQ(copies(), usual);
    EXPECT_EQ(b.library->storage_message, "Preview copies are back in the usual folder.");
    EXPECT_EQ(file(storage_json()), R"({"previewLimitGb":8,"previewFolder":null})");
    EXPECT_TRUE(fs::exists(usual / "0123456789abcdef.mp4"));
    EXPECT_FALSE(fs::exists(chosen)) << "the emptied folder goes";
    // Already there: nothing to do, and it says so.
    move(std::nullopt);
    EXPECT_EQ(b.library->storage_message, "Preview copies are back in the usual folder.");
}

TEST_F(Move, ANameTakenThereKeepsBothCopiesWhereTheyAre) {
    put(copies(), "00000000000000aa.mp4", "ours");
    const fs::path chosen = elsewhere / "Tavelin preview copies";
    // Same name but different text, so the contents show whether either file was overwritten.
    put(chosen, "00000000000000aa.mp4", "theirs");
    const fs::path usual = copies();
    move(elsewhere.path());
    EXPECT_EQ(file(usual / "00000000000000aa.mp4"), "ours");
    EXPECT_EQ(file(chosen / "00000000000000aa.mp4"), "theirs");
}

TEST_F(Move, AFolderThatCantBeUsedMovesNothing) {
    put(copies(), "00000000000000aa.mp4");
    std::ofstream(elsewhere / "plain") << "";
    // The window started without this file, so a save from its own default limit of 8 would show
    // up below as a changed 20.
    std::ofstream(storage_json()) << R"({"previewLimitGb":20,"previewFolder":null})";
    const fs::path usual = copies();
    move(elsewhere / "plain");
    ASSERT_TRUE(b.library->storage_message);
    // The reason between the brackets isn't compared, just the text around it.
    EXPECT_TRUE(b.library->storage_message->starts_with("Couldn't use that folder ("))
        << *b.library->storage_message;
    EXPECT_TRUE(b.library->storage_message->ends_with("). Nothing was moved."))
        << *b.library->storage_message;
    EXPECT_EQ(copies(), usual);
    EXPECT_TRUE(fs::exists(usual / "00000000000000aa.mp4"));
    EXPECT_EQ(file(storage_json()), R"({"previewLimitGb":20,"previewFolder":null})");
    EXPECT_FALSE(b.library->preview_folder_setting);
}

TEST_F(Move, TheMoveButtonAsksForOneFolderAndMovesOnlyWhenOneIsChosen) {
    put(copies(), "00000000000000aa.mp4");
    const fs::path usual = copies();
    int asked = 0;
    ui::PickOptions options;
    std::function<void(ui::PickedPaths)> later;
    b.pickers->file_pickers_allowed = true;
    // Keeps the callback instead of answering it, so the test can look at the state while the
    // picker counts as open and then give the answer itself.
    b.pickers->open_picker_seam = [&](const ui::PickOptions& o,
                                      std::function<void(ui::PickedPaths)> done) {
        ++asked;
        options = o;
        later = std::move(done);
    };
    ASSERT_TRUE(s.act(brevel::ShowSettings{}));
    s.click("storage-move");
    ASSERT_EQ(asked, 1);
    EXPECT_EQ(options.accept_label, "Keep preview copies here");
    EXPECT_TRUE(options.directories);
    EXPECT_FALSE(options.multiple);
    // The copies stay put while the window is open.
    EXPECT_EQ(copies(), usual);
    EXPECT_FALSE(b.library->storage_message);

    // Closed without a choice (the answer, outside any update, is dealt with at once).
    later(std::optional<std::vector<fs::path>>{});
    EXPECT_EQ(copies(), usual);
    EXPECT_FALSE(b.library->storage_message);
    EXPECT_FALSE(fs::exists(storage_json()));

    s.click("storage-move");
    ASSERT_EQ(asked, 2);
    later(std::vector<fs::path>{elsewhere.path()});
    // Waiting for a message works here because none has been set yet. The move back further down
    // waits for the progress to clear instead, since this move's message may still be there.
    ASSERT_TRUE(s.f.pump_until([&] { return b.library->storage_message.has_value(); }));
    EXPECT_EQ(copies(), elsewhere / "Tavelin preview copies");
    EXPECT_TRUE(fs::exists(copies() / "00000000000000aa.mp4"));
    EXPECT_EQ(b.library->preview_folder_setting, elsewhere.path());

    // "Use usual folder" asks nothing and hands no folder over.
    s.redraw();
    s.click("storage-usual");
    EXPECT_EQ(asked, 2);
    ASSERT_TRUE(s.f.pump_until([&] { return !b.library->storage_move_progress; }));
    EXPECT_EQ(copies(), usual);
    EXPECT_EQ(b.library->storage_message, "Preview copies are back in the usual folder.");
    EXPECT_FALSE(b.library->preview_folder_setting);
    EXPECT_EQ(file(storage_json()), R"({"previewLimitGb":8,"previewFolder":null})");
}

// The copies move on a thread of their own: meanwhile the sheet shows how far the move got
// and offers only to stop it; stopped before its first file, nothing moved and nothing saved.
TEST_F(Move, TheMoveRunsOffTheWindowsThreadAndItsCancelLeavesTheCopiesWhereTheyAre) {
    const fs::path usual = copies();
    put(usual, "00000000000000aa.mp4");
    put(usual, "00000000000000bb.mp4");
    ExportWorkers& workers = export_workers(b);
    auto real = workers.spawn;
    std::function<void()> held;
    int spawned = 0;
    // The first thread started is the move's: held; the one that brings its replies runs.
    workers.spawn = [&](std::function<void()> body) -> std::optional<std::thread> {
        // The first body is put aside and a thread that does nothing is returned, so the caller
        // still gets one it can join. The next call finds spawned at 1 and goes to the real spawn.
        if (spawned++ == 0) {
            held = std::move(body);
            return std::thread([] {});
        }
        return real(std::move(body));
    };
    b.library->settings_open = true;
    start_move(elsewhere.path());
    // With the body held, the move stands still before its first file, so the sheet's state during
    // a move can be checked without a race.
    ASSERT_TRUE(held);
    s.redraw();
    EXPECT_TRUE(s.has("storage-move-progress"));
    EXPECT_TRUE(s.has("storage-move-cancel"));
    EXPECT_FALSE(s.has("storage-move")) << "one move at a time";
    start_move(std::nullopt);
    // The two calls both belong to the first move: its worker and the thread for its replies.
    // Another move would have raised the count.
    EXPECT_EQ(spawned, 2) << "a second move while one runs is ignored";
    EXPECT_EQ(test::names_in(usual),
              (std::vector<std::string>{"00000000000000aa.mp4", "00000000000000bb.mp4"}));

    s.click("storage-move-cancel");
    // Cancel was clicked before the body ran at all, so the body finds the request before it
    // touches a file. It runs on another thread, as in normal use, and the join waits for its end;
    // the reply still has to be pumped.
    std::thread(std::move(held)).join();
    ASSERT_TRUE(s.f.pump_until([&] { return !b.library->storage_move_progress; }));
    ASSERT_TRUE(b.library->storage_message);
    EXPECT_EQ(b.library->storage_message,
              "Stopped. Nothing was moved: the preview copies stay in the usual folder.");
    EXPECT_EQ(copies(), usual);
    EXPECT_EQ(test::names_in(usual),
              (std::vector<std::string>{"00000000000000aa.mp4", "00000000000000bb.mp4"}));
    EXPECT_FALSE(b.library->preview_folder_setting);
    EXPECT_FALSE(fs::exists(storage_json()));
    s.redraw();
    EXPECT_TRUE(s.has("storage-move"));
    EXPECT_FALSE(s.has("storage-move-cancel"));
}

TEST_F(Move, SmoothPreviewChangesOnlyAVideoAndOnlyWhenTheValueDoes) {
    const fs::path source = elsewhere / "talk.mp4";
    std::ofstream(source) << "not really a video";
    core::Asset video;
    video.id = "v";
    video.kind = core::AssetKind::Video;
    video.src = source.string();
    // Shares the video's source, so the refusal at the end can't be put down to a different file.
    core::Asset picture = video;
    picture.id = "p";
    picture.kind = core::AssetKind::Image;
    b.project.assets["v"] = video;
    b.project.assets["p"] = picture;
    // The copy is found by a name worked out from the source, so its contents don't matter here.
    const fs::path copy = media::preview_copy_path(copies(), source);
    put(copies(), copy.filename().c_str());
    b.previews->preview_copies.push_back({source.string(), 0.5});

    const std::size_t steps = b.undo_stack.size();
    set_smooth_preview(b, "v", SmoothPreviewMode::On);
    set_smooth_preview(b, "v", SmoothPreviewMode::On);
    EXPECT_EQ(b.undo_stack.size(), steps + 1) << "the same value twice is one step";
    EXPECT_FALSE(fs::exists(copy)) << "the old copy goes when the rule changes";
    // The change to On removed the copy. Without a new one, the check after Off would pass even if
    // nothing were deleted.
    put(copies(), copy.filename().c_str());
    set_smooth_preview(b, "v", SmoothPreviewMode::Off);
    // The mode is kept in the asset's extra data as text, under the key smoothPreview.
    EXPECT_EQ(b.project.assets.at("v").extra.find("smoothPreview")->get<std::string>(), "off");
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_TRUE(b.previews->preview_copies.empty()) << "no longer shown in preparation";
    set_smooth_preview(b, "p", SmoothPreviewMode::On);
    // An image gets neither the key nor an undo step, so the count stays at the two real changes,
    // On and then Off.
    EXPECT_EQ(b.project.assets.at("p").extra.find("smoothPreview"), nullptr);
    EXPECT_EQ(b.undo_stack.size(), steps + 2);
}

}  // namespace
}  // namespace tavelin::app
