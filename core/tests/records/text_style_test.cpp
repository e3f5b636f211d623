/*
 * Checks the text style record in three ways: the exact JSON it writes, what it reads back from
 * objects and arrays, and the messages for bad input. In a style every key is optional and starts
 * from default_text_style(), so each reading case names only the fields it changes. The last test
 * covers clip_text_style, which starts from a given base style instead and returns a style even
 * when the stored JSON is unusable.
 */
#include "tavelin/core/records/text_style.h"

#include <gtest/gtest.h>

#include "record_cases.h"

using namespace tavelin::core;
using namespace records_test;

namespace {

// Takes a function pointer, so only lambdas without captures fit. The cases that copy a local base
// call with<TextStyle> directly.
TextStyle style(void (*change)(TextStyle&)) {
    return with<TextStyle>(change);
}

TEST(TextStyle, DefaultStyleWritesAllTwentyKeysInOrder) {
    // The size shows more digits than 0.05 because the field is a float: 0.05f widened to double
    // is 0.05000000074505806. Unset optional fields are written as null rather than left out, so
    // the key order and count stay fixed.
    EXPECT_EQ(written(default_text_style()),
              R"({"font":"inter-black","size":0.05000000074505806,"color":"#ffffff",)"
              R"("background":null,"outline":true,"shadow":false,"uppercase":false,)"
              R"("animIn":"none","animOut":"none","highlight":null,"highlightBox":null,)"
              R"("motion":"none","accent":"none","accentColor":null,"shape":"rounded",)"
              R"("boxMin":0.0,"line":null,"paper":false,"graphic":null,"letterSpacing":0.0})");
}

TEST(TextStyle, MissingKeysTakeTheDefaultStyle) {
    // An empty array is as good as an empty object, since no element is required. An enum may be a
    // plain string or an object whose single key has the value null, as in {"glitch":null}.
    // Unknown keys such as diagram, or Font with a capital, are skipped whatever they hold. A
    // graphic with only a kind keeps the defaults for the rest.
    expect_reads<TextStyle>({
        {"{}", default_text_style()},
        {"[]", default_text_style()},
        {R"({"font":"bebas","size":0.5})", style([](TextStyle& s) {
             s.font = "bebas";
             s.size = 0.5f;
         })},
        {R"(["bebas",0.5])", style([](TextStyle& s) {
             s.font = "bebas";
             s.size = 0.5f;
         })},
        {R"({"size":1})", style([](TextStyle& s) { s.size = 1.0f; })},
        {R"({"background":null,"outline":false})", style([](TextStyle& s) { s.outline = false; })},
        {R"({"background":"#000000"})", style([](TextStyle& s) { s.background = "#000000"; })},
        {R"({"diagram":{"kind":"flow"},"Font":"x","uppercase":true})",
         style([](TextStyle& s) { s.uppercase = true; })},
        {R"({"animIn":"popletters","animOut":{"glitch":null},"motion":"drift","accent":"frame",)"
         R"("shape":"circle"})",
         style([](TextStyle& s) {
             s.anim_in = Anim::PopLetters;
             s.anim_out = Anim::Glitch;
             s.motion = Loop::Drift;
             s.accent = Accent::Frame;
             s.shape = BoxShape::Circle;
         })},
        {R"({"line":[0.25,-0.5,0,true,false],"graphic":{"kind":"star"}})", style([](TextStyle& s) {
             s.line = LineShape{0.25f, -0.5f, 0.0f, true, false};
             s.graphic = Graphic{};
             s.graphic->kind = GKind::Star;
         })},
        {R"({"line":null,"graphic":null,"letterSpacing":2.5})",
         style([](TextStyle& s) { s.letter_spacing = 2.5f; })},
    });
}

TEST(TextStyle, ValueErrors) {
    // Null is accepted only where the field is optional, so it fails for size, font and accent.
    // The object form of an enum needs exactly one key with null as its value: no key, two keys or
    // a true each fail in their own way. A line, unlike the style around it, has required fields.
    // Array elements are read in order, so a 0 in place of the font is reported first, and the
    // length error appears only when the twenty leading elements are good.
    expect_value_errors<TextStyle>({
        {"3", "invalid type: integer `3`, expected struct TextStyle"},
        {R"("bold")", "invalid type: string \"bold\", expected struct TextStyle"},
        {R"({"size":null})", "invalid type: null, expected f32"},
        {R"({"font":null})", "invalid type: null, expected a string"},
        {R"({"outline":1})", "invalid type: integer `1`, expected a boolean"},
        {R"({"animIn":"pop-letters"})",
         "unknown variant `pop-letters`, expected one of `none`, `fade`, `pop`, `slide`, "
         "`typewriter`, `words`, `rise`, `bounce`, `drop`, `zoom`, `wipe`, `draw`, `popletters`, "
         "`popwords`, `blur`, `slideleft`, `slideright`, `glitch`"},
        {R"({"motion":"Pulse"})",
         "unknown variant `Pulse`, expected one of `none`, `pulse`, `float`, `wiggle`, `shake`, "
         "`flicker`, `drift`"},
        {R"({"shape":"square"})",
         "unknown variant `square`, expected one of `rounded`, `pill`, `circle`"},
        {R"({"accent":null})", "invalid type: null, expected string or map"},
        {R"({"accent":{}})", "invalid value: map, expected map with a single key"},
        {R"({"accent":{"bar":null,"frame":null}})",
         "invalid value: map, expected map with a single key"},
        {R"({"accent":{"bar":true}})", "invalid type: boolean `true`, expected unit"},
        {R"({"line":{"dx":0,"dy":0,"bend":0,"dashed":false}})", "missing field `head`"},
        {R"({"graphic":{"kind":"square"}})",
         "unknown variant `square`, expected one of `rect`, `ellipse`, `triangle`, `diamond`, "
         "`star`, `line`"},
        {"[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]",
         "invalid type: integer `0`, expected a string"},
        {R"(["inter-black",0.05,"#ffffff",null,true,false,false,"none","none",null,null,"none",)"
         R"("none",null,"rounded",0,null,false,null,0,1])",
         "invalid length 21, expected fewer elements in array"},
    });
}

TEST(TextStyle, TextReaderRefusesRepeatedKeysAndOverlongArrays) {
    // The two routes word some errors differently, and the text route adds a position. For
    // {"accent":{}} the reader wants a key and stops at the inner closing brace, column 12. In the
    // long array the twenty fields end before column 104, where the extra 1 stands. Only known
    // keys are checked for repeats: zz given twice is skipped, and that case expects the written
    // style instead of an error.
    expect_text_results<TextStyle>({
        {R"({"font":"a",
 "font":"b"})",
         "duplicate field `font` at line 2 column 7"},
        {R"({"paper":true,"zz":1,"zz":2})", R"({"font":"inter-black","size":0.05000000074505806,)"
                                            R"("color":"#ffffff","background":null,"outline":true,)"
                                            R"("shadow":false,"uppercase":false,"animIn":"none",)"
                                            R"("animOut":"none","highlight":null,)"
                                            R"("highlightBox":null,"motion":"none",)"
                                            R"("accent":"none","accentColor":null,)"
                                            R"("shape":"rounded","boxMin":0.0,"line":null,)"
                                            R"("paper":true,"graphic":null,"letterSpacing":0.0})"},
        {R"({"accent":{}})", "expected value at line 1 column 12"},
        {R"(["f",1,"c",null,true,false,false,"none","none",null,null,"none","none",null,"pill",)"
         R"(0,null,false,null,0,1])",
         "trailing characters at line 1 column 104"},
        {R"({"line":[0.1,0.2,0,true]})",
         "invalid length 4, expected struct LineShape with 5 elements at line 1 column 24"},
    });
    // Through a Json value the repeated key keeps one value and reads.
    auto value = json::parse(R"({"font":"a","font":"b"})");
    ASSERT_TRUE(value);
    auto s = json::from_value<TextStyle>(*value);
    ASSERT_TRUE(s) << s.error().message;
    EXPECT_EQ(s->font, "b");
}

