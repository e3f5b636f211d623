// The Mask & blur section and its commands, and the face blur: the masks made from the faces
// found, the messages at the end of a search, and the search as the section starts it.
#include <gtest/gtest.h>

#include "brevel/clip_records.h"
#include "brevel/look_commands.h"
#include "brevel/timeline_tools.h"
#include "inspector/masks.h"
#include "tools/panel_ids.h"
#include "tools/state.h"
#include "tools/tools_fixture.h"

namespace tavelin::app::test {
namespace {

using Shape = core::MaskShape;
using Effect = core::MaskEffect;

// Joins the text of the box's children depth first and in order, with nothing between the pieces.
// Elements that are neither text nor a box are skipped, and a box without text gives an empty
// string.
std::string text_of(const ui::Box& box) {
    std::string out;
    for (const auto& kid : box.kids()) {
        if (const auto* t = dynamic_cast<const ui::TextElement*>(kid.get())) out += t->content();
        if (const auto* b = dynamic_cast<const ui::Box*>(kid.get())) out += text_of(*b);
    }
    return out;
}

// Clips a and b lie end to end on the main track, at 0 to 4 s and 4 to 8 s, and a third clip lies
// on a locked track. Only a is selected at the start, so a test that needs more clips selects them
// itself.
struct Masks {
    ViewFixture f;
    Brevel& b = f.b();
    Masks() {
        b.project = tool_project();
        add_media(b.project, "a", kMain, "vid", 0, 4);
        add_media(b.project, "b", kMain, "vid", 4, 4);
        add_media(b.project, "locked", kLocked, "vid", 0, 4);
        select(b, {"a"});
    }
    // Reads the mask afresh from the project at each call, so it shows the state after the last
    // command. An empty result means the clip has no mask.
    std::optional<core::Mask> mask(const char* id) {
        return read_clip_mask(b.project.clips.at(id));
    }
    // The words on a button of the full section.
    std::string label(std::string_view id) {
        std::string out;
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
            // Only the elements the section returns directly are compared, not those nested inside
            // them. An id that is not there leaves the label empty.
            for (ui::Box& e : mask_section(v, false, cx))
                if (e.element_id() && e.element_id()->text() == id) out = text_of(e);
        });
        return out;
    }
    // Puts the section's elements into one box so that ids_of can collect their ids in drawing
    // order, along with those shown as chosen.
    PanelIds section(bool compact) {
        PanelIds ids;
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
            ui::Box row = ui::div();
            for (ui::Box& e : mask_section(v, compact, cx)) row.child(std::move(e));
            ids = ids_of(row);
        });
        return ids;
    }
};

// The fields not named here keep the defaults of core::Mask, so comparing with the result also
// checks that a command left them alone.
core::Mask mask_of(Shape shape, Effect effect, bool invert) {
    core::Mask m;
    m.shape = shape;
    m.effect = effect;
    m.invert = invert;
    return m;
}

TEST(MaskSection, AClipWithoutAMaskHasNoMaskChosen) {
    Masks s;
    const auto ids = s.section(false);
    EXPECT_EQ(ids.chosen, std::vector<std::string>{"mask-none"});
    EXPECT_EQ(ids.all, (std::vector<std::string>{
                           "mask-person-blur", "mask-person-remove", "mask-none", "mask-ellipse",
                           "mask-rect", "mask-hide", "mask-blur", "mask-pixelate", "mask-colour",
                           "mask-invert", "mask-face", "mask-follow"}));
    // The compact section offers just four of the buttons, and the person presets still come
    // first.
    EXPECT_EQ(s.section(true).all,
              (std::vector<std::string>{"mask-person-blur", "mask-person-remove", "mask-face",
                                        "mask-ellipse"}));
}

TEST(MaskSection, FirstButtonsMakeTheBaseMaskWithWhatTheySet) {
    struct Case {
        const char* what;
        std::function<void(Brevel&)> click;
        core::Mask made;
    };
    // Each button sets one property and takes the rest from the base mask, which is an ellipse
    // that hides and is not inverted. Rectangle, for example, changes the shape and leaves the
    // effect at Hide.
    const Case cases[] = {
        {"Circle", set_mask_shape_ellipse, mask_of(Shape::Ellipse, Effect::Hide, false)},
        {"Rectangle", set_mask_shape_rect, mask_of(Shape::Rect, Effect::Hide, false)},
        {"Invert", toggle_mask_invert, mask_of(Shape::Ellipse, Effect::Hide, true)},
        {"Pixelate inside", [](Brevel& v) { set_mask_effect(v, Effect::Pixelate); },
         mask_of(Shape::Ellipse, Effect::Pixelate, false)},
    };
    for (const Case& c : cases) {
        Masks s;
        c.click(s.b);
        ASSERT_TRUE(s.mask("a")) << c.what;
        EXPECT_EQ(*s.mask("a"), c.made) << c.what;
        // Written as numbers because the expected masks take feather and amount from the same
        // defaults, so the comparison above would not notice if those changed.
        EXPECT_FLOAT_EQ(s.mask("a")->feather, 0.2f);
        EXPECT_FLOAT_EQ(s.mask("a")->amount, 0.5f);
    }
}

