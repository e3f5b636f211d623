// The podcast dialog in a drawn window: what it lists and offers in each state, choosing and
// removing camera files, and what closes it while the cameras are being lined up.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCoreApplication>
#include <fstream>

#include "brevel/held_jobs.h"
#include "brevel/shown_window.h"
#include "library/import.h"
#include "posts/commands.h"
#include "posts/podcast_dialog.h"
#include "posts/state.h"
#include "tavelin_test/support.h"

namespace tavelin::app {
namespace {

// Holds the drawn window and reaches the app's state through it, so a test can mix direct calls to
// the posts commands with clicks on what is drawn. After a direct change of state the tests call
// redraw before asking has() what is shown.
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
        // One byte is enough here: the file has to exist for the project's video check, but it
        // can't be decoded, so tests that need real footage or sound make their own files.
        std::ofstream(a.src) << "x";
        // emplace keeps the entry already stored under an id, so a test that needs a second asset
        // has to give it a new id.
        b().project.assets.emplace(id, a);
        return a.src;
    }
    // Opens the dialog and waits for its check of the project's videos.
    void open() {
        b().project_open = true;
        // An empty list opens the dialog with nothing chosen: podcast_panel then holds a value, an
        // empty vector. Without a value in podcast_panel the dialog counts as closed.
        add_podcast_dialog_files(b(), {});
        // podcast_candidates stays without a value until the check's answer has been handled, so
        // the event loop has to turn here. Videos must be added to the project before this call if
        // the dialog is to list them.
        EXPECT_TRUE(s.f.pump_until([&] { return b().posts->podcast_candidates.has_value(); }));
        s.redraw();
    }
};

TEST(PodcastDialog, ListsTheProjectsVideosOnceSortedByNameThenPath) {
    Dialog d;
    d.video("a3", "zeta.mp4", "z.mp4");
    const std::string b1 = d.video("a1", "beta.mp4", "b.mp4");
    d.video("a2", "beta.mp4", "b.mp4");  // the same file under another id
    d.video("a0", "beta.mp4", "a.mp4");
    // The copy keeps the name and path of a0 and loses its sound, so it must not bring a row of
    // its own.
    core::Asset silent = d.b().project.assets.at("a0");
    silent.id = "a4";
    silent.has_audio = false;
    d.b().project.assets.emplace("a4", silent);
    const auto list = podcast_video_candidates(d.b().project);
    // Five assets give three entries: a2 names the same path as a1, and a4 is the silent copy of
    // a0. The two files called beta.mp4 are both kept because their paths differ, and a.mp4 comes
    // before b.mp4.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].second, (d.s.f.dir.path() / "a.mp4").string());
    EXPECT_EQ(list[1].second, b1);
    EXPECT_EQ(list[2].first, "zeta.mp4");

    d.open();
    // Rows count from 0, so three videos end at podcast-asset-2.
    EXPECT_TRUE(d.s.has("podcast-asset-2"));
    EXPECT_FALSE(d.s.has("podcast-asset-3"));
    // Twice on the same row: added, then taken out again.
    d.s.click("podcast-asset-1");
    // An ASSERT is needed here, since front() on an empty vector is undefined. Row 1 has to be
    // list[1], which ties the drawn order to the order of podcast_video_candidates.
    ASSERT_EQ(d.b().posts->podcast_panel->size(), 1u);
    EXPECT_EQ(d.b().posts->podcast_panel->front(), b1);
    d.s.click("podcast-asset-1");
    EXPECT_TRUE(d.b().posts->podcast_panel->empty());
}

TEST(PodcastDialog, NeedsTwoFilesBeforeItCanStart) {
    Dialog d;
    d.open();
    // No video with sound in the project: no list of them.
    EXPECT_FALSE(d.s.has("podcast-asset-0"));
    EXPECT_TRUE(d.s.has("podcast-hint"));
    // The test makes no such files: this call puts paths straight into the panel, while
    // add_picked_podcast_files holds them back until its check has answered. The same path twice
    // in one call also covers duplicates within a single pick.
    add_podcast_dialog_files(d.b(), {"/cams/one.mp4", "/cams/one.mp4"});
    d.s.redraw();
    EXPECT_EQ(d.b().posts->podcast_panel->size(), 1u) << "a file already chosen isn't added twice";
    // With one camera there is nothing to line up against, so the click must leave the waiting
    // flag down and the hint in place.
    d.s.click("podcast-make");
    EXPECT_FALSE(d.b().posts->podcast_import_waiting);
    EXPECT_TRUE(d.s.has("podcast-hint"));
    add_podcast_dialog_files(d.b(), {"/cams/two.mp4"});
    d.s.redraw();
    // The second distinct file brings the count to two, which is what takes the hint away.
    EXPECT_FALSE(d.s.has("podcast-hint"));
    EXPECT_TRUE(d.s.has("podcast-file-1"));
}

