/*
 * Checks that an edit carries bleeps and captions along with the words they cover.
 * bleeped_project() builds a clip whose transcript, caption and bleep agree on the same words,
 * with source and timeline times equal at the start, so any later shift comes from the edit. Most
 * tests change the clip inside Brevel::edit() and then read where the bleep ended up. The last one
 * makes each change twice, once through edit() and once by hand followed by
 * word_steps_after_edit(), and compares the resulting clips as text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "brevel/captions.h"
#include "brevel/edit_words.h"
#include "brevel/timeline.h"
#include "brevel_fixture.h"

namespace tavelin::app {
namespace {

using test::media;
using test::ViewFixture;

// One 10 s clip of asset-1 whose words "bad" (4.0-4.5) and "word" (4.6-5.0) carry an
// anchored bleep.
core::Project bleeped_project() {
    core::Project p = test::project_with_clips(1);
    media(p, "c100").duration = 10;
    core::Json words = core::Json::array();
    for (auto [text, s, e] : std::initializer_list<std::tuple<const char*, double, double>>{
             {"hello", 1.0, 1.4}, {"bad", 4.0, 4.5}, {"word", 4.6, 5.0}})
        words.push_back({{"text", text}, {"start", s}, {"end", e}});
    // Transcript times are seconds in the source file, not on the timeline.
    p.transcripts["asset-1"] = core::Json{{"words", words}};
    // A kept caption over "bad word".
    core::CaptionClip c;
    c.id = "cap";
    c.track_id = p.tracks.front().id;
    c.start = 4.0;
    c.duration = 1.0;
    c.origin = "user";
    // Start and end count from the caption's own start, while the last number is the word's time
    // in the source: "word" begins at 4.0 + 0.6 = 4.6 in both.
    for (auto [text, s, e, src] :
         std::initializer_list<std::tuple<const char*, double, double, double>>{
             {"bad", 0.0, 0.5, 4.0}, {"word", 0.6, 1.0, 4.6}}) {
        core::CaptionWord w;
        w.text = text;
        w.start = s;
        w.end = e;
        w.asset = "asset-1";
        w.src_start = src;
        c.words.push_back(std::move(w));
    }
    p.clips.emplace(c.id, core::Clip(c));
    // The anchor holds source times and the last two numbers are timeline times. One bleep spans
    // both words and the short gap from 4.5 to 4.6.
    p.add_bleep(std::nullopt, core::BleepAnchor{"asset-1", 4.0, 5.0}, 4.0, 5.0);
    return p;
}

// The pointer leads into the project passed in, so the tests ask again after an edit instead of
// keeping it. Null means no bleep is left.
const core::BleepClip* the_bleep(const core::Project& p) {
    const auto all = p.bleep_spans();
    return all.empty() ? nullptr : all.front();
}

// The clip keeps its place on the timeline while its source begins later, so everything in it
// plays earlier by that amount: after a cut of 2.0, the word at 4.0 is heard at 2.0. The cut must
// be shorter than the clip.
void cut_start(core::Project& p, double by) {
    auto& m = media(p, "c100");
    m.source_in += by;
    m.duration -= by;
}

TEST(BleepEdits, ACutBeforeTheWordsMovesTheBleepInTheSameStep) {
    ViewFixture f;
    Brevel& b = f.b();
    b.project = bleeped_project();
    b.edit([](core::Project& p) { cut_start(p, 2.0); });
    ASSERT_TRUE(the_bleep(b.project));
    EXPECT_NEAR(the_bleep(b.project)->start, 2.0, 1e-9);
    EXPECT_NEAR(the_bleep(b.project)->end(), 3.0, 1e-9);
    EXPECT_NEAR(b.project.clips.at("cap").start(), 2.0, 1e-9);
    // The cut, the moved bleep and the moved caption share one step, so the single undo below has
    // to put all of them back.
    EXPECT_EQ(b.undo_stack.size(), 1u);
    b.undo();
    EXPECT_NEAR(the_bleep(b.project)->start, 4.0, 1e-9);
    EXPECT_NEAR(b.project.clips.at("cap").start(), 4.0, 1e-9);
}

TEST(BleepEdits, AColourChangeKeepsADraggedBleepAnchoredUntilTheNextCut) {
    ViewFixture f;
    Brevel& b = f.b();
    b.project = bleeped_project();
    // Copied as a string, since the lambda needs the id while the clips are being changed.
    const std::string id = the_bleep(b.project)->id;
    b.edit([&](core::Project& p) {
        p.clips.at(id).base().start = 7.0;
        (void)p.clips.at("c100").set_extra("colour", core::Json("warm"));
    });
    // The bleep sits at 7.0, away from its words, but a colour change moves no word, so its anchor
    // is not looked at again.
    EXPECT_TRUE(the_bleep(b.project)->asset);
    // The cut moves words, and now the bleep is found off its own. It loses the anchor and stays
    // at 7.0; following the cut would have put it at 6.5.
    b.edit([](core::Project& p) { cut_start(p, 0.5); });
    EXPECT_FALSE(the_bleep(b.project)->asset);
    EXPECT_EQ(the_bleep(b.project)->start, 7.0);
}

TEST(BleepEdits, ReversingRemovesTheBleepMutingKeepsIt) {
    ViewFixture f;
    Brevel& b = f.b();
    b.project = bleeped_project();
    b.edit([](core::Project& p) { media(p, "c100").audio_muted = true; });
    EXPECT_TRUE(the_bleep(b.project));
    b.edit([](core::Project& p) { media(p, "c100").reversed = true; });
    EXPECT_FALSE(the_bleep(b.project));
    // Removing the bleep belongs to the reversing edit and adds no third step.
    EXPECT_EQ(b.undo_stack.size(), 2u);
}

TEST(BleepEdits, BleepAtCoversTheRangeOrHalfASecondAndSelectsIt) {
    ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(5);  // 10 s
    // The range wins over the position: the bleep covers 2.0 to 3.5 and the 9.0 plays no part.
    const auto id = add_bleep_at(b, core::Span{2.0, 3.5}, 9.0);
    ASSERT_TRUE(id);
    EXPECT_EQ(b.selected_clip, id);
    EXPECT_EQ(b.project.clips.at(*id).start(), 2.0);
    EXPECT_EQ(b.project.clips.at(*id).duration(), 1.5);
    // Without a range the bleep lasts half a second. Starting at 10.0 it would run past the
    // project's end, so it is moved back to 9.5.
    const auto end = add_bleep_at(b, std::nullopt, 10.0);
    EXPECT_NEAR(b.project.clips.at(*end).start(), 9.5, 1e-9);
    EXPECT_NEAR(b.project.clips.at(*end).end(), 10.0, 1e-9);
    EXPECT_EQ(b.undo_stack.size(), 2u);
}

// Every clip as written, caption ids left out (a re-chunk gives new lines new ids), in order.
std::vector<std::string> clips_as_written(const core::Project& p) {
    std::vector<std::string> out;
    for (const auto& [id, clip] : p.clips) {
        core::Json j = clip.to_json_value();
        // Only automatic captions lose their id. A kept caption still shows it, so one that was
        // replaced by a copy would count as a difference.
        if (const auto* c = clip.as<core::CaptionClip>(); c && c->is_automatic()) j.erase("id");
        out.push_back(j.dump());
    }
    // The clips come in the order of their ids, which differ between the two projects, so they are
    // sorted by text instead.
    std::sort(out.begin(), out.end());
    return out;
}

// An edit reads the old words from the project before its change rather than from a copy
// restored after it: what its caption and bleep steps give is what they give against the
// restored project, whatever the change touched.
TEST(BleepEdits, AnEditsWordStepsGiveWhatTheyGiveAgainstTheOldProject) {
    struct Case {
        const char* name;
        std::function<void(core::Project&)> op;
    };
    // The cuts end at 2.0, ahead of the words, and at 4.2, inside "bad" (4.0-4.5). Slowing to half
    // speed doubles the words' times, while scaling and renaming leave them alone.
    const Case cases[] = {
        {"a cut before the words", [](core::Project& p) { cut_start(p, 2.0); }},
        {"a cut through them", [](core::Project& p) { cut_start(p, 4.2); }},
        {"the bleep dragged off its words",
         [](core::Project& p) {
             for (auto& [id, clip] : p.clips)
                 if (clip.as<core::BleepClip>()) clip.base().start = 7.0;
             // The cut makes the words move, so the steps meet a bleep that is no longer on them.
             cut_start(p, 0.5);
         }},
        {"the clip muted", [](core::Project& p) { media(p, "c100").audio_muted = true; }},
        {"the clip reversed", [](core::Project& p) { media(p, "c100").reversed = true; }},
        {"the clip only scaled", [](core::Project& p) { media(p, "c100").transform.scale = 0.5; }},
        {"the clip slowed", [](core::Project& p) { media(p, "c100").speed = 0.5; }},
        {"its track muted",
         [](core::Project& p) {
             for (auto& t : p.tracks)
                 if (t.id == media(p, "c100").track_id) t.muted = true;
         }},
        {"the project renamed", [](core::Project& p) { p.name = "Other"; }},
        {"a word heard anew",
         [](core::Project& p) {
             // The transcript changes within the edit itself, so the words before and after it
             // differ in text as well as in place.
             p.transcripts["asset-1"]["words"][0]["text"] = "hi";
             cut_start(p, 0.5);
         }},
        {"the captions made again inside the edit",
         [](core::Project& p) { rebuild_caption_clips(p, 1, true); }},
        {"the captions removed",
         [](core::Project& p) {
             // The lambda's parameter has a deduced type, so the compiler needs the word template
             // to read as<...> as a template call.
             std::erase_if(p.clips, [](const auto& e) {
                 return e.second.template as<core::CaptionClip>() != nullptr;
             });
         }},
    };
    for (bool automatic : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (automatic ? ", automatic captions" : ""));
            // Built anew for each case and copied into both editors. It has to stay unchanged
            // itself, as it serves below as the project before the edit.
            core::Project start = bleeped_project();
            // The captions track first, so a caption step in either project finds the same.
            (void)start.add_track(core::TrackKind::Text, 0);
            start.tracks.front().name = "Captions";
            if (automatic) rebuild_caption_clips(start, 3, false);
            ViewFixture f;
            Brevel& b = f.b();
            b.project = start;
            b.edit(c.op);

            // The reference editor never calls edit(): the change is applied directly, and the
            // word steps then get the untouched start as the old project.
            ViewFixture g;
            Brevel& ref = g.b();
            ref.project = start;
            c.op(ref.project);
            word_steps_after_edit(ref, start, true);
            EXPECT_EQ(clips_as_written(b.project), clips_as_written(ref.project));
        }
}

}  // namespace
}  // namespace tavelin::app
