// What the timeline says about a clip and finds under the playhead: labels, the compound
// breadcrumb, the default transition's target and a cleared mask's keys.
#include <gtest/gtest.h>

#include "brevel/clip_records.h"
#include "brevel/timeline.h"
#include "brevel/timeline_view.h"
#include "brevel_fixture.h"
#include "tavelin/core/edit/compound.h"
#include "tavelin/core/records/clip_effect.h"
#include "tavelin/core/transcript/bleep_mask.h"
#include "timeline_fixture.h"

namespace tavelin::app {
namespace {

using test::ViewFixture;

// A part that carries an effect is named after the effect, even though it has an asset. Other
// media clips show their asset's name, and captions show their words.
TEST(ClipLabel, NamesWhatTheClipShows) {
    core::Project p = test::project_with_clips(1);
    p.assets.at("asset-1").name = "talk.mp4";
    // Works on a copy of c100, so the clip in the project never gets the effect and still shows
    // "talk.mp4" at the end.
    auto effect_part = [&](core::ClipEffectKind kind) {
        core::Clip clip = p.clips.at("c100");
        core::ClipEffect e;
        e.kind = kind;
        clip.as<core::MediaClip>()->extra.put("rangeEffect", core::json::to_value(e));
        return clip_label(p, clip);
    };
    EXPECT_EQ(effect_part(core::ClipEffectKind::Glitch), "Glitch (part)");
    EXPECT_EQ(effect_part(core::ClipEffectKind::ChromaticAberration), "Colour fringe (part)");
    EXPECT_EQ(effect_part(core::ClipEffectKind::MagicParticles), "Magic particles (part)");
    EXPECT_EQ(clip_label(p, p.clips.at("c100")), "talk.mp4");

    // Only the copy's asset id is changed. An id with no asset in the project must give a readable
    // label, not a failed lookup.
    core::Clip lost = p.clips.at("c100");
    lost.as<core::MediaClip>()->asset_id = "gone";
    EXPECT_EQ(clip_label(p, lost), "Missing media");

    core::CaptionClip caption;
    // The words are joined with a space. A caption without words falls back to its kind, as an
    // empty label would leave the clip nameless.
    caption.words = {core::CaptionWord{"two", 0, 1, {}}, core::CaptionWord{"words", 1, 2, {}}};
    EXPECT_EQ(clip_label(p, core::Clip(caption)), "two words");
    EXPECT_EQ(clip_label(p, core::Clip(core::CaptionClip{})), "Caption");
    EXPECT_EQ(clip_label(p, core::Clip(core::TextClip{})), "Text");

    core::BleepClip bleep;
    bleep.sound = "quack";
    // The expected text comes from core itself, so the wording can change there without breaking
    // this test.
    EXPECT_EQ(clip_label(p, core::Clip(bleep)), std::string(core::bleep_sound_label("quack")));
}

// Main-track clips A 0..2 and B 2..5; A packed into a compound.
struct Packed {
    ViewFixture f;
    Brevel& b = f.b();
    std::string video, compound;
    // Packing leaves the new compound as the primary clip, and its id is read from there. If
    // nothing is selected the id stays empty, which the test catches with an assertion before
    // using it.
    Packed() {
        b.project = test::project_with_clips(0);
        video = test::track_of_kind(b.project, core::TrackKind::Video);
        b.project.clips.emplace("A", core::Clip(test::media_clip("A", video, 0.0, 2.0)));
        b.project.clips.emplace("B", core::Clip(test::media_clip("B", video, 2.0, 3.0)));
        b.select_clip("A");
        make_compound_clip(b);
        compound = b.selected_clip.value_or("");
    }
};

// A is packed, the compound entered, and A packed and entered again inside it. The breadcrumb is
// empty at the top level and gains one name for each level entered.
TEST(CompoundLabels, TheBreadcrumbNamesEachLevelOutermostFirst) {
    Packed p;
    ASSERT_FALSE(p.compound.empty());
    EXPECT_TRUE(compound_breadcrumb_label(p.b).empty());
    p.b.select_clip(p.compound);
    // The name has to be read before entering, while the compound is still the selected clip,
    // because selected_compound_id goes by the selection.
    const auto first = core::compound_name(p.b.project, *selected_compound_id(p.b));
    p.b.enter_compound_clip();
    p.b.select_clip("A");
    make_compound_clip(p.b);
    const auto second = core::compound_name(p.b.project, *selected_compound_id(p.b));
    p.b.enter_compound_clip();
    EXPECT_EQ(compound_breadcrumb_label(p.b), (std::vector<std::string>{first, second}));
    // With equal names the comparison above would hold in either order and prove nothing about it.
    EXPECT_NE(first, second);
}

// A bare "compound:" gives an id that is present but empty, which is different from no id. An
// asset id without the prefix and an empty selection both give none.
TEST(CompoundLabels, TheSelectedCompoundIdIsWhatFollowsThePrefix) {
    ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(2);
    b.select_clip("c100");
    EXPECT_FALSE(selected_compound_id(b));
    test::media(b.project, "c100").asset_id = "compound:";
    EXPECT_EQ(selected_compound_id(b), std::optional<std::string>(""));
    test::media(b.project, "c100").asset_id = "compound:k7";
    EXPECT_EQ(selected_compound_id(b), std::optional<std::string>("k7"));
    b.clear_selection();
    EXPECT_FALSE(selected_compound_id(b));
}

// The transition is stored at the start of the clip under the playhead. The neighbours on both
// sides are checked too, so a transition put on the wrong side of c101 or on all clips would show.
TEST(DefaultTransition, WithNothingSelectedTheMainTrackClipUnderThePlayheadIsTheTarget) {
    ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(3);
    b.clear_selection();
    b.playhead = 3.0;  // inside c101, 2..4
    b.add_default_transition();
    EXPECT_TRUE(transition_in_from_json(test::media(b.project, "c101")));
    EXPECT_FALSE(transition_in_from_json(test::media(b.project, "c100")));
    EXPECT_FALSE(transition_in_from_json(test::media(b.project, "c102")));
}

// The value 1 stands in for real data, since only the presence of each key is checked. A place key
// left behind could act on the next mask put on the clip, while "grade" has nothing to do with
// masks and must survive.
TEST(ClipMask, ClearingItTakesTheOldPlaceKeysAlongAndKeepsTheRest) {
    core::Project p = test::project_with_clips(1);
    core::Clip& clip = p.clips.at("c100");
    // A reference into the clip, so the checks at the end see what set_clip_mask_key removed.
    auto& extra = clip.as<core::MediaClip>()->extra;
    for (const char* key : {"mask", "moreMasks", "maskX", "maskY", "maskScale", "grade"})
        extra.put(key, core::Json(1));
    set_clip_mask_key(clip, std::nullopt);
    for (const char* key : {"mask", "moreMasks", "maskX", "maskY", "maskScale"})
        EXPECT_FALSE(extra.contains(key)) << key;
    EXPECT_TRUE(extra.contains("grade"));
}

}  // namespace
}  // namespace tavelin::app