TEST(PodcastDialog, RemovingACameraMovesTheLaterOnesUp) {
    Dialog d;
    d.open();
    add_podcast_dialog_files(d.b(), {"/cams/a.mp4", "/cams/b.mp4", "/cams/c.mp4"});
    d.s.redraw();
    // Removal goes by position, so after row 0 is gone b.mp4 is row 0 and c.mp4 is row 1.
    // Comparing the whole vector checks that their order is kept, and the missing row 2 shows that
    // the drawing followed.
    d.s.click("podcast-remove-0");
    EXPECT_EQ(*d.b().posts->podcast_panel,
              (std::vector<std::filesystem::path>{"/cams/b.mp4", "/cams/c.mp4"}));
    EXPECT_FALSE(d.s.has("podcast-file-2"));
}

TEST(PodcastDialog, StaysOpenWhileLiningUpUntilCancelled) {
    Dialog d;
    d.open();
    add_podcast_dialog_files(d.b(), {"/cams/a.mp4", "/cams/b.mp4"});
    // Setting the flag by hand puts the dialog into its working state without an import or an
    // analysis, so nothing can finish and close it during the test.
    d.b().posts->podcast_import_waiting = true;
    d.s.redraw();
    EXPECT_TRUE(d.s.has("podcast-working"));
    EXPECT_FALSE(d.s.has("podcast-make"));
    // The backdrop's corner, outside the card.
    d.s.mouse(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton);
    // A click takes both events at the same point. The last argument is the set of buttons still
    // held, which is why it is the left button on the press and none on the release.
    d.s.mouse(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton);
    d.s.redraw();
    EXPECT_TRUE(d.b().posts->podcast_panel);
    // The app's general way of dismissing an overlay has to leave the dialog alone as well. Of the
    // three ways tried here, the cancel button is the one that closes it.
    d.s.f.with([&](Brevel& v, auto&) { return v.dismiss_overlay(d.s.f.app); });
    EXPECT_TRUE(d.b().posts->podcast_panel);
    d.s.redraw();
    d.s.click("podcast-cancel");
    // Cancel has to clear both: a panel left set would keep the dialog open, and a flag left up
    // would keep the app waiting for a line-up that was given up.
    EXPECT_FALSE(d.b().posts->podcast_panel);
    EXPECT_FALSE(d.b().posts->podcast_import_waiting);
    EXPECT_EQ(d.b().status_message, "Stopped. The camera videos are in the Media panel.");
}

TEST(PodcastDialog, CancelStopsTheAnalysisAndANewLineUpStopsTheOneBefore) {
    Dialog d;
    d.open();
    d.video("v", "v.mp4", "v.mp4");
    d.video("w", "w.mp4", "w.mp4");
    // The waiting flag goes up before line_up_cameras is called, standing for an import still
    // under way.
    d.b().posts->podcast_import_waiting = true;
    line_up_cameras(d.b(), {"v", "w"});
    // The test keeps its own copy of the handle, so it can still read the first flag after the
    // state has moved on to the second.
    const auto first = d.b().posts->podcast_line_up_stop;
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->load());
    line_up_cameras(d.b(), {"v", "w"});
    const auto second = d.b().posts->podcast_line_up_stop;
    ASSERT_TRUE(second);
    // Starting again raises the flag of the earlier run, while the new run gets a flag of its own
    // that is still down. One shared flag would stop both.
    EXPECT_TRUE(first->load());
    EXPECT_FALSE(second->load());
    close_podcast_dialog(d.b());
    // Closing raises the flag first for whoever still holds it and drops the state's handle as
    // well, so no stop flag stays behind.
    EXPECT_TRUE(second->load());
    EXPECT_FALSE(d.b().posts->podcast_line_up_stop);
}

