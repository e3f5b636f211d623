// The bleep section: its chips for a selected bleep, what they change, and bleeping the words
// selected in the transcript.
#include "inspector/bleep_section.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "brevel/bleep_settings.h"
#include "brevel/brevel_fixture.h"
#include "edit/edit_fixture.h"
#include "library/state.h"
#include "library/words_drawer.h"
#include "shell/theme.h"
#include "tavelin/core/transcript/transcript_store.h"

namespace tavelin::app {
namespace {

using namespace core::testing;

// Searches depth first, the box itself included, and gives null when no id matches. The pointer
// leads into the tree passed in, so it is valid only while that tree lives; a section built inside
// an expression lasts just to the end of that statement.
const ui::Box* find(const ui::Box& box, std::string_view id) {
    if (box.element_id() && box.element_id()->text() == id) return &box;
    for (const auto& kid : box.kids())
        if (const auto* b = dynamic_cast<const ui::Box*>(kid.get()))
            if (const ui::Box* hit = find(*b, id)) return hit;
    return nullptr;
}

// Joins the texts of all nested boxes in child order with nothing between them, so a chip made of
// several pieces reads as one string.
std::string text_of(const ui::Box& box) {
    std::string out;
    for (const auto& kid : box.kids()) {
        if (const auto* t = dynamic_cast<const ui::TextElement*>(kid.get())) out += t->content();
        if (const auto* b = dynamic_cast<const ui::Box*>(kid.get())) out += text_of(*b);
    }
    return out;
}

// A chip counts as chosen by its accent border alone, so restyling chosen chips in another way
// would break these checks.
bool chosen(const ui::Box& chip) {
    return chip.style.border_color == rgb(palette::accent);
}

// A 10 s video clip "c" with the words given, and bleeps "b1" and "b2" on the audio track.
core::Project spoken(const std::vector<core::TranscriptWord>& words) {
    core::Project p = blank_project();
    add_track(p, "v", core::TrackKind::Video);
    add_track(p, "u", core::TrackKind::Audio);
    add_asset(p, "a", core::AssetKind::Video, 10);
    p.assets["a"].src = "/nowhere/talk.mp4";
    put(p, core::testing::media("c", "v", 0, 10, "a"));
    // With no words the asset gets no transcript at all, which is enough for the tests that only
    // look at the section.
    if (!words.empty()) core::store_transcript(p, "a", words, std::nullopt);
    return p;
}

struct Section : ::testing::Test {
    test::ViewFixture f;
    Brevel& b = f.b();
    void SetUp() override {
        b.open_project(spoken({}));
        b.edit([](core::Project& p) {
            // The bleeps are added here and not by spoken(): "b1" covers 1.0 to 1.5 s and "b2" 2.0
            // to 2.5 s.
            for (const char* id : {"b1", "b2"}) {
                core::BleepClip c;
                c.id = id;
                c.track_id = "u";
                c.start = id[1] == '1' ? 1.0 : 2.0;
                c.duration = 0.5;
                p.clips.emplace(id, core::Clip(c));
            }
        });
        // Drops the step left by adding the bleeps, so that a test can count its own undo steps
        // from zero.
        b.undo_stack.clear();
    }
    // Gives direct access to the stored clip, so writing through it makes no undo step. The id
    // must name a bleep: the result of the cast is used without a null check.
    core::BleepClip& bleep(const char* id) { return *b.project.clips.at(id).as<core::BleepClip>(); }
    ui::Box section(const char* id) {
        ui::Box column = ui::div();
        // The section is drawn from a copy taken now; a box built earlier doesn't show later
        // changes, so tests call section() again after each one.
        const core::BleepClip shown = bleep(id);
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
            for (ui::Box& part : render_bleep_section(v, shown, cx)) column.child(std::move(part));
        });
        return column;
    }
};

// The loop checks both ways: "Boing" must be chosen and the other four must not. The mute is never
// set, so "Speech only" being chosen also pins the default of a new bleep.
TEST_F(Section, ShowsTheFiveSoundsTheTwoMutesAndTheDefault) {
    bleep("b1").sound = "boing";
    const ui::Box s = section("b1");
    const std::pair<const char*, const char*> sounds[] = {
        {"bleep-sound-tone", "TV beep"},
        {"bleep-sound-silence", "Silence"},
        {"bleep-sound-boing", "Boing"},
        {"bleep-sound-quack", "Quack"},
        {"bleep-sound-scratch", "Record scratch"}};
    for (const auto& [id, label] : sounds) {
        const ui::Box* chip = find(s, id);
        ASSERT_TRUE(chip) << id;
        EXPECT_EQ(text_of(*chip), label);
        EXPECT_EQ(chosen(*chip), std::string_view(id) == "bleep-sound-boing") << id;
    }
    EXPECT_EQ(text_of(*find(s, "bleep-mute-main")), "Speech only");
    EXPECT_TRUE(chosen(*find(s, "bleep-mute-main")));
    EXPECT_EQ(text_of(*find(s, "bleep-mute-all")), "All sound");
    EXPECT_FALSE(chosen(*find(s, "bleep-mute-all")));
    EXPECT_NE(text_of(s).find("Silences"), std::string::npos);
}

