// The Speed, Volume and Beats panels of the tool panel: which chips show and which is chosen,
// in Simple mode's compact form and in full.
#include <gtest/gtest.h>

#include "tavelin/core/edit/beat_sync.h"

#include "inspector/sound_view.h"

#include <algorithm>

#include "brevel/brevel_fixture.h"
#include "shell/theme.h"
#include "tools/state.h"
#include "tools/tool_panel.h"
#include "tools_fixture.h"

namespace tavelin::app::test {
namespace {

// Parents are recorded before their children, so the ids come out in tree order and tests can
// compare whole lists. A box counts as picked only when its border has the accent colour, and a
// box without an id is passed over though its children are still visited. Leave out picked when
// only the ids matter.
void collect(const ui::Box& box, std::vector<std::string>& ids,
             std::vector<std::string>* picked = nullptr) {
    if (box.element_id()) {
        ids.push_back(box.element_id()->text());
        if (picked && box.style.border_color == rgb(palette::accent))
            picked->push_back(box.element_id()->text());
    }
    for (const auto& kid : box.kids())
        if (const auto* b = dynamic_cast<const ui::Box*>(kid.get())) collect(*b, ids, picked);
}

// Joins the text in tree order with nothing between the pieces, so neighbouring chips run
// together: the labels 0.25× and 0.5× read as "0.25×0.5×".
std::string text_of(const ui::Box& box) {
    std::string out;
    for (const auto& kid : box.kids()) {
        if (const auto* t = dynamic_cast<const ui::TextElement*>(kid.get())) out += t->content();
        if (const auto* b = dynamic_cast<const ui::Box*>(kid.get())) out += text_of(*b);
    }
    return out;
}

// What one render showed, copied into plain strings so that it outlives the elements it was read
// from.
struct Shown {
    std::vector<std::string> ids, picked;
    std::string text;
    bool has(std::string_view id) const {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    // Keeps the order of ids, which lets a test check the order of a row of chips as well as its
    // members.
    std::vector<std::string> starting(std::string_view prefix) const {
        std::vector<std::string> out;
        for (const auto& id : ids)
            if (id.starts_with(prefix)) out.push_back(id);
        return out;
    }
};

struct Panels : ::testing::Test {
    ViewFixture f;
    // Bound to the view inside f, so f has to stay declared above it: members are initialised in
    // the order of declaration.
    Brevel& b = f.b();
    void SetUp() override {
        b.project = tool_project();
        add_media(b.project, "v", kMain, "vid", 0, 10);
        select(b, {"v"});
    }
    core::MediaClip& m() { return *b.project.clips.at("v").as<core::MediaClip>(); }
    // Renders afresh on each call, so a change to the clip or to the flags shows only in a Shown
    // taken after it. If the tool gives no panel, everything in the result is empty.
    Shown panel(ContextTool tool) {
        Shown s;
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
            if (auto p = render_tool_panel(v, tool, cx)) {
                collect(*p, s.ids, &s.picked);
                s.text = text_of(*p);
            }
        });
        return s;
    }
};

using Ids = std::vector<std::string>;

TEST_F(Panels, TheSpeedPanelShowsTheCommonSpeedsAndTheClipsOwn) {
    // With the clip at 0.25 the compact row holds five chips, and the clip's own speed stands
    // first, in numeric order.
    m().speed = 0.25;
    Shown s = panel(ContextTool::Speed);
    EXPECT_EQ(s.starting("speed-"),
              (Ids{"speed-0.25", "speed-0.5", "speed-1", "speed-1.5", "speed-2"}));
    EXPECT_EQ(s.picked, Ids{"speed-0.25"});
    EXPECT_FALSE(s.has("ramp-none"));
    EXPECT_NE(s.text.find("0.25\u00d70.5\u00d7Normal1.5\u00d72\u00d7"), std::string::npos)
        << s.text;
    // 1.1 equals none of the chips, so nothing may be accented; the nearest speed, 1, must not be
    // chosen in its place.
    m().speed = 1.1;
    EXPECT_TRUE(panel(ContextTool::Speed).picked.empty());
    // "Speed ramps…" opens the rest.
    EXPECT_NE(panel(ContextTool::Speed).text.find("Speed ramps\u2026"), std::string::npos);
    b.tools->tool_panel_more = true;
    s = panel(ContextTool::Speed);
    EXPECT_EQ(s.starting("speed-").size(), 8u);
    EXPECT_TRUE(s.has("ramp-none"));
    EXPECT_NE(s.text.find("Fewer"), std::string::npos);
    b.tools->tool_panel_more = false;
    // The more flag is off again here, so the eight speeds can only come from advanced mode, which
    // also has no toggle to fold them.
    b.advanced_mode = true;
    s = panel(ContextTool::Speed);
    EXPECT_EQ(s.starting("speed-").size(), 8u);
    EXPECT_TRUE(s.has("ramp-slow-fast"));
    EXPECT_FALSE(s.has("tool-more"));
}

TEST_F(Panels, TheVolumeLevelsCompareTheFixedVolumeOfAnUnmutedClip) {
    Shown s = panel(ContextTool::Volume);
    for (const char* id :
         {"volume-mute", "volume-0.5", "volume-1", "volume-1.5", "volume-2", "fade-in", "fade-out",
          "volume-key", "bleep-here", "volume-level", "noise-off", "noise-light", "noise-strong"})
        EXPECT_TRUE(s.has(id)) << id;
    // Two groups each have a choice, and picked lists them in panel order: the volume first, then
    // the noise setting.
    EXPECT_EQ(s.picked, (Ids{"volume-1", "noise-off"}));
    // The volume itself is unchanged, yet its chip loses the accent: while muted, only the mute
    // chip is chosen.
    m().audio_muted = true;
    EXPECT_EQ(panel(ContextTool::Volume).picked, (Ids{"volume-mute", "noise-off"}));
    // Keyframes at the playhead don't move the chip: the fixed volume does.
    m().audio_muted = false;
    m().volume = 1.5;
    // The keyframe says 0.5 and the fixed volume 1.5. A panel reading the animated value would
    // pick volume-0.5 and fail the next check.
    b.project.clips.at("v").set_keyframe("volume", 0, 0.5);
    EXPECT_EQ(panel(ContextTool::Volume).picked, (Ids{"volume-1.5", "noise-off"}));
    // Setting the flag by hand is enough for the wording; no measurement is started.
    sound_state(b).measuring_loudness = true;
    EXPECT_NE(panel(ContextTool::Volume).text.find("Measuring\u2026"), std::string::npos);
}

TEST_F(Panels, TheBeatsPanelOffersCutsOnceThereAreBeats) {
    Shown s = panel(ContextTool::Beats);
    EXPECT_TRUE(s.has("find-beats"));
    EXPECT_FALSE(s.has("beats-every-1"));
    EXPECT_NE(s.text.find("Find the beats"), std::string::npos);
    // Any markers will do for the cut chips to appear; nothing has to be listened to first.
    core::set_beat_markers(b.project, {1, 2, 3});
    s = panel(ContextTool::Beats);
    for (const char* id :
         {"find-beats", "beats-every-1", "beats-every-2", "beats-every-4", "beats-clear"})
        EXPECT_TRUE(s.has(id)) << id;
    EXPECT_NE(s.text.find("Find again"), std::string::npos);
    EXPECT_NE(s.text.find("Cut clips to:"), std::string::npos);
    // The markers are still there, so this shows that a running job takes the find button away
    // even when beats are already known.
    b.tools->background_slots.beat.state = SlotState::Running;
    s = panel(ContextTool::Beats);
    EXPECT_FALSE(s.has("find-beats"));
    EXPECT_NE(s.text.find("Listening for the beat\u2026"), std::string::npos);
}

}  // namespace
}  // namespace tavelin::app::test