TEST(PodcastDialog, TellsWhyFilesThatArentVideosCantBeLinedUp) {
    Dialog d;
    d.open();
    core::Asset pic;
    pic.id = "p";
    // The kind alone makes this asset unfit; it has no path, and the refusal comes before any
    // sound is read.
    pic.kind = core::AssetKind::Image;
    d.b().project.assets.emplace("p", pic);
    const std::string v = d.video("v", "v.mp4", "v.mp4");
    d.b().posts->podcast_import_waiting = true;
    line_up_cameras(d.b(), {"p", "v"});
    EXPECT_EQ(d.b().posts->podcast_message,
              "A podcast cut needs two or more videos (with sound) of the same conversation: some "
              "of those files aren't videos.");
    // A refusal has to lower the flag too, or the dialog would go on showing its working state
    // instead of the error.
    EXPECT_FALSE(d.b().posts->podcast_import_waiting);
    d.s.redraw();
    EXPECT_TRUE(d.s.has("podcast-error"));

    // With the dialog closed the same goes to the notice, and so does the start of a line-up.
    close_podcast_dialog(d.b());
    // The refusal above lowered the flag, so it is raised again for this call, and once more below
    // for the pair that is accepted.
    d.b().posts->podcast_import_waiting = true;
    line_up_cameras(d.b(), {"p", "v"});
    EXPECT_EQ(d.b().status_message,
              "A podcast cut needs two or more videos (with sound) of the same conversation: some "
              "of those files aren't videos.");
    d.video("w", "w.mp4", "w.mp4");
    d.b().posts->podcast_import_waiting = true;
    line_up_cameras(d.b(), {"v", "w"});
    EXPECT_EQ(d.b().status_message, "Lining up 2 cameras by their sound\u2026");
    // With two proper videos the call returns while the analysis is still to come, so the flag
    // stays up. In the refused cases it is already down on return.
    EXPECT_TRUE(d.b().posts->podcast_import_waiting);
    close_podcast_dialog(d.b());
}

// Pink noise whose loudness comes and goes like speech, and the same sound from 3 s on: the
// second camera started 3 s later.
TEST(PodcastDialog, LinesUpTwoCamerasAndCutsTheTimelineAsOneUndoStep) {
    Dialog d;
    const std::string one = (d.s.f.dir.path() / "cam1.wav").string();
    const std::string two = (d.s.f.dir.path() / "cam2.wav").string();
    // The fixed seed gives the same noise on every run. The volume swings between 0.2 and 1.0, and
    // eval=frame makes ffmpeg work the expression out again for each frame; by default it would do
    // so once and the loudness would stay flat.
    ASSERT_EQ(
        tavelin::test::run_quiet({"ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i",
                                  "anoisesrc=c=pink:a=0.5:seed=11:r=8000:d=20", "-af",
                                  "volume='0.2+0.8*abs(sin(1.7*t))':eval=frame", "-ac", "1", one}),
        0);
    // Dropping the first 3 s leaves 17 s, so the second file's time 0 is the first file's time 3
    // and the expected offset is 3.0.
    ASSERT_EQ(tavelin::test::run_quiet({"sox", one, two, "trim", "3"}), 0);
    Brevel& b = d.b();
    b.project_open = true;
    const std::string main = *b.project.main_track_id();
    // The sound files are entered as video assets with sound, under the paths that are picked
    // below, so the line-up runs without real footage. The durations match the files made above:
    // 20 s and 17 s.
    for (auto [id, src, seconds] : {std::tuple{"CAM1", one, 20.0}, std::tuple{"CAM2", two, 17.0}}) {
        core::Asset a;
        a.id = id;
        a.name = std::string(id) + ".wav";
        a.src = src;
        a.kind = core::AssetKind::Video;
        a.has_audio = true;
        a.duration = seconds;
        b.project.assets.emplace(id, a);
    }
    // An earlier clip on the main track shows that the cut replaces what was there and that undo
    // brings it back.
    core::MediaClip old;
    old.id = "old";
    old.track_id = main;
    old.asset_id = "CAM1";
    old.duration = 5;
    b.project.clips.emplace(old.id, core::Clip(old));
    const core::Project before = b.project;
    add_podcast_dialog_files(b, {one, two});
    d.s.f.with([](Brevel& v, auto&) { add_podcast_camera_files(v, *v.posts->podcast_panel); });
    ASSERT_TRUE(b.posts->podcast_import_waiting);
    // The flag drops while events are handled on this thread, so the loop has to keep turning;
    // each pass handles events for up to 50 ms. Sleeping here would hold the answer up.
    while (b.posts->podcast_import_waiting)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    EXPECT_FALSE(b.posts->podcast_panel) << b.posts->podcast_message.value_or("");
    // The pointer reaches into the project, so it is read before undo puts the old project back.
    const core::Json* cameras = b.project.extra.find("cameras");
    ASSERT_TRUE(cameras);
    ASSERT_EQ(cameras->size(), 2u);
    EXPECT_NEAR((*cameras)[1]["offset"].get<double>(), 3.0, 0.01);
    EXPECT_FALSE(b.project.clips.contains("old"));
    std::size_t mics = 0;
    // starts_with gives a bool that adds 0 or 1. Both cameras have sound, so two tracks are
    // expected.
    for (const auto& t : b.project.tracks) mics += t.name.starts_with("Mic ");
    EXPECT_EQ(mics, 2u);
    ASSERT_TRUE(b.status_message);
    EXPECT_TRUE(b.status_message->starts_with("2 cameras lined up, ")) << *b.status_message;
    // A single entry covers the shots, the microphone tracks and the stored offsets. The
    // comparison after undo takes in the whole project, so anything left behind would show.
    ASSERT_EQ(b.undo_stack.size(), 1u);
    b.undo();
    EXPECT_EQ(b.project, before);
}

