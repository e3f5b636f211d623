#include "shell/open_files_task.h"
#include "library/library_view_state.h"  // the LibraryState made here holds one
#include "library/state.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <thread>

using namespace tavelin;
namespace fs = std::filesystem;

namespace {

struct OpeningView {
    std::vector<fs::path> opened;
    void open_path(const fs::path& p) { opened.push_back(p); }
};

template <class F>
bool spin_until(F done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000) QCoreApplication::processEvents();
    return done();
}

}  // namespace

TEST(OpenFilesTask, PathsSentEarlyAndLaterAreOpenedInOrder) {
    ui::App app;
    auto [tx, rx] = core::make_channel<fs::path>();
    tx.send("/m/a.mp4");
    tx.send("/m/b.mp4");
    auto view = app.make<OpeningView>();
    app::OpenFilesTask task = app::start_open_files_task(
        app, view, std::make_shared<core::Receiver<fs::path>>(std::move(rx)));
    ASSERT_TRUE(spin_until([&] { return view.read().opened.size() == 2; }));
    tx.send("/m/c.mp4");
    ASSERT_TRUE(spin_until([&] { return view.read().opened.size() == 3; }));
    EXPECT_EQ(view.read().opened, (std::vector<fs::path>{"/m/a.mp4", "/m/b.mp4", "/m/c.mp4"}));
    tx.reset();
}

TEST(OpenFilesTask, AGoneViewStopsTheTaskAndLeavesLaterPathsUnread) {
    ui::App app;
    auto [tx, rx] = core::make_channel<fs::path>();
    auto receiver = std::make_shared<core::Receiver<fs::path>>(std::move(rx));
    app::OpenFilesTask task;
    {
        auto view = app.make<OpeningView>();
        task = app::start_open_files_task(app, view, receiver);
    }
    tx.send("/m/a.mp4");
    tx.send("/m/b.mp4");
    // The first path finds no view; the task ends and the second stays in the channel.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 200) QCoreApplication::processEvents();
    EXPECT_EQ(receiver->try_recv(), fs::path("/m/b.mp4"));
}

namespace {

// Each path opened starts an import that the test ends by hand.
// Its import slots are reached the way the editor's are.
struct ImportingView {
    std::vector<fs::path> opened;
    std::unique_ptr<app::LibraryState> library = std::make_unique<app::LibraryState>();
    void open_path(const fs::path& p) {
        opened.push_back(p);
        library->pending_imports = 1;
    }
};

}  // namespace

TEST(OpenFilesTask, TheNextPathWaitsUntilTheLastOnesImportHasEnded) {
    ui::App app;
    auto [tx, rx] = core::make_channel<fs::path>();
    tx.send("/m/a.mp4");
    tx.send("/m/b.mp4");
    tx.reset();
    auto view = app.make<ImportingView>();
    app::OpenFilesTask task = app::start_open_files_task(
        app, view, std::make_shared<core::Receiver<fs::path>>(std::move(rx)));
    ASSERT_TRUE(spin_until([&] { return view.read().opened.size() == 1; }));
    // Several rounds of the task pass while the import runs: nothing more is opened, and the
    // closed channel does not end the task before its last path.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 100) QCoreApplication::processEvents();
    EXPECT_EQ(view.read().opened.size(), 1u);
    view.update(app, [](ImportingView& v, auto&) { v.library->pending_imports = 0; });
    ASSERT_TRUE(spin_until([&] { return view.read().opened.size() == 2; }));
    EXPECT_EQ(view.read().opened.back(), fs::path("/m/b.mp4"));
}

// The reading thread sleeps on the channel between files; the program's end closes the channel,
// and the task then ends by itself: stopping it only waits for a thread already done.
TEST(OpenFilesTask, AFileHandedOverWhileRunningIsOpenedAndTheTaskEndsWithTheProgram) {
    ui::App app;
    auto [tx, rx] = core::make_channel<fs::path>();
    auto receiver = std::make_shared<core::Receiver<fs::path>>(std::move(rx));
    auto view = app.make<OpeningView>();
    app::OpenFilesTask task = app::start_open_files_task(app, view, receiver);
    // Later, from another thread, as the desktop hands the running program a file.
    std::thread([sender = tx] { sender.send("/m/late.mp4"); }).join();
    ASSERT_TRUE(spin_until([&] { return view.read().opened.size() == 1; }));
    EXPECT_EQ(view.read().opened.front(), fs::path("/m/late.mp4"));
    tx.reset();
    task.stop();
    // Nothing is left for it, and nothing more was opened.
    QCoreApplication::processEvents();
    EXPECT_EQ(view.read().opened.size(), 1u);
    EXPECT_TRUE(receiver->disconnected());
}

// Dropped while its next path waits for an import, the task ends although senders are left,
// and that path is never opened.
TEST(OpenFilesTask, DroppingTheTaskEndsItWhileAPathWaitsAndThatPathIsNeverOpened) {
    ui::App app;
    auto [tx, rx] = core::make_channel<fs::path>();
    tx.send("/m/a.mp4");
    tx.send("/m/b.mp4");
    auto view = app.make<ImportingView>();
    auto task = std::make_unique<app::OpenFilesTask>(app::start_open_files_task(
        app, view, std::make_shared<core::Receiver<fs::path>>(std::move(rx))));
    ASSERT_TRUE(spin_until([&] { return view.read().opened.size() == 1; }));
    // Rounds enough for the second path to be read and wait on the import.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 100) QCoreApplication::processEvents();
    ASSERT_EQ(view.read().opened.size(), 1u);
    task.reset();
    view.update(app, [](ImportingView& v, auto&) { v.library->pending_imports = 0; });
    // Rounds enough for the import wait to have offered the path again.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 100) QCoreApplication::processEvents();
    EXPECT_EQ(view.read().opened, std::vector<fs::path>{"/m/a.mp4"});
}
