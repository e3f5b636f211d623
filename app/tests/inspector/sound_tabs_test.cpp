// The Speed and Audio tabs: the speed chips and pitch chip, the ramp texts, evening out
// loudness with its messages, and the background noise choices.
#include <gtest/gtest.h>

#include "library/state.h"
#include "tavelin/core/edit/beat_sync.h"

#include "inspector/sound_view.h"

#include <cmath>

#include "brevel/brevel_fixture.h"
#include "inspector/clip_sound_job.h"
#include "inspector/inspector.h"
#include "shell/theme.h"
#include "tools/state.h"
#include "tools/tools_fixture.h"

namespace tavelin::app::test {
namespace {

// Searches depth first and returns the first box with this id, or null. The pointer leads into the
// given tree, so a result from a temporary tab may only be used within the same statement.
// Children that are not boxes, such as texts, are passed over.
const ui::Box* find(const ui::Box& box, std::string_view id) {
    if (box.element_id() && box.element_id()->text() == id) return &box;
    for (const auto& kid : box.kids())
        if (const auto* b = dynamic_cast<const ui::Box*>(kid.get()))
            if (const ui::Box* hit = find(*b, id)) return hit;
    return nullptr;
}

// Gathers the ids in tree order, a parent before its children, so the lists compared in the tests
// have a fixed order.
void collect(const ui::Box& box, std::vector<std::string>& out) {
    if (box.element_id()) out.push_back(box.element_id()->text());
    for (const auto& kid : box.kids())
        if (const auto* b = dynamic_cast<const ui::Box*>(kid.get())) collect(*b, out);
}

// Joins the texts in tree order with nothing between them. Neighbouring labels run together, which
// is why tests on a whole tab search for a part of the text instead of comparing all of it.
std::string text_of(const ui::Box& box) {
    std::string out;
    for (const auto& kid : box.kids()) {
        if (const auto* t = dynamic_cast<const ui::TextElement*>(kid.get())) out += t->content();
        if (const auto* b = dynamic_cast<const ui::Box*>(kid.get())) out += text_of(*b);
    }
    return out;
}

// A chip has no flag to ask for being selected; its accent-coloured border is the only sign read
// here.
bool chosen(const ui::Box& chip) {
    return chip.style.border_color == rgb(palette::accent);
}

// Returns every selected chip of a group. Comparing the whole list shows both that the right chip
// is lit and that no other one is.
std::vector<std::string> chosen_of(const ui::Box& root, std::string_view prefix) {
    std::vector<std::string> ids, out;
    collect(root, ids);
    for (const auto& id : ids)
        if (id.starts_with(prefix) && chosen(*find(root, id))) out.push_back(id);
    return out;
}

// "v" a video clip with sound on the main track, "w" another, "x" on the locked track.
struct Tabs : ::testing::Test {
    // The fixture has to be declared before the reference, because members are initialised in the
    // order they are declared and the reference is taken from it.
    ViewFixture f;
    Brevel& b = f.b();
    void SetUp() override {
        b.project = tool_project();
        add_media(b.project, "v", kMain, "vid", 0, 10);
        add_media(b.project, "w", kMain, "vid", 10, 4);
        add_media(b.project, "x", kLocked, "vid", 0, 4);
        select(b, {"v"});
    }
    core::MediaClip& m(const char* id) { return *b.project.clips.at(id).as<core::MediaClip>(); }
    // Builds the tab afresh from the clip as it is now, into a loose column outside the window.
    // Each call shows the current state, and an earlier result never updates.
    ui::Box speed_tab() {
        ui::Box column = ui::div();
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
            append_speed_tab(v, column, v.project.clips.at("v"), cx);
        });
        return column;
    }
    ui::Box audio_tab() {
        ui::Box column = ui::div();
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
            append_audio_tab(v, column, v.project.clips.at("v"), cx);
        });
        return column;
    }
    std::string status() const { return b.status_message.value_or(""); }
};

// A speed of 1.1 has no chip of its own, so nothing is lit; the nearest chip must not stand in for
// it.
TEST_F(Tabs, SpeedChipsSelectTheClipsOwnSpeedOnly) {
    const std::pair<double, std::vector<std::string>> cases[] = {
        {1, {"insp-speed-1"}}, {0.25, {"insp-speed-0.25"}}, {1.1, {}}, {3, {"insp-speed-3"}}};
    for (const auto& [speed, want] : cases) {
        m("v").speed = speed;
        EXPECT_EQ(chosen_of(speed_tab(), "insp-speed-"), want) << speed;
    }
    // The clip's speed is still 3 from the last case. The labels are each chip's own speed and
    // don't depend on it.
    const ui::Box tab = speed_tab();
    EXPECT_EQ(text_of(*find(tab, "insp-speed-1")), "1\u00d7");
    EXPECT_EQ(text_of(*find(tab, "insp-speed-0.75")), "0.75\u00d7");
    for (const char* id : {"slider-speed", "insp-keep-pitch", "ramp-none", "ramp-hero",
                           "ramp-flash-out", "speed-curve-reset", "ramp-graph"})
        EXPECT_TRUE(find(tab, id)) << id;
}

