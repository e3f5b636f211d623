// Auto colour and Match colour on real clips made with ffmpeg: the curves found, the clip they
// land on, the clip before that is matched, the messages, and a newer job replacing a running
// one.
#include <gtest/gtest.h>

#include "brevel/brevel_fixture.h"
#include "brevel/clip_records.h"
#include "brevel/stage.h"
#include "brevel/stage_fixture.h"
#include "engine/clips.h"
#include "inspector/grading.h"
#include "inspector/inspector.h"
#include "tools/background_jobs.h"
#include "tools/state.h"

namespace tavelin::app::test {
namespace {

// Compared whole with status_message, so any change to the wording the panel shows has to be
// repeated here.
constexpr const char* kAutoDone =
    "Auto colour: contrast stretched and colour cast evened out. Fine-tune it in the curves "
    "below.";
constexpr const char* kMatchDone = "Matched to the clip before. Fine-tune it in the curves below.";

// A dull, bluish picture: each channel covers a narrow range.
std::string dull_clip() {
    // The box covers the left half, so each channel has just two levels: red 80 and 122, green 90
    // and 130, blue 120 and 150. That leaves room to stretch, and blue sits above red in both
    // halves, which is the cast to even out.
    return lavfi_clip("dull.mp4",
                      "color=c=0x505a78:s=96x96:r=10:d=2,drawbox=x=0:y=0:w=48:h=96:"
                      "c=0x7a8296:t=fill");
}

std::string grey_clip() {
    // All three channels sit at 128 over the whole picture, so there is neither a range to stretch
    // nor a cast to remove.
    return lavfi_clip("even-grey.mp4", "color=c=0x808080:s=96x96:r=10:d=2");
}

std::string warm_clip() {
    // Red has the levels 96 and 192 here, against 80 and 122 in the dull clip, so matching dull to
    // warm has to raise red.
    return lavfi_clip("warm.mp4",
                      "color=c=0xc08040:s=96x96:r=10:d=2,drawbox=x=0:y=0:w=48:h=96:"
                      "c=0x603010:t=fill");
}

// Two 2 s clips side by side on the video track, "a" from 0 and "b" from `b_start`, each on
// its own file.
struct Colour {
    // Must stay declared before b, which is bound to the view this fixture owns; members are
    // initialised in declaration order.
    ViewFixture f;
    Brevel& b = f.b();
    Colour(const std::string& a_src, const std::string& b_src, double b_start = 2.0) {
        core::Project p = stage_project();
        p.assets.at("asset-1").src = a_src;
        p.assets.at("asset-1").duration = 2;
        core::Asset second = p.assets.at("asset-1");
        second.id = "asset-2";
        second.src = b_src;
        p.assets.emplace(second.id, second);
        // Copied out before the clips are cleared, since the clear destroys the clip it is read
        // from. Both "a" and "b" start from this copy and so share its track and other settings.
        core::MediaClip a = *p.clips.at("v").as<core::MediaClip>();
        p.clips.clear();
        a.id = "a";
        a.duration = 2;
        core::MediaClip bc = a;
        bc.id = "b";
        bc.asset_id = "asset-2";
        bc.start = b_start;
        p.clips.emplace("a", core::Clip(a));
        p.clips.emplace("b", core::Clip(bc));
        f.with([&](Brevel& v, auto&) { v.open_project(std::move(p)); });
    }
    // Reads the project afresh on each call, so it shows what has landed so far; an empty optional
    // means the clip has no curves.
    std::optional<core::Curves> curves(const char* id) {
        return read_clip_curves(b.project.clips.at(id));
    }
    // Only starts the command. The curves arrive later, while finish() pumps, so a test can change
    // the selection or start another job in between.
    void run(void (*command)(Brevel&, ui::Ctx<Brevel>&)) {
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) { command(v, cx); });
    }
    // Also succeeds when no job was started, which the refused match below relies on.
    bool finish() {
        return f.pump_until([&] { return !colour_job_running(b); }, 20000);
    }
};

