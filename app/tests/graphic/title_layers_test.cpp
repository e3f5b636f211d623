/*
 * Checks how title_layers_at turns a project's text and caption clips at one moment into layers to
 * draw. The fixture keeps a project with two text tracks; a test adds clips to it, asks for the
 * layers at a time and looks at their order, text, style and animation values. Layers come in
 * drawing order, so those of the back track precede those of the front track.
 */
#include "graphic/title_layers.h"

#include <gtest/gtest.h>

#include <string>

#include "export_dialog/dialog_widgets.h"
#include "tavelin/core/project/project.h"
#include "tavelin/core/records/caption_style.h"

namespace tavelin::app {
namespace {

struct Layers : ::testing::Test {
    core::Project p = core::new_project("p");
    std::string front, back;

    void SetUp() override {
        // Whatever a new project brings is removed, so the counts below cover just the test's own
        // clips and p.tracks[1] is the back track.
        p.tracks.clear();
        p.clips.clear();
        front = p.add_track(core::TrackKind::Text, 0);
        back = p.add_track(core::TrackKind::Text, 1);
    }

    // Returns the clip stored in the project, not the local one, so a test can go on changing it
    // and the next at() sees the change. An id used twice replaces the earlier clip.
    core::TextClip& text(const std::string& id, const std::string& track, double start,
                         double duration, std::string words,
                         core::Json style = core::Json::object()) {
        core::TextClip t;
        t.id = id;
        t.track_id = track;
        t.start = start;
        t.duration = duration;
        t.text = std::move(words);
        t.style = std::move(style);
        p.clips.insert_or_assign(id, core::Clip(t));
        return *p.clips.at(id).as<core::TextClip>();
    }

    // Word times count from the clip's start, not the project's. Each word lasts 0.4 s and the
    // clip 5 s, whatever words it holds.
    core::CaptionClip& caption(const std::string& id, const std::string& track, double start,
                               std::vector<std::pair<std::string, double>> words,
                               core::Json style = core::Json::object()) {
        core::CaptionClip c;
        c.id = id;
        c.track_id = track;
        c.start = start;
        c.duration = 5;
        for (auto& [w, t] : words) {
            core::CaptionWord cw;
            cw.text = w;
            cw.start = t;
            cw.end = t + 0.4;
            c.words.push_back(cw);
        }
        c.style = std::move(style);
        p.clips.insert_or_assign(id, core::Clip(c));
        return *p.clips.at(id).as<core::CaptionClip>();
    }

    // Works the layers out afresh from p, so a test may change clips or tracks between calls.
    std::vector<TitleLayer> at(double t, std::optional<std::string> editing = std::nullopt) {
        return title_layers_at(p, editing, t);
    }
};

TEST_F(Layers, ClipsShowFromTheirStartUntilTheirEnd) {
    // The clip covers 1 s up to but not including 2 s, so two clips placed end to end don't both
    // show at the join.
    text("a", front, 1, 1, "A");
    EXPECT_EQ(at(1.0).size(), 1u);
    EXPECT_TRUE(at(2.0).empty());
    EXPECT_TRUE(at(0.99).empty());
    // Empty words still come through: a graphic or a sheet needs none.
    text("b", front, 5, 1, "", core::Json{{"paper", true}});
    ASSERT_EQ(at(5.5).size(), 1u);
    EXPECT_TRUE(at(5.5)[0].style.paper);
}

TEST_F(Layers, HiddenTracksGiveNothingAndTheFirstTrackDrawsLast) {
    text("a", front, 0, 2, "front");
    caption("c", back, 0, {{"behind", 0}});
    auto layers = at(1);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].clip_id, "c");  // the caption behind the title
    EXPECT_EQ(layers[1].clip_id, "a");
    // Muting a track leaves its captions on screen; hiding it is what removes them.
    p.tracks[1].muted = true;
    EXPECT_EQ(at(1).size(), 2u);
    p.tracks[1].hidden = true;
    EXPECT_EQ(at(1).size(), 1u);
}

TEST_F(Layers, CaptionsSpeakTheirWordsInCapitalsAndMaskBleeps) {
    caption("c", front, 0, {{"hello", 0}, {"damn", 1}, {"world", 2}});
    EXPECT_EQ(at(1.0)[0].text, "HELLO DAMN WORLD");
    EXPECT_EQ(at(1.0)[0].active_word, 1u);
    core::BleepClip b;
    b.id = "b";
    b.track_id = back;
    // The bleep runs from 1 s to 1.4 s, the same span as the second word, so that word alone is
    // masked. Its first letter stays, and the bleep adds no layer of its own.
    b.start = 1;
    b.duration = 0.4;
    p.clips.insert_or_assign("b", core::Clip(b));
    ASSERT_EQ(at(1.0).size(), 1u);
    EXPECT_EQ(at(1.0)[0].text, "HELLO D*** WORLD");
    // Before its first word a caption has no spoken word.
    caption("late", front, 10, {{"x", 0.5}});
    // The clip is 0.2 s old here and its word starts at 0.5 s. The first caption ended at 5 s, so
    // this is the one layer left.
    EXPECT_FALSE(at(10.2).back().active_word);
}