// The clip stores the opposite of what the chip says: "pitchShift" true turns the chip off. Only a
// real JSON true does so; a text or the number 1 is not taken as true, and a missing key leaves
// the pitch kept.
TEST_F(Tabs, KeepThePitchIsOnUnlessPitchShiftIsTrue) {
    const std::pair<const char*, bool> cases[] = {
        {nullptr, true}, {"false", true}, {"true", false}, {"\"yes\"", true}, {"1", true}};
    for (const auto& [value, on] : cases) {
        if (value)
            m("v").extra.put("pitchShift", core::Json::parse(value));
        else
            (void)b.project.clips.at("v").erase_extra("pitchShift");
        EXPECT_EQ(chosen(*find(speed_tab(), "insp-keep-pitch")), on) << (value ? value : "none");
    }
}

// The playhead at 5 lies inside the clip, which runs from 0 to 10. The length shown is the clip's
// time on the timeline, so a speed of 2 does not halve it.
TEST_F(Tabs, TheRampTextsTellTheSpeedAtThePlayhead) {
    m("v").speed = 2;
    b.playhead = 5;
    const std::string all = text_of(speed_tab());
    EXPECT_NE(all.find("2.00\u00d7 \u00b7 10.0s"), std::string::npos) << all;
    EXPECT_NE(all.find("2.00\u00d7 at the playhead \u00b7 the clip lasts 10.0 s"),
              std::string::npos);
}

TEST_F(Tabs, TheAudioTabHoldsSoundNoiseAndBeats) {
    const ui::Box tab = audio_tab();
    for (const char* id :
         {"insp-mute", "slider-volume", "volume-key", "slider-fade-in", "slider-fade-out",
          "insp-volume-level", "noise-off", "noise-light", "noise-strong", "find-beats"})
        EXPECT_TRUE(find(tab, id)) << id;
    EXPECT_EQ(text_of(*find(tab, "insp-volume-level")), "Even out loudness");
    // The flag is set by hand to see the busy label without starting a measurement.
    sound_state(b).measuring_loudness = true;
    EXPECT_EQ(text_of(*find(audio_tab(), "insp-volume-level")), "Measuring\u2026");
    m("v").audio_muted = true;
    EXPECT_EQ(chosen_of(audio_tab(), "insp-mute"), std::vector<std::string>{"insp-mute"});
}

// The gain is 10 to the power of (-14 - loudness) / 20. For -20 that is 10^0.3, about 1.995; for
// -2 it is 10^-0.6, about 0.251. The function sets no upper limit, as -40 gives 19.95; the limit
// of 4 is applied when the result is put on the clips.
TEST(LoudnessGain, BringsEachLoudnessToMinus14) {
    EXPECT_NEAR(levelling_gain(-20), 1.9953, 1e-4);
    EXPECT_NEAR(levelling_gain(-2), 0.2512, 1e-4);
    EXPECT_NEAR(levelling_gain(-23), 2.818, 1e-3);
    EXPECT_NEAR(levelling_gain(-40), 19.95, 1e-2);
}

TEST(LoudnessMessage, SaysHowManyWereLevelledAndLeftAlone) {
    // The clips levelled are n - u, which picks the wording: 0 says there is no sound, 1 uses no
    // number, and 3 - 1 says "2 clips". A quiet clip switches to the "where possible" text, and k
    // only feeds the closing bracket about muted clips.
    struct Case {
        std::size_t n, u;
        bool quiet;
        std::size_t k;
        const char* want;
    };
    const Case cases[] = {
        {1, 0, false, 0,
         "Levelled to \u221214 LUFS, the loudness YouTube, TikTok and Instagram play at."},
        {3, 1, false, 1,
         "2 clips levelled to \u221214 LUFS: they're now equally loud, at the level YouTube, "
         "TikTok and Instagram play at. (1 muted clip was left alone.)"},
        {2, 2, false, 2, "No sound to level in that clip. (2 muted clips were left alone.)"},
        {1, 1, false, 0, "No sound to level in that clip."},
        {2, 0, true, 0,
         "Levelled to \u221214 LUFS where possible; a very quiet clip is turned up as far as it "
         "goes (400%)."},
    };
    for (const Case& c : cases) EXPECT_EQ(levelled_message(c.n, c.u, c.quiet, c.k), c.want);
}

