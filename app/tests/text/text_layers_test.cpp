#include "text/text_layers.h"

#include <gtest/gtest.h>

#include "tavelin/core/records/template.h"

namespace tavelin::app {
namespace {

TEST(SplitTextLayers, OwnDrawingForWhatTheToolkitCannotShow) {
    struct Case {
        const char* name;
        void (*set)(core::TextStyle&);
        bool own;
    };
    const Case cases[] = {
        {"plain", [](core::TextStyle&) {}, false},
        {"words", [](core::TextStyle& s) { s.anim_in = core::Anim::Words; }, true},
        {"fade", [](core::TextStyle& s) { s.anim_in = core::Anim::Fade; }, false},
        {"glitch out", [](core::TextStyle& s) { s.anim_out = core::Anim::Glitch; }, true},
        {"boxMin 0", [](core::TextStyle& s) { s.box_min = 0; }, false},
        {"boxMin 0.1", [](core::TextStyle& s) { s.box_min = 0.1f; }, true},
        {"accent none", [](core::TextStyle& s) { s.accent = core::Accent::None; }, false},
        {"accent bar", [](core::TextStyle& s) { s.accent = core::Accent::Bar; }, true},
        {"rounded", [](core::TextStyle& s) { s.shape = core::BoxShape::Rounded; }, false},
        {"pill", [](core::TextStyle& s) { s.shape = core::BoxShape::Pill; }, true},
        {"paper", [](core::TextStyle& s) { s.paper = true; }, true},
        {"graphic", [](core::TextStyle& s) { s.graphic = core::Graphic{}; }, true},
        {"line", [](core::TextStyle& s) { s.line = core::LineShape{}; }, true},
        {"wiggle", [](core::TextStyle& s) { s.motion = core::Loop::Wiggle; }, true},
        {"pulse", [](core::TextStyle& s) { s.motion = core::Loop::Pulse; }, false},
        {"highlight box", [](core::TextStyle& s) { s.highlight_box = "#ff0000"; }, true},
    };
    std::vector<TitleLayer> in;
    for (const Case& c : cases) {
        TitleLayer l;
        l.clip_id = c.name;
        c.set(l.style);
        in.push_back(l);
    }
    const auto [own, plain] = split_text_layers(in);
    std::vector<std::string> want_own, want_plain, got_own, got_plain;
    for (const Case& c : cases) (c.own ? want_own : want_plain).push_back(c.name);
    for (const TitleLayer& l : own) got_own.push_back(l.clip_id);
    for (const TitleLayer& l : plain) got_plain.push_back(l.clip_id);
    EXPECT_EQ(got_own, want_own);
    EXPECT_EQ(got_plain, want_plain);
}

TEST(TextFilters, TemplateCategories) {
    core::Template a, b, c;
    a.key = "a";
    b.key = "b";
    b.category = "Classics";
    c.key = "c";
    c.category = "Bold";
    auto keys = [](const std::vector<core::Template>& ts) {
        std::string k;
        for (const auto& t : ts) k += t.key;
        return k;
    };
    EXPECT_EQ(keys(filter_templates_by_category({a, b, c}, std::nullopt)), "abc");
    EXPECT_EQ(keys(filter_templates_by_category({a, b, c}, "Classics")), "ab");
    EXPECT_EQ(keys(filter_templates_by_category({a, b, c}, "classics")), "");
    EXPECT_EQ(keys(filter_templates_by_category({a, b, c}, "Bold")), "c");
}

TEST(TextFilters, GeneratedTextsKeepTheSourcesScripts) {
    const std::string answer = "Great clip привет 100% done";
    EXPECT_EQ(keep_source_scripts(answer, source_script_blocks("an English transcript")),
              "Great clip  100% done");
    EXPECT_EQ(keep_source_scripts(answer, source_script_blocks("и по-русски")), answer);
    EXPECT_EQ(source_script_blocks("\u3001"), (std::set<std::uint32_t>{0x3001 / 128}));
    EXPECT_EQ(keep_source_scripts("né 7 \u0250x", {}), "né 7 x");
}

TEST(TextFilters, NumbersAndBlankTexts) {
    struct Case {
        const char* text;
        const char* number;
    };
    const Case cases[] = {
        {"Score: 8/10", "8"}, {"7.5 out of 10", "7.5"}, {"release 2.0.1", "2.0.1"}, {"none", ""}};
    for (const Case& c : cases) EXPECT_EQ(first_number_text(c.text), c.number) << c.text;
    EXPECT_FALSE(has_nonblank_text({"  ", "\t"}, {"", ""}));
    EXPECT_TRUE(has_nonblank_text({"  "}, {" x "}));
}

TEST(TextFilters, SampleGraphicsTakeTheirShape) {
    core::Graphic g;
    const float V = 1080, Q = 1080, S = 1920;
    set_sample_graphic(g, core::GKind::Star, 0.5f, 0.25f, V, Q, S, "#123456");
    EXPECT_EQ(g.kind, core::GKind::Star);
    EXPECT_FLOAT_EQ(g.w, 0.5f);
    EXPECT_FLOAT_EQ(g.h, 1080 * 0.25f / 1920);
    EXPECT_EQ(g.fill, "#123456");
}

}  // namespace
}  // namespace tavelin::app