// The chip compares the bleep's own sound with the project's, so its label changes only once the
// project's default is "quack" too.
TEST_F(Section, TheDefaultChipFollowsTheProjectsBleepSound) {
    bleep("b1").sound = "quack";
    EXPECT_EQ(text_of(*find(section("b1"), "bleep-default")), "Use for new bleeps");
    b.select_clip("b1");
    set_default_bleep_sound(b, bleep("b1").sound);
    EXPECT_EQ(b.project.bleep_sound(), "quack");
    const ui::Box s = section("b1");
    EXPECT_EQ(text_of(*find(s, "bleep-default")), "Used for new bleeps");
    EXPECT_TRUE(chosen(*find(s, "bleep-default")));
    // An unknown sound can't become the default, and reads as not used.
    bleep("b2").sound = "kazoo";
    EXPECT_EQ(text_of(*find(section("b2"), "bleep-default")), "Use for new bleeps");
    // The refused sound leaves the earlier default in place instead of clearing it.
    set_default_bleep_sound(b, "kazoo");
    EXPECT_EQ(b.project.bleep_sound(), "quack");
}

TEST_F(Section, AllSoundChangesEverySelectedBleepAndNothingElse) {
    b.select_clip("b1");
    // The video clip is selected along with the bleeps to show that it is skipped. It is compared
    // whole with a copy taken before, and the two changed bleeps share one undo step.
    b.selected_clips = {"b1", "b2", "c"};
    const core::Clip video = b.project.clips.at("c");
    set_bleep_mute(b, "all");
    EXPECT_EQ(bleep("b1").mute, "all");
    EXPECT_EQ(bleep("b2").mute, "all");
    EXPECT_EQ(b.project.clips.at("c"), video);
    EXPECT_EQ(b.undo_stack.size(), 1u);
}

TEST(BleepWords, EachRunOfSelectedWordsGetsABleepAndTheFirstIsSelected) {
    test::ViewFixture f;
    Brevel& b = f.b();
    // More than a second between "two" and "three": two runs.
    b.open_project(spoken({{"one", 1.00, 1.30}, {"two", 1.52, 2.00}, {"three", 3.50, 3.80}}));
    // The selection runs backwards, from word 2 to word 0, and must cover the same words as a
    // forward one. The revision ties it to the project as it is now.
    b.library->word_selection = WordSelection{2, 0, b.edit_revision};
    // Three words give two bleeps: the 0.22 s between "one" and "two" keeps them in one run, while
    // the 1.5 s before "three" starts another.
    EXPECT_EQ(bleep_selected_words(b), 2u);
    std::vector<const core::BleepClip*> bleeps = b.project.bleep_clips();
    ASSERT_EQ(bleeps.size(), 2u);
    // Sorted by start so that the check for the first bleep doesn't depend on the order
    // bleep_clips() returns.
    std::sort(bleeps.begin(), bleeps.end(), [](auto* x, auto* y) { return x->start < y->start; });
    EXPECT_EQ(b.selected_clip, bleeps.front()->id);
    EXPECT_EQ(b.status_message.value_or(""), "Bleeped. Ctrl+Z to undo.");
    EXPECT_FALSE(b.library->word_selection);
    // A selection made before an edit bleeps nothing and says nothing.
    b.status_message.reset();
    b.library->word_selection = WordSelection{0, 0, b.edit_revision};
    // Changes only the volume, not the words, yet it moves the edit revision past the one stored
    // in the selection, and that alone makes the selection stale.
    b.edit([](core::Project& p) { p.clips.at("c").as<core::MediaClip>()->volume = 0.5; });
    EXPECT_EQ(bleep_selected_words(b), 0u);
    EXPECT_EQ(b.project.bleep_clips().size(), 2u);
    EXPECT_FALSE(b.status_message);
}

}  // namespace
}  // namespace tavelin::app
