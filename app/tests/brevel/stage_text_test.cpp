// Titles on the stage against the exported frame: the same box of letters at every frame size,
// a hovered animation chip playing on the selection, and selected texts at rest while paused.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <utility>

#include "brevel/stage.h"
#include "brevel/stage_text.h"
#include "graphic/title_layers.h"
#include "shell/fonts.h"
#include "stage_fixture.h"
#include "text/draw_text.h"
#include "text/state.h"
#include "text/text_layers.h"

namespace tavelin::app::test {
namespace {

struct InkBox {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    void add(int x, int y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    bool empty() const { return x1 < 0; }
};

std::ostream& operator<<(std::ostream& o, const InkBox& b) {
    return o << "(" << b.x0 << ", " << b.y0 << ")-(" << b.x1 << ", " << b.y1 << ")";
}

core::CaptionClip caption(const core::Project& p, std::string id,
                          std::initializer_list<const char*> words) {
    core::CaptionClip c;
    c.id = std::move(id);
    c.track_id = track_of_kind(p, core::TrackKind::Text);
    c.start = 0;
    c.duration = 10;
    double at = 0;
    for (const char* text : words) {
        core::CaptionWord w;
        w.text = text;
        w.start = at;
        w.end = at + 0.3;
        at += 0.3;
        c.words.push_back(std::move(w));
    }
    return c;
}

// The letters of one white text on black, on the stage in the window and in the frame the
// export draws at the stage's size, stand in the same box to within 2 px on every side.
TEST(StageText, TitlesAndCaptionsStandWhereTheExportDrawsThem) {
    struct Case {
        ui::Size window;
        const char* aspect;
        bool is_caption;
        const char* text;
    };
    const Case cases[] = {
        {{1920, 1080}, "16:9", false, "Big title"},
        {{1920, 1080}, "16:9", true, "honestly nobody"},
        {{1440, 900}, "9:16", false, "Big title"},
        {{1440, 900}, "9:16", true, "honestly nobody"},
        {{1280, 800}, "1:1", false, "A title long enough to wrap onto a second line"},
        {{1920, 1080}, "9:16", true, "honestly nobody"},
        // Sizes between whole pixels, and letters the font would kern.
        {{1800, 1000}, "16:9", true, "honestly nobody"},
        {{1800, 1000}, "16:9", false, "Big title"},
        {{1800, 1000}, "16:9", false, "AVATAR To WAY"},
        {{1366, 768}, "9:16", true, "honestly nobody"},
    };
    bool fonts_added = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.w << " " << c.aspect << " " << c.text);
        TimelineWindow tw(c.window);
        // As the program does when it starts: the toolkit sets live titles in these faces.
        if (!std::exchange(fonts_added, true)) add_builtin_fonts(tw.f.app);
        Brevel& b = tw.b();
        b.project = stage_project();
        b.project.clips.erase("v");
        b.project.settings.aspect = aspect(c.aspect);
        if (c.is_caption)
            b.project.clips.emplace("t",
                                    core::Clip(caption(b.project, "t", {"honestly", "nobody"})));
        else
            b.project.clips.emplace("t", core::Clip(text_clip("t", b.project, c.text)));
        b.playhead = 5.0;
        tw.redraw();
        const ui::Rect frame = tw.at("preview");
        ASSERT_GT(frame.w, 100.0f);
        const QImage image = tw.w->draw_to_image();
        const qreal k = image.devicePixelRatio();
        ASSERT_EQ(k, 1.0);

        InkBox stage;
        const int fx = int(std::round(frame.x)), fy = int(std::round(frame.y));
        const int fw = int(std::round(frame.w)), fh = int(std::round(frame.h));
        for (int y = 0; y < fh; ++y)
            for (int x = 0; x < fw; ++x)
                if (image.pixelColor(fx + x, fy + y).lightness() > 127) stage.add(x, y);

        const auto layers = title_layers_at(b.project, std::nullopt, b.playhead);
        ASSERT_EQ(layers.size(), 1u);
        std::vector<std::uint8_t> canvas(std::size_t(fw) * fh * 4, 0);
        draw_text_element(*b.text_renderer, canvas, canvas.size(), std::uint32_t(fw),
                          std::uint32_t(fh), layers);
        // Its letters, not their black outline, as the stage's letters are found.
        InkBox exported;
        for (int y = 0; y < fh; ++y)
            for (int x = 0; x < fw; ++x)
                if (const std::uint8_t* px = &canvas[(std::size_t(y) * fw + x) * 4];
                    QColor(px[2], px[1], px[0]).lightness() > 127)
                    exported.add(x, y);

