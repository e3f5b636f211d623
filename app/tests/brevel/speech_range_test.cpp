// Listening jobs of long recordings cover only the part the project uses.
#include <gtest/gtest.h>

#include <fstream>

#include "brevel/captions.h"
#include "brevel/captions_commands.h"
#include "brevel_fixture.h"
#include "edit/edit_fixture.h"
#include "tavelin/core/transcript/transcript_store.h"

namespace tavelin::app {
namespace {

using namespace core::testing;

// The clip shows 180 s of its source from 120 s on, so 120 to 300 s is used, and the job asks for
// five seconds more on each side. With nine minutes and the same clip the job has no range, which
// stands for the whole file.
TEST(SpeechRange, AJobOfALongAssetCarriesTheUsedPartOnly) {
    for (const double minutes : {20.0, 9.0}) {
        SCOPED_TRACE(minutes);
        test::ViewFixture f;
        core::Project p = blank_project();
        add_track(p, "v", core::TrackKind::Video);
        add_asset(p, "a", core::AssetKind::Video, minutes * 60);
        p.assets["a"].src = (f.dir.path() / "talk.mp4").string();
        // Puts a one-byte file at the path, so the asset's source exists on disk while jobs are
        // collected.
        std::ofstream(p.assets["a"].src) << "x";
        auto& c = put(p, core::testing::media("c", "v", 0, 180, "a"));
        c.source_in = 120;
        f.b().open_project(std::move(p));
        const auto jobs = collect_untranscribed_speech(f.b());
        ASSERT_EQ(jobs.size(), 1u);
        if (minutes == 20.0)
            EXPECT_EQ(jobs[0].range, (std::pair<double, double>{115, 305}));
        else
            EXPECT_FALSE(jobs[0].range);
    }
}

// A 20-minute talk of which the project uses 2:00 to 5:00: needed 115 to 305 s.
struct LongTalk {
    test::ViewFixture f;
    core::Project p = blank_project();
    LongTalk() {
        add_track(p, "v", core::TrackKind::Video);
        add_asset(p, "a", core::AssetKind::Video, 1200);
        p.assets["a"].src = (f.dir.path() / "talk.mp4").string();
        std::ofstream(p.assets["a"].src) << "x";
        auto& c = put(p, core::testing::media("c", "v", 0, 180, "a"));
        c.source_in = 120;
    }
    // Gives the asset a one-word transcript marked as covering the given range; no range means the
    // whole file was heard. Call it before jobs(), which opens the project as it stands then.
    void heard(std::optional<std::pair<double, double>> covers) {
        p.transcripts["a"] = core::Json::parse(R"({"words": [{"text": "hi", "start": 130.0,
                                                              "end": 130.4}]})");
        core::set_transcript_covers(p, "a", covers);
    }
    // Passes p on without moving from it, so a test can edit p and ask again.
    std::vector<ListenJob> jobs() {
        f.b().open_project(p);
        return collect_untranscribed_speech(f.b());
    }
};

TEST(SpeechRange, ATranscriptIsHeardAgainOnlyWhenItsCoveredRangeLeavesOutThePartUsed) {
    struct Case {
        const char* what;
        std::optional<std::pair<double, double>> covers;
        bool listens;
    };
    // The needed part is 115 to 305 s. One second missing at both ends is let pass; ten seconds
    // missing at either end is not.
    for (const Case& c : {Case{"the whole file", std::nullopt, false},
                          Case{"the needed part", std::pair{115.0, 305.0}, false},
                          Case{"within a second of it", std::pair{116.0, 304.0}, false},
                          Case{"ten seconds short", std::pair{115.0, 295.0}, true},
                          Case{"starting late", std::pair{125.0, 305.0}, true}}) {
        SCOPED_TRACE(c.what);
        LongTalk t;
        t.heard(c.covers);
        const auto jobs = t.jobs();
        ASSERT_EQ(jobs.size(), c.listens ? 1u : 0u);
        if (c.listens) {
            // The new job asks for the whole needed part, not just the ten seconds left out.
            EXPECT_EQ(jobs[0].range, (std::pair<double, double>{115, 305}));
        }
    }
    // A short file's transcript with a range only covers part of the file it needs whole.
    LongTalk t;
    // The range that was enough for the 1200 s talk is not enough once the asset lasts 300 s.
    t.p.assets["a"].duration = 300;
    t.heard(std::pair{115.0, 305.0});
    ASSERT_EQ(t.jobs().size(), 1u);
}

TEST(SpeechRange, OnlyAudibleClipsAreHeardWhileAnyIs) {
    LongTalk t;
    add_asset(t.p, "m", core::AssetKind::Video, 30);
    t.p.assets["m"].src = (t.f.dir.path() / "muted.mp4").string();
    std::ofstream(t.p.assets["m"].src) << "x";
    auto& muted = put(t.p, core::testing::media("d", "v", 200, 30, "m"));
    muted.audio_muted = true;
    auto jobs = t.jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].asset_id, "a");
    // With nothing audible left, every speech source is listened to.
    t.p.clips.at("c").as<core::MediaClip>()->volume = 0.0;
    // The project is opened again, so the volume just set in p counts. Both the clip at volume
    // zero and the muted one now get a job.
    jobs = t.jobs();
    ASSERT_EQ(jobs.size(), 2u);
}

}  // namespace
}  // namespace tavelin::app