// Only a video with sound can be a camera: a picture or a silent video is refused before any
// line-up, with its reason in the dialog, and the good files of the same pick are kept.
TEST(PodcastDialog, APickedFileThatIsNotAVideoWithSoundIsRefusedWithItsReason) {
    Dialog d;
    d.open();
    const auto dir = d.s.f.dir.path();
    // ASSERT_EQ needs a function returning void, which this lambda is, and a failure leaves the
    // lambda rather than the test. The output path goes last because ffmpeg applies the options
    // before a file name to that file.
    const auto make = [&](const std::string& file, std::vector<std::string> args) {
        std::vector<std::string> cmd = {"ffmpeg", "-nostdin", "-y", "-loglevel", "error"};
        cmd.insert(cmd.end(), args.begin(), args.end());
        cmd.push_back((dir / file).string());
        ASSERT_EQ(tavelin::test::run_quiet(cmd), 0) << file;
    };
    // Two inputs, a test picture and a tone, make this the one file here with both video and
    // sound.
    make("talk.mp4", {"-f", "lavfi", "-i", "testsrc=size=64x64:rate=10:duration=1", "-f", "lavfi",
                      "-i", "sine=frequency=300:duration=1", "-shortest"});
    make("silent.mp4", {"-f", "lavfi", "-i", "testsrc=size=64x64:rate=10:duration=1"});
    make("still.png", {"-f", "lavfi", "-i", "testsrc=size=64x64", "-frames:v", "1"});
    std::ofstream(dir / "notes.txt") << "not media";
    // Nobody ever writes it: opening it would hold the check for good.
    ASSERT_EQ(::mkfifo((dir / "pipe.mp4").c_str(), 0600), 0);

    struct Case {
        const char* file;
        const char* reason;
    };
    const Case refused[] = {
        {"silent.mp4",
         "\u201Csilent.mp4\u201D has no sound, so it can't be lined up with the other cameras."},
        {"still.png", "\u201Cstill.png\u201D isn't a video, so it can't be a camera."},
        {"notes.txt", "\u201Cnotes.txt\u201D isn't a video, so it can't be a camera."},
        {"pipe.mp4", "\u201Cpipe.mp4\u201D isn't a video, so it can't be a camera."},
    };
    // An idle probe task means that the answer has been taken. The result is false if the wait ran
    // out, which is why callers assert it.
    const auto checked = [&] {
        return d.s.f.pump_until([&] { return !d.b().posts->podcast_probe_task.active(); });
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.file);
        // emplace swaps in a fresh empty list, so the talk.mp4 kept in the round before can't pass
        // for this round's.
        d.b().posts->podcast_panel.emplace();
        // The bad file comes first, which shows that a refusal doesn't end the check of the files
        // after it.
        add_picked_podcast_files(d.b(), {dir / c.file, dir / "talk.mp4"});
        ASSERT_TRUE(checked());
        EXPECT_EQ(*d.b().posts->podcast_panel,
                  std::vector<std::filesystem::path>{dir / "talk.mp4"});
        EXPECT_EQ(d.b().posts->podcast_message, c.reason);
        d.s.redraw();
        EXPECT_TRUE(d.s.has("podcast-error"));
        EXPECT_FALSE(d.b().posts->podcast_import_waiting);
    }
    add_picked_podcast_files(d.b(), {dir / "talk.mp4"});
    ASSERT_TRUE(checked());
    EXPECT_FALSE(d.b().posts->podcast_message) << "a good pick clears the reason";
    // talk.mp4 was still in the panel from the last round, so picking it again leaves one entry
    // and not two.
    EXPECT_EQ(d.b().posts->podcast_panel->size(), 1u);
}

