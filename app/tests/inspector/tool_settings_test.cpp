// What the tool panel reads from the selected clip's look, the motion-blur switch, the
// background blur behind a person, and the filter tiles' preview job and its key.
#include <gtest/gtest.h>

#include "brevel/clip_records.h"
#include "engine/state.h"
#include "inspector/masks.h"
#include "inspector/tool_settings.h"
#include "tavelin/media/look_presets.h"
#include "tools/tools_fixture.h"

namespace tavelin::app::test {
namespace {

// A project with a media clip "v" on the main track and a text clip "t", with nothing selected
// until a test selects it. The reference b is bound from f, so f has to stay declared before it.
struct Settings {
    ViewFixture f;
    Brevel& b = f.b();
    Settings() {
        b.project = tool_project();
        add_media(b.project, "v", kMain, "vid", 0, 4);
        add_text(b.project, "t", 0, 2);
    }
    // Looks the clip up on each call, because tests replace the whole clip stored under "v" and a
    // kept reference could miss that.
    core::MediaClip& m() { return *b.project.clips.at("v").as<core::MediaClip>(); }
};

TEST(SelectedClipSettings, DefaultsWithoutAClipOrALookAndTheLooksValuesOtherwise) {
    Settings s;
    // Reads the four settings afresh on each call, in the order log profile, film strength, bars
    // ratio, bars offset. The enums become plain ints so a failed comparison prints numbers.
    auto values = [&] {
        return std::tuple{int(selected_log_profile(s.b)), selected_film_strength(s.b),
                          int(selected_bars_ratio(s.b)), selected_bars_offset(s.b)};
    };
    // Without a look the profile reads as 255, which differs from the 2 that a stored profile
    // gives below; film strength falls back to 0.8 and not to 0.
    const auto defaults = std::tuple{255, 0.8f, 0, 0.0f};
    EXPECT_EQ(values(), defaults) << "nothing selected";
    select(s.b, {"t"});
    EXPECT_EQ(values(), defaults) << "a text clip";
    select(s.b, {"v"});
    EXPECT_EQ(values(), defaults) << "a media clip without a look";
    // The look is kept as JSON among the clip's extra values, so a value of the wrong kind is
    // possible there and has to read like no look.
    s.m().extra.put("look", core::Json("unreadable"));
    EXPECT_EQ(values(), defaults) << "a look that does not read";
    core::ClipLook look;
    look.adjust.log_profile = core::LogProfile::CanonCLog3;
    look.adjust.film_strength = 0.5f;
    look.adjust.bars_ratio = core::FilmBarRatio::Academy43;
    look.adjust.bars_y_offset = -0.4f;
    look.adjust.bars = 1.0f;
    // The look is set on a copy wrapped as a core::Clip, which then has to be stored back in the
    // project for the selection to see it.
    core::Clip c(s.m());
    set_clip_look(c, look);
    s.b.project.clips.at("v") = c;
    EXPECT_EQ(values(), (std::tuple{2, 0.5f, 4, -0.4f}));
}

TEST(MotionBlur, FlipsABooleanAndTurnsAnythingElseOn) {
    Settings s;
    select(s.b, {"v"});
    // A string is not a boolean, so the first call turns blur on rather than negating it; the
    // second call meets true and flips it to false.
    s.m().extra.put("motionBlur", core::Json("yes"));
    const std::size_t undo = s.b.undo_stack.size();
    set_motion_blur(s.b);
    EXPECT_EQ(*s.m().extra.find("motionBlur"), core::Json(true));
    set_motion_blur(s.b);
    EXPECT_EQ(*s.m().extra.find("motionBlur"), core::Json(false));
    EXPECT_EQ(s.b.undo_stack.size(), undo + 2);
    s.b.selected_clip.reset();
    set_motion_blur(s.b);
    // With nothing selected the call leaves the undo stack as it was.
    EXPECT_EQ(s.b.undo_stack.size(), undo + 2);
}

TEST(BackgroundBlur, OnReplacesItsOwnMaskOffRemovesOnlyItAndADrawnMaskIsKept) {
    Settings s;
    select(s.b, {"v"});
    set_background_blur(s.b, true, 0.35f);
    // The second call finds the mask that the first one made and replaces it, so the amount goes
    // from 0.35 to 0.6 and no second mask gathers under "moreMasks".
    set_background_blur(s.b, true, 0.6f);
    auto mask = read_clip_mask(s.b.project.clips.at("v"));
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->shape, core::MaskShape::Person);
    EXPECT_EQ(mask->effect, core::MaskEffect::Blur);
    // The mask's shape is the person, so it must be inverted for the blur to fall on everything
    // else.
    EXPECT_TRUE(mask->invert);
    EXPECT_FLOAT_EQ(mask->amount, 0.6f);
    EXPECT_FALSE(s.m().extra.contains("moreMasks"));
    set_background_blur(s.b, false, 0.0f);
    // The key itself is gone, not left behind as a mask with amount 0.
    EXPECT_FALSE(s.m().extra.contains("mask"));