TEST(MaskSection, AShapeChangeKeepsAFaceMasksPlaceKeyframesAndFurtherMasks) {
    Masks s;
    // Each sample is a time, the centre x and y, and the size, with places and sizes as fractions
    // of the picture. The larger face becomes the clip's own mask and the other goes into
    // moreMasks, with keyframe lists that end in 1, such as maskX1.
    const std::vector<media::FaceTrack> faces = {
        {{0.0, 0.3, 0.4, 0.2}, {1.0, 0.35, 0.4, 0.2}},
        {{0.0, 0.7, 0.5, 0.1}, {1.0, 0.7, 0.5, 0.1}},
    };
    apply_face_blur_masks(s.b, "a", faces, 16.0 / 9.0);
    // A copy taken before the shape changes, to build the expected mask from.
    const core::Mask face = *s.mask("a");
    core::Clip& clip = s.b.project.clips.at("a");
    ASSERT_TRUE(clip.has_keyframes("maskX"));
    ASSERT_TRUE(clip.extra().find("moreMasks"));
    set_mask_shape_rect(s.b);
    // Everything but the shape must match the face mask, including its place, size, feather and
    // amount.
    core::Mask expected = face;
    expected.shape = Shape::Rect;
    EXPECT_EQ(*s.mask("a"), expected);
    const core::Clip& after = s.b.project.clips.at("a");
    for (const char* k : {"maskX", "maskY", "maskScale", "maskX1"})
        EXPECT_TRUE(after.has_keyframes(k)) << k;
    EXPECT_TRUE(after.extra().find("moreMasks"));

    // No mask takes both masks off and leaves the keyframe lists.
    set_mask_on_selected(s.b, std::nullopt);
    const core::Clip& none = s.b.project.clips.at("a");
    EXPECT_FALSE(none.extra().find("mask"));
    EXPECT_FALSE(none.extra().find("moreMasks"));
    for (const char* k : {"maskX", "maskY", "maskScale", "maskX1"})
        EXPECT_TRUE(none.has_keyframes(k)) << k;
}

TEST(MaskSection, OneMaskGoesToEverySelectedClipOffALockedTrack) {
    Masks s;
    // Blur, inverted and off centre: three differences from the base mask. If b or c were given a
    // base mask instead of a copy of the mask on a, the comparisons below would fail.
    core::Mask primary = mask_of(Shape::Ellipse, Effect::Blur, true);
    primary.x = 0.3f;
    set_clip_mask_key(s.b.project.clips.at("a"), primary);
    add_media(s.b.project, "c", kMain, "vid", 8, 4);
    select(s.b, {"a", "b", "locked", "c"});
    set_mask_shape_rect(s.b);
    primary.shape = Shape::Rect;
    EXPECT_EQ(*s.mask("a"), primary);
    EXPECT_EQ(*s.mask("b"), primary);
    EXPECT_EQ(*s.mask("c"), primary);
    // The locked clip is skipped without stopping the others. The notice tells the user, and the
    // three changed clips still share one undo step.
    EXPECT_FALSE(s.mask("locked"));
    EXPECT_EQ(s.b.pending_status, std::string(kLockedTrackNotice));
    EXPECT_EQ(s.b.undo_stack.size(), 1u);
}

TEST(MaskSection, BlurBackgroundPutsThePersonMaskOnEachClipInOneStep) {
    Masks s;
    select(s.b, {"a", "b"});
    s.f.with([&](Brevel& v, ui::Ctx<Brevel>&) { set_mask_on_selected(v, person_blur_mask()); });
    // The person mask spans the full width and height, and inverting it puts the blur on the
    // background instead of the person.
    core::Mask person = mask_of(Shape::Person, Effect::Blur, true);
    person.w = person.h = 1.0f;
    person.feather = 0.5f;
    person.amount = 0.6f;
    EXPECT_EQ(*s.mask("a"), person);
    EXPECT_EQ(*s.mask("b"), person);
    EXPECT_EQ(s.b.undo_stack.size(), 1u);
    // The chosen buttons are worked out from the mask itself, so the preset lights up together
    // with the blur and invert buttons that describe it. Neither the ellipse nor the rectangle is
    // lit, as the shape is a person.
    EXPECT_EQ(s.section(false).chosen,
              (std::vector<std::string>{"mask-person-blur", "mask-blur", "mask-invert"}));
}