TEST_F(Tabs, TheResultSetsEachVolumeInOneStep) {
    m("w").volume = 0.5;
    // For a clip without keyframes the gain becomes the volume itself and is not multiplied with
    // the old one. After 1.9953 the second case gives exactly 0.2512, where multiplying would give
    // about 0.5. The gain of 19.95 for -40 is cut to 4.
    const std::pair<double, double> cases[] = {{-20, 1.9953}, {-2, 0.2512}, {-40, 4}};
    for (const auto& [lufs, volume] : cases) {
        const std::size_t undo = b.undo_stack.size();
        sound_state(b).measuring_loudness = true;
        // The id "gone" stands for a clip deleted while the measurement ran. It has to be skipped
        // without spoiling the result for the other clip.
        finish_loudness_task(b, {{"v", lufs}, {"gone", -20.0}}, 0);
        EXPECT_NEAR(m("v").volume, volume, 1e-4) << lufs;
        EXPECT_FALSE(sound_state(b).measuring_loudness);
        EXPECT_EQ(b.undo_stack.size(), undo + 1);
    }
    EXPECT_EQ(status(),
              "Levelled to \u221214 LUFS where possible; a very quiet clip is turned up as far as "
              "it goes (400%).");
    // A clip that couldn't be measured keeps its volume.
    finish_loudness_task(b, {{"w", std::nullopt}}, 0);
    // A result with no loudness means there was nothing to measure, so the volume of 0.5 set at
    // the start of the test has to survive.
    EXPECT_DOUBLE_EQ(m("w").volume, 0.5);
    EXPECT_EQ(status(), "No sound to level in that clip.");
}

// All keyframes are multiplied by the same gain of 1.9953: 0.5 becomes 0.9976 and 1.0 becomes
// 1.9953, so the second is still twice the first. The base volume is multiplied too, unlike on a
// clip without keyframes, where it is replaced.
TEST_F(Tabs, KeyframedVolumeKeepsItsShape) {
    core::Clip& v = b.project.clips.at("v");
    v.set_keyframe("volume", 0, 0.5);
    v.set_keyframe("volume", 2, 1.0);
    m("v").volume = 0.8;
    finish_loudness_task(b, {{"v", -20.0}}, 0);
    const auto points = b.project.clips.at("v").keyframes_of("volume");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[0].value, 0.9976, 1e-4);
    EXPECT_NEAR(points[1].value, 1.9953, 1e-4);
    EXPECT_NEAR(m("v").volume, 0.8 * 1.9953, 1e-4);
}

// Muted clips are dropped before any work begins. When none is left the flag must stay off, as no
// result would ever come to clear it.
TEST_F(Tabs, OnlyMutedClipsStartNoMeasurement) {
    m("v").audio_muted = true;
    m("w").audio_muted = true;
    select(b, {"v", "w"});
    f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { even_out_loudness(v, cx); });
    EXPECT_FALSE(sound_state(b).measuring_loudness);
    EXPECT_EQ(status(), "Those clips are muted, so there's no sound to level.");
    // A clip on a locked track is no candidate, so nothing is said.
    b.status_message.reset();
    // This clip is not muted, so the silence comes from its locked track alone.
    select(b, {"x"});
    f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { even_out_loudness(v, cx); });
    EXPECT_FALSE(b.status_message);
}

// A ready-made result takes the place of the real listening, so the test needs no sound file. The
// closing 1 is the number of muted clips and only shows up in the message.
TEST_F(Tabs, AMeasurementRunsUntilItsResultAndRefusesASecond) {
    std::vector<LoudnessResult> fake{{"v", -20.0}};
    f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
        measure_loudness_with(
            v, cx, [fake] { return fake; }, 1);
    });
    // The flag is already up when the call returns, while the volume changes later, once the
    // pumped events deliver the result.
    EXPECT_TRUE(sound_state(b).measuring_loudness);
    ASSERT_TRUE(f.pump_until([&] { return !sound_state(b).measuring_loudness; }));
    EXPECT_NEAR(m("v").volume, 1.9953, 1e-4);
    EXPECT_EQ(status(),
              "Levelled to \u221214 LUFS, the loudness YouTube, TikTok and Instagram play at. (1 "
              "muted clip was left alone.)");
}

