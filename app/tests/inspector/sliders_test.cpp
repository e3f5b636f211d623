// The slider settings one at a time: the value text, the value read at a time and the
// keyframe-aware write of each kind of setting.
#include <gtest/gtest.h>

#include "brevel/clip_records.h"
#include "brevel/stage_fixture.h"
#include "inspector/sliders.h"

namespace tavelin::app::test {
namespace {

using S = InspectorSlider;

// Without an argument this is a plain ten second clip with no extra records, so every setting
// starts from its default.
core::Clip media_of(core::MediaClip m = media_clip("v", "track", 0, 10)) {
    return core::Clip(std::move(m));
}

// The height of 0.7 is what the text height slider is expected to read back.
core::Clip caption_of() {
    core::CaptionClip c;
    c.id = "c";
    c.duration = 4;
    c.transform.y = 0.7;
    return core::Clip(c);
}

// Places are shown as the distance from the middle in hundredths of half the frame: 0.56 gives
// (0.56 - 0.5) * 200 = +12, and 0 gives -100. Colour values are times 100, with exact halves going
// to the even number: 12.5 becomes +12 and 37.5 becomes +38. Signed labels keep the sign of a
// value that rounds to nothing, so -0.004 shows "-0", while an angle of -0.4 shows a plain 0.
TEST(SliderValueLabel, WritesEachKindOfValue) {
    struct Case {
        InspectorSlider slider;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {S::X, 0.56, "+12"},         {S::X, 0.5, "+0"},           {S::X, 0, "-100"},
        {S::X, 1, "+100"},           {S::Scale, 1.0, "100%"},     {S::FadeIn, 0.5, "0.5s"},
        {S::Rotation, 45, "45°"},    {S::Speed, 1, "1.00×"},      {S::Speed, 1.25, "1.25×"},
        {S::Exposure, -0.004, "-0"}, {S::Contrast, 0.35f, "+35"}, {S::Contrast, -0.2f, "-20"},
        {S::Contrast, 0.125, "+12"}, {S::Contrast, 0.375, "+38"}, {S::MaskY, 0.25, "-50"},
        {S::KeySoft, 0.4, "40%"},    {S::GradeMids, 0, "+0"},     {S::Rotation, -0.4, "0°"},
        {S::Opacity, 0.005, "0%"},   {S::TextY, 0.95, "+90"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(slider_value_label(c.slider, c.value), c.text)
            << slider_element_id(c.slider) << " " << c.value;
}

TEST(SliderValueAt, AbsentOrUnreadableRecordsShowTheirDefaults) {
    // The look is an array and the grade a text, so neither can be read as its record. The key,
    // mask and effect records are absent altogether. Both situations must give the same defaults
    // and no error.
    core::Clip clip = media_of();
    (void)clip.set_extra("look", core::Json::array({1, 2}));
    (void)clip.set_extra("grade", core::Json("warm"));
    const std::pair<InspectorSlider, double> cases[] = {
        {S::FilterStrength, 1.0}, {S::Exposure, 0},     {S::KeyStrength, 0.5},
        {S::KeySoft, 0.4},        {S::MaskX, 0.5},      {S::MaskW, 0.5},
        {S::MaskSoft, 0.2},       {S::MaskAmount, 0.5}, {S::Grain, 0},
        {S::EffectStrength, 1.0}, {S::Scale, 1.0},      {S::Volume, 1.0},
    };
    for (auto [s, want] : cases)
        EXPECT_NEAR(slider_value_at(s, clip, 1.0), want, 1e-6) << slider_element_id(s);
    // A setting the clip kind has no use for reads 0; text y reads the caption's height.
    EXPECT_DOUBLE_EQ(slider_value_at(S::Scale, caption_of(), 0), 0);
    // Text height is the one setting here that reads a caption's own transform.
    EXPECT_DOUBLE_EQ(slider_value_at(S::TextY, caption_of(), 0), 0.7);
}

// An angle close to a quarter turn snaps to it: 2.9 is near enough to 0, while -93.2 is 3.2 away
// from -90 and only rounds to -93. Angles past the end stop there, so 200 becomes 180. Halves
// round away from zero, as 45.5 does to 46.
TEST(SetSliderValue, RotationLandsOnQuartersElseWholeDegrees) {
    for (auto [value, stored] : {std::pair{88.0, 90.0},
                                 {86.4, 86.0},
                                 {-179.6, -180.0},
                                 {200.0, 180.0},
                                 {2.9, 0.0},
                                 {-93.2, -93.0},
                                 {45.5, 46.0}}) {
        core::Clip clip = media_of();
        set_slider_value(S::Rotation, clip, value, 0);
        EXPECT_DOUBLE_EQ(clip.as<core::MediaClip>()->transform.rotation, stored) << value;
    }
}

TEST(SetSliderValue, NearlyNoColourIsNoneAndTheLastOneTakesTheLookAway) {
    core::Clip clip = media_of();
    core::ClipLook look = clip_look(clip);
    look.adjust.exposure = 0.4f;
    set_clip_look(clip, look);
    ASSERT_TRUE(clip.extra().contains("look"));
    // An exposure of 0.02 is close enough to nothing to be stored as 0. That leaves every part of
    // the look at its default, so the whole record is removed instead of being kept as an empty
    // one.
    set_slider_value(S::Exposure, clip, 0.02, 0);
    EXPECT_FALSE(clip.extra().contains("look"));

    // With a filter the look stays, and its strength keeps small values.
    look = clip_look(clip);
    look.filter = "warm";
    set_clip_look(clip, look);
    // The rounding to nothing is for the colour values only. A filter strength of 0.02 is kept as
    // it is, while the contrast of -0.029 below becomes 0.
    set_slider_value(S::FilterStrength, clip, 0.02, 0);
    EXPECT_FLOAT_EQ(clip_look(clip).strength, 0.02f);
    set_slider_value(S::Contrast, clip, -0.029, 0);
    EXPECT_EQ(clip_look(clip).adjust.contrast, 0.0f);
}

// A grade that does nothing must not stay behind as a record, because "Save this look" and similar
// code go by which keys a clip has.
TEST(SetSliderValue, TheGradeGoesWhenItsLastLevelReturnsToNothing) {
    core::Clip clip = media_of();
    set_slider_value(S::GradeMids, clip, 0.5, 0);
    ASSERT_TRUE(clip.extra().contains("grade"));
    set_slider_value(S::GradeMids, clip, 0, 0);
    EXPECT_FALSE(clip.extra().contains("grade"));
}

// The two sliders only adjust a key that exists. Writing them without one must not create it,
// since that would start keying a clip nobody asked to key.
TEST(SetSliderValue, KeySettingsNeedAKey) {
    core::Clip clip = media_of();
    set_slider_value(S::KeyStrength, clip, 0.9, 0);
    set_slider_value(S::KeySoft, clip, 0.9, 0);
    EXPECT_FALSE(clip.extra().contains("chromaKey"));
    core::ChromaKey key;
    (void)clip.set_extra("chromaKey", core::json::to_value(key));
    // Only the softness may change; the strength still has to equal the one the record was made
    // with.
    set_slider_value(S::KeySoft, clip, 0.9, 0);
    EXPECT_FLOAT_EQ(read_clip_chroma_key(clip)->soft, 0.9f);
    EXPECT_FLOAT_EQ(read_clip_chroma_key(clip)->strength, key.strength);
}

TEST(SetSliderValue, MaskPlaceFollowsItsKeyframesWhenItHasThem) {
    core::Clip clip = media_of();
    clip.set_keyframe("maskX", 0, 0.2);
    clip.set_keyframe("maskX", 2, 0.4);
    // The time 2.005 is close enough to the keyframe at 2 to count as the same moment, so that
    // keyframe is rewritten and no third one appears beside it.
    set_slider_value(S::MaskX, clip, 0.9, 2.005);
    const auto points = clip.keyframes_of("maskX");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_DOUBLE_EQ(points[1].value, 0.9);
    // The mask's own place stays; the clip gains the default mask.
    ASSERT_TRUE(read_clip_mask(clip));
    EXPECT_FLOAT_EQ(read_clip_mask(clip)->x, 0.5f);
    // Without keyframes the mask itself moves.
    set_slider_value(S::MaskY, clip, 0.1, 0);
    // With no keyframes for maskY the value goes into the mask record, and the write must not
    // start an animation.
    EXPECT_FLOAT_EQ(read_clip_mask(clip)->y, 0.1f);
    EXPECT_FALSE(clip.has_keyframes("maskY"));
}

// With keyframes present the value is written as a keyframe at the given time, here a new one at 2
// between those at 0 and 4. The clip's base volume stays at 1. Moving the slider also unmutes the
// clip, as the change couldn't be heard otherwise.
TEST(SetSliderValue, VolumeKeyframesGetAKeyframeAndTheClipIsHeard) {
    core::MediaClip m = media_clip("v", "track", 0, 10);
    m.audio_muted = true;
    core::Clip clip = media_of(m);
    clip.set_keyframe("volume", 0, 1);
    clip.set_keyframe("volume", 4, 1);
    set_slider_value(S::Volume, clip, 0.3, 2);
    EXPECT_TRUE(clip.has_keyframe_at("volume", 2));
    EXPECT_DOUBLE_EQ(clip.volume_at(2), 0.3);
    EXPECT_DOUBLE_EQ(clip.as<core::MediaClip>()->volume, 1.0);
    EXPECT_FALSE(clip.as<core::MediaClip>()->audio_muted);
}

TEST(SetSliderValue, TextClipsTakeOnlyTheirHeight) {
    core::Clip caption = caption_of();
    const core::Clip before = caption;
    // None of these settings applies to a caption, so the whole clip is compared to show that not
    // even a keyframe or an extra record was added.
    for (InspectorSlider s : {S::X, S::Y, S::Scale, S::Opacity, S::Rotation})
        set_slider_value(s, caption, 0.9, 0);
    EXPECT_EQ(caption, before);
    set_slider_value(S::TextY, caption, 0.3, 0);
    EXPECT_DOUBLE_EQ(caption.as<core::CaptionClip>()->transform.y, 0.3);
}

// An effect clip keeps its effect under "rangeEffect", while other clips use "effect". The
// strength has to go to the record that is there; a second record under the other key would be a
// stray one.
TEST(SetSliderValue, AnEffectClipsStrengthIsItsRangeEffects) {
    core::MediaClip m = media_clip("fx", "track", 0, 4, "adjustment-layer");
    core::Clip clip = media_of(m);
    core::ClipEffect effect;
    (void)clip.set_extra("rangeEffect", core::json::to_value(effect));
    set_slider_value(S::EffectStrength, clip, 0.25, 0);
    EXPECT_FLOAT_EQ(read_clip_range_effect(clip)->strength, 0.25f);
    EXPECT_FALSE(clip.extra().contains("effect"));
    // A clip without an effect gets none.
    core::Clip plain = media_of();
    set_slider_value(S::EffectStrength, plain, 0.25, 0);
    EXPECT_FALSE(plain.extra().contains("effect"));
}

// An unreadable look counts as the default look when it is read. The write therefore stores that
// default with the one new value, and the array that stood there is gone.
TEST(SetSliderValue, APressOnAnUnreadableLookReplacesItWithTheOneValue) {
    core::Clip clip = media_of();
    (void)clip.set_extra("look", core::Json::array({1, 2}));
    set_slider_value(S::Saturation, clip, 0.5, 0);
    core::ClipLook want = clip_look(media_of());
    want.adjust.saturation = 0.5f;
    EXPECT_EQ(clip_look(clip), want);
}

TEST(BadInput, ATransformOfTextsIsRefusedWithTheFileSoNoRowMeetsIt) {
    core::Project p = stage_project();
    core::Json doc = core::Json::parse(core::project_to_json(p));
    // The transform may be written as an array or as an object, so the text is put in place of a
    // number in whichever form the file has.
    core::Json& transform = doc["clips"]["v"]["transform"];
    if (transform.is_array())
        transform[2] = "big";
    else
        transform["scale"] = "big";
    const auto read = core::parse_project_json(doc.dump());
    EXPECT_FALSE(read);
}

}  // namespace
}  // namespace tavelin::app::test