// The stage, the export and the text tool all read a clip's look the same way: a caption's
// missing keys come from the caption base, a text's from the default style.
TEST_F(Layers, TheirStylesAreTheStagesWithTheCaptionBaseUnderCaptions) {
    caption("c", front, 0, {{"hi", 0}}, core::Json::object({{"color", "#ffd400"}}));
    text("t", back, 0, 5, "Title", core::Json::object({{"shadow", true}}));
    const auto layers = at(1.0);
    ASSERT_EQ(layers.size(), 2u);
    core::TextStyle caption_look = core::graphic_default_style();
    caption_look.color = "#ffd400";
    core::TextStyle title_look = core::default_text_style();
    title_look.shadow = true;
    for (const TitleLayer& l : layers) {
        const core::TextStyle& want = l.clip_id == "c" ? caption_look : title_look;
        EXPECT_EQ(l.style, want) << l.clip_id;
        // The expected look is built by hand above; this also ties the layer to what the stage
        // reads from the same clip.
        EXPECT_EQ(l.style, *stage_text_style(p.clips.at(l.clip_id))) << l.clip_id;
    }
}

TEST_F(Layers, EntrancesTakeAtMostHalfTheClip) {
    text("a", front, 0, 0.5, "Hi", core::Json{{"animIn", "fade"}});
    // 0.4 s of fade in a 0.5 s clip lasts 0.25 s: at 0.125 s it is half way.
    EXPECT_NEAR(at(0.125)[0].opacity, 0.75f, 1e-5);
    // Past 0.25 s the entrance is over and the opacity is full.
    EXPECT_NEAR(at(0.3)[0].opacity, 1.0f, 1e-6);
}

TEST_F(Layers, CountingNumbersAndTheirRotation) {
    auto& t = text("n", front, 0, 5, "1,250", core::Json{{"graphic", {{"count", true}}}});
    t.transform.rotation = 30;
    EXPECT_EQ(at(0)[0].text, "0");
    // The values fit a count of 1.5 s that slows towards its end: a third of the way gives 1 -
    // (2/3)^3 = 0.704, and 1,250 times that rounds to 880.
    EXPECT_EQ(at(0.5)[0].text, "880");
    EXPECT_EQ(at(1.5)[0].text, "1,250");
    // The rotation was set on the clip's transform, yet a graphic gets it through its style.
    EXPECT_FLOAT_EQ(at(1)[0].style.graphic->rotation, 30.0f);
    struct Case {
        const char* target;
        const char* half;
    };
    // Half way, the same curve gives 1 - 0.5^3 = 0.875: 4,800 becomes 4,200, 85 becomes 74.375 and
    // shows as 74, and 1.5 becomes 1.3125 and keeps its one decimal. Signs and units around the
    // number stay, and text without a number is left alone.
    const Case cases[] = {{"$4,800", "$4,200"}, {"85%", "74%"}, {"1.5x", "1.3x"}, {"none", "none"}};
    for (const Case& c : cases)
        EXPECT_EQ(format_counting_number(c.target, 0.5f), c.half) << c.target;
    // A number with 70,000 decimals comes back unchanged instead of being counted.
    const std::string long_fraction = "0." + std::string(70000, '5');
    EXPECT_EQ(format_counting_number(long_fraction, 0.5f), long_fraction);
}

TEST_F(Layers, PopWordCaptionsRevealEachWordFromItsStart) {
    caption("c", front, 0, {{"a", 0}, {"b", 1}}, core::Json{{"animIn", "popwords"}});
    const TitleLayer l = at(1.09)[0];
    EXPECT_EQ(l.reveal_mode, RevealMode::CaptionWords);
    // Reveal counts words: the first is fully in and the second, 0.09 s after its start, is half
    // in.
    EXPECT_NEAR(l.reveal, 1.5f, 1e-4);
}

TEST_F(Layers, TheClipBeingEditedShowsFullyIn) {
    text("a", front, 0, 10, "typed words", core::Json{{"animIn", "typewriter"}});
    EXPECT_EQ(at(0)[0].reveal_mode, RevealMode::Typewriter);
    // At 0 s a typewriter has typed nothing yet, so the person editing would otherwise face an
    // empty title.
    EXPECT_EQ(at(0, "a")[0].reveal_mode, RevealMode::None);
}

TEST_F(Layers, LoopsStayInTheirBounds) {
    text("f", front, 0, 100, "x", core::Json{{"motion", "flicker"}});
    text("p", back, 0, 100, "x", core::Json{{"motion", "pulse"}});
    for (double t = 0; t < 20; t += 0.037) {
        for (const TitleLayer& l : at(t)) {
            if (l.clip_id == "f") {
                EXPECT_LE(l.opacity, 1.0f);
            }
            if (l.clip_id == "p") {
                EXPECT_GE(l.scale, 0.95f);
                EXPECT_LE(l.scale, 1.05f);
            }
        }
    }
}

TEST_F(Layers, KeyframedPlaceAndADiagramsPartsBehindTheFrontTrack) {
    auto& t = text("a", front, 1, 5, "x");
    core::Keyframe k0, k1;
    // The keyframes are given out of order on purpose. Their times count from the clip's start, so
    // project time 2 s is clip time 1 s, half way between 0.2 and 0.8.
    k0.t = 2, k0.v = 0.8;
    k1.t = 0, k1.v = 0.2;
    t.keyframes = core::KeyframeMap{{"x", {k0, k1}}};
    EXPECT_DOUBLE_EQ(text_clip_position_at(t, 2).first, 0.5);
    EXPECT_FLOAT_EQ(at(2)[0].x, 0.5f);
    text("d", back, 0, 5, "", core::Json{{"diagram", {{"kind", "flow"}}}});
    // At 2 s the flow shows its first two boxes and both arrows, drawn before the title.
    const auto layers = at(2);
    ASSERT_EQ(layers.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(layers[i].clip_id, "d") << i;
    EXPECT_EQ(layers[4].text, "x");
}

}  // namespace
}  // namespace tavelin::app
