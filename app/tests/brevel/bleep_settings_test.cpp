/*
 * Checks which writes the bleep settings accept and how many undo steps they leave. Mute and sound
 * belong to the selected bleeps, while the mask and the default sound are kept on the project. An
 * unknown value, a repeated one or a selection without bleeps records nothing.
 */
#include "brevel/bleep_settings.h"

#include <gtest/gtest.h>

#include "brevel/timeline_tools.h"
#include "timeline_fixture.h"

namespace tavelin::app {
namespace {

// Clips A and B on the main track and two bleeps, "b1" and "b2", on the audio track.
struct Bleeps {
    test::ViewFixture f;
    // Refers into f, so f has to be declared first.
    Brevel& b = f.b();
    Bleeps() {
        b.project = test::two_clips_with_a_gap();
        for (const char* id : {"b1", "b2"}) {
            core::BleepClip c;
            c.id = id;
            c.track_id = test::track_of_kind(b.project, core::TrackKind::Audio);
            // The id's second character picks the start, so the two half-second bleeps don't
            // overlap.
            c.start = id[1] == '1' ? 1.0 : 2.0;
            c.duration = 0.5;
            b.project.clips.emplace(id, core::Clip(c));
        }
    }
    const core::BleepClip& bleep(const char* id) const {
        return *b.project.clips.at(id).as<core::BleepClip>();
    }
};

TEST(BleepSettings, MuteAndSoundChangeOnlyTheSelectedBleepsAndOnlyToKnownValues) {
    Bleeps x;
    set_bleep_sound(x.b, "quack");
    EXPECT_TRUE(x.b.undo_stack.empty()) << "no bleep selected";
    x.b.select_clip("A");
    // Clip A stays the main selection, so the setters have to find the bleeps in the wider set.
    x.b.selected_clips = {"b1", "b2"};
    for (const char* bad : {"Main", "", "both"}) set_bleep_mute(x.b, bad);
    for (const char* bad : {"beep", "Tone"}) set_bleep_sound(x.b, bad);
    EXPECT_TRUE(x.b.undo_stack.empty());
    set_bleep_mute(x.b, "all");
    set_bleep_sound(x.b, "quack");
    EXPECT_EQ(x.bleep("b1").mute, "all");
    EXPECT_EQ(x.bleep("b2").sound, "quack");
    // One step per setter, although two bleeps are selected.
    EXPECT_EQ(x.b.undo_stack.size(), 2u);

    // A bleep on a locked track stays as it is, and the notice says why.
    core::Track* audio = x.b.project.find_track(x.bleep("b2").track_id);
    // Both bleeps share this track, so the lock leaves none that could change.
    audio->locked = true;
    set_bleep_sound(x.b, "boing");
    EXPECT_EQ(x.bleep("b2").sound, "quack");
    EXPECT_EQ(x.b.pending_status, std::string(kLockedTrackNotice));
}

TEST(BleepSettings, ProjectDefaultsTakeOnlyKnownValuesAndRepeatsRecordNothing) {
    Bleeps x;
    set_bleep_mask(x.b, "none");
    set_bleep_mask(x.b, "none");
    set_bleep_mask(x.b, "all");
    EXPECT_EQ(x.b.project.bleep_mask(), "none");
    set_default_bleep_sound(x.b, "scratch");
    set_default_bleep_sound(x.b, "beep");
    EXPECT_EQ(*x.b.project.extra.find("bleepSound"), core::Json("scratch"));
    // The mask's three calls give one step and the sound's two give another.
    EXPECT_EQ(x.b.undo_stack.size(), 2u);
}

}  // namespace
}  // namespace tavelin::app