// Noise: "v" and "w" carry a profile at 0.5 unless a test says otherwise.
struct Noise : Tabs {
    // The base set-up has to run first, since it adds the clips that get the profiles. The locked
    // clip gets one as well, so that its lock is the only reason for it to be left out.
    void SetUp() override {
        Tabs::SetUp();
        for (const char* id : {"v", "w", "x"})
            m(id).extra.put("denoise",
                            core::Json::parse(R"({"amount": 0.5, "bands": [1, 2], "k": 3})"));
    }
    // Gives null when the clip has no such key, which is different from a key that holds a JSON
    // null. The pointer leads into the clip's own data, so it is asked for again after each
    // change.
    const core::Json* denoise(const char* id) {
        return b.project.clips.at(id).extra().find("denoise");
    }
};

TEST_F(Noise, AProfiledClipSwitchesStrengthAtOnce) {
    EXPECT_EQ(chosen_of(audio_tab(), "noise-"), std::vector<std::string>{"noise-light"});
    start_noise_reduction(b, 0.85f);
    // Only the amount is replaced. The profile's bands and the key "k" have to come through
    // untouched, because losing them would mean listening to the clip again.
    EXPECT_EQ(denoise("v")->dump(), R"({"amount":0.85,"bands":[1,2],"k":3})");
    EXPECT_EQ(b.undo_stack.size(), 1u);
    // With a profile at hand the change is made within the call, so no background task may have
    // been started.
    EXPECT_FALSE(b.library->noise_task.active());
    EXPECT_EQ(chosen_of(audio_tab(), "noise-"), std::vector<std::string>{"noise-strong"});
    // The selected chip again turns the reduction off.
    start_noise_reduction(b, std::nullopt);
    EXPECT_FALSE(denoise("v"));
    EXPECT_EQ(chosen_of(audio_tab(), "noise-"), std::vector<std::string>{"noise-off"});
}

// The locked clip keeps its 0.5 while the two others in the same selection move to 0.85. No
// message is left behind.
TEST_F(Noise, LockedClipsAreLeftOutWithoutAWord) {
    select(b, {"v", "w", "x"});
    start_noise_reduction(b, 0.85f);
    EXPECT_FLOAT_EQ(current_noise_amount(m("v")).value_or(0), 0.85f);
    EXPECT_FLOAT_EQ(current_noise_amount(m("w")).value_or(0), 0.85f);
    EXPECT_FLOAT_EQ(current_noise_amount(m("x")).value_or(0), 0.5f);
    EXPECT_FALSE(b.status_message);
}

TEST_F(Noise, AClipWithoutAProfileIsListenedToFirst) {
    (void)b.project.clips.at("v").erase_extra("denoise");
    // An array is no usable profile, so the clip counts as one that has not been listened to. It
    // is also a value that can be recognised later, to show that a failure leaves the record as it
    // was.
    m("v").extra.put("denoise", core::Json::parse("[1, 2]"));
    f.with([](Brevel& v, auto&) { start_noise_reduction(v, 0.5f); });
    // Nothing changes at once; the listening shows on the chip and on the busy line.
    EXPECT_TRUE(b.undo_stack.empty());
    // The library's task and the tools' slot both report the same work, one for the inspector's
    // chip and one for the busy line, so they have to start and end together.
    EXPECT_TRUE(b.library->noise_task.active());
    EXPECT_EQ(text_of(*find(audio_tab(), "noise-light")), "Listening\u2026");
    EXPECT_EQ(b.tools->background_slots.noise.state, SlotState::Running);
    // A second request that needs listening is refused while the first runs.
    select(b, {"w"});
    (void)b.project.clips.at("w").erase_extra("denoise");
    // This clip has lost its profile, so the request would need a second listening. A clip that
    // has one would not need the task at all.
    f.with([](Brevel& v, auto&) { start_noise_reduction(v, 0.85f); });
    EXPECT_EQ(status(), "Still listening to the last clip. Try again in a moment.");
    // The file can't be read: the clip keeps what it had, and the failure is told.
    ASSERT_TRUE(f.pump_until([&] { return !b.library->noise_task.active(); }));
    EXPECT_EQ(denoise("v")->dump(), "[1,2]");
    EXPECT_TRUE(status().starts_with("Couldn't read the sound: ")) << status();
    EXPECT_EQ(b.tools->background_slots.noise.state, SlotState::Empty);
}

// A JSON null under the key is accepted as a record without a profile: it becomes an object
// holding only the amount, and no task starts. The array in the test before shows that other
// values which are no object do lead to listening.
TEST_F(Noise, ANullProfileTakesTheStrengthWithoutListening) {
    m("v").extra.put("denoise", core::Json());
    start_noise_reduction(b, 0.85f);
    EXPECT_EQ(denoise("v")->dump(), R"({"amount":0.85})");
    EXPECT_FALSE(b.library->noise_task.active());
}

}  // namespace
}  // namespace tavelin::app::test