// The job has to be running as soon as the command returns and its result comes only with the
// pumping. Red and blue curves land together as a single undo step.
TEST(AutoColour, StretchesADullClipAndSaysSo) {
    const std::string src = dull_clip();
    ASSERT_FALSE(src.empty());
    Colour c(src, src);
    c.b.select_clip("a");
    c.b.playhead = 1;
    c.run(auto_colour);
    EXPECT_TRUE(colour_job_running(c.b));
    ASSERT_TRUE(c.finish());
    ASSERT_TRUE(c.curves("a"));
    EXPECT_FALSE(c.curves("a")->red.empty());
    EXPECT_FALSE(c.curves("a")->blue.empty());
    EXPECT_EQ(c.b.status_message, kAutoDone);
    EXPECT_EQ(c.b.undo_stack.size(), 1u);
}

// The clip is given a bent master curve first, so that taking it away can be seen. The check looks
// for the stored "curves" entry itself: an identity curve left behind would fail.
TEST(AutoColour, AnEvenGreyPictureTakesTheClipsCurvesAway) {
    const std::string src = grey_clip();
    ASSERT_FALSE(src.empty());
    Colour c(src, src);
    core::Curves bent;
    bent.master = {{0.5f, 0.8f}};
    set_clip_curves(c.b.project, "a", bent);
    c.b.select_clip("a");
    c.run(auto_colour);
    ASSERT_TRUE(c.finish());
    EXPECT_FALSE(c.b.project.clips.at("a").extra().contains("curves"));
}

// The selection moves to "a" between the start and the end of the job, so the target has to be
// remembered from the start and not read again when the result lands.
TEST(AutoColour, TheResultGoesToTheClipSelectedAtTheClick) {
    const std::string src = dull_clip();
    Colour c(src, src);
    c.b.select_clip("b");
    c.b.playhead = 3;
    c.run(auto_colour);
    c.b.select_clip("a");
    ASSERT_TRUE(c.finish());
    EXPECT_TRUE(c.curves("b"));
    EXPECT_FALSE(c.curves("a"));
}

// The command starts as usual and the failure shows up when the job ends: a message, but no undo
// step.
TEST(AutoColour, AFileThatCantBeReadSaysSoAndChangesNothing) {
    Colour c("/nowhere/a.mp4", "/nowhere/b.mp4");
    c.b.select_clip("a");
    c.run(auto_colour);
    ASSERT_TRUE(c.finish());
    EXPECT_EQ(c.b.status_message, "Couldn't read this clip's picture.");
    EXPECT_TRUE(c.b.undo_stack.empty());
}

TEST(MatchColour, TheClipBeforeMustEndWithinAFrameOfTheStart) {
    const std::string src = dull_clip();
    // At 30 frames a second: half a frame early matches, a frame and a half does not.
    for (const auto& [start, matches] :
         {std::pair{2.0 + 0.5 / 30, true}, std::pair{2.0 + 1.5 / 30, false}}) {
        // Clip "a" ends at 2 s and a frame lasts 0.0333 s. The first start, 2.0167, leaves a gap
        // below one frame; the second, 2.05, leaves a gap above it.
        SCOPED_TRACE(start);
        Colour c(src, src, start);
        // The offsets above are divided by 30, so another frame rate in the stage project would
        // test the wrong gaps.
        ASSERT_EQ(c.b.project.fps(), 30);
        c.b.select_clip("b");
        c.run(match_colour);
        EXPECT_EQ(colour_job_running(c.b), matches);
        // A refusal is immediate: no job starts, and the message is there without pumping.
        if (!matches) {
            EXPECT_EQ(c.b.status_message,
                      "Match colour copies the colour of the clip just before this one; there "
                      "isn't one.");
        }
        ASSERT_TRUE(c.finish());
    }
    // The first clip of the track has none before it.
    Colour c(src, src);
    c.b.select_clip("a");
    c.run(match_colour);
    EXPECT_FALSE(colour_job_running(c.b));
    EXPECT_TRUE(c.b.status_message);
}