    core::Mask drawn;
    // A rectangle is not the mask that background blur makes, so from here on it counts as the
    // user's own.
    drawn.shape = core::MaskShape::Rect;
    core::Clip c(s.m());
    set_clip_mask_key(c, drawn);
    s.b.project.clips.at("v") = c;
    const core::Project before = s.b.project;
    const std::size_t undo = s.b.undo_stack.size();
    set_background_blur(s.b, true, 0.6f);
    // The whole project is compared, so a refusal may not alter the mask, add another one or touch
    // another clip; it just tells the user why.
    EXPECT_EQ(s.b.project, before);
    EXPECT_EQ(s.b.undo_stack.size(), undo);
    EXPECT_EQ(s.b.status_message,
              "This clip has a mask you made, so the background blur wasn't added. Remove your "
              "mask first if you want it.");
    set_background_blur(s.b, false, 0.0f);
    EXPECT_EQ(read_clip_mask(s.b.project.clips.at("v")), drawn) << "off leaves a drawn mask";
}

TEST(FilterPreviewKey, AssetTimeToATenthAndTheTopLeftCrop) {
    core::Crop crop;
    crop.top = 0.1;
    crop.left = 0.2;
    const std::string key = filter_preview_key("a1", 3.04, crop);
    // The key joins the asset, the time to one decimal and the sum of the top and left crop, 0.1 +
    // 0.2, printed as 0.3 without a floating-point tail.
    EXPECT_EQ(key, "a1@3.0@0.3");
    EXPECT_EQ(filter_preview_key("a1", 3.0, crop), key) << "within 0.05 s";
    // 3.06 rounds to 3.1, so a new set of previews is due.
    EXPECT_NE(filter_preview_key("a1", 3.06, crop), key);
    crop.right = 0.4;
    EXPECT_EQ(filter_preview_key("a1", 3.04, crop), key) << "the right crop plays no part";
    // The time keeps its decimal at zero, while a crop of zero is written as a bare 0.
    EXPECT_EQ(filter_preview_key("a1", 0, core::Crop{}), "a1@0.0@0");
}

TEST(LookPreviewJob, OneSmallPictureUnfilteredAndOnePerPreset) {
    tavelin::test::TempDir dir;
    const auto video = dir / "wall.mp4";
    // Makes a one-second 320 x 180 test pattern with the ffmpeg program, which must therefore be
    // installed where the tests run.
    ASSERT_EQ(tavelin::test::run_quiet({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-f",
                                        "lavfi", "-i", "testsrc=size=320x180:rate=10:duration=1",
                                        "-c:v", "mpeg4", video.string()}),
              0);
    core::Crop crop;
    crop.left = 0.5;
    const auto made = look_preview_job(video, 0.5, crop);
    ASSERT_TRUE(made);
    // One picture more than there are presets, for the unfiltered "none" that comes first; the
    // presets follow in their own order.
    ASSERT_EQ(made->size(), media::look_presets().size() + 1);
    EXPECT_EQ(made->front().first, "none");
    EXPECT_EQ(made->at(1).first, media::look_presets().front().id);
    for (const auto& [key, picture] : *made) {
        ASSERT_TRUE(picture) << key;
        // A 320 x 180 frame scaled to 128 wide is 72 high, and cutting away the left half leaves
        // 64 x 72.
        EXPECT_EQ(picture->width, 64) << key << ": 128 wide, half of it cropped";
        EXPECT_EQ(picture->height, 72) << key;
        // Four bytes a pixel with no padding between rows: 64 x 72 x 4 is 18432 bytes.
        EXPECT_EQ(picture->bytes.size(), std::size_t(picture->width) * picture->height * 4);
    }
    EXPECT_NE(made->front().second->bytes, made->at(1).second->bytes) << "the filter shows";

    EXPECT_FALSE(look_preview_job(dir / "gone.mp4", 0.5, crop));
    // Unlike the missing file above, this one exists but cannot be decoded; both give no result
    // instead of a partial set.
    tavelin::test::write_file(dir / "broken.mp4", "not a video");
    EXPECT_FALSE(look_preview_job(dir / "broken.mp4", 0.5, crop));
}

TEST(LookSwatchesMade, OnlyTheAwaitedKeyIsKept) {
    Settings s;
    // Puts the state where a job for 2.0 s is awaited, without running one. The pictures can be
    // null because the key alone decides whether a result is kept.
    looks_state(s.b).filter_previews_pending = "a@2.0@0";
    on_look_swatches_made(s.b, {"a@1.0@0", {{"none", nullptr}}}, nullptr);
    EXPECT_FALSE(looks_state(s.b).filter_previews) << "a late result is dropped";
    // The awaited key survives the late result, so the right one is still accepted when it comes.
    EXPECT_EQ(looks_state(s.b).filter_previews_pending, "a@2.0@0");
    on_look_swatches_made(s.b, {"a@2.0@0", {{"none", nullptr}}}, nullptr);
    ASSERT_TRUE(looks_state(s.b).filter_previews);
    EXPECT_EQ(looks_state(s.b).filter_previews->key, "a@2.0@0");
    // Taking the result in clears the awaited key, which marks the job as finished.
    EXPECT_FALSE(looks_state(s.b).filter_previews_pending);
}

}  // namespace
}  // namespace tavelin::app::test
