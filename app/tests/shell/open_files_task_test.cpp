#include "shell/open_files_task.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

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
    app::start_open_files_task(app, view,
                               std::make_shared<core::Receiver<fs::path>>(std::move(rx)));
    ASSERT_TRUE(spin_until([&] { return view.read().opened.size() == 2; }));
    tx.send("/m/c.mp4");
    ASSERT_TRUE(spin_until([&] { return view.read().opened.size() == 3; }));
    EXPECT_EQ(view.read().opened, (std::vector<fs::path>{"/m/a.mp4", "/m/b.mp4", "/m/c.mp4"}));
}

TEST(OpenFilesTask, AGoneViewStopsTheTaskAndLeavesLaterPathsUnread) {
    ui::App app;
    auto [tx, rx] = core::make_channel<fs::path>();
    auto receiver = std::make_shared<core::Receiver<fs::path>>(std::move(rx));
    {
        auto view = app.make<OpeningView>();
        app::start_open_files_task(app, view, receiver);
    }
    tx.send("/m/a.mp4");
    tx.send("/m/b.mp4");
    // The first path finds no view; the task ends and the second stays in the channel.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 200) QCoreApplication::processEvents();
    EXPECT_EQ(receiver->try_recv(), fs::path("/m/b.mp4"));
}