TEST(FaceMasks, AreBuiltFromTheMedianSizeTheCropAndTheClipsTime) {
    Masks s;
    // A copy, so that reversing it and moving its source start further down leaves the project
    // alone.
    core::MediaClip clip = *s.b.project.clips.at("a").as<core::MediaClip>();
    // The sizes are 0.10, 0.12, 0.20 and 0.30. With an even count the upper of the two middle
    // values serves as the median, here 0.20.
    const media::FaceTrack four = {
        {0.0, 0.5, 0.5, 0.10}, {0.5, 0.5, 0.5, 0.12}, {1.0, 0.5, 0.5, 0.20}, {1.5, 0.5, 0.5, 0.30}};
    const media::FaceTrack two = {{0.0, 0.5, 0.5, 0.1}, {0.5, 0.5, 0.5, 0.1}};
    // The track with two samples is passed first and the one with four second, so the result shows
    // the sorting by number of samples.
    const auto faces = face_masks_for_clip(clip, {two, four}, 16.0 / 9.0);
    ASSERT_EQ(faces.size(), 2u);
    // The width is 1.4 times the median 0.20, divided by 16/9 because x is measured against the
    // wider side: 0.28 / 1.7778 = 0.1575. The height is 1.6 times 0.20, which is 0.32.
    EXPECT_NEAR(faces[0].mask.w, 0.1575, 1e-6) << "the face seen most comes first";
    EXPECT_NEAR(faces[0].mask.h, 0.32, 1e-6);
    std::vector<double> scales;
    // A scale keyframe is the size of that sample over the median, so 0.10 / 0.20 gives 0.5 and
    // 0.30 / 0.20 gives 1.5.
    for (const auto& k : faces[0].scale) scales.push_back(k.value);
    EXPECT_EQ(scales.size(), 4u);
    EXPECT_NEAR(scales[0], 0.5, 1e-9);
    EXPECT_NEAR(scales[3], 1.5, 1e-9);
    EXPECT_FLOAT_EQ(faces[0].mask.feather, 0.35f);
    EXPECT_FLOAT_EQ(faces[0].mask.amount, 0.8f);

    // A reversed clip sees its last source time at its start.
    clip.reversed = true;
    // The 4 s clip now covers source seconds 2 to 6 and plays them backwards. Source time 6
    // therefore falls at clip time 0 and source time 5 at clip time 1.
    clip.source_in = 2.0;
    const auto back =
        face_masks_for_clip(clip, {{{6.0, 0.5, 0.5, 0.2}, {5.0, 0.5, 0.5, 0.2}}}, 1.0);
    EXPECT_NEAR(back[0].x.front().time, 0.0, 1e-9);
    EXPECT_NEAR(back[0].x.back().time, 1.0, 1e-9);
}

TEST(FaceMasks, BoxesPartlyOffThePictureAreHeldInsideIt) {
    Masks s;
    const core::MediaClip clip = *s.b.project.clips.at("a").as<core::MediaClip>();
    // A face half over the left edge and one over the bottom, in a square picture.
    const auto faces =
        face_masks_for_clip(clip, {{{0.0, -0.05, 0.5, 0.2}, {1.0, 0.5, 1.02, 0.2}}}, 1.0);
    ASSERT_EQ(faces.size(), 1u);
    // A face of size 0.2 reaches 0.1 to each side of its centre, so centres are held between 0.1
    // and 0.9. Here x moves from -0.05 to 0.1, and y from 1.02 to 0.9.
    EXPECT_NEAR(faces[0].x[0].value, 0.1, 1e-9);
    EXPECT_NEAR(faces[0].y[1].value, 0.9, 1e-9);
}

TEST(FaceBlur, TheEndOfASearchSaysWhatWasDone) {
    struct Case {
        const char* what;
        std::size_t faces;
        std::uint64_t spots, empty;
        std::string message;
    };
    // The two cases cover both choices in the wording: the plural with a count against the plain
    // singular, and the added warning that appears only when some spots had no face.
    const Case cases[] = {
        {"two faces, three spots empty", 2, 40, 3,
         "2 faces blurred, following through the clip. No face was found at 3 of 40 spots, so "
         "the blur may be off there: play through to check."},
        {"one face, none empty", 1, 40, 0, "Face blurred, following through the clip."},
    };
    for (const Case& c : cases) {
        Masks s;
        media::FaceSearch search;
        for (std::size_t i = 0; i < c.faces; ++i)
            search.tracks.push_back(
                {{0.0, 0.3 + 0.2 * i, 0.5, 0.2}, {1.0, 0.3 + 0.2 * i, 0.5, 0.2}});
        search.frames_searched = c.spots;
        search.frames_without_face = c.empty;
        // Hands over a finished search directly, so no video is read and no background task is
        // needed.
        on_face_blur_found(s.b, "a", 16.0 / 9.0, search);
        EXPECT_EQ(s.b.status_message, c.message) << c.what;
        EXPECT_EQ(s.mask("a")->effect, Effect::Blur) << c.what;
        const core::Json* more = s.b.project.clips.at("a").extra().find("moreMasks");
        // The first face is the clip's own mask, so moreMasks holds one fewer than the faces
        // found. With a single face the key is absent, which counts as 0.
        EXPECT_EQ(more ? more->size() : 0u, c.faces - 1) << c.what;
    }
}

