// The effect commands behind the inspector: which clips an edit reaches, the locked-track
// notice, re-roll and reset, the choice of a part of a clip and the effect clips made for it.
#include <gtest/gtest.h>

#include "brevel/clip_records.h"
#include "brevel/timeline_tools.h"
#include "inspector/effects.h"
#include "inspector/state.h"
#include "tavelin/core/edit/framing.h"
#include "tavelin/media/effect.h"
#include "tools/clip_effects.h"
#include "tools/tools_fixture.h"

namespace tavelin::app::test {
namespace {

using K = core::ClipEffectKind;

core::ClipEffect glitch(float strength = 0.5f) {
    return media::effect_with_kind(K::Glitch, strength);
}

// Writes the record directly, without a command or an undo step, so the tests count only the steps
// of the command they try.
void put_effect(core::Project& p, const std::string& id, const char* key, core::ClipEffect e) {
    (void)p.clips.at(id).set_extra(key, core::json::to_value(e));
}

struct Effects {
    ViewFixture f;
    Brevel& b = f.b();
    // Two clips end to end on the main track, one on a locked track and one sound clip. Each is
    // given the same effect, even the sound clip, so an edit that reaches a clip it should pass by
    // shows up as a changed value.
    Effects() {
        b.project = tool_project();
        add_media(b.project, "a", kMain, "vid", 0, 10);
        add_media(b.project, "b", kMain, "vid", 10, 10);
        add_media(b.project, "locked", kLocked, "vid", 0, 10);
        add_media(b.project, "song", kAudio, "song", 0, 10);
        for (const char* id : {"a", "b", "locked", "song"})
            put_effect(b.project, id, "effect", glitch());
    }
    // A clip's own effect and an effect clip's are stored under different keys. Any key other than
    // "effect" is read here as the range effect.
    std::optional<core::ClipEffect> effect(const std::string& id, const char* key = "effect") {
        const core::Clip& c = b.project.clips.at(id);
        return std::string_view(key) == "effect" ? read_clip_effect(c) : read_clip_range_effect(c);
    }
    // An effect clip over "a" from 0 to 3 s, on a free track above it.
    std::string effect_clip() {
        auto id = core::add_effect_layer(b.project, "a", glitch(), 0, 3);
        EXPECT_TRUE(id);
        return *id;
    }
};

TEST(EffectEdits, ReachTheSelectedEffectsAndSayWhenATrackIsLocked) {
    struct Case {
        const char* what;
        std::initializer_list<const char*> selection;
        std::vector<std::string> changed;
        std::size_t steps;
        bool notice;
    };
    const Case cases[] = {
        {"one locked of two: the other changes in one step", {"a", "locked"}, {"a"}, 1, true},
        {"all locked: no step, the notice all the same", {"locked"}, {}, 0, true},
        {"a sound clip is passed by in silence", {"song", "b"}, {"b"}, 1, false},
    };
    for (const Case& c : cases) {
        Effects s;
        select(s.b, c.selection);
        set_clip_effect_speed(s.b, 2.0f);
        for (const char* id : {"a", "b", "locked", "song"}) {
            const bool expect =
                std::find(c.changed.begin(), c.changed.end(), id) != c.changed.end();
            // The fixture's effects have a speed of 1, so a clip that was passed by still reads 1
            // and a changed one reads 2.
            EXPECT_EQ(s.effect(id)->speed, expect ? 2.0f : 1.0f) << c.what << ": " << id;
        }
        EXPECT_EQ(s.b.undo_stack.size(), c.steps) << c.what;
        // The notice does not depend on a change being made: the second case has no step and still
        // has it, while the passed-over sound clip gives none.
        EXPECT_EQ(s.b.pending_status.has_value(), c.notice) << c.what;
        if (c.notice) {
            EXPECT_EQ(*s.b.pending_status, kLockedTrackNotice);
        }
    }
}

TEST(EffectEdits, ASelectedEffectClipChangesAloneWhateverItsTrack) {
    Effects s;
    const std::string part = s.effect_clip();
    // Its track locked: an effect clip is edited all the same, without the notice.
    const std::string track = s.b.project.clips.at(part).base().track_id;
    // Locked only now, after the effect clip has been made on it.
    for (auto& t : s.b.project.tracks)
        if (t.id == track) t.locked = true;
    // Clip b could take the edit by itself, but an effect clip in the selection claims it.
    select(s.b, {part.c_str(), "b"});
    set_clip_effect_angle(s.b, 25.0f);
    EXPECT_EQ(s.effect(part, "rangeEffect")->angle, 25.0f);
    EXPECT_FALSE(s.effect("b")->angle) << "only the effect clip";
    EXPECT_FALSE(s.b.pending_status);
    EXPECT_EQ(s.b.undo_stack.size(), 1u);
}

TEST(EffectEdits, AClipWithoutAnEffectIsNeverGivenOne) {
    Effects s;
    // With its effect gone the clip has nothing to re-roll. The command must neither create an
    // effect to hold the new seed nor record an empty step.
    s.b.project.clips.at("a").erase_extra("effect");
    select(s.b, {"a"});
    reroll_clip_effect(s.b);
    EXPECT_FALSE(s.effect("a"));
    EXPECT_TRUE(s.b.undo_stack.empty());
}

TEST(EffectEdits, RerollWrapsAndResetLeavesTheKindAlone) {
    Effects s;
    core::ClipEffect e = media::effect_with_kind(K::Snow, 0.3f);
    // The largest 32-bit unsigned value, so the one added by a re-roll wraps round to 0.
    e.seed = 4294967295u;
    e.speed = 2.0f;
    e.angle = 25.0f;
    e.colour = std::array<std::uint8_t, 3>{1, 2, 3};
    e.centre = std::array<float, 2>{0.2f, 0.3f};
    e.ease = 0.6f;
    put_effect(s.b.project, "a", "effect", e);
    select(s.b, {"a"});
    reroll_clip_effect(s.b);
    EXPECT_EQ(s.effect("a")->seed, 0u);
    reset_clip_effect_controls(s.b);
    const core::Json* stored = s.b.project.clips.at("a").extra().find("effect");
    ASSERT_TRUE(stored);
    std::vector<std::string> keys;
    for (const auto& [k, v] : stored->items()) keys.push_back(k);
    // Speed, angle, colour, centre and ease are off the record and not stored at their defaults.
    // The strength is still written, but goes from 0.3 back to 1.
    EXPECT_EQ(keys, (std::vector<std::string>{"kind", "strength", "handheld"}));
    EXPECT_EQ(s.effect("a")->kind, K::Snow);
    EXPECT_EQ(s.effect("a")->strength, 1.0f);
}

TEST(EffectEdits, EachControlStoresExactlyItsValue) {
    Effects s;
    select(s.b, {"a"});
    edit_clip_effect_with(s.b, effect_control("size"), 0.6f);
    edit_clip_effect_with(s.b, effect_control("ease"), 0.3f);
    set_clip_effect_centre(s.b, 0.25f, 0.5f);
    set_clip_effect_colour(s.b, {0xff, 0xc8, 0x3c});
    auto e = *s.effect("a");
    // Compared exactly, not nearly: a value that was rounded or converted on its way into the
    // record would fail.
    EXPECT_EQ(e.size, 0.6f);
    EXPECT_EQ(e.ease, 0.3f);
    EXPECT_EQ(e.centre, (std::array<float, 2>{0.25f, 0.5f}));
    EXPECT_EQ(e.colour, (std::array<std::uint8_t, 3>{0xff, 0xc8, 0x3c}));
    clear_clip_effect_centre(s.b);
    clear_clip_effect_colour(s.b);
    e = *s.effect("a");
    EXPECT_FALSE(e.centre);
    EXPECT_FALSE(e.colour);
    // Four settings and two removals, each a step of its own.
    EXPECT_EQ(s.b.undo_stack.size(), 6u);
}

TEST(EffectScope, APartChosenOnOneClipIsDroppedOnAnother) {
    Effects s;
    s.b.select_clip("a");
    set_effect_scope(s.b, true);
    s.b.select_clip("b");
    const std::size_t clips = s.b.project.clips.size();
    // The part was chosen while clip a was selected. The effect now goes onto the whole of b, and
    // the choice is no longer set afterwards, so it cannot surprise a later edit.
    apply_clip_effect(s.b, media::effect_with_kind(K::Vhs, 1.0f));
    EXPECT_EQ(s.effect("b")->kind, K::Vhs);
    EXPECT_EQ(s.b.project.clips.size(), clips) << "no effect clip";
    EXPECT_FALSE(s.b.inspector->effect_scope_part);
}

TEST(EffectScope, APartWithoutMarksIsTheFirstThreeSecondsAsANewSelectedEffectClip) {
    Effects s;
    s.b.select_clip("a");
    set_effect_scope(s.b, true);
    apply_clip_effect(s.b, media::effect_with_kind(K::Snow, 1.0f));
    ASSERT_TRUE(s.b.selected_clip);
    const std::string made = *s.b.selected_clip;
    // Had the effect gone onto the clip itself, a would still be selected; the checks below need
    // the newly made clip.
    ASSERT_NE(made, "a");
    const core::Clip& part = s.b.project.clips.at(made);
    EXPECT_DOUBLE_EQ(part.start(), 0.0);
    EXPECT_DOUBLE_EQ(part.end(), 3.0);
    EXPECT_EQ(read_clip_range_effect(part)->kind, K::Snow);
    EXPECT_EQ(s.effect("a")->kind, K::Glitch) << "the clip's own effect stays";
    // The choice is used up by making the effect clip. From here on it is the selected effect clip
    // that steers the commands.
    EXPECT_FALSE(s.b.inspector->effect_scope_part);
    ASSERT_TRUE(s.b.status_message);
    EXPECT_NE(s.b.status_message->find("runs from 0:00 to 0:03."), std::string::npos)
        << *s.b.status_message;
    // Making the clip and giving it its effect are one step, so a single undo takes both back.
    EXPECT_EQ(s.b.undo_stack.size(), 1u);

    // A further kind changes that effect clip, without a new clip or message.
    s.b.status_message.reset();
    const std::size_t clips = s.b.project.clips.size();
    apply_clip_effect(s.b, media::effect_with_kind(K::Rain, 1.0f));
    EXPECT_EQ(s.effect(made, "rangeEffect")->kind, K::Rain);
    EXPECT_EQ(s.b.project.clips.size(), clips);
    EXPECT_FALSE(s.b.status_message);

    // Back to the whole clip selects the clip under it; deleting it does too.
    set_effect_scope(s.b, false);
    EXPECT_EQ(s.b.selected_clip, "a");
    s.b.select_clip(made);
    // For an effect clip, removing the effect deletes the clip itself, as it has no picture of its
    // own to keep.
    remove_selected_effect(s.b);
    EXPECT_FALSE(s.b.project.clips.contains(made));
    EXPECT_EQ(s.b.selected_clip, "a");
}

TEST(EffectScope, TheOtherCommandsLeaveEffectClipsAndChosenPartsAlone) {
    Effects s;
    const std::string part = s.effect_clip();
    select(s.b, {"a", part.c_str()});
    // Clearing reaches only the ordinary clip of the two selected. An effect clip without its
    // range effect would be left on the track doing nothing.
    set_clip_effect(s.b, std::nullopt);
    EXPECT_FALSE(s.effect("a"));
    EXPECT_TRUE(s.effect(part, "rangeEffect")) << "an effect clip keeps its range effect";
    set_effect_strength(s.b, 0.2f);
    // Neither clip takes the strength: a has lost its effect, and the effect clip is passed by, so
    // it stays at the 0.5 it was made with.
    EXPECT_EQ(s.effect(part, "rangeEffect")->strength, 0.5f);

    // With a part chosen and no effect clip selected, None does nothing.
    s.b.select_clip("b");
    set_effect_scope(s.b, true);
    const std::size_t steps = s.b.undo_stack.size();
    // The chosen part has no effect clip yet, so there is nothing to delete, and the whole clip's
    // effect must not be taken in its place.
    remove_selected_effect(s.b);
    EXPECT_TRUE(s.effect("b"));
    EXPECT_EQ(s.b.undo_stack.size(), steps);
}

TEST(EffectStrength, IsHeldToZeroToOneAndReachesOnlyClipsWithAnEffect) {
    // 1.7 is stored as 1 and -0.2 as 0. Clip b, selected but without an effect, must not gain one
    // from either.
    for (const auto& [given, stored] : {std::pair{1.7f, 1.0f}, std::pair{-0.2f, 0.0f}}) {
        Effects s;
        s.b.project.clips.at("b").erase_extra("effect");
        select(s.b, {"a", "b"});
        set_effect_strength(s.b, given);
        EXPECT_EQ(s.effect("a")->strength, stored) << given;
        EXPECT_FALSE(s.effect("b")) << given;
    }
    Effects s;
    s.b.project.clips.at("a").erase_extra("effect");
    select(s.b, {"a"});
    set_clip_effect(s.b, std::nullopt);
    EXPECT_TRUE(s.b.undo_stack.empty()) << "nothing to take off";
}

TEST(EffectPart, ThePartOfAClipIsInsideTheMarksElseItsFirstThreeSeconds) {
    struct Case {
        double start, end;
        std::optional<core::Span> marks;
        double from, to;
    };
    // The part is never longer than the clip: 10 to 12 has only two seconds, so all of it is
    // taken. Marks are cut to the clip, so 15 to 30 gives 15 to 20 and 5 to 12 gives 10 to 12.
    // Marks wholly outside, 25 to 30, count as none, which gives the first three seconds again.
    const Case cases[] = {
        {10, 12, std::nullopt, 10, 12},       {10, 20, std::nullopt, 10, 13},
        {10, 20, core::Span{15, 30}, 15, 20}, {10, 20, core::Span{5, 12}, 10, 12},
        {10, 20, core::Span{25, 30}, 10, 13},
    };
    for (const Case& c : cases) {
        const auto span = part_of_clip(c.start, c.end, c.marks);
        ASSERT_TRUE(span) << c.start << "-" << c.end;
        EXPECT_DOUBLE_EQ(span->start, c.from);
        EXPECT_DOUBLE_EQ(span->end, c.to);
    }
    EXPECT_FALSE(part_of_clip(4, 4, std::nullopt)) << "an empty clip has no part";
}

TEST(EffectPart, ALoneInMarkRunsToTheClipsEnd) {
    Effects s;
    (void)s.b.project.extra.put("markIn", core::Json(14.0));
    // Clip b runs from 10 to 20 and no out mark is set, so the span is closed by the clip's own
    // end.
    const auto span = clip_overlap_with_marks(s.b.project, "b");
    ASSERT_TRUE(span);
    EXPECT_DOUBLE_EQ(span->start, 14.0);
    EXPECT_DOUBLE_EQ(span->end, 20.0);
}

TEST(EffectPart, TheClipUnderAnEffectClipIsTheFirstThatRunsAtItsStart) {
    Effects s;
    const std::string part = s.effect_clip();
    EXPECT_EQ(clip_to_select_after_delete(s.b.project, part), "a");
    EXPECT_FALSE(clip_to_select_after_delete(s.b.project, "a")) << "not an effect clip";
    // The locked clip and the song also run at 0, but neither is taken in a's place. Only what the
    // effect clip applies to counts, not whatever else plays at that time.
    s.b.project.clips.erase("a");
    EXPECT_FALSE(clip_to_select_after_delete(s.b.project, part));
    (void)s.b.project.clips.at(part).set_extra("onlyTracks", core::Json::array());
    // An effect clip whose list of tracks is empty has no clip under it, and the answer is again
    // none.
    EXPECT_FALSE(clip_to_select_after_delete(s.b.project, part));
}

}  // namespace
}  // namespace tavelin::app::test
