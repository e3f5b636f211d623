// The small media operations other panels use.
#include <gtest/gtest.h>

#include "brevel/brevel_fixture.h"
#include "brevel/typed_text.h"
#include "engine/state.h"
#include "library/import.h"
#include "library/media_operations.h"
#include "library/state.h"
#include "posts/state.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;

// Covers four small helpers with no screen of their own: reading a typed time, wording an effect's
// range, taking in podcast camera files and telling whether the speech waveforms are there. The
// first two are called directly and compared by value or exact text. The other two go through a
// view, where the tests read the messages, the pending imports and the waveform cache.
TEST(ParseTimecode, SecondsMinutesAndFramesAtThirtyFramesASecond) {
    struct Case {
        const char* text;
        std::optional<double> seconds;
    };
    // Parts are read from the right. With three the last is frames, so 1:23:12 is 60 + 23 + 12/30
    // = 83.4; a fourth puts hours in front, so 0:0:1:15 is 1 + 15/30 = 1.5. Outer spaces are
    // ignored and a semicolon works like a colon. A minus sign, a letter, a fifth part and empty
    // text give no value.
    const Case cases[] = {{"83", 83.0},           {"1:23", 83.0},
                          {"1:23:12", 83.4},      {"0:0:1:15", 1.5},
                          {" 1;23 ", 83.0},       {"-1:23", std::nullopt},
                          {"a:23", std::nullopt}, {"1:2:3:4:5", std::nullopt},
                          {"", std::nullopt}};
    for (const Case& c : cases) {
        const auto t = parse_typed_time(c.text, 30.0);
        ASSERT_EQ(t.has_value(), c.seconds.has_value()) << c.text;
        if (t) {
            EXPECT_NEAR(*t, *c.seconds, 1e-9) << c.text;
        }
    }
}

TEST(EffectRangeText, TenthsShowOnlyWhenThereAreAny) {
    core::Project p = test::project_with_clips(1);
    // A reference into the project, so the changes below are seen by the next call.
    auto& c = test::media(p, "c100");
    c.start = 65.04;
    c.duration = 2.0;
    // 65.04 rounds to 65.0 and the end, 67.04, to 67.0, so no tenths show. At 65.06 the same ends
    // round to 65.1 and 67.1.
    EXPECT_EQ(effect_range_text(p, "c100"),
              "The effect runs from 1:05 to 1:07. Drag its ends on the timeline to change it. If "
              "you move the clip, move this too.");
    c.start = 65.06;
    EXPECT_EQ(effect_range_text(p, "c100"),
              "The effect runs from 1:05.1 to 1:07.1. Drag its ends on the timeline to change it. "
              "If you move the clip, move this too.");
    EXPECT_FALSE(effect_range_text(p, "nope"));
    // Each end rounds to its tenth on its own, carrying into the minutes.
    c.start = 59.96;
    c.duration = 5.34;
    EXPECT_EQ(effect_range_text(p, "c100"),
              "The effect runs from 1:00 to 1:05.3. Drag its ends on the timeline to change it. "
              "If you move the clip, move this too.");
}

TEST(PodcastCameraFiles, OneFileIsTooFewAndKnownVideosLineUpWithoutAnImport) {
    test::ViewFixture f;
    f.with([](Brevel& b, auto&) {
        b.start_new_project();
        add_podcast_camera_files(b, {"/x/one.mp4"});
    });
    EXPECT_EQ(f.b().status_message.value_or(""),
              "Choose two or more recorded videos: one from each camera of the same conversation.");
    f.with([](Brevel& b, auto&) {
        // Cleared first, or the message from the call above would still be there. With the podcast
        // panel open the complaint goes to the panel's own message instead.
        b.status_message.reset();
        b.posts->podcast_panel.emplace();
        add_podcast_camera_files(b, {"/x/one.mp4"});
    });
    EXPECT_FALSE(f.b().status_message);
    EXPECT_TRUE(f.b().posts->podcast_message);

    core::Project p = core::new_project("Cams");
    for (const char* name : {"a", "b"}) {
        core::Asset a;
        a.id = name;
        a.kind = core::AssetKind::Video;
        a.src = std::string("/cams/") + name + ".mp4";
        p.assets.emplace(a.id, a);
    }
    f.with([&](Brevel& b, auto&) {
        b.open_project(p);
        // The doubled slash still names the known file b, so nothing is imported.
        add_podcast_camera_files(b, {"/cams/a.mp4", "/cams//b.mp4"});
    });
    EXPECT_EQ(f.b().library->pending_imports, 0u);
    EXPECT_TRUE(f.b().posts->podcast_import_waiting) << "lining up the two known videos";
    f.with([&](Brevel& b, auto&) { add_podcast_camera_files(b, {"/cams/a.mp4", "/new/c.mp4"}); });
    // One file is known and one is new, but the whole pick counts as pending.
    EXPECT_EQ(f.b().library->pending_imports, 2u);
    EXPECT_TRUE(f.b().posts->podcast_import_waiting);
}

TEST(SpeechWaveformsReady, EverySpokenFileNeedsItsSoundShape) {
    test::ViewFixture f;
    f.with([](Brevel& b, auto&) { b.open_project(core::new_project("Empty")); });
    // With no speech in the project there is nothing to wait for.
    EXPECT_TRUE(speech_waveforms_ready(f.b()));
    f.with([](Brevel& b, auto&) { b.open_project(test::project_with_clips(1)); });
    EXPECT_FALSE(speech_waveforms_ready(f.b()));
    // An empty list is enough: the entry being in the cache is what counts, not its length.
    f.b().previews->waveform_cache["asset-1"] = std::make_shared<const std::vector<float>>();
    EXPECT_TRUE(speech_waveforms_ready(f.b()));
}

}  // namespace
}  // namespace tavelin::app