TEST(FaceBlur, NoFacePutsABlurInTheMiddle) {
    Masks s;
    // A search without tracks is what finding no face looks like.
    on_face_blur_found(s.b, "a", 16.0 / 9.0, media::FaceSearch{});
    EXPECT_EQ(s.b.status_message,
              "No face found in this clip. A blur is in the middle: drag the sliders to place it.");
    // The fallback is the base ellipse with blur as its effect. It has no offset or size of its
    // own, so its place and extent are the mask defaults.
    EXPECT_EQ(*s.mask("a"), mask_of(Shape::Ellipse, Effect::Blur, false));
}

TEST(FaceBlur, AResultForADeletedClipChangesNothingButStillSaysHowItWent) {
    for (const bool found : {true, false}) {
        SCOPED_TRACE(found);
        Masks s;
        s.b.project.clips.erase("a");
        // Taken after the clip is erased, so the comparison covers only what the late result does
        // to the project.
        const core::Project before = s.b.project;
        media::FaceSearch search;
        if (found) search.tracks.push_back({{0.0, 0.5, 0.5, 0.2}, {1.0, 0.5, 0.5, 0.2}});
        on_face_blur_found(s.b, "a", 16.0 / 9.0, search);
        EXPECT_EQ(s.b.status_message,
                  found ? "Face blurred, following through the clip."
                        : "No face found in this clip. A blur is in the middle: drag the sliders "
                          "to place it.");
        EXPECT_EQ(s.b.project, before);
        EXPECT_TRUE(s.b.undo_stack.empty());
        EXPECT_FALSE(s.b.tools->background_slots.face_blur.task.active());
    }
}

TEST(FaceBlur, ASecondStartWhileOneRunsDoesNothing) {
    Masks s;
    EXPECT_EQ(s.label("mask-face"), "Blur a face");
    // Only the state is set and no task is made. If the start went ahead despite the state, the
    // task would become active and the next check would fail.
    s.b.tools->background_slots.face_blur.state = SlotState::Running;
    s.f.with([](Brevel& v, auto& cx) { start_face_blur(v, cx); });
    EXPECT_FALSE(s.b.tools->background_slots.face_blur.task.active()) << "no second search started";
    // The button's words follow the state of the slot, which is how the user sees that a search is
    // under way.
    EXPECT_EQ(s.label("mask-face"), "Finding the face\u2026");
}

TEST(FaceBlur, AnAssetOfUnknownHeightIsTakenAsWide) {
    core::Asset a;
    // The width and height are both unset here. The ratio is used only once a height above zero is
    // known, as with 1080 / 1920 = 0.5625 below; height 0 must not be divided by.
    EXPECT_DOUBLE_EQ(face_blur_aspect(a), 16.0 / 9.0);
    a.width = 1080;
    EXPECT_DOUBLE_EQ(face_blur_aspect(a), 16.0 / 9.0) << "no height";
    a.height = 0;
    EXPECT_DOUBLE_EQ(face_blur_aspect(a), 16.0 / 9.0) << "height 0";
    a.height = 1920;
    EXPECT_DOUBLE_EQ(face_blur_aspect(a), 0.5625);

    // The masks of such a clip are those made at 16/9.
    Masks s;
    // Removes the height from the asset that the clip uses, so the aspect worked out below is the
    // fallback.
    s.b.project.assets.at("vid").height.reset();
    const media::FaceTrack track{{0.0, 0.4, 0.5, 0.2}, {1.0, 0.6, 0.5, 0.2}};
    const double aspect = face_blur_aspect(s.b.project.assets.at("vid"));
    const auto& clip = *s.b.project.clips.at("a").as<core::MediaClip>();
    const auto wide = face_masks_for_clip(clip, {track}, 16.0 / 9.0);
    const auto tall = face_masks_for_clip(clip, {track}, 0.5625);
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(face_masks_for_clip(clip, {track}, aspect)[0].mask, wide[0].mask);
    // Without this check the equality above would also hold if the aspect had no effect on the
    // mask.
    EXPECT_NE(tall[0].mask, wide[0].mask) << "the shape matters to the mask";
}

}  // namespace
}  // namespace tavelin::app::test
