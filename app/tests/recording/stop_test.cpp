/*
 * Runs screen recordings from start to stop against scripted recorders and checks what reaches the
 * project and what the status message says. Short takes are generated with ffmpeg, and their paths
 * are put into the fixture's script as the recorders' results. The script has to be filled in
 * before the recording runs, since stopping is what collects those results. Stopping hands the
 * takes to a background finish, so tests that go through the window wait for a visible change
 * before checking anything. The RecordingAdd tests that need exact offsets skip the recorders and
 * pass files with their start offsets straight to the reading and adding steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "recording/commands.h"
#include "recording/recording_files.h"
#include "recording/state.h"
#include "recording_fixture.h"
#include "tavelin/core/motion/bubble.h"
#include "tavelin/core/motion/cursor_overlay.h"

namespace tavelin::app {
namespace {

using namespace std::chrono_literals;
using test::Clock;
using test::RecordingFixture;

// Small takes made by ffmpeg's generators, as the recorders would have left them.
std::filesystem::path make_take(const std::filesystem::path& dir, const std::string& name,
                                const std::string& input, double seconds) {
    // Returns the file's path when ffmpeg exits with 0, and an empty path otherwise. Callers
    // assert on the empty path, so a machine without ffmpeg fails at that point and not in a later
    // check.
    const auto path = dir / name;
    const std::string cmd = "ffmpeg -v error -y -f lavfi -i '" + input + "' -t " +
                            std::to_string(seconds) + " '" + path.string() + "'";
    // The generator sources never end by themselves; the -t in the command is what bounds the
    // take's length.
    if (std::system(cmd.c_str()) != 0) return {};
    return path;
}
std::filesystem::path video(const std::filesystem::path& dir, const std::string& name,
                            double seconds) {
    return make_take(dir, name, "testsrc2=size=320x180:rate=30", seconds);
}
std::filesystem::path sound(const std::filesystem::path& dir, const std::string& name,
                            double seconds) {
    return make_take(dir, name, "sine=frequency=440:sample_rate=48000", seconds);
}

// The takes read as the background finish reads them, then added.
bool add_takes(Brevel& view, const std::filesystem::path& screen,
               const std::optional<OffsetTake>& camera, const std::optional<OffsetTake>& voice,
               const std::optional<OffsetTake>& sound,
               const std::optional<std::filesystem::path>& cursor_track, bool pointer_hidden) {
    // The result may be empty when the takes can't be read. The && then skips the add, so the view
    // isn't touched and the caller gets false.
    auto takes = read_recording_takes(screen, camera, voice, sound, cursor_track, pointer_hidden);
    return takes && add_screen_recording(view, std::move(*takes));
}

// Records with the options given and stops; the finished takes are added once the background
// finish reports.
void record_and_stop(RecordingFixture& t, core::RecordWith with) {
    // Options are saved before the setup is opened, so that they are already stored when the
    // recording starts. An ASSERT that fails in this helper returns from the helper alone; the
    // calling test carries on with its own checks.
    save_recording_options(t.data_root(), with);
    t.open_setup();
    t.click("screen-start");
    // The fixture's clock is moved by hand, so nothing sleeps here. The next line requires the
    // screen recording to be under way at 3.35 s after the click.
    t.clock->advance(3350ms);
    ASSERT_TRUE(t.b().recording->screen_recording);
    // Both values are read before the stop click. Read afterwards, they could already include the
    // finished takes, and the wait below would have no change to see.
    const auto assets = t.b().project.assets.size();
    const auto revision = t.b().edit_revision;
    t.click("stop-screen");
    // Any one of three signs ends the wait. A take that was left out shows as a message, while a
    // recording that went well may give no message and shows as a new asset count or edit
    // revision. A message set before the stop would end the wait at once.
    t.wait_background([&] {
        return t.b().status_message.has_value() || t.b().project.assets.size() != assets ||
               t.b().edit_revision != revision;
    });
}

TEST(RecordingStop, EachTakeThatIsLeftOutSaysWhyInOneMessage) {
    const Clock::time_point t0 = Clock::time_point(100s);
    struct Case {
        const char* name;
        std::function<void(test::Script&)> set;
        std::string message;
    };
    // Each case spoils one take and gives the full message expected. The two 0.4 s takes name
    // files that are not created, and still the expected text is about too little sound, not about
    // a file that can't be opened.
    const std::vector<Case> cases{
        {"short voice",
         [](test::Script& s) {
             s.voice->result = media::SoundTake{"v.wav", 0.4, std::nullopt};
         },
         "Your microphone recorded almost nothing, so no voice was added."},
        {"silent voice", [](test::Script& s) { s.voice->peak = 0.0019f; },
         "Your microphone only picked up silence, so no voice was added. Check it isn't muted or "
         "blocked, or pick it in the system's Sound settings."},
        {"voice failed", [](test::Script& s) { s.voice->result = core::fail("disk gone"); },
         "Your voice wasn't saved: disk gone"},
        {"silent computer", [](test::Script& s) { s.sound->heard = false; },
         "No computer sound was heard, so no sound track was added."},
        {"short computer",
         [](test::Script& s) {
             // A computer sound take that is too short gets the same words as a silent one, unlike
             // the microphone, where the two cases have different messages.
             s.sound->result = media::SoundTake{"s.wav", 0.4, std::nullopt};
         },
         "No computer sound was heard, so no sound track was added."},
        {"computer failed", [](test::Script& s) { s.sound->result = core::fail("parec ended"); },
         "The computer's sound wasn't saved: parec ended"},
    };
    // A new fixture for each case keeps messages and assets from one case out of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingFixture t;
        const auto screen = video(t.f.dir.path(), "screen.mp4", 1);
        ASSERT_FALSE(screen.empty()) << "ffmpeg is needed";
        t.script->screen->started_at = t0;
        t.script->screen->result = media::RecordedTake{screen, std::nullopt};
        const auto ok_sound = sound(t.f.dir.path(), "ok.wav", 1);
        t.script->voice->result = media::SoundTake{ok_sound, 1.0, std::nullopt};
        t.script->sound->result = media::SoundTake{ok_sound, 1.0, std::nullopt};
        // The case's change comes after the good defaults, so it overrides one of them and leaves
        // the rest working. Called earlier, it would be overwritten.
        c.set(*t.script);
        record_and_stop(t, core::RecordWith{true, true, false, false});
        // The whole text is compared, so an extra sentence about the take that went well would
        // fail the case.
        EXPECT_EQ(t.b().status_message, c.message);
    }
}

TEST(RecordingStop, ACameraThatFailedAndAnEarlyStopAreSaidCameraFirst) {
    RecordingFixture t;
    const auto screen = video(t.f.dir.path(), "screen.mp4", 1);
    ASSERT_FALSE(screen.empty());
    // A take can hold a file and a warning together: the recording ended early, but what was saved
    // is still usable.
    t.script->screen->result = media::RecordedTake{screen, std::string("The disk is full.")};
    t.script->camera->result = core::fail("The camera went away.");
    t.script->cameras = {{"/dev/video0", "Front"}};
    // The camera is chosen by its saved name, which matches the label in the scripted list. It
    // isn't one of the RecordWith options, which is why those are all false here although a camera
    // is recorded.
    save_recording_camera(t.data_root(), std::string("Front"));
    record_and_stop(t, core::RecordWith{false, false, false, false});
    EXPECT_EQ(t.b().status_message,
              "The camera wasn't saved: The camera went away. The screen recording stopped early: "
              "The disk is full. What was recorded up to then is on the timeline.");
    // The one asset is the screen take; the failed camera adds none.
    EXPECT_EQ(t.b().project.assets.size(), 1u);
}

TEST(RecordingStop, ACameraTakeThatStoppedEarlyIsAddedWithItsWarningFirst) {
    RecordingFixture t;
    const auto screen = video(t.f.dir.path(), "screen.mp4", 1);
    const auto camera = video(t.f.dir.path(), "camera.mp4", 1);
    ASSERT_FALSE(screen.empty());
    ASSERT_FALSE(camera.empty());
    t.script->screen->result = media::RecordedTake{screen, std::string("The disk is full.")};
    // Unlike a failed camera, this one has a file, so its warning is shown as it stands, without
    // \"The camera wasn't saved\" in front.
    t.script->camera->result =
        media::RecordedTake{camera, std::string("The camera stopped after 0:01.")};
    t.script->cameras = {{"/dev/video0", "Front"}};
    save_recording_camera(t.data_root(), std::string("Front"));
    record_and_stop(t, core::RecordWith{false, false, false, false});
    EXPECT_EQ(t.b().status_message,
              "The camera stopped after 0:01. The screen recording stopped early: The disk is "
              "full. What was recorded up to then is on the timeline.");
    EXPECT_EQ(t.b().project.assets.size(), 2u);
}

TEST(RecordingStop, AScreenFileThatCannotBeOpenedLeavesTheProjectAndSaysWhereTheOtherTakesAre) {
    RecordingFixture t;
    // This file is never created, so reading the screen take fails. The voice file is good and
    // lies one folder higher, which shows that the folder in the message isn't taken from the
    // voice's path.
    t.script->screen->result = media::RecordedTake{t.f.dir.path() / "Recordings" / "none.mp4", {}};
    const auto voice = sound(t.f.dir.path(), "voice.wav", 1);
    t.script->voice->result = media::SoundTake{voice, 1.0, std::nullopt};
    const core::Project before = t.b().project;
    record_and_stop(t, core::RecordWith{true, false, false, false});
    EXPECT_EQ(t.b().status_message,
              "The recording couldn't be opened. Its other takes are kept in " +
                  (t.f.dir.path() / "Recordings").string() + ".");
    // Without the screen there is nothing to line the voice up with, so a good voice take isn't
    // added by itself and the project stays equal in full.
    EXPECT_EQ(t.b().project, before);
}

// Stop with camera and microphone: the window goes on while the takes are finished and read,
// and what comes back is added in one undo step.
TEST(RecordingStop, TakesAreFinishedOffTheWindowAndAddedInOneStep) {
    RecordingFixture t;
    const auto screen = video(t.f.dir.path(), "screen.mp4", 1);
    const auto camera = video(t.f.dir.path(), "camera.mp4", 1);
    const auto voice = sound(t.f.dir.path(), "voice.wav", 1);
    ASSERT_FALSE(voice.empty()) << "ffmpeg is needed";
    t.script->screen->result = media::RecordedTake{screen, std::nullopt};
    t.script->camera->result = media::RecordedTake{camera, std::nullopt};
    t.script->cameras = {{"/dev/video0", "Front"}};
    save_recording_camera(t.data_root(), std::string("Front"));
    t.script->voice->result = media::SoundTake{voice, 1.0, std::nullopt};

    // The mutex guards released and finisher, which the test's thread and the finishing thread
    // both use.
    std::mutex mu;
    std::condition_variable cv;
    bool released = false;
    std::optional<std::thread::id> finisher;
    // Holds the voice's finish open so that the test can look at the project in the meantime. The
    // thread id is stored before the wait, and the wait gives up the mutex, so the test can read
    // the id while the finish is still blocked.
    t.script->voice->on_finish = [&] {
        std::unique_lock lock(mu);
        finisher = std::this_thread::get_id();
        // Bounded, so a finish on the window's thread fails the test instead of hanging it.
        cv.wait_for(lock, 10s, [&] { return released; });
    };
    // The flag is set under the mutex, so the waiting thread can't miss the change between testing
    // it and going to sleep. Calling this twice does no harm, because the flag just stays true.
    auto release = [&] {
        {
            std::lock_guard lock(mu);
            released = true;
        }
        cv.notify_all();
    };
    // A failed ASSERT returns from the test early, and this destructor then lets the blocked
    // finish go. It is declared after the mutex, the condition variable and the fixture, so it
    // runs before any of them is destroyed.
    struct Release {
        std::function<void()> go;
        ~Release() { go(); }
    } let_go{release};

    // These are the steps of record_and_stop without its final wait. That wait looks for added
    // takes or a message, and neither is due while the voice's finish is held.
    save_recording_options(t.data_root(), core::RecordWith{true, false, false, false});
    t.open_setup();
    t.click("screen-start");
    t.clock->advance(3350ms);
    ASSERT_TRUE(t.b().recording->screen_recording);
    const core::Project before = t.b().project;
    const auto undo_depth = t.b().undo_stack.size();
    t.click("stop-screen");
    {
        std::lock_guard lock(mu);
        ASSERT_FALSE(released);
    }
    // The lock is needed here because on_finish writes finisher from another thread.
    t.wait_background([&] {
        std::lock_guard lock(mu);
        return finisher.has_value();
    });
    // The test's own thread does the clicking, so a different id means the finish ran away from
    // the window's thread.
    EXPECT_NE(finisher, std::this_thread::get_id());
    EXPECT_EQ(t.b().project, before) << "nothing is added while the takes are read";

    release();
    t.wait_background([&] { return t.b().project.assets.size() != before.assets.size(); });
    // Three assets arrive, but the undo stack grows by one entry.
    EXPECT_EQ(t.b().undo_stack.size(), undo_depth + 1);
    std::vector<std::string> names;
    // Assets that were there before the recording are skipped by id. The names are then sorted
    // because the map's order follows the ids.
    for (const auto& [id, a] : t.b().project.assets)
        if (!before.assets.contains(id)) names.push_back(a.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Screen recording 1", "Screen recording 1 (camera)",
                                               "Screen recording 1 (voice)"}));
    t.b().undo();
    for (const auto& [id, a] : t.b().project.assets)
        EXPECT_FALSE(a.name.starts_with("Screen recording")) << "one undo takes every take away";
}

TEST(RecordingAdd, TakesLineUpWithTheScreenByWhenEachStarted) {
    // The offset is the voice's start relative to the screen's, in seconds; the other fields are
    // what the voice clip should then have.
    struct Case {
        double voice_offset;
        double start, source_in, shorter;
    };
    // A voice that began 0.2 s early can't start before the screen clip, so its first 0.2 s are
    // skipped and about 1.8 s of the 2 s take remain. One that began 0.3 s late is placed 0.3 s
    // after the screen's start and keeps its whole length, even though it then runs past the
    // screen's end.
    for (const Case& c : {Case{-0.2, 0.0, 0.2, 0.2}, Case{0.3, 0.3, 0.0, 0.0}}) {
        RecordingFixture t;
        const auto screen = video(t.f.dir.path(), "screen.mp4", 2);
        const auto voice = sound(t.f.dir.path(), "voice.wav", 2);
        ASSERT_FALSE(screen.empty());
        ASSERT_TRUE(add_takes(t.b(), screen, std::nullopt, OffsetTake{voice, c.voice_offset},
                              std::nullopt, std::nullopt, false));
        const core::Project& p = t.b().project;
        // Adding a recording leaves the screen's clip selected, which gives the tests a way to
        // find it without knowing its id.
        const double at = p.clips.at(*t.b().selected_clip).start();
        const core::MediaClip* v = nullptr;
        for (const auto& [id, clip] : p.clips)
            if (const auto* m = clip.as<core::MediaClip>();
                m && p.assets.at(m->asset_id).name == "Screen recording 1 (voice)")
                v = m;
        ASSERT_TRUE(v);
        EXPECT_NEAR(v->start, at + c.start, 1e-9);
        EXPECT_NEAR(v->source_in, c.source_in, 1e-9);
        // The expected length comes from the asset's own duration and not from a flat 2 s, since
        // the length read from a file can differ slightly from what ffmpeg was asked for.
        EXPECT_NEAR(v->duration, p.assets.at(v->asset_id).duration - c.shorter, 1e-6);
    }
}

TEST(RecordingAdd, TheCameraIsARoundBubbleAboveTheMainTrackThatEndsWithTheScreen) {
    RecordingFixture t;
    const auto screen = video(t.f.dir.path(), "screen.mp4", 1);
    // The camera take is longer than the screen's on purpose. Starting 0.1 s late and cut at the
    // screen's end, the 2 s take shows for about 0.9 s.
    const auto camera = video(t.f.dir.path(), "camera.mp4", 2);
    ASSERT_FALSE(camera.empty());
    Brevel& b = t.b();
    ASSERT_TRUE(add_takes(b, screen, OffsetTake{camera, 0.1}, std::nullopt, std::nullopt,
                          std::nullopt, false));
    const core::Project& p = b.project;
    const auto main = p.main_track_id();
    ASSERT_TRUE(main);
    std::size_t main_at = 0, camera_at = 0;
    for (std::size_t i = 0; i < p.tracks.size(); ++i) {
        if (p.tracks[i].id == *main) main_at = i;
        if (p.tracks[i].name == "Camera") camera_at = i;
    }
    // A lower index means higher up, so the camera's track sits directly above the main one.
    EXPECT_EQ(camera_at + 1, main_at);
    const core::MediaClip& screen_clip = *p.clips.at(*b.selected_clip).as<core::MediaClip>();
    const core::MediaClip* cam = nullptr;
    for (const auto& [id, clip] : p.clips)
        if (clip.track_id() == p.tracks[camera_at].id) cam = clip.as<core::MediaClip>();
    ASSERT_TRUE(cam);
    EXPECT_NEAR(cam->start, screen_clip.start + 0.1, 1e-9);
    EXPECT_NEAR(cam->end(), screen_clip.end(), 1e-6);
    EXPECT_EQ(cam->origin, "camera");
    EXPECT_EQ(p.assets.at(cam->asset_id).name, "Screen recording 1 (camera)");
    // The bubble is read back from the clip, so this also checks that its look is stored there.
    const auto bubble = core::read_bubble(p.clips.at(cam->id));
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubble->shape, core::Bubble::Shape::Circle);
    EXPECT_EQ(bubble->corner, core::Bubble::Corner::BottomRight);
    EXPECT_EQ(bubble->size, core::Bubble::Size::M);
    EXPECT_DOUBLE_EQ(bubble->zoom, 1.2);
    // The test picture has no face: the bubble looks at the middle.
    EXPECT_EQ(bubble->pan, (std::array<double, 2>{0, 0}));
}

TEST(RecordingAdd, ASecondRecordingReusesCameraAndVoiceoverButAddsAComputerSoundTrack) {
    RecordingFixture t;
    const auto screen = video(t.f.dir.path(), "screen.mp4", 1);
    const auto camera = video(t.f.dir.path(), "camera.mp4", 1);
    const auto wav = sound(t.f.dir.path(), "s.wav", 1);
    Brevel& b = t.b();
    const auto assets = b.project.assets.size();
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(add_takes(b, screen, OffsetTake{camera, 0}, OffsetTake{wav, 0},
                              OffsetTake{wav, 0}, std::nullopt, false));
    // Captures the view by reference, so the same lambda gives current numbers after the undo
    // further down.
    auto count = [&](const char* name) {
        return std::count_if(b.project.tracks.begin(), b.project.tracks.end(),
                             [&](const core::Track& tr) { return tr.name == name; });
    };
    EXPECT_EQ(count("Camera"), 1);
    EXPECT_EQ(count("Voiceover"), 1);
    EXPECT_EQ(count("Computer sound"), 2);
    // Each recording adds four assets: screen, camera, voice and computer sound. The same files
    // are used both times, yet they get new assets, so two recordings make eight.
    EXPECT_EQ(b.project.assets.size(), assets + 8);
    EXPECT_EQ(b.undo_stack.size(), 2u);
    const auto clips = b.project.clips.size();
    // One undo takes back the second recording alone: its four clips, its four assets and the
    // extra computer sound track it made.
    b.undo();
    EXPECT_EQ(b.project.clips.size(), clips - 4);
    EXPECT_EQ(b.project.assets.size(), assets + 4);
    EXPECT_EQ(count("Computer sound"), 1);
}

TEST(RecordingAdd, TheNumberCountsEveryScreenRecordingAssetAndTheStartIsTheNearestEdge) {
    RecordingFixture t;
    Brevel& b = t.b();
    b.project = test::project_with_clips(3);  // edges at 0, 2, 4, 6
    // Two names begin with \"Screen recording\", so the next number is 3, although just one of
    // them is a screen take. Neither has a clip, so the count goes by assets and not by the
    // timeline.
    for (const char* name : {"Screen recording 1", "Screen recording 1 (voice)"}) {
        core::Asset a;
        a.id = name;
        a.name = name;
        b.project.assets.emplace(a.id, a);
    }
    // The playhead is inside the clip from 4 to 6. It is 0.6 from the left edge and 1.4 from the
    // right one, so the recording starts at 4.0.
    b.playhead = 4.6;
    const auto screen = video(t.f.dir.path(), "screen.mp4", 1);
    ASSERT_TRUE(
        add_takes(b, screen, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false));
    const core::MediaClip& clip = *b.project.clips.at(*b.selected_clip).as<core::MediaClip>();
    EXPECT_EQ(b.project.assets.at(clip.asset_id).name, "Screen recording 3");
    EXPECT_DOUBLE_EQ(clip.start, 4.0);
}

TEST(RecordingAdd, CursorEffectsComeWithAHiddenPointerOrRecordedClicks) {
    struct Case {
        bool hidden, clicks, effects;
    };
    // Either a hidden pointer or a recorded click is enough for the effects; with neither, none
    // are set.
    for (const Case& c :
         {Case{true, false, true}, Case{false, false, false}, Case{false, true, true}}) {
        RecordingFixture t;
        core::CursorTrack track;
        track.samples = {{0, 0.5, 0.5}, {0.5, 0.6, 0.5}};
        // Set in all three cases, so the middle one shows that being able to capture clicks isn't
        // enough: there has to be a click in the track.
        track.clicks_captured = true;
        if (c.clicks) track.clicks.push_back(core::Click{0.4, 0.6, 0.5});
        t.script->cursor = track;
        const auto screen = video(t.f.dir.path(), "Screen 1.mp4", 1);
        t.script->screen->result = media::RecordedTake{screen, std::nullopt};
        // The x11 switch is what decides in this script whether the pointer counts as hidden.
        t.script->x11 = c.hidden;
        record_and_stop(t, core::RecordWith{false, false, true, false});
        const Brevel& b = t.b();
        ASSERT_TRUE(b.selected_clip);
        const core::Clip& clip = b.project.clips.at(*b.selected_clip);
        const core::Asset& asset = b.project.assets.at(clip.as<core::MediaClip>()->asset_id);
        EXPECT_EQ(asset.extra.find("cursorTrack") != nullptr, true);
        // The cursor track is written beside the video, under the video's name without its
        // extension.
        EXPECT_TRUE(std::filesystem::exists(t.f.dir.path() / "Screen 1.cursor.json"));
        // The key is left out when the pointer was visible, so its presence is what is checked,
        // not a stored false.
        EXPECT_EQ(asset.extra.find("pointerHidden") != nullptr, c.hidden);
        const auto fx = core::read_cursor_fx(clip);
        EXPECT_EQ(fx.has_value(), c.effects);
        if (fx) {
            EXPECT_TRUE(fx->smooth);
            EXPECT_EQ(fx->click, core::ClickFx::Ripple);
            EXPECT_FALSE(fx->highlight);
            EXPECT_FALSE(fx->hide_still);
        }
    }
}

TEST(RecordingAdd, FromHomeItIsASixteenByNineProjectNamedScreenRecording) {
    RecordingFixture t;
    // Makes sure the test starts with no project open, so that the one checked below was made by
    // the recording.
    ASSERT_FALSE(t.b().project_open);
    const auto screen = video(t.f.dir.path(), "screen.mp4", 1);
    t.script->screen->result = media::RecordedTake{screen, std::nullopt};
    record_and_stop(t, core::RecordWith{false, false, false, false});
    EXPECT_TRUE(t.b().project_open);
    EXPECT_EQ(t.b().project.name, "Screen recording");
    EXPECT_EQ(t.b().project.settings.aspect.to_stored_text(), "16:9");
    EXPECT_EQ(t.b().project.assets.size(), 1u);
}

TEST(RecordingPanel, TheTimeIsRoundedWholeMinutesAndSeconds) {
    // Rounding comes before the split into minutes, so 59.5 becomes 60 and shows as 01:00, not
    // 00:60. Hours aren't split off: 3725 is 62 minutes and 5 seconds, and 36000 is 600 minutes.
    // Negative times show as zero.
    for (const auto& [s, text] : std::vector<std::pair<double, std::string>>{
             {0.4, "00:00"}, {59.5, "01:00"}, {3725, "62:05"}, {-3, "00:00"}, {36000, "600:00"}})
        EXPECT_EQ(recording_panel_time(s), text) << s;
}

}  // namespace
}  // namespace tavelin::app
