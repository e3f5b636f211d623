// The filter, film look and cinematic mode commands: which clips they change, what they write
// and what switching cinematic mode off leaves behind.
#include <gtest/gtest.h>

#include "brevel/brevel_fixture.h"
#include "brevel/clip_records.h"
#include "brevel/look_commands.h"
#include "brevel/timeline_tools.h"
#include "inspector/colour_commands.h"

namespace tavelin::app {
namespace {

// Runs the colour commands on a three-clip project with "c100" selected, then reads back what the
// clips hold. The look, grade and mask helpers write straight to a clip and bypass the commands,
// so the undo stack counts command steps alone. key() hands out the raw stored entry, or null when
// there is none, which lets a test tell a default look from no stored look at all. The cinematic
// tests toggle on, compare every part, then toggle off and check which keys are left.
struct Colour {
    test::ViewFixture f;
    Brevel& b = f.b();
    Colour() {
        b.project = test::project_with_clips(3);
        b.select_clip("c100");
    }
    core::Clip& clip(const char* id = "c100") { return b.project.clips.at(id); }
    const core::Json* key(const char* name, const char* id = "c100") {
        return clip(id).extra().find(name);
    }
    // The look is read, changed and written back, so successive calls add to what the clip already
    // holds. The lambda works on a copy, and nothing reaches the clip before set_clip_look.
    void look(const std::function<void(core::ClipLook&)>& change, const char* id = "c100") {
        core::ClipLook l = clip_look(clip(id));
        change(l);
        set_clip_look(clip(id), l);
    }
    void grade(const std::function<void(core::Grade&)>& change, const char* id = "c100") {
        // A clip without a grade starts from a default one, so this works on a bare clip too.
        core::Grade g = read_clip_grade(clip(id)).value_or(core::Grade{});
        change(g);
        set_clip_grade(clip(id), g);
    }
    void mask(core::MaskShape shape, core::MaskEffect effect, bool invert) {
        core::Mask m;
        m.shape = shape;
        m.effect = effect;
        m.invert = invert;
        // Deliberately different from the 0.6 that the cinematic blur carries, so a test can see
        // whether a mask was kept or replaced.
        m.amount = 0.9f;
        set_clip_mask_key(clip(), m);
    }
    std::string audio_clip() {
        core::Asset a;
        a.id = "sound";
        a.src = "/nowhere/a.wav";
        a.kind = core::AssetKind::Audio;
        a.duration = 100;
        b.project.assets.emplace(a.id, a);
        const std::string track = b.project.add_track(core::TrackKind::Audio, 0);
        core::MediaClip m;
        m.id = "S";
        m.track_id = track;
        m.asset_id = a.id;
        m.duration = 2;
        b.project.clips.emplace("S", core::Clip(m));
        return "S";
    }
};

// Compares exactly, without a tolerance, so the expected numbers must be the very floats the
// command writes.
bool same(const core::Wheel& w, float x, float y, float level) {
    return w.x == x && w.y == y && w.level == level;
}

TEST(Filters, TheFilterCommandsChangeOnlyPictureClipsOffLockedTracks) {
    Colour c;
    c.b.selected_clips = {"c100", "c101", "c102"};
    // The clip moves to a track of its own, so that locking it leaves "c100" and "c101" open to
    // change.
    c.b.project.clips.at("c102").set_track_id(c.b.project.add_track(core::TrackKind::Video, 0));
    c.b.project.find_track(c.clip("c102").track_id())->locked = true;
    set_clip_filter(c.b, "noir");
    EXPECT_EQ(clip_look(c.clip("c100")).filter, "noir");
    EXPECT_EQ(clip_look(c.clip("c101")).filter, "noir");
    EXPECT_FALSE(c.key("look", "c102"));
    // One locked clip in the selection is enough for the notice, even though the other two were
    // changed. Those two changes share a single undo step.
    EXPECT_EQ(c.b.pending_status, std::string(kLockedTrackNotice));
    EXPECT_EQ(c.b.undo_stack.size(), 1u);

    // A sound clip and a clip whose file is not in the project are passed over silently.
    Colour d;
    const std::string sound = d.audio_clip();
    d.look([](core::ClipLook& l) { l.filter = "noir"; }, "S");
    d.look([](core::ClipLook& l) { l.adjust.exposure = 0.3f; });
    d.clip("c101").as<core::MediaClip>()->asset_id = "gone";
    d.b.selected_clips = {"c100", sound, "c101"};
    set_clip_filter(d.b, "vivid");
    EXPECT_FALSE(d.key("look", "c101"));
    reset_clip_colour(d.b);
    EXPECT_FALSE(d.key("look"));
    // Still "noir", the value written by the helper: "vivid" did not reach the sound clip and the
    // reset did not clear it.
    EXPECT_EQ(clip_look(d.clip("S")).filter, "noir");
    EXPECT_FALSE(d.b.pending_status);
}

TEST(Filters, StrengthIsSetByAFilterKeptByVintageAndIgnoredWithoutOne) {
    Colour c;
    // With no filter there is nothing for a strength to act on, so neither a look nor an undo step
    // may appear.
    set_clip_filter_strength(c.b, 0.5f);
    EXPECT_FALSE(c.key("look"));
    EXPECT_TRUE(c.b.undo_stack.empty());

    c.look([](core::ClipLook& l) {
        l.filter = "noir";
        l.strength = 0.4f;
    });
    // Vintage takes over the 0.4 already set, while set_clip_filter below starts its filter at
    // full strength, 1.0.
    apply_vintage_filter(c.b);
    EXPECT_EQ(clip_look(c.clip()).filter, "vintage");
    EXPECT_FLOAT_EQ(clip_look(c.clip()).strength, 0.4f);
    set_clip_filter(c.b, "noir");
    EXPECT_FLOAT_EQ(clip_look(c.clip()).strength, 1.0f);
    set_clip_filter_strength(c.b, 0.25f);
    EXPECT_FLOAT_EQ(clip_look(c.clip()).strength, 0.25f);
    // Nothing but defaults is left in the look, so the key itself goes instead of staying behind
    // as an empty look.
    remove_clip_filter(c.b);
    EXPECT_FALSE(c.key("look"));
}

TEST(Filters, FilmLooksGoOnAndComeOffByTheirChip) {
    Colour c;
    c.look([](core::ClipLook& l) {
        // Starting at zero proves that the 0.8 expected below is written by apply_film_look.
        l.adjust.film_strength = 0.0f;
        l.adjust.exposure = 0.1f;
    });
    apply_film_look(c.b, 0);
    core::ClipLook l = clip_look(c.clip());
    EXPECT_EQ(l.filter, "warm-print");
    EXPECT_EQ(l.adjust.film_look, core::FilmLookPreset::WarmPrint);
    EXPECT_FLOAT_EQ(l.adjust.film_strength, 0.8f);
    EXPECT_EQ(selected_film_look(c.b), 0);
    // 255 stands for no film look: it takes off both the filter and the preset that chip 0 put on.
    apply_film_look(c.b, 255);
    l = clip_look(c.clip());
    EXPECT_FALSE(l.filter);
    EXPECT_FALSE(l.adjust.film_look);

    c.look([](core::ClipLook& l) {
        l.filter = "vintage";
        l.adjust.film_look = core::FilmLookPreset::SoftFilm;
    });
    // "vintage" is not a film look's filter, so only the preset is cleared and the filter stays.
    apply_film_look(c.b, 255);
    EXPECT_EQ(clip_look(c.clip()).filter, "vintage");
    EXPECT_FALSE(clip_look(c.clip()).adjust.film_look);

    // The preset was cleared just above, so chip 2 is recognised here by the filter's name alone.
    c.look([](core::ClipLook& l) { l.filter = "teal-orange"; });
    EXPECT_EQ(selected_film_look(c.b), 2);
    c.b.clear_selection();
    EXPECT_EQ(selected_film_look(c.b), 255);
}

TEST(Filters, ResetWheelsKeepsGrainAndGlowOnly) {
    Colour c;
    // Every value set here is away from its default, so each one the reset clears shows. Halation
    // and the grain gauge are cleared with the wheels; only the amounts of grain and glow survive,
    // and they keep the grade stored.
    c.grade([](core::Grade& g) {
        g.shadows = {0.3f, 0.1f, 0.2f};
        g.mids.level = 0.4f;
        g.grain = 0.3f;
        g.glow = 0.2f;
        g.halation = 0.5f;
        g.grain_gauge = core::GrainGauge::Gauge16mm;
    });
    reset_grade_wheels(c.b);
    const auto g = read_clip_grade(c.clip());
    ASSERT_TRUE(g);
    EXPECT_TRUE(same(g->shadows, 0, 0, 0));
    EXPECT_TRUE(same(g->mids, 0, 0, 0));
    EXPECT_FLOAT_EQ(g->grain, 0.3f);
    EXPECT_FLOAT_EQ(g->glow, 0.2f);
    EXPECT_EQ(g->halation, 0.0f);
    EXPECT_EQ(g->grain_gauge, core::GrainGauge::Classic);
}

// Holds the parts that go on whatever filter or mask the clip had, so the cases with a user's own
// filter or mask can share it. A failed ASSERT here leaves only this function, and the calling
// test runs on.
void expect_cinematic_parts(Colour& c) {
    const auto g = read_clip_grade(c.clip());
    ASSERT_TRUE(g);
    EXPECT_FLOAT_EQ(g->glow, 0.25f);
    EXPECT_FLOAT_EQ(g->grain, 0.28f);
    EXPECT_EQ(g->grain_gauge, core::GrainGauge::Gauge35mm);
    EXPECT_TRUE(same(g->shadows, 0.22f, -0.18f, -0.05f));
    EXPECT_TRUE(same(g->highlights, -0.2f, 0.12f, 0.0f));
    EXPECT_EQ(clip_look(c.clip()).adjust.bars, 1.0f);
    ASSERT_TRUE(c.key("cinematic"));
    EXPECT_EQ(*c.key("cinematic"), core::Json(true));
}

TEST(Cinematic, OnABareClipEverythingGoesOnAndOffAgain) {
    Colour c;
    toggle_cinematic(c.b);
    expect_cinematic_parts(c);
    const auto m = read_clip_mask(c.clip());
    ASSERT_TRUE(m);
    EXPECT_TRUE(is_cinematic_blur_mask(*m));
    EXPECT_EQ(m->w, 1.0f);
    EXPECT_EQ(m->h, 1.0f);
    EXPECT_EQ(m->feather, 0.5f);
    EXPECT_EQ(m->amount, 0.6f);
    EXPECT_EQ(clip_look(c.clip()).filter, "cinematic");
    EXPECT_FLOAT_EQ(clip_look(c.clip()).strength, 0.7f);
    EXPECT_FALSE(c.key("blurFill"));
    toggle_cinematic(c.b);
    // Off must remove the keys outright; default values left stored under them would fail here.
    for (const char* k : {"mask", "look", "grade", "cinematic", "blurFill"})
        EXPECT_FALSE(c.key(k)) << k;
    EXPECT_EQ(c.b.undo_stack.size(), 2u);
    // Only the primary clip is touched.
    EXPECT_TRUE(c.clip("c101").extra().empty());
}

TEST(Cinematic, WhatTheUserMadeStays) {
    {
        SCOPED_TRACE("a filter of the user's own");
        Colour c;
        c.look([](core::ClipLook& l) {
            l.filter = "warm-print";
            l.strength = 0.6f;
        });
        toggle_cinematic(c.b);
        expect_cinematic_parts(c);
        EXPECT_EQ(clip_look(c.clip()).filter, "warm-print");
        EXPECT_FLOAT_EQ(clip_look(c.clip()).strength, 0.6f);
        EXPECT_TRUE(read_clip_mask(c.clip()));
    }
    {
        SCOPED_TRACE("a rectangle mask");
        Colour c;
        // A rectangle that hides is no background blur, so it counts as the user's own: the blur
        // is left out, a message says so, and the other parts still go on.
        c.mask(core::MaskShape::Rect, core::MaskEffect::Hide, false);
        toggle_cinematic(c.b);
        expect_cinematic_parts(c);
        EXPECT_EQ(read_clip_mask(c.clip())->shape, core::MaskShape::Rect);
        EXPECT_EQ(c.b.status_message,
                  "Cinematic kept the mask you made, so the background blur wasn't added. "
                  "Remove your mask first if you want it.");
        toggle_cinematic(c.b);
        EXPECT_EQ(read_clip_mask(c.clip())->shape, core::MaskShape::Rect);
        EXPECT_FALSE(c.key("cinematic"));
    }
    {
        SCOPED_TRACE("a background blur made by hand is replaced by the standard one");
        Colour c;
        // Person, blur and inverted is the same kind of mask the command makes, so its amount goes
        // from 0.9 to 0.6 and no message is shown.
        c.mask(core::MaskShape::Person, core::MaskEffect::Blur, true);
        toggle_cinematic(c.b);
        EXPECT_EQ(read_clip_mask(c.clip())->amount, 0.6f);
        EXPECT_FALSE(c.b.status_message);
    }
    {
        SCOPED_TRACE("a wheel moved while on stays after off");
        Colour c;
        toggle_cinematic(c.b);
        // Moving x alone makes the whole shadows wheel the user's. It keeps the cinematic -0.18
        // and -0.05 after switching off, while the untouched highlights wheel returns to zero.
        c.grade([](core::Grade& g) { g.shadows.x = 0.5f; });
        toggle_cinematic(c.b);
        const auto g = read_clip_grade(c.clip());
        ASSERT_TRUE(g);
        EXPECT_TRUE(same(g->shadows, 0.5f, -0.18f, -0.05f));
        EXPECT_TRUE(same(g->highlights, 0, 0, 0));
        EXPECT_FALSE(c.key("mask"));
        EXPECT_FALSE(c.key("look"));
    }
}

// The first film-finish element is the film grade, never a blurred copy behind the clip.
TEST(Cinematic, FilmColourIsTheGradeAndTheFlagFollowsEveryPart) {
    Colour c;
    // This one element brings both the filter and the wheels, and it is enough on its own to set
    // the flag. Toggling it again removes all three.
    toggle_film_finish(c.b, CinematicElement::FilmGrade);
    EXPECT_FALSE(c.key("blurFill"));
    EXPECT_EQ(clip_look(c.clip()).filter, "cinematic");
    EXPECT_TRUE(same(read_clip_grade(c.clip())->shadows, 0.22f, -0.18f, -0.05f));
    EXPECT_TRUE(c.key("cinematic"));
    toggle_film_finish(c.b, CinematicElement::FilmGrade);
    EXPECT_FALSE(c.key("look"));
    EXPECT_FALSE(c.key("grade"));
    EXPECT_FALSE(c.key("cinematic"));

    // A 16 mm gauge stays when grain comes on.
    c.grade([](core::Grade& g) {
        g.grain_gauge = core::GrainGauge::Gauge16mm;
        g.glow = 0.3f;
    });
    toggle_film_finish(c.b, CinematicElement::Grain);
    EXPECT_EQ(read_clip_grade(c.clip())->grain_gauge, core::GrainGauge::Gauge16mm);

    // Glow at 0.001 is off; a background blur mask alone is on.
    Colour d;
    d.grade([](core::Grade& g) { g.glow = 0.001f; });
    (void)d.clip().set_extra("cinematic", core::Json(true));
    // The flag was put on by hand, so its absence afterwards is the work of the sync, which judges
    // by the parts present and not by the flag.
    sync_cinematic_flag(d.clip());
    EXPECT_FALSE(d.key("cinematic"));
    d.mask(core::MaskShape::Person, core::MaskEffect::Blur, true);
    sync_cinematic_flag(d.clip());
    EXPECT_TRUE(d.key("cinematic"));
    // Without the inversion the blur falls on the person and not on the background, so it no
    // longer counts as a cinematic part.
    d.mask(core::MaskShape::Person, core::MaskEffect::Blur, false);
    sync_cinematic_flag(d.clip());
    EXPECT_FALSE(d.key("cinematic"));
    // An old clip's blurred backdrop is not a cinematic element and is not rewritten.
    (void)d.clip().set_extra("blurFill", core::Json(true));
    sync_cinematic_flag(d.clip());
    EXPECT_FALSE(d.key("cinematic"));
    EXPECT_TRUE(d.key("blurFill"));
}

}  // namespace
}  // namespace tavelin::app
