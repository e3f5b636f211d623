/*
 * Checks what changing a project's frame shape does to the clips in it. A test builds a project as
 * a plain value, opens it in a view through the fixture, calls change_project_format and reads the
 * clips back from the view. What happens to a clip hangs on its scale, on its asset and on marks
 * in its extra values such as fillsFrame, blurFill and autoFrame. Undo steps are counted too,
 * since a change has to be one step and a change to the same format none.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "brevel/timeline_tools.h"
#include "brevel_fixture.h"

namespace tavelin::app {
namespace {

using Kind = core::Aspect::Kind;
// A 16:9 picture fitted to the width of a 9:16 frame covers only part of its height. The factor
// that makes it cover all of it is 16/9 times 16/9, about 3.16.
constexpr double kWideToTall = 3.160493827160494;  // 1920 / (1080 * 0.5625)

core::Aspect shape(Kind k) {
    return core::Aspect::preset(k);
}

// The project must have a main track, as the id is used without a check. It is returned as a copy,
// so it can be kept while the project changes.
std::string main_track(const core::Project& p) {
    return *p.main_track_id();
}

// The source path leads nowhere, so the tests rest on the sizes given here and not on a decoded
// file. An id that is already in the project keeps its first asset.
void add_asset(core::Project& p, const char* id, core::AssetKind kind, std::uint32_t w,
               std::uint32_t h) {
    core::Asset a;
    a.id = id;
    a.kind = kind;
    a.src = std::string("/nowhere/") + id;
    a.duration = 100;
    // Sound has no picture, so the sizes passed for it are left out and the defaults stay.
    if (kind != core::AssetKind::Audio) {
        a.width = w;
        a.height = h;
    }
    p.assets.emplace(a.id, a);
}

// Returns the clip inside the project, so a test can go on setting marks on it. That has to happen
// before the project is handed to the view, which works on its own copy. No start is set, so clips
// added to one track all have the default one.
core::MediaClip& add_clip(core::Project& p, const char* id, const char* asset,
                          const std::string& track, double scale) {
    core::MediaClip c;
    c.id = id;
    c.track_id = track;
    c.asset_id = asset;
    c.duration = 5;
    c.transform.scale = scale;
    p.clips.emplace(c.id, core::Clip(c));
    return test::media(p, id);
}

struct FormatFixture : test::ViewFixture {
    FormatFixture() : test::ViewFixture(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}) {}
    void open(core::Project p) {
        with([&](Brevel& b, auto&) {
            b.project = std::move(p);
            // Steps from a project opened earlier in the same test would spoil the counts.
            b.undo_stack.clear();
        });
    }
    // Looks the clip up anew at each call, so the answer comes from the project as it stands. A
    // reference held across a change or an undo may belong to a project that has been replaced.
    core::MediaClip& clip(const char* id) { return test::media(b().project, id); }
};

core::Project wide_project() {
    core::Project p = core::new_project("Wide");
    p.settings.aspect = shape(Kind::Landscape);
    // Without this mark the format counts as chosen, and picking the same shape again is then no
    // change. The test of an undecided format puts the mark back.
    p.extra.erase("formatUndecided");
    add_asset(p, "wide", core::AssetKind::Video, 1920, 1080);
    return p;
}

TEST(ChangeFormat, TheSameShapeChangesOnlyWhatIsUndecidedOrTheRate) {
    FormatFixture f;
    f.open(wide_project());
    f.b().change_project_format(shape(Kind::Landscape));
    EXPECT_TRUE(f.b().undo_stack.empty());

    core::Project undecided = wide_project();
    undecided.extra.put("formatUndecided", true);
    undecided.extra.put("formatSameAsVideo", true);
    // A scale that is neither 1 nor a filling one would show at once if settling the format
    // touched the clips.
    add_clip(undecided, "a", "wide", main_track(undecided), 0.4);
    f.open(undecided);
    f.b().change_project_format(shape(Kind::Landscape));
    // Dropping the marks is an edit of the project, so it takes an undo step even though the shape
    // stays.
    EXPECT_EQ(f.b().undo_stack.size(), 1u);
    EXPECT_FALSE(f.b().project.extra.contains("formatUndecided"));
    EXPECT_FALSE(f.b().project.extra.contains("formatSameAsVideo"));
    EXPECT_EQ(f.clip("a").transform.scale, 0.4);

    f.open(wide_project());
    f.b().change_project_format(shape(Kind::Landscape), true, 25);
    EXPECT_EQ(f.b().project.settings.fps, 25u);
    EXPECT_EQ(f.b().undo_stack.size(), 1u);
    f.b().change_project_format(shape(Kind::Landscape), true, 25);
    EXPECT_EQ(f.b().undo_stack.size(), 1u) << "the same rate again is no change";
}

TEST(ChangeFormat, AFillingClipFillsTheNewFrameWithItsMotion) {
    core::Project p = wide_project();
    core::MediaClip& c = add_clip(p, "fill", "wide", main_track(p), 1.0);
    c.extra.put("fillsFrame", true);
    // All the places that hold a scale must grow by the same factor, or the motion would jump
    // against the picture: the keys at 1 and 2 become about 3.16 and 6.32, and the resting scale
    // of 1.5 about 4.74.
    c.keyframes = core::KeyframeMap{{"scale", {core::Keyframe{0, 1.0, {}}, core::Keyframe{2, 2.0, {}}}}};
    core::Json rest = core::Json::object();
    rest["scale"] = 1.5;
    c.extra.put("motionRest", rest);
    FormatFixture f;
    f.open(p);
    f.b().change_project_format(shape(Kind::Portrait));
    const core::MediaClip& m = f.clip("fill");
    EXPECT_NEAR(m.transform.scale, kWideToTall, 1e-9);
    ASSERT_TRUE(m.keyframes);
    EXPECT_NEAR(m.keyframes->at("scale")[0].v, kWideToTall, 1e-9);
    EXPECT_NEAR(m.keyframes->at("scale")[1].v, 2 * kWideToTall, 1e-9);
    EXPECT_NEAR((*m.extra.find("motionRest"))["scale"].get<double>(), 1.5 * kWideToTall, 1e-9);
    EXPECT_TRUE(m.extra.contains("fillsFrame"));
    EXPECT_EQ(f.b().undo_stack.size(), 1u);
    // One undo takes back the clip's scale and the project's shape together.
    f.b().undo();
    EXPECT_EQ(f.clip("fill").transform.scale, 1.0);
    EXPECT_EQ(f.b().project.settings.aspect.kind(), Kind::Landscape);
}

TEST(ChangeFormat, ShrunkBlurredMissingAndSoundClipsAreNotEnlarged) {
    core::Project p = wide_project();
    add_asset(p, "tall", core::AssetKind::Video, 1080, 1920);
    add_asset(p, "song", core::AssetKind::Audio, 0, 0);
    const std::string main = main_track(p);
    // Carries the mark but is scaled to half, so it doesn't fill the frame. The change trusts the
    // scale: it stays 0.5 instead of growing to about 1.58, and the mark goes.
    add_clip(p, "shrunk", "wide", main, 0.5).extra.put("fillsFrame", true);
    core::MediaClip& blur = add_clip(p, "blur", "tall", main, 3.2);
    blur.extra.put("blurFill", true);
    // No asset has this id, so there is no picture size to work from. The clip is left alone, mark
    // included, and so is the sound clip below.
    add_clip(p, "missing", "gone", main, 2.0).extra.put("fillsFrame", true);
    add_clip(p, "sound", "song", main, 2.0).extra.put("fillsFrame", true);
    FormatFixture f;
    f.open(p);
    f.b().change_project_format(shape(Kind::Portrait));
    EXPECT_EQ(f.clip("shrunk").transform.scale, 0.5);
    EXPECT_FALSE(f.clip("shrunk").extra.contains("fillsFrame"));
    EXPECT_EQ(f.clip("blur").transform.scale, 3.2);
    EXPECT_EQ(f.clip("missing").transform.scale, 2.0);
    EXPECT_TRUE(f.clip("missing").extra.contains("fillsFrame"));
    EXPECT_TRUE(f.clip("sound").extra.contains("fillsFrame"));
}

TEST(ChangeFormat, UnderALayoutTitleABlurredMainClipTakesTheLayoutScale) {
    core::Project p = core::new_project("Tall");
    p.extra.erase("formatUndecided");
    add_asset(p, "tall", core::AssetKind::Video, 1080, 1920);
    core::MediaClip& c = add_clip(p, "main", "tall", main_track(p), 1.0);
    c.extra.put("blurFill", true);
    // Off centre on purpose, so that the 0.5 expected at the end can only come from the change.
    c.transform.x = 0.3;
    const std::string title = p.add_text_clip("Title", 0, 5);
    (void)p.clips.at(title).set_extra("layout", core::Json("split"));
    FormatFixture f;
    f.open(p);
    f.b().change_project_format(shape(Kind::Landscape));
    // The layout decides the size here: the clip goes from 1 to 0.6 and back to the middle,
    // although a blurred clip without such a title keeps its scale.
    EXPECT_DOUBLE_EQ(f.clip("main").transform.scale, 0.6);
    EXPECT_EQ(f.clip("main").transform.x, 0.5);
}

TEST(ChangeFormat, LockedTracksStayAsTheyAreWithTheNotice) {
    core::Project p = wide_project();
    const std::string main = main_track(p);
    add_clip(p, "locked", "wide", main, 1.0).extra.put("fillsFrame", true);
    p.find_track(main)->locked = true;
    FormatFixture f;
    f.open(p);
    f.b().change_project_format(shape(Kind::Portrait));
    EXPECT_EQ(f.clip("locked").transform.scale, 1.0);
    // A locked clip doesn't hold the format back. The project takes the new shape, the clip keeps
    // its scale, and the notice waits in pending_status.
    EXPECT_EQ(f.b().project.settings.aspect.kind(), Kind::Portrait);
    EXPECT_EQ(f.b().pending_status, std::string(kLockedTrackNotice));
}

TEST(ChangeFormat, FaceFollowingClipsAreCentredWithOneMessage) {
    core::Project p = wide_project();
    const std::string main = main_track(p);
    for (const char* id : {"f1", "f2"}) {
        core::MediaClip& c = add_clip(p, id, "wide", main, 1.0);
        c.extra.put("fillsFrame", true);
        c.transform.x = 0.2;
        // Three keys that move x are what marks these clips as following something. Such positions
        // were worked out for the old shape, so they are removed and x goes to the middle.
        c.keyframes = core::KeyframeMap{
            {"x", {core::Keyframe{0, 0.2, {}}, core::Keyframe{1, 0.4, {}}, core::Keyframe{2, 0.3, {}}}}};
    }
    add_clip(p, "pinned", "wide", main, 1.0).extra.put("pinned", true);
    FormatFixture f;
    f.open(p);
    f.b().change_project_format(shape(Kind::Portrait));
    for (const char* id : {"f1", "f2"}) {
        EXPECT_EQ(f.clip(id).transform.x, 0.5) << id;
        EXPECT_FALSE(f.clip(id).keyframes->contains("x")) << id;
    }
    // Two clips were re-centred, but the message appears once and speaks of the picture as a
    // whole.
    EXPECT_EQ(f.b().status_message,
              "The frame changed shape, so the picture was re-centred. Press Follow face again to "
              "follow the speaker.");
}

TEST(ChangeFormat, AutomaticFramingIsMadeAgainForTheNewShape) {
    core::Project p = wide_project();
    core::MediaClip& c = add_clip(p, "auto", "wide", main_track(p), 1.0);
    c.extra.put("fillsFrame", true);
    c.extra.put("autoFrame", "fill");
    FormatFixture f;
    f.open(p);
    f.b().change_project_format(shape(Kind::Portrait));
    // A wide picture in a tall frame sits on a blurred copy of itself.
    EXPECT_EQ(f.clip("auto").transform.scale, 1.0);
    // The framing is chosen afresh, so the clip swaps one mark for the other and stays at 1.
    // Without autoFrame the same clip would have grown to about 3.16.
    EXPECT_TRUE(f.clip("auto").extra.contains("blurFill"));
    EXPECT_FALSE(f.clip("auto").extra.contains("fillsFrame"));
}

}  // namespace
}  // namespace tavelin::app