// The picked files are opened off the window's thread: until the check answers, the dialog
// says it is checking and lists nothing new; a dialog closed meanwhile takes no answer.
TEST(PodcastDialog, PickedFilesAreCheckedOffTheWindowsThread) {
    Dialog d;
    d.open();
    // Made after open(), so the check of the project's videos has already run and the list of held
    // jobs starts with the camera check.
    test::HeldJobs held(d.b());
    const auto file = d.s.f.dir.path() / "talk.mp4";
    std::ofstream(file) << "not a video";
    add_picked_podcast_files(d.b(), {file});
    ASSERT_EQ(held.purposes(), std::vector<std::string>{"podcast camera check"});
    d.s.redraw();
    EXPECT_TRUE(d.s.has("podcast-checking"));
    EXPECT_TRUE(d.b().posts->podcast_panel->empty());
    held.run();
    // Running the job isn't enough: its answer reaches the dialog through the event loop, so the
    // test pumps until the task is idle.
    ASSERT_TRUE(d.s.f.pump_until([&] { return !d.b().posts->podcast_probe_task.active(); }));
    EXPECT_EQ(d.b().posts->podcast_message,
              "\u201Ctalk.mp4\u201D isn't a video, so it can't be a camera.");
    d.s.redraw();
    EXPECT_FALSE(d.s.has("podcast-checking"));

    add_picked_podcast_files(d.b(), {file});
    close_podcast_dialog(d.b());
    // The job still runs after the dialog has closed. processEvents gives a late answer its chance
    // to arrive, and neither the panel nor a message may come back.
    held.run();
    QCoreApplication::processEvents();
    EXPECT_FALSE(d.b().posts->podcast_panel);
    EXPECT_FALSE(d.b().posts->podcast_message);
}

// Whether the project's videos are there is asked off the window's thread when the dialog
// opens, once: drawing the dialog again asks nothing, and a video whose file is gone is not
// offered.
TEST(PodcastDialog, TheProjectsVideosAreCheckedOnceWhenItOpensNotWhileItDraws) {
    Dialog d;
    d.video("a1", "one.mp4", "one.mp4");
    d.video("a2", "gone.mp4", "gone.mp4");
    // The asset stays in the project while its file is gone, which is the case the check has to
    // filter out.
    std::filesystem::remove(d.s.f.dir.path() / "gone.mp4");
    // The jobs are held before the dialog opens, so open() can't be used here: it would wait for
    // an answer that doesn't come until run().
    test::HeldJobs held(d.b());
    d.b().project_open = true;
    add_podcast_dialog_files(d.b(), {});
    d.s.redraw();
    d.s.redraw();
    // One job after an opening and two redraws: the opening asked, the drawing didn't.
    ASSERT_EQ(held.purposes(), std::vector<std::string>{"podcast videos check"});
    EXPECT_TRUE(d.s.has("podcast-window"));
    EXPECT_FALSE(d.s.has("podcast-asset-0"));
    held.run();
    ASSERT_TRUE(d.s.f.pump_until([&] { return d.b().posts->podcast_candidates.has_value(); }));
    d.s.redraw();
    EXPECT_TRUE(d.s.has("podcast-asset-0"));
    EXPECT_FALSE(d.s.has("podcast-asset-1"));
    // The redraw that followed the answer queued nothing either.
    EXPECT_TRUE(held.jobs.empty());

    // A dialog closed before the answer takes none.
    close_podcast_dialog(d.b());
    add_podcast_dialog_files(d.b(), {});
    close_podcast_dialog(d.b());
    held.run();
    QCoreApplication::processEvents();
    // The first answer had filled this list, so finding it empty shows both that the old list is
    // gone and that the late answer was dropped.
    EXPECT_FALSE(d.b().posts->podcast_candidates);
}

}  // namespace
}  // namespace tavelin::app