// Moves each field away from its default, so that a field forgotten by the writer or the reader
// makes the round trip unequal. A field added to TextStyle needs a line here to get the same
// cover.
TextStyle everything_set() {
    TextStyle s;
    s.font = "caveat";
    s.size = 0.125f;
    s.color = "#102030";
    s.background = "#ffcc00";
    s.outline = false;
    s.shadow = true;
    s.uppercase = true;
    s.anim_in = Anim::SlideRight;
    s.anim_out = Anim::Typewriter;
    s.highlight = "#ff0000";
    s.highlight_box = "#00ff00";
    s.motion = Loop::Wiggle;
    s.accent = Accent::Underline;
    s.accent_color = "#0000ff";
    s.shape = BoxShape::Pill;
    s.box_min = 0.3f;
    s.line = LineShape{0.1f, 0.2f, -0.3f, true, true};
    s.paper = true;
    s.graphic = Graphic{};
    // A graphic without a fill must come back without one, not with the fill that a fresh Graphic
    // may have.
    s.graphic->fill.reset();
    s.graphic->stroke = "#000000";
    s.letter_spacing = -1.5f;
    return s;
}

// The default style covers the null optional fields and everything_set() the filled ones. Floats
// such as 0.1f must survive being widened to double and narrowed again.
TEST(TextStyle, WrittenStyleReadsBackEqualFromValueAndText) {
    for (const TextStyle& s : {default_text_style(), everything_set()}) {
        auto from_value = json::from_value<TextStyle>(json::to_value(s));
        ASSERT_TRUE(from_value) << from_value.error().message;
        EXPECT_TRUE(*from_value == s) << written(*from_value);
        auto from_text = json::from_text<TextStyle>(json::to_text(s));
        ASSERT_TRUE(from_text) << from_text.error().message;
        EXPECT_TRUE(*from_text == s) << written(*from_text);
    }
}

TEST(TextStyle, StoredKeysAreLaidOverTheBaseStyle) {
    // Each of these three differs from the default style, so a result shows whether it came from
    // the base or from the defaults.
    TextStyle base;
    base.font = "caveat";
    base.color = "#ff0000";
    base.background = "#000000";
    struct OverCase {
        const char* stored;
        TextStyle expected;
    };
    // The last case differs from the ones before it. A stored value that is not an object leaves
    // the base as it is, but an object with a bad value, here a string for size, gives the plain
    // default style: the base's caveat font and red colour are lost as well.
    const OverCase cases[] = {
        {"{}", base},
        {R"({"color":"#00ff00","diagram":{"kind":"flow"}})", with<TextStyle>([&](TextStyle& s) {
             s = base;
             s.color = "#00ff00";
         })},
        // null takes the base's background away.
        {R"({"background":null})", with<TextStyle>([&](TextStyle& s) {
             s = base;
             s.background.reset();
         })},
        // Not an object: nothing is laid over the base, so a caption keeps its look.
        {R"(["bebas"])", base},
        {"null", base},
        {"\"bold\"", base},
        {R"({"size":"big"})", default_text_style()},
    };
    for (const auto& c : cases) {
        auto stored = json::parse(c.stored);
        ASSERT_TRUE(stored);
        const TextStyle s = clip_text_style(*stored, base);
        EXPECT_TRUE(s == c.expected) << c.stored << ": " << written(s);
    }
}

}  // namespace
