// The podcast dialog in a drawn window: what it lists and offers in each state, choosing and
// removing camera files, and what closes it while the cameras are being lined up.
#include <gtest/gtest.h>

#include <fstream>

#include "brevel/shown_window.h"
#include "posts/podcast_dialog.h"

namespace tavelin::app {
namespace {

struct Dialog {
    test::Shown s{std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}};
    Brevel& b() { return s.f.b(); }
    // A project video with sound whose file exists.
    std::string video(const std::string& id, const std::string& name, const std::string& file) {
        core::Asset a;
        a.id = id;
        a.name = name;
        a.src = (s.f.dir.path() / file).string();
        a.kind = core::AssetKind::Video;
        a.has_audio = true;
        a.duration = 30;
        std::ofstream(a.src) << "x";
        b().project.assets.emplace(id, a);
        return a.src;
    }
    void open() {
        b().project_open = true;
        add_podcast_dialog_files(b(), {});
        s.redraw();
    }
};

TEST(PodcastDialog, ListsTheProjectsVideosOnceSortedByNameThenPath) {
    Dialog d;
    d.video("a3", "zeta.mp4", "z.mp4");
    const std::string b1 = d.video("a1", "beta.mp4", "b.mp4");
    d.video("a2", "beta.mp4", "b.mp4");  // the same file under another id
    d.video("a0", "beta.mp4", "a.mp4");
    core::Asset silent = d.b().project.assets.at("a0");
    silent.id = "a4";
    silent.has_audio = false;
    d.b().project.assets.emplace("a4", silent);
    const auto list = podcast_video_candidates(d.b());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].second, (d.s.f.dir.path() / "a.mp4").string());
    EXPECT_EQ(list[1].second, b1);
    EXPECT_EQ(list[2].first, "zeta.mp4");

    d.open();
    EXPECT_TRUE(d.s.has("podcast-asset-2"));
    EXPECT_FALSE(d.s.has("podcast-asset-3"));
    // Twice on the same row: added, then taken out again.
    d.s.click("podcast-asset-1");
    ASSERT_EQ(d.b().podcast_panel->size(), 1u);
    EXPECT_EQ(d.b().podcast_panel->front(), b1);
    d.s.click("podcast-asset-1");
    EXPECT_TRUE(d.b().podcast_panel->empty());
}

TEST(PodcastDialog, NeedsTwoFilesBeforeItCanStart) {
    Dialog d;
    d.open();
    // No video with sound in the project: no list of them.
    EXPECT_FALSE(d.s.has("podcast-asset-0"));
    EXPECT_TRUE(d.s.has("podcast-hint"));
    add_podcast_dialog_files(d.b(), {"/cams/one.mp4", "/cams/one.mp4"});
    d.s.redraw();
    EXPECT_EQ(d.b().podcast_panel->size(), 1u) << "a file already chosen isn't added twice";
    d.s.click("podcast-make");
    EXPECT_FALSE(d.b().podcast_import_waiting);
    EXPECT_TRUE(d.s.has("podcast-hint"));
    add_podcast_dialog_files(d.b(), {"/cams/two.mp4"});
    d.s.redraw();
    EXPECT_FALSE(d.s.has("podcast-hint"));
    EXPECT_TRUE(d.s.has("podcast-file-1"));
}

TEST(PodcastDialog, RemovingACameraMovesTheLaterOnesUp) {
    Dialog d;
    d.open();
    add_podcast_dialog_files(d.b(), {"/cams/a.mp4", "/cams/b.mp4", "/cams/c.mp4"});
    d.s.redraw();
    d.s.click("podcast-remove-0");
    EXPECT_EQ(*d.b().podcast_panel,
              (std::vector<std::filesystem::path>{"/cams/b.mp4", "/cams/c.mp4"}));
    EXPECT_FALSE(d.s.has("podcast-file-2"));
}

TEST(PodcastDialog, StaysOpenWhileLiningUpUntilCancelled) {
    Dialog d;
    d.open();
    add_podcast_dialog_files(d.b(), {"/cams/a.mp4", "/cams/b.mp4"});
    d.b().podcast_import_waiting = true;
    d.s.redraw();
    EXPECT_TRUE(d.s.has("podcast-working"));
    EXPECT_FALSE(d.s.has("podcast-make"));
    // The backdrop's corner, outside the card.
    d.s.mouse(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton);
    d.s.mouse(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton);
    d.s.redraw();
    EXPECT_TRUE(d.b().podcast_panel);
    d.s.f.with([&](Brevel& v, auto&) { return v.dismiss_overlay(d.s.f.app); });
    EXPECT_TRUE(d.b().podcast_panel);
    d.s.redraw();
    d.s.click("podcast-cancel");
    EXPECT_FALSE(d.b().podcast_panel);
    EXPECT_FALSE(d.b().podcast_import_waiting);
    EXPECT_EQ(d.b().status_message, "Stopped. The camera videos are in the Media panel.");
}

TEST(PodcastDialog, TellsWhyFilesThatArentVideosCantBeLinedUp) {
    Dialog d;
    d.open();
    core::Asset pic;
    pic.id = "p";
    pic.kind = core::AssetKind::Image;
    d.b().project.assets.emplace("p", pic);
    const std::string v = d.video("v", "v.mp4", "v.mp4");
    d.b().podcast_import_waiting = true;
    d.b().line_up_cameras({"p", "v"});
    EXPECT_EQ(d.b().podcast_message,
              "A podcast cut needs two or more videos (with sound) of the same conversation: some "
              "of those files aren't videos.");
    EXPECT_FALSE(d.b().podcast_import_waiting);
    d.s.redraw();
    EXPECT_TRUE(d.s.has("podcast-error"));

    // With the dialog closed the same goes to the notice, and so does the start of a line-up.
    close_podcast_dialog(d.b());
    d.b().podcast_import_waiting = true;
    d.b().line_up_cameras({"p", "v"});
    EXPECT_EQ(d.b().status_message,
              "A podcast cut needs two or more videos (with sound) of the same conversation: some "
              "of those files aren't videos.");
    d.video("w", "w.mp4", "w.mp4");
    d.b().podcast_import_waiting = true;
    d.b().line_up_cameras({"v", "w"});
    EXPECT_EQ(d.b().status_message, "Lining up 2 cameras by their sound\u2026");
    EXPECT_TRUE(d.b().podcast_import_waiting);
    close_podcast_dialog(d.b());
}

}  // namespace
}  // namespace tavelin::app