        ASSERT_FALSE(exported.empty());
        ASSERT_FALSE(stage.empty());
        // A text set a whole pixel off its size, or kerned as the toolkit kerns, misses a
        // caption's edge by 3 px or more.
        EXPECT_NEAR(stage.x0, exported.x0, 2) << stage << " " << exported;
        EXPECT_NEAR(stage.x1, exported.x1, 2) << stage << " " << exported;
        EXPECT_NEAR(stage.y0, exported.y0, 2) << stage << " " << exported;
        EXPECT_NEAR(stage.y1, exported.y1, 2) << stage << " " << exported;
    }
}

// ---- The layers the stage takes.

core::Json style_with(void (*edit)(core::TextStyle&)) {
    core::TextStyle s = core::default_text_style();
    edit(s);
    return core::json::to_value(s);
}

TEST(StageText, ASelectedTextStandsWholeAndStillWhilePausedAndAnimatesWhilePlaying) {
    StageView s;
    s.b.project.clips.emplace(
        "t", core::Clip(text_clip("t", s.b.project, "Pop", style_with([](core::TextStyle& st) {
                                      st.anim_in = core::Anim::Pop;
                                      st.motion = core::Loop::Float;
                                  }))));
    s.b.project.clips.at("t").as<core::TextClip>()->transform.opacity = 0.75;
    const double t = 0.02;
    auto only = [&] {
        const auto layers = stage_title_layers(s.b, t);
        EXPECT_EQ(layers.size(), 1u);
        return layers.empty() ? TitleLayer{} : layers[0];
    };
    // Not selected: the entrance is at its very start.
    const TitleLayer moving = only();
    EXPECT_TRUE(moving.scale != 1.0f || moving.opacity < 0.75f);

    s.b.select_clip("t");
    const TitleLayer rest = only();
    EXPECT_FLOAT_EQ(rest.opacity, 0.75f);
    EXPECT_FLOAT_EQ(rest.scale, 1.0f);
    EXPECT_FLOAT_EQ(rest.y_offset, 0.0f);
    EXPECT_EQ(rest.reveal_mode, RevealMode::None);
    EXPECT_FLOAT_EQ(rest.x, 0.5f);

    s.b.playing = true;
    const TitleLayer playing = only();
    EXPECT_TRUE(playing.scale != 1.0f || playing.opacity < 0.75f);
}

TEST(StageText, ASelectedCountingGraphicShowsItsWholeNumberWhilePaused) {
    StageView s;
    s.b.project.clips.emplace("n", core::Clip(text_clip("n", s.b.project, "1,500 views",
                                                        style_with([](core::TextStyle& st) {
                                                            core::Graphic g;
                                                            g.count = true;
                                                            st.graphic = g;
                                                        }))));
    EXPECT_NE(stage_title_layers(s.b, 0.3)[0].text, "1,500 views");
    s.b.select_clip("n");
    EXPECT_EQ(stage_title_layers(s.b, 0.3)[0].text, "1,500 views");
}

TEST(StageText, AHoveredChipPlaysItsAnimationOnTheSelectedTextsOnly) {
    StageView s;
    s.b.project.clips.emplace("a", core::Clip(text_clip("a", s.b.project, "MMMM MMMM")));
    s.b.project.clips.emplace("b", core::Clip(text_clip("b", s.b.project, "Other")));
    s.b.select_clip("a");
    const core::Project before = s.b.project;
    // The chip's preview plays the clip from its start.
    s.b.playing = true;
    s.b.text->anim_hover_preview = {1, std::uint8_t(core::Anim::Typewriter)};
    auto layer = [&](const char* id) {
        for (const TitleLayer& l : stage_title_layers(s.b, 0.1))
            if (l.clip_id == id) return l;
        ADD_FAILURE() << id;
        return TitleLayer{};
    };
    const TitleLayer typed = layer("a");
    EXPECT_NE(typed.reveal_mode, RevealMode::None);
    EXPECT_LT(typed.reveal, 4.0f);
    EXPECT_EQ(layer("b").reveal_mode, RevealMode::None);
    EXPECT_TRUE(s.b.project == before) << "the project is unchanged";
    // Typing is drawn into the picture, not as live text.
    auto [pictured, live] = split_text_layers({typed});
    EXPECT_EQ(pictured.size(), 1u);

    s.b.text->anim_hover_preview.side = 2;
    EXPECT_EQ(layer("a").reveal_mode, RevealMode::None);
}

TEST(StageText, TextWithLetterSpacingIsDrawnByTheEngine) {
    TitleLayer l;
    l.text = "Wide";
    l.style = core::default_text_style();
    auto [pictured, live] = split_text_layers({l});
    EXPECT_EQ(live.size(), 1u);
    l.style.letter_spacing = 0.2f;
    std::tie(pictured, live) = split_text_layers({l});
    EXPECT_EQ(pictured.size(), 1u);
    EXPECT_TRUE(live.empty());
}

}  // namespace
}  // namespace tavelin::app::test
