#pragma once
// What the following tests start from: the tools' project with a 1920 × 1080 video "land"
// (30 s) whose file is there but holds no video, and a tracking job run to its end.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tavelin_test/support.h"
#include "tools/state.h"
#include "tools/tools_fixture.h"

namespace tavelin::app::test {

struct TrackingFixture : ::testing::Test {
    ViewFixture f;
    Brevel& b = f.b();
    tavelin::test::TempDir dir;
    // The tools' project with "land" and a clip "v" of it on the main track.
    core::MediaClip& land_clip(double start, double duration) {
        b.project = tool_project();
        add_asset(b.project, "land", core::AssetKind::Video, true, 1920, 1080, 30);
        const std::string file = (dir / "land.mp4").string();
        std::ofstream(file) << "not really a video";
        b.project.assets.at("land").src = file;
        return add_media(b.project, "v", kMain, "land", start, duration);
    }
    // Starts the job, which must take the tracking slot, and waits until the slot is empty.
    template <class Start>
    void run_tracking_job(Start start) {
        f.with(start);
        ASSERT_EQ(b.tools->background_slots.object_follow.state, SlotState::Running);
        ASSERT_TRUE(f.pump_until(
            [&] { return b.tools->background_slots.object_follow.state == SlotState::Empty; }));
    }
};

}  // namespace tavelin::app::test