// Both jobs aim at "b". The message shows that the match landed, and the single undo step shows
// that the auto result did not land as well.
TEST(MatchColour, AMatchStartedAfterAutoIsTheOnlyResultThatLands) {
    const std::string dull = dull_clip(), warm = warm_clip();
    ASSERT_FALSE(dull.empty());
    ASSERT_FALSE(warm.empty());
    Colour c(warm, dull);
    c.b.select_clip("b");
    c.b.playhead = 3;
    c.run(auto_colour);
    c.run(match_colour);
    ASSERT_TRUE(c.finish());
    EXPECT_EQ(c.b.status_message, kMatchDone);
    ASSERT_TRUE(c.curves("b"));
    EXPECT_EQ(c.b.undo_stack.size(), 1u);
    // Match curves leave the master line alone and pull the dull clip's red up towards the
    // warm clip's.
    EXPECT_TRUE(c.curves("b")->master.empty());
    ASSERT_FALSE(c.curves("b")->red.empty());
    // A point is {input level, output level}, so an output above its input at the last point means
    // the brighter reds are raised.
    const core::CurvePoint high = c.curves("b")->red.back();
    EXPECT_GT(high[1], high[0]);
    // The job's own slot is what the busy line shows and stops.
    c.run(auto_colour);
    EXPECT_TRUE(colour_job_running(c.b));
    // Cancelling frees the slot at once, so the next check needs no pumping.
    cancel_background_job(c.b, BackgroundJob::Colour);
    EXPECT_FALSE(colour_job_running(c.b));
}

// One row of 256 grey pixels whose levels are i * scale, cut to whole numbers: 0 to 255 at scale
// 1, 0 to 127 at 0.5. The scale must not exceed 1, or the levels no longer fit a byte.
media::BgraFrame ramp(float scale) {
    media::BgraFrame f;
    f.width = 256;
    f.height = 1;
    for (int i = 0; i < 256; ++i) {
        const auto v = std::uint8_t(float(i) * scale);
        f.data.insert(f.data.end(), {v, v, v, 255});
    }
    return f;
}

TEST(MatchCurves, MapTheTargetsLevelsOntoTheReferencesChannelByChannel) {
    // The picture to change comes first, the reference second. With a reference half as bright, an
    // input of 0.8 should come out near 0.4; the 0.01 allowed is about two and a half levels of
    // 255, enough for the ramp's rounding down.
    const core::Curves c = match_curves(ramp(1.0f), ramp(0.5f));
    EXPECT_TRUE(c.master.empty());
    for (const auto* points : {&c.red, &c.green, &c.blue}) {
        ASSERT_EQ(points->size(), 3u);
        for (const core::CurvePoint& p : *points) EXPECT_NEAR(p[1], p[0] / 2, 0.01f);
    }
    // The same picture: every point on the diagonal, curves that change nothing.
    EXPECT_TRUE(match_curves(ramp(1.0f), ramp(1.0f)).is_identity());
}

TEST(ColourTab, AutoColourReadsWorkingWhileAColourJobRuns) {
    ViewFixture f;
    f.b().project = stage_project();
    f.b().select_clip("v");
    // Builds the tab anew on each call, so the label reflects the state at that moment.
    const auto label = [&] {
        ui::Box column = ui::div();
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
            append_colour_tab(v, column, v.project.clips.at("v"), cx);
        });
        std::string out;
        // Collects text only at or below the "grade-auto" box. The flag is passed by value, so it
        // holds for that box's descendants and not for its siblings. A std::function is used
        // because the lambda calls itself.
        std::function<void(const ui::Box&, bool)> walk = [&](const ui::Box& box, bool inside) {
            inside = inside || (box.element_id() && box.element_id()->text() == "grade-auto");
            for (const auto& kid : box.kids()) {
                if (const auto* t = dynamic_cast<const ui::TextElement*>(kid.get()); t && inside)
                    out += t->content();
                if (const auto* b = dynamic_cast<const ui::Box*>(kid.get())) walk(*b, inside);
            }
        };
        walk(column, false);
        return out;
    };
    EXPECT_EQ(label(), "Auto colour");
    // Set by hand with no job started: the label has to follow the slot's state alone.
    f.b().tools->background_slots.colour.state = SlotState::Running;
    EXPECT_EQ(label(), "Working\u2026");
}

}  // namespace
}  // namespace tavelin::app::test
