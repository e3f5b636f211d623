// Listening jobs of long recordings cover only the part the project uses.
#include <gtest/gtest.h>

#include <fstream>

#include "brevel/captions.h"
#include "brevel/captions_commands.h"
#include "brevel_fixture.h"
#include "edit/edit_fixture.h"

namespace tavelin::app {
namespace {

using namespace core::testing;

TEST(SpeechRange, AJobOfALongAssetCarriesTheUsedPartOnly) {
    for (const double minutes : {20.0, 9.0}) {
        SCOPED_TRACE(minutes);
        test::ViewFixture f;
        core::Project p = blank_project();
        add_track(p, "v", core::TrackKind::Video);
        add_asset(p, "a", core::AssetKind::Video, minutes * 60);
        p.assets["a"].src = (f.dir.path() / "talk.mp4").string();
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

}  // namespace
}  // namespace tavelin::app
