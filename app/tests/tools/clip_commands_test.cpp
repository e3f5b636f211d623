/*
 * Runs the clip commands directly, without drawing a panel, and checks what they leave in the
 * clips, on the undo stack and in the pending status. A test places clips, selects them and then
 * calls a command, which takes its targets from the selection; the first id selected is the
 * primary clip. Clips on a locked track are passed over. The first tests cover what the commands
 * share, one undo step per change and a notice for locked clips, and the later ones take volume,
 * speed, fades, blend, framing and turning in detail.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "brevel/timeline_tools.h"
#include "tavelin/core/project/clip_fit.h"
#include "tools/tool_panel.h"
#include "tools_fixture.h"

namespace tavelin::app {
namespace {

using test::add_media;
using test::kLocked;
using test::kMain;
using test::select;

// A new one is built for each test, so the project, the selection and the undo stack start fresh.
struct Commands : ::testing::Test {
    test::ViewFixture f;
    Brevel& b = f.b();
    void SetUp() override { b.project = test::tool_project(); }
    // Looks the clip up again on each call, so it reads what the project holds now, also after an
    // undo. The id must exist and belong to a media clip, as the cast is not checked.
    core::MediaClip& m(const std::string& id) {
        return *b.project.clips.at(id).as<core::MediaClip>();
    }
    std::size_t steps() const { return b.undo_stack.size(); }
};

// The shared frame, through a command that changes every media clip it reaches.
TEST_F(Commands, TheFrameTakesTheSelectionLessLockedClipsAsOneStep) {
    add_media(b.project, "v1", kMain, "vid", 0, 2);
    add_media(b.project, "v2", kMain, "vid", 2, 2);
    add_media(b.project, "lk", kLocked, "vid", 0, 2);
    test::add_text(b.project, "t1", 0, 2);
    test::add_caption(b.project, "cap", 2, 2);

    b.clear_selection();
    toggle_clip_mute(b);
    EXPECT_EQ(steps(), 0u);
    EXPECT_FALSE(b.pending_status);

    // With nothing but a locked clip selected there is no change and no undo step, yet the user is
    // still told why. An empty selection, just above, gives no notice.
    select(b, {"lk"});
    toggle_clip_mute(b);
    EXPECT_FALSE(m("lk").audio_muted);
    EXPECT_EQ(steps(), 0u) << "nothing changed";
    EXPECT_EQ(b.pending_status, std::string(kLockedTrackNotice));
    // Cleared by hand, because the next check would otherwise pass on the notice left over from
    // this one.
    b.pending_status.reset();

    select(b, {"v1", "lk"});
    toggle_clip_mute(b);
    EXPECT_TRUE(m("v1").audio_muted);
    EXPECT_FALSE(m("lk").audio_muted);
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(b.pending_status, std::string(kLockedTrackNotice));
    b.pending_status.reset();

    // Text and captions have no volume, so the command finds nothing to change. That is no reason
    // for a notice, which is kept for locks.
    select(b, {"t1", "cap"});
    set_clip_volume(b, 0.5);
    EXPECT_EQ(steps(), 1u);
    EXPECT_FALSE(b.pending_status);

    select(b, {"v1"});
    set_fade_to_black(b, 1.0);
    EXPECT_EQ(steps(), 2u);
    set_fade_to_black(b, 1.0);
    EXPECT_EQ(steps(), 2u) << "the same value twice is one step";
}

// The blend is written to five clips but recorded as one step, so a single undo must clear all of
// them.
TEST_F(Commands, FiveClipsComeBackWithOneUndo) {
    for (int i = 0; i < 5; ++i)
        add_media(b.project, "c" + std::to_string(i), kMain, "vid", i * 2, 2);
    select(b, {"c0", "c1", "c2", "c3", "c4"});
    set_blend_mode(b, 2);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(m("c" + std::to_string(i)).extra.contains("blend"));
    b.undo();
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(m("c" + std::to_string(i)).extra.contains("blend"));
}

// A quick fade is shorter on a short clip: 0.3 on the clip of 0.6 and 0.5 on the clip of 4, which
// fits half the length with a ceiling of 0.5. Passing false means the fade out, true the fade in.
TEST_F(Commands, QuickFadesAndMuteFollowThePrimaryClip) {
    add_media(b.project, "short", kMain, "vid", 0, 0.6);
    add_media(b.project, "long", kMain, "vid", 1, 4);
    select(b, {"short", "long"});
    add_quick_fade(b, false);
    EXPECT_DOUBLE_EQ(m("short").fade_out, 0.3);
    EXPECT_DOUBLE_EQ(m("long").fade_out, 0.5);
    EXPECT_DOUBLE_EQ(m("long").fade_in, 0.0) << "only the chosen fade";

    m("short").fade_in = 0.2;  // only the primary has one: both lose it
    // The primary clip decides the direction for all: "short" has a fade in, so the command
    // removes fades, also from "long", which had none. The next call finds none on "short" and
    // adds them to both.
    add_quick_fade(b, true);
    EXPECT_DOUBLE_EQ(m("short").fade_in, 0.0);
    EXPECT_DOUBLE_EQ(m("long").fade_in, 0.0);
    add_quick_fade(b, true);
    EXPECT_DOUBLE_EQ(m("long").fade_in, 0.5);

    // Mute follows the same rule. The primary is muted, so both end up unmuted, and the second
    // call mutes both together.
    m("short").audio_muted = true;
    toggle_clip_mute(b);
    EXPECT_FALSE(m("short").audio_muted);
    EXPECT_FALSE(m("long").audio_muted);
    toggle_clip_mute(b);
    EXPECT_TRUE(m("short").audio_muted && m("long").audio_muted);
}

TEST_F(Commands, VolumeAtThePlayheadKeptInsideTheClip) {
    add_media(b.project, "v", kMain, "vid", 10, 4);
    core::Clip& clip = b.project.clips.at("v");
    // A clip that already has volume keyframes gets another one from the command instead of a new
    // plain volume. "plain", further down, has none and stays without.
    clip.set_keyframe("volume", 1.0, 1.0);
    m("v").audio_muted = true;
    select(b, {"v"});
    struct Case {
        double playhead, keyframe_at;
    };
    // Keyframe times count from the clip's start, and the clip runs from 10 to 14. A playhead at 2
    // lies before it and gives 0, 30 lies after it and gives 4, and 12 gives 12 - 10 = 2.
    for (const Case& c : {Case{2, 0}, Case{30, 4}, Case{12, 2}}) {
        b.playhead = c.playhead;
        set_clip_volume(b, 1.5);
        EXPECT_TRUE(b.project.clips.at("v").has_keyframe_at("volume", c.keyframe_at)) << c.playhead;
        EXPECT_FALSE(m("v").audio_muted);
    }
    add_media(b.project, "plain", kMain, "vid", 20, 4);
    select(b, {"plain"});
    set_clip_volume(b, 2);
    EXPECT_DOUBLE_EQ(m("plain").volume, 2.0);
    EXPECT_FALSE(b.project.clips.at("plain").has_keyframes("volume"));
}

// 20 is held at 10 and 0.05 at 0.1. A photo keeps its length of 3, and a compound clip keeps its
// speed of 1 though it is selected too.
TEST_F(Commands, SpeedKeptInRangeAndPhotosKeepTheirLength) {
    add_media(b.project, "v", kMain, "vid", 0, 4);
    add_media(b.project, "ph", kMain, "photo", 10, 3);
    add_media(b.project, "cmp", kMain, "compound:x", 20, 3);
    select(b, {"v", "ph", "cmp"});
    set_clip_speed(b, 20);
    EXPECT_DOUBLE_EQ(m("v").speed, 10.0);
    EXPECT_DOUBLE_EQ(m("ph").duration, 3.0);
    EXPECT_DOUBLE_EQ(m("cmp").speed, 1.0);
    set_clip_speed(b, 0.05);
    EXPECT_DOUBLE_EQ(m("v").speed, 0.1);
}

TEST_F(Commands, FadeToBlackIsItsOwnKeyKeptWithinTheClip) {
    add_media(b.project, "v", kMain, "vid", 0, 2);
    m("v").fade_out = 1.0;
    select(b, {"v"});
    // The clip is 2 long, so a fade of 3 is stored as 2.0.
    set_fade_to_black(b, 3);
    EXPECT_EQ(*m("v").extra.find("fadeToBlack"), core::Json(2.0));
    EXPECT_DOUBLE_EQ(m("v").fade_out, 1.0) << "the sound's fade stays";

    // Saved and read back, the clip keeps both, each under its own name once.
    const std::string text = core::project_to_json(b.project);
    // The keys are searched with their quotes, so one name cannot match inside a longer one. A
    // count of one shows that the fade was not written both as a field and as an extra.
    auto count = [&](std::string_view key) {
        std::size_t n = 0;
        for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("\"fadeOut\""), 1u);
    EXPECT_EQ(count("\"fadeToBlack\""), 1u);
    auto back = core::parse_project_json(text);
    ASSERT_TRUE(back);
    const auto& again = *back->clips.at("v").as<core::MediaClip>();
    EXPECT_DOUBLE_EQ(again.fade_out, 1.0);
    EXPECT_EQ(*again.extra.find("fadeToBlack"), core::Json(2.0));

    set_fade_to_black(b, 0);
    EXPECT_FALSE(m("v").extra.contains("fadeToBlack"));
    EXPECT_DOUBLE_EQ(m("v").fade_out, 1.0);
}

// Selecting one clip of a linked group changes the whole group, except members on a locked track.
// "v" is linked to the locked "s", and "v2" to the unlocked "s2", so both outcomes show in one
// call.
TEST_F(Commands, BlendReachesTheLinkedClipsButNotThoseOnALockedTrack) {
    core::MediaClip& v = add_media(b.project, "v", kMain, "vid", 0, 2);
    v.link_id = "g";
    core::MediaClip& s = add_media(b.project, "s", kLocked, "song", 0, 2);
    s.link_id = "g";
    core::MediaClip& v2 = add_media(b.project, "v2", kMain, "vid", 2, 2);
    v2.link_id = "h";
    core::MediaClip& s2 = add_media(b.project, "s2", test::kAudio, "song", 2, 2);
    s2.link_id = "h";
    select(b, {"v", "v2"});
    set_blend_mode(b, 2);
    EXPECT_EQ(*m("v").extra.find("blend"), core::Json("multiply"));
    EXPECT_FALSE(m("s").extra.contains("blend")) << "a lock keeps a clip as it is";
    EXPECT_EQ(*m("v2").extra.find("blend"), core::Json("multiply"));
    EXPECT_EQ(*m("s2").extra.find("blend"), core::Json("multiply"));
    set_blend_mode(b, 0);
    EXPECT_FALSE(m("v").extra.contains("blend")) << "normal is no key at all";
    EXPECT_FALSE(m("s2").extra.contains("blend"));

    // Starting from the locked clip stops the command before it looks at the links, so the
    // unlocked "v" is not changed either.
    select(b, {"s"});
    set_blend_mode(b, 1);
    EXPECT_FALSE(m("v").extra.contains("blend")) << "a locked clip reaches none of its group";
    EXPECT_FALSE(m("s").extra.contains("blend"));
}

TEST_F(Commands, FillScales) {
    core::Project& p = b.project;
    p.settings.aspect = core::Aspect{};  // 9:16
    core::MediaClip& v = add_media(p, "v", kMain, "vid", 0, 2);
    struct Case {
        double rotation;
        double crop;  // each side
        double fill;
    };
    // A 16:9 picture fitted into 9:16 covers 9/16 * 9/16 = 0.31640625 of the height, so filling
    // takes 1 / 0.31640625, about 3.16. Turned a quarter it needs only 1920 / 1080, about 1.78.
    // 89.6 counts as a quarter turn and 89.4 as none.
    for (const Case& c : {Case{0, 0, 1.0 / 0.31640625}, Case{90, 0, 1920.0 / 1080.0},
                          Case{89.6, 0, 1920.0 / 1080.0}, Case{89.4, 0, 1.0 / 0.31640625},
                          Case{-90, 0, 1920.0 / 1080.0}}) {
        v.transform.rotation = c.rotation;
        v.crop = core::Crop{c.crop, c.crop, c.crop, c.crop};
        EXPECT_NEAR(core::clip_fill_scale(p, v), c.fill, 1e-9) << c.rotation;
    }
    // Cropped to almost nothing each way: counted as 2 % of the picture, the same shape.
    v.transform.rotation = 0;
    v.crop = core::Crop{0.499, 0.499, 0.499, 0.499};
    EXPECT_NEAR(core::clip_fill_scale(p, v), 1.0 / 0.31640625, 1e-9);
    core::MediaClip unknown = v;
    unknown.asset_id = "nothing";
    // Without a known asset there is no picture size to work from, so the scale falls back to 1.
    EXPECT_DOUBLE_EQ(core::clip_fill_scale(p, unknown), 1.0);
}

TEST_F(Commands, FourTurnsComeBackToNoTurnAndAFillingClipKeepsFilling) {
    core::MediaClip& v = add_media(b.project, "v", kMain, "vid", 0, 2);
    // The clip has to fill the frame before the first turn; the command then changes its scale
    // with the rotation, between about 3.16 upright and 1.78 on its side.
    v.transform.scale = core::clip_fill_scale(b.project, v);
    add_media(b.project, "gone", kMain, "nothing", 4, 2);
    select(b, {"v", "gone"});
    // Angles wrap at half a turn: 90 + 90 is stored as -180, not 180. A stored 180 is accepted all
    // the same, and its next turn gives 270, kept as -90.
    for (double want : {90.0, -180.0, -90.0, 0.0}) {
        rotate_selected_clips(b);
        EXPECT_DOUBLE_EQ(m("v").transform.rotation, want);
        EXPECT_DOUBLE_EQ(m("gone").transform.rotation, want) << "an unknown file turns too";
        EXPECT_NEAR(m("v").transform.scale, core::clip_fill_scale(b.project, m("v")), 1e-9);
    }
    m("v").transform.rotation = 180;
    rotate_selected_clips(b);
    EXPECT_DOUBLE_EQ(m("v").transform.rotation, -90.0);
}

TEST_F(Commands, BlurredBackgroundOnPicturesOnly) {
    core::MediaClip& v = add_media(b.project, "v", kMain, "vid", 0, 2);
    // Off centre and enlarged, with keys from other framings, so the checks show that the command
    // resets the place and scale and removes those keys. The song selected with it must stay
    // untouched.
    v.transform = core::Transform{0.2, 0.7, 2.0, 0, 1};
    v.extra.put("fillsFrame", core::Json(true));
    v.extra.put("autoFrame", core::Json("fill"));
    add_media(b.project, "s", test::kAudio, "song", 0, 2);
    select(b, {"v", "s"});
    apply_blur_fill(b);
    EXPECT_DOUBLE_EQ(m("v").transform.x, 0.5);
    EXPECT_DOUBLE_EQ(m("v").transform.y, 0.5);
    EXPECT_DOUBLE_EQ(m("v").transform.scale, 1.0);
    EXPECT_EQ(*m("v").extra.find("blurFill"), core::Json(true));
    EXPECT_FALSE(m("v").extra.contains("fillsFrame"));
    EXPECT_FALSE(m("v").extra.contains("autoFrame"));
    EXPECT_FALSE(m("s").extra.contains("blurFill"));

    // No amount is stored yet, so this is the default. In the loop, numbers are taken as they are,
    // while the quoted "0.04" is a JSON string and falls back to the default.
    EXPECT_FLOAT_EQ(blur_fill_amount(m("v")), 0.022f);
    for (const auto& [value, amount] :
         {std::pair{"0.04", 0.04f}, std::pair{"1", 1.0f}, std::pair{R"("0.04")", 0.022f}}) {
        m("v").extra.put("blurFillAmount", core::Json::parse(value));
        EXPECT_FLOAT_EQ(blur_fill_amount(m("v")), amount) << value;
    }
}

TEST_F(Commands, FitAndFillAndKeepPitch) {
    core::MediaClip& v = add_media(b.project, "v", kMain, "vid", 0, 2);
    v.extra.put("blurFill", core::Json(true));
    v.extra.put("autoFrame", core::Json("blur"));
    v.transform = core::Transform{0.3, 0.3, 2.5, 0, 1};
    core::MediaClip& s = add_media(b.project, "s", test::kAudio, "song", 0, 2);
    s.transform.scale = 3;
    select(b, {"v", "s"});
    // False fits the picture and true fills the frame. Fitting also drops the blurred background
    // and the automatic framing, which would otherwise go on competing with it.
    set_clip_framing(b, false);
    EXPECT_DOUBLE_EQ(m("v").transform.scale, 1.0);
    EXPECT_DOUBLE_EQ(m("v").transform.x, 0.5);
    EXPECT_FALSE(m("v").extra.contains("blurFill"));
    EXPECT_FALSE(m("v").extra.contains("autoFrame"));
    EXPECT_DOUBLE_EQ(m("s").transform.scale, 3.0);
    set_clip_framing(b, true);
    EXPECT_NEAR(m("v").transform.scale, 1.0 / 0.31640625, 1e-9);
    EXPECT_EQ(*m("v").extra.find("fillsFrame"), core::Json(true));

    // A toggle: the second call removes the key rather than storing false.
    set_keep_pitch(b);
    EXPECT_EQ(*m("v").extra.find("pitchShift"), core::Json(true));
    set_keep_pitch(b);
    EXPECT_FALSE(m("v").extra.contains("pitchShift"));
}

}  // namespace
}  // namespace tavelin::app
