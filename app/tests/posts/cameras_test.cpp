// Putting another camera in a shot of a multi-camera cut with the keys 1 to 4 and the stage's
// tiles: the split at the playhead, the conversation kept in sync, and the refusals.
#include <gtest/gtest.h>

#include "brevel/shown_window.h"
#include "brevel/stage_state.h"
#include "posts/cameras.h"
#include "posts/commands.h"
#include "posts/state.h"
#include "tavelin/core/project/clip_fit.h"

namespace tavelin::app {
namespace {

// Cameras of 60 s each in the given order, camera n + 1 having begun `offsets[n]` seconds into
// camera 1's recording. Shots on the main track: "s1" camera 1 from 0 to 5 (source 0), "s2"
// camera 1 from 5 to 15 (source 5), at 30 fps.
core::Project podcast(const std::vector<double>& offsets = {0.0, 3.0}) {
    core::Project p = core::new_project("Talk");
    core::Json cameras = core::Json::array();
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        core::Asset a;
        a.id = "CAM" + std::to_string(i + 1);
        a.name = a.id + ".mp4";
        a.src = "/cams/" + a.name;
        a.kind = core::AssetKind::Video;
        a.duration = 60.0;
        a.has_audio = true;
        a.width = 1920;
        a.height = 1080;
        p.assets.emplace(a.id, a);
        cameras.push_back(core::Json{{"asset", a.id}, {"offset", offsets[i]}});
    }
    p.extra.put("cameras", std::move(cameras));
    const std::string main = *p.main_track_id();
    for (auto [id, start, dur] : {std::tuple{"s1", 0.0, 5.0}, std::tuple{"s2", 5.0, 10.0}}) {
        core::MediaClip c;
        c.id = id;
        c.track_id = main;
        c.asset_id = "CAM1";
        c.start = start;
        c.source_in = start;
        c.duration = dur;
        p.clips.emplace(c.id, core::Clip(c));
    }
    return p;
}

struct View : test::ViewFixture {
    Brevel& v;
    View() : v(b()) {
        v.project = podcast();
        v.project_open = true;
    }
    const core::MediaClip& clip(const std::string& id) {
        return *v.project.clips.at(id).as<core::MediaClip>();
    }
    // The main-track clip that starts at t.
    std::string shot_starting(double t) {
        for (const auto& [id, c] : v.project.clips)
            if (c.track_id() == *v.project.main_track_id() && std::abs(c.start() - t) < 1e-6)
                return id;
        return {};
    }
};

TEST(CameraSwitch, AtAShotsFirstFrameTheWholeShotChangesCamera) {
    View f;
    f.v.playhead = 5.02;  // inside the first frame of s2
    const std::size_t clips = f.v.project.clips.size();
    switch_camera_at_playhead(f.v, 1);
    EXPECT_EQ(f.v.project.clips.size(), clips);
    EXPECT_EQ(f.clip("s2").asset_id, "CAM2");
    // Conversation time 5 is 2 s into camera 2, which began 3 s later.
    EXPECT_NEAR(f.clip("s2").source_in, 2.0, 1e-9);
    EXPECT_EQ(f.clip("s2").start, 5.0);
    EXPECT_EQ(f.clip("s2").duration, 10.0);
    // The wide picture is scaled to cover the tall frame.
    EXPECT_GT(f.clip("s2").transform.scale, 1.5);
    EXPECT_NEAR(f.clip("s2").transform.scale, core::clip_fill_scale(f.v.project, f.clip("s2")),
                1e-9);
    EXPECT_EQ(f.v.selected_clip, "s2");
    EXPECT_EQ(f.v.undo_stack.size(), 1u);
    EXPECT_FALSE(f.v.status_message);
    const auto live = camera_at(f.v.project, f.v.playhead);
    ASSERT_TRUE(live);
    EXPECT_EQ(live->camera, 1u);
    EXPECT_NEAR(live->conversation_time, 5.02, 1e-9);
}

TEST(CameraSwitch, InsideAShotOnlyThePartAfterThePlayheadChangesInOneStep) {
    View f;
    f.v.playhead = 8.01;  // the split lands on the frame at 8.0
    const core::Project before = f.v.project;
    switch_camera_at_playhead(f.v, 1);
    EXPECT_EQ(f.clip("s2").asset_id, "CAM1");
    EXPECT_NEAR(f.clip("s2").duration, 3.0, 1e-9);
    const std::string after = f.shot_starting(8.0);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(f.clip(after).asset_id, "CAM2");
    EXPECT_NEAR(f.clip(after).source_in, 5.0, 1e-9);
    EXPECT_NEAR(f.clip(after).duration, 7.0, 1e-9);
    EXPECT_EQ(f.v.selected_clip, after);
    ASSERT_EQ(f.v.undo_stack.size(), 1u);
    f.v.undo();
    EXPECT_EQ(f.v.project, before);
}

TEST(CameraSwitch, ACameraThatWasntRollingLeavesTheProjectAndBothStacksAsTheyWere) {
    // s1 shows camera 1 from source 0: camera 2 only began at 3 s.
    for (const double t : {0.0, 2.0}) {
        SCOPED_TRACE(t);
        View f;
        // One step undone before the key press: it stays there to redo.
        f.v.edit([](core::Project& p) { p.name = "Renamed"; });
        f.v.undo();
        ASSERT_EQ(f.v.redo_stack.size(), 1u);
        f.v.playhead = t;
        const core::Project before = f.v.project;
        switch_camera_at_playhead(f.v, 1);
        EXPECT_EQ(f.v.project, before);
        EXPECT_EQ(f.v.status_message, "Camera 2 wasn't rolling at this moment.");
        EXPECT_TRUE(f.v.undo_stack.empty());
        ASSERT_EQ(f.v.redo_stack.size(), 1u) << "no split to redo";
        f.v.redo();
        EXPECT_EQ(f.v.project.name, "Renamed");
        EXPECT_EQ(f.v.project.clips.size(), 2u);
    }
}

TEST(CameraSwitch, ACameraMayEndUpTo50msBeforeTheShot) {
    struct Case {
        double camera_end;
        bool switched;
    };
    // s2 on camera 2 would run to 2 + 10 = 12 s of its file.
    for (const Case c : {Case{11.96, true}, Case{11.94, false}, Case{12.0, true}}) {
        SCOPED_TRACE(c.camera_end);
        View f;
        f.v.project.assets.at("CAM2").duration = c.camera_end;
        f.v.playhead = 5.0;
        switch_camera_at_playhead(f.v, 1);
        EXPECT_EQ(f.clip("s2").asset_id, c.switched ? "CAM2" : "CAM1");
    }
}

TEST(CameraSwitch, KeysBeyondTheCamerasOrOffTheShotsSaySo) {
    View f;
    f.v.playhead = 6.0;
    switch_camera_at_playhead(f.v, 2);
    EXPECT_EQ(f.v.status_message, "This video has 2 cameras.");
    f.v.playhead = 20.0;
    switch_camera_at_playhead(f.v, 0);
    EXPECT_EQ(f.v.status_message,
              "Put the playhead on one of the camera shots, then press the camera's number.");
    EXPECT_TRUE(f.v.undo_stack.empty());
    EXPECT_FALSE(camera_at(f.v.project, f.v.playhead));

    // A project without cameras says what the keys need.
    f.v.status_message.reset();
    f.v.project.extra.erase("cameras");
    f.v.playhead = 6.0;
    const core::Project before = f.v.project;
    switch_camera_at_playhead(f.v, 0);
    EXPECT_EQ(f.v.status_message,
              "This video has no cameras to cut between. Line them up first with \u201CEdit a "
              "podcast from these videos\u2026\u201D in Media.");
    EXPECT_EQ(f.v.project, before);
    EXPECT_TRUE(f.v.undo_stack.empty());
}

TEST(CameraSwitch, ACameraWhoseVideoWasDeletedGivesItsNumberToTheNext) {
    View f;
    f.v.project = podcast({0.0, 1.0, 2.0});
    f.v.project.assets.erase("CAM2");
    f.v.playhead = 5.0;
    switch_camera_at_playhead(f.v, 1);
    EXPECT_EQ(f.clip("s2").asset_id, "CAM3");
    EXPECT_NEAR(f.clip("s2").source_in, 3.0, 1e-9);
    switch_camera_at_playhead(f.v, 2);
    EXPECT_EQ(f.v.status_message, "This video has 2 cameras.");
}

TEST(CameraTiles, CountFromZeroAndMarkTheCameraUnderThePlayhead) {
    test::Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = s.f.b();
    b.project = podcast({0.0, 3.0});
    // An entry that names no asset of the project makes no tile.
    core::Json cameras = *b.project.extra.find("cameras");
    cameras.push_back(core::Json{{"asset", "GONE"}, {"offset", 0.0}});
    b.project.extra.put("cameras", std::move(cameras));
    b.project_open = true;
    b.posts->cameras_panel_open = true;
    b.playhead = 5.0;
    s.redraw();
    ASSERT_TRUE(s.has("camera-tile-1"));
    EXPECT_FALSE(s.has("camera-tile-2"));
    auto edge = [&](const char* id) {
        const QImage image = s.w->draw_to_image();
        const ui::Rect r = s.at(id);
        const qreal k = image.devicePixelRatio();
        return image.pixelColor(int((r.x + 0.5) * k), int((r.y + r.h / 2) * k));
    };
    EXPECT_GT(edge("camera-tile-0").blue(), 200);
    EXPECT_LT(edge("camera-tile-1").blue(), 100);

    s.click("camera-tile-1");
    EXPECT_EQ(s.f.b().project.clips.at("s2").as<core::MediaClip>()->asset_id, "CAM2");
    EXPECT_LT(edge("camera-tile-0").blue(), 100);
    EXPECT_GT(edge("camera-tile-1").blue(), 200);
}

}  // namespace
}  // namespace tavelin::app
