// The noise and key-colour results, through the tasks that bring them back.
#include <gtest/gtest.h>

#include "brevel/brevel_fixture.h"
#include "brevel/clip_records.h"
#include "library/analysis_results.h"
#include "library/state.h"
#include "tavelin/core/records/denoise.h"

namespace tavelin::app {
namespace {

// Opens a project whose clips are named from c100 upwards, c100 to c102 by default, and feeds it
// finished results in place of real sound or picture analysis. The results still travel through
// the app's own tasks, so a test has to wait for them to arrive.
struct Analysis {
    test::ViewFixture f;
    explicit Analysis(int clips = 3) {
        core::Project p = test::project_with_clips(clips);
        f.with([&](Brevel& b, auto&) { b.open_project(std::move(p)); });
    }
    Brevel& b() { return f.b(); }
    std::string notice() { return b().status_message.value_or(""); }
    std::optional<core::ChromaKey> key(const std::string& id) {
        return read_clip_chroma_key(b().project.clips.at(id));
    }
    // Gives the stored JSON, not a parsed record, so a test can also see fields that core::Denoise
    // doesn't have. Null when the clip has no such entry.
    const core::Json* denoise(const std::string& id) {
        return b().project.clips.at(id).extra().find("denoise");
    }
    // The work handed over just returns the given results; they are applied later, while events
    // are pumped, so the wait for the task to end is needed before anything is checked. A failed
    // ASSERT here leaves only this helper, not the test that called it.
    void measure(std::vector<NoiseResult> results) {
        f.with([&](Brevel& b, auto&) { listen_for_noise(b, [results] { return results; }); });
        ASSERT_TRUE(f.pump_until([&] { return !b().library->noise_task.active(); }));
    }
    // Waits for a new undo step, so it suits only searches that end in a change. The count has to
    // be taken before the search starts, or a quick answer could be counted in it.
    void search(KeyColourJob job, std::optional<core::ChromaKey> found) {
        const std::size_t before = b().undo_stack.size();
        f.with([&](Brevel& b, auto&) {
            find_key_colour(b, std::move(job), [found] { return found; });
        });
        ASSERT_TRUE(f.pump_until([&] { return b().undo_stack.size() > before; }));
    }
};

TEST(NoiseResult, MeasuredClipsKeepTheirBandsAndTheLastErrorIsTold) {
    Analysis t;
    const std::size_t undo = t.b().undo_stack.size();
    // Each result is a clip id, an amount, the bands and an optional error. With an error set, the
    // amount of 0.5 is ignored and the clip gets no entry.
    t.measure({{"c100", 0.85f, {1.0f, 2.0f}, std::nullopt},
               {"c101", 0.5f, {}, "no audio stream"},
               {"c102", 0.5f, {}, "second error"}});
    const core::Json* d = t.denoise("c100");
    ASSERT_TRUE(d);
    auto read = core::json::from_value<core::Denoise>(*d);
    ASSERT_TRUE(read);
    EXPECT_FLOAT_EQ(read->amount, 0.85f);
    EXPECT_EQ(read->bands, (std::vector<float>{1.0f, 2.0f}));
    EXPECT_FALSE(t.denoise("c101"));
    // A later failure replaces an earlier one.
    EXPECT_EQ(t.notice(), "Couldn't read the sound: second error");
    // Three results came back, but the change is one step for the user to undo.
    EXPECT_EQ(t.b().undo_stack.size(), undo + 1);
}

TEST(NoiseResult, WhilePlayingTheChangeIsMadeAndPlaybackGoesOn) {
    Analysis t;
    t.f.with([](Brevel& b, auto&) {
        // A setting this version doesn't know survives the new measurement.
        (void)b.project.clips.at("c100").set_extra(
            "denoise", core::Json::parse(R"({"amount": 0.5, "bands": [9], "keep": 1})"));
    });
    t.f.with([](Brevel& b, ui::Ctx<Brevel>& cx) { b.start_playback(cx, 1.0); });
    ASSERT_TRUE(t.b().playing);
    t.measure({{"c100", 0.5f, {3.0f}, std::nullopt}});
    EXPECT_TRUE(t.b().playing);
    const core::Json* d = t.denoise("c100");
    ASSERT_TRUE(d);
    // The bands are replaced, not added to: the old [9] is gone and only the measured 3.0 is left.
    EXPECT_EQ(d->at("bands"), core::Json::parse("[3.0]"));
    EXPECT_EQ(d->at("keep"), core::Json(1));
    EXPECT_EQ(
        t.notice(),
        "Background noise reduced. Play to hear it; Volume \u2192 Reduce noise turns it off.");
}

TEST(NoiseResult, OnlyErrorsChangeNothing) {
    Analysis t;
    const std::size_t undo = t.b().undo_stack.size();
    t.measure({{"c100", 0.5f, {}, "unreadable"}});
    EXPECT_EQ(t.b().undo_stack.size(), undo);
    EXPECT_EQ(t.notice(), "Couldn't read the sound: unreadable");
}

// The flag in the job decides where the last two numbers come from. When true, they are the clip's
// earlier key's, here 0.6 and 0.25, or 0.35 and 0.1 if it had none. When false, the found key's
// own 0.5 and 0.4 are used and the earlier key is ignored. With nothing found, the colour is 0,
// 200, 60 and the same flag still picks the numbers.
TEST(KeyColour, StrengthAndSoftnessByWhoStartedTheSearch) {
    const core::ChromaKey found{10, 20, 30, 0.5f, 0.4f};
    const core::ChromaKey had{1, 2, 3, 0.6f, 0.25f};
    const struct {
        KeyColourJob job;
        std::optional<core::ChromaKey> found;
        core::ChromaKey want;
    } cases[] = {
        {{"c", true, had}, found, {10, 20, 30, 0.6f, 0.25f}},
        {{"c", true, std::nullopt}, found, {10, 20, 30, 0.35f, 0.1f}},
        {{"c", false, had}, found, {10, 20, 30, 0.5f, 0.4f}},
        {{"c", true, had}, std::nullopt, {0, 200, 60, 0.6f, 0.25f}},
        {{"c", false, std::nullopt}, std::nullopt, {0, 200, 60, 0.5f, 0.4f}},
    };
    for (const auto& c : cases) EXPECT_EQ(key_for_found_colour(c.job, c.found), c.want);
}

TEST(KeyColour, TheKeyGoesOntoTheClipTheSearchWasStartedFor) {
    Analysis t;
    t.f.with([](Brevel& b, auto&) { b.select_clip("c100"); });
    KeyColourJob job{"c100", true, std::nullopt};
    // The selection moves on before the answer arrives; the id stored in the job, not the current
    // selection, has to decide which clip is keyed.
    t.f.with([](Brevel& b, auto&) { b.select_clip("c101"); });
    t.search(job, core::ChromaKey{40, 50, 220, 0.5f, 0.4f});
    EXPECT_EQ(t.key("c100"), (core::ChromaKey{40, 50, 220, 0.35f, 0.1f}));
    EXPECT_FALSE(t.key("c101"));
    EXPECT_EQ(t.notice(), "");
}

TEST(KeyColour, NothingFoundRemovesGreenAndSaysSo) {
    Analysis t;
    t.search({"c100", false, std::nullopt}, std::nullopt);
    EXPECT_EQ(t.key("c100"), (core::ChromaKey{0, 200, 60, 0.5f, 0.4f}));
    EXPECT_EQ(t.notice(),
              "No coloured background found at the playhead; removing green. Advanced \u2192 "
              "Colour has more choices.");
}

TEST(SetChromaKey, TheSelectionTakesItAsOneStepAndLockedOrSoundClipsDont) {
    Analysis t(4);
    t.f.with([](Brevel& b, auto&) {
        core::Project& p = b.project;
        core::Asset song;
        song.id = "song";
        song.kind = core::AssetKind::Audio;
        song.src = "/nowhere/song.wav";
        song.duration = 10;
        p.assets.emplace(song.id, song);
        // Pointing the clip at an audio asset is what makes it a sound clip; it stays a MediaClip
        // like the others.
        p.clips.at("c103").as<core::MediaClip>()->asset_id = "song";
        b.select_clip("c100");
        b.selected_clips = {"c100", "c101", "c102", "c103"};
    });
    const std::size_t undo = t.b().undo_stack.size();
    const core::ChromaKey blue{20, 70, 220, 0.5f, 0.4f};
    // Naming any one clip of the selection keys the whole selection. c101 is passed here although
    // c100 was the one selected first.
    t.f.with([&](Brevel& b, auto&) { set_chroma_key(b, "c101", blue); });
    EXPECT_EQ(t.key("c100"), blue);
    EXPECT_EQ(t.key("c101"), blue);
    EXPECT_EQ(t.key("c102"), blue);
    EXPECT_FALSE(t.key("c103"));
    EXPECT_EQ(t.b().undo_stack.size(), undo + 1);

    // A clip outside the selection is keyed alone; a locked one not at all.
    t.f.with([&](Brevel& b, auto&) {
        // With the selection still in place this would clear the key on the other clips too. c100
        // is done before the lock goes on, so the outcome doesn't depend on whether it shares a
        // track with c102.
        b.clear_selection();
        set_chroma_key(b, "c100", std::nullopt);
        // The lock belongs to the track, not the clip, so the clip's track has to be looked up by
        // id.
        for (auto& track : b.project.tracks)
            if (track.id == b.project.clips.at("c102").track_id()) track.locked = true;
        set_chroma_key(b, "c102", std::nullopt);
    });
    EXPECT_FALSE(t.key("c100"));
    EXPECT_EQ(t.key("c101"), blue);
    EXPECT_EQ(t.key("c102"), blue);
}

}  // namespace
}  // namespace tavelin::app
