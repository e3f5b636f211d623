/*
 * Covers the setup's state from opening to closing, without drawing the sheet. Opening loads the
 * options and looks for cameras in the background; a chosen camera is then opened on a worker, and
 * a 66 ms tick takes its pictures and notices when it stops. Because of the background work, tests
 * wait for a visible result before they check the rest, and they use the fake clock for the ticks.
 * Choosing a camera is stored at once, while the options live only in memory until a recording
 * starts.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "recording/commands.h"
#include "recording/recording_files.h"
#include "recording/state.h"
#include "recording_fixture.h"

namespace tavelin::app {
namespace {

using namespace std::chrono_literals;
using test::RecordingFixture;

// A missing file reads as an empty string, which matches neither "null" nor a quoted name.
std::string read_text(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::vector<media::CameraDevice> kTwoCameras{{"/dev/video0", "Front"},
                                                   {"/dev/video2", "Desk"}};

TEST(ScreenSetup, OpensWithTheDefaultsAndLooksForCamerasUntilTheListIsApplied) {
    RecordingFixture t;
    // Called directly because the fixture's open_setup waits until the search is over, and the
    // searching state checked below would be gone.
    t.with([](Brevel& b, ui::Ctx<Brevel>& cx) { open_recording_setup(b, cx); });
    ASSERT_TRUE(t.b().recording->screen_setup);
    EXPECT_EQ(*t.b().recording->screen_setup, (core::RecordWith{true, false, true, true}));
    EXPECT_TRUE(t.b().recording->looking_for_cameras);
    t.wait_background([&] { return !t.b().recording->looking_for_cameras; });
    EXPECT_FALSE(t.b().recording->looking_for_cameras);
    EXPECT_TRUE(t.b().recording->camera_devices.empty());
    EXPECT_FALSE(t.b().recording->camera_unavailable);
    EXPECT_FALSE(t.b().recording->recording_camera);
}

TEST(ScreenSetup, AFailingCameraInputGivesItsTextAndNoCameras) {
    RecordingFixture t;
    // Two cameras are scripted as well, so the empty list below comes from the failed check and
    // not from a lack of cameras. The list function must not even be called.
    t.script->camera_input_error = "no video input in this build";
    t.script->cameras = kTwoCameras;
    t.open_setup();
    EXPECT_EQ(t.b().recording->camera_unavailable,
              "Camera: not available (no video input in this build).");
    EXPECT_TRUE(t.b().recording->camera_devices.empty());
    EXPECT_EQ(t.script->calls["list"], 0);
}

TEST(ScreenSetup, TheStoredCameraIsChosenAndItsPreviewOpens) {
    RecordingFixture t;
    t.script->cameras = kTwoCameras;
    save_recording_camera(t.data_root(), std::string("Desk"));
    t.open_setup();
    // "Desk" is the second entry, and the choice is kept as an index into camera_devices, hence 1.
    EXPECT_EQ(t.b().recording->recording_camera, 1u);
    // The preview is opened only after the list is known, and again in the background, so it needs
    // a wait of its own.
    t.wait_background([&] { return t.b().recording->camera_preview.has_value(); });
    ASSERT_TRUE(t.b().recording->camera_preview);
    EXPECT_EQ(t.b().recording->camera_preview->camera, 1u);
    EXPECT_FALSE(t.b().recording->opening_camera);
}

TEST(ScreenSetup, AStoredNameNoCameraHasLeavesNone) {
    RecordingFixture t;
    t.script->cameras = kTwoCameras;
    save_recording_camera(t.data_root(), std::string("Gone"));
    t.open_setup();
    EXPECT_FALSE(t.b().recording->recording_camera);
    EXPECT_EQ(t.script->calls["preview"], 0);
}

TEST(ScreenSetup, APreviewThatArrivesAfterNoneWasChosenIsDroppedAndClosed) {
    RecordingFixture t;
    t.script->cameras = kTwoCameras;
    // Has to be in place before the click, or the opener would run through without stopping.
    t.script->preview_gate = std::make_shared<test::OpenGate>();
    t.open_setup();
    t.click("record-camera-0");
    // Holds the index of the camera being opened, so 0 here means the first camera and not
    // "nothing".
    EXPECT_EQ(t.b().recording->opening_camera, 0u);
    // Without this wait, None could be chosen before the worker had begun, and the late arrival
    // would never be tested.
    t.script->preview_gate->wait_entered();
    t.click("record-camera-none");
    t.script->preview_gate->release();
    // The count rises when the unwanted preview is destroyed, which is the only visible sign that
    // the late result has been dealt with.
    t.wait_background([&] { return t.script->preview->closed > 0; });
    EXPECT_EQ(t.script->preview->closed, 1);
    EXPECT_FALSE(t.b().recording->camera_preview);
    EXPECT_EQ(read_text(t.data_root() / "recording-camera.json"), "null");
}

TEST(ScreenSetup, AStoppedPreviewShowsItsProblemAndIsOpenedAgainAboutOnceASecond) {
    RecordingFixture t;
    t.script->cameras = kTwoCameras;
    t.open_setup();
    t.click("record-camera-1");
    EXPECT_EQ(read_text(t.data_root() / "recording-camera.json"), "\"Desk\"");
    t.wait_background([&] { return t.b().recording->camera_preview.has_value(); });
    t.script->preview->problem = "The camera was unplugged.";
    // One tick notices the problem and drops the preview but doesn't open it again at once, so the
    // count stays at 1. The list of cameras is kept.
    t.clock->advance(66ms);
    EXPECT_EQ(t.b().recording->camera_problem, "The camera was unplugged.");
    EXPECT_FALSE(t.b().recording->camera_preview);
    EXPECT_EQ(t.b().recording->camera_devices.size(), 2u);
    EXPECT_EQ(t.script->calls["preview"], 1);
    // Cleared before the next tick because the reopened preview reads the same script and would
    // report the problem again.
    t.script->preview->problem.reset();
    // The next try comes on the first tick without a preview, then every 15th.
    t.clock->advance(66ms);
    t.wait_background([&] { return t.b().recording->camera_preview.has_value(); });
    EXPECT_EQ(t.script->calls["preview"], 2);
    EXPECT_FALSE(t.b().recording->camera_problem);
}

TEST(ScreenSetup, APictureIsTakenOnlyWhenItIsNewer) {
    RecordingFixture t;
    t.script->cameras = kTwoCameras;
    t.open_setup();
    t.click("record-camera-0");
    t.wait_background([&] { return t.b().recording->camera_preview.has_value(); });
    media::PreviewImage img;
    img.width = 4;
    img.height = 2;
    // Four bytes per pixel: 4 * 2 * 4 = 32.
    img.pixels.assign(4 * 2 * 4, 200);
    img.seq = 3;
    t.script->preview->image = img;
    t.clock->advance(66ms);
    ASSERT_TRUE(t.b().recording->camera_preview->picture);
    const auto first = t.b().recording->camera_preview->picture->id;
    EXPECT_EQ(t.b().recording->camera_preview->seq, 3u);
    t.clock->advance(66ms);
    // The source still offers seq 3, which isn't newer than the 3 already taken. Converting it
    // again would give a picture with a new id, so an equal id shows that the tick left it alone.
    EXPECT_EQ(t.b().recording->camera_preview->picture->id, first);
}

TEST(CameraPicture, KeepsTheImageWholeUnderAnIdOfItsOwn) {
    media::PreviewImage img;
    img.width = 3;
    img.height = 2;
    // The 24 bytes all differ, from 0 to 23, so a swapped channel, a flipped row or a lost byte
    // would show in the comparison.
    for (std::uint8_t i = 0; i < 3 * 2 * 4; ++i) img.pixels.push_back(i);
    const auto pixels = img.pixels;
    const auto one = camera_picture(img);
    const auto two = camera_picture(img);
    EXPECT_EQ(one->width, 3);
    EXPECT_EQ(one->height, 2);
    EXPECT_EQ(one->format, ui::Picture::Format::Bgra);
    EXPECT_EQ(one->bytes, pixels);
    EXPECT_NE(one->id, two->id) << "the window caches each picture by its id";
}

TEST(ScreenSetup, ClosingEveryWayDropsTheOptionsAndTheTasksAndWritesNothing) {
    for (const char* way : {"screen-setup-scrim", "screen-setup-x", "screen-setup-cancel", "esc"}) {
        SCOPED_TRACE(way);
        RecordingFixture t;
        t.script->cameras = kTwoCameras;
        t.open_setup();
        t.click("record-camera-0");
        t.wait_background([&] { return t.b().recording->camera_preview.has_value(); });
        // Changes an option first, so that there is something a wrong save could write.
        t.click("record-system");
        if (std::string_view(way) == "esc")
            t.with([](Brevel& b, ui::Ctx<Brevel>& cx) {
                (void)b.render_layers(cx);
                // The result tells whether there was an overlay to dismiss, so a true value shows
                // that the setup took the request.
                EXPECT_TRUE(b.dismiss_overlay(cx.app()));
            });
        else
            t.click(way);
        EXPECT_FALSE(t.b().recording->screen_setup);
        EXPECT_FALSE(t.b().recording->camera_preview);
        EXPECT_FALSE(t.b().recording->camera_tick_task.active());
        // Closing must destroy the preview right away, without waiting for another tick, so that
        // the camera is released.
        EXPECT_EQ(t.script->preview->closed, 1);
        // This is about the options alone. The camera's name was already stored by the click on
        // its row.
        EXPECT_FALSE(std::filesystem::exists(t.data_root() / "recording.json"));
    }
}

TEST(ScreenSetup, NothingOpensDuringAVoiceOverOrARecording) {
    RecordingFixture t;
    t.b().recording->voiceover_recorder = std::make_unique<VoiceoverSession>();
    t.with([](Brevel& b, ui::Ctx<Brevel>& cx) { open_recording_setup(b, cx); });
    EXPECT_FALSE(t.b().recording->screen_setup);
    // The voice-over is removed before the recording is put in, so each of the two is shown to
    // block the setup by itself.
    t.b().recording->voiceover_recorder.reset();
    t.b().recording->screen_recording = std::make_unique<ScreenRecordingSession>();
    t.with([](Brevel& b, ui::Ctx<Brevel>& cx) { open_recording_setup(b, cx); });
    EXPECT_FALSE(t.b().recording->screen_setup);
    t.b().recording->screen_recording.reset();
}

TEST(ScreenSetupRows, AnOptionClickedTwiceIsAsItWasAndNothingIsWritten) {
    RecordingFixture t;
    t.open_setup();
    t.click("record-mic");
    EXPECT_FALSE(t.b().recording->screen_setup->mic);
    t.click("record-mic");
    EXPECT_TRUE(t.b().recording->screen_setup->mic);
    // From true, false, true, true these clicks flip the last three, which gives true, true,
    // false, false.
    for (const char* id : {"record-system", "record-cursor-fx", "record-hide-app"}) t.click(id);
    EXPECT_EQ(*t.b().recording->screen_setup, (core::RecordWith{true, true, false, false}));
    EXPECT_FALSE(std::filesystem::exists(t.data_root() / "recording.json"));
}

TEST(ScreenSetupRows, ARowClickedBeforeTheOptionsAreLoadedChangesNothing) {
    RecordingFixture t;
    // There are no options to flip before the setup is open, and the click must not create any,
    // since their presence is what counts as an open sheet.
    t.click("record-mic");
    EXPECT_FALSE(t.b().recording->screen_setup);
}

}  // namespace
}  // namespace tavelin::app
