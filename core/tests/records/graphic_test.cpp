/*
 * Checks how line shapes, graphics and diagrams are read from JSON and written back, and how hex
 * colours are parsed. The case tables run through the shared helpers: value reads parse the text
 * into a Json first, while text reads add line and column to the message. LineShape has no
 * defaults, whereas Graphic and Diagram fill missing keys from a default-constructed record. The
 * write tests compare whole strings, so a changed key, order or default fails them.
 */
#include "tavelin/core/records/graphic.h"

#include <gtest/gtest.h>

#include "record_cases.h"

using namespace tavelin::core;
using namespace records_test;

namespace {

TEST(LineShape, EveryMemberIsRequired) {
    // Keys match by exact case, so "Head" counts as unknown and is skipped instead of clashing
    // with "head". The array form goes by position: dx, dy, bend, dashed, head.
    expect_reads<LineShape>({
        {"[0.25,0,0,false,true]", {0.25f, 0.0f, 0.0f, false, true}},
        {R"({"head":true,"bend":0.5,"dashed":true,"dy":-1,"dx":2,"Head":1})",
         {2.0f, -1.0f, 0.5f, true, true}},
    });
    // With several members absent, the first in array order is named: {"dx":0.2,"bend":0} lacks
    // dy, dashed and head, and the message gives dy.
    expect_value_errors<LineShape>({
        {"{}", "missing field `dx`"},
        {R"({"dx":0.2,"dy":0,"bend":0,"dashed":false})", "missing field `head`"},
        {R"({"dx":0.2,"bend":0})", "missing field `dy`"},
        {"[0.2,0,0,false]", "invalid length 4, expected struct LineShape with 5 elements"},
        {"[]", "invalid length 0, expected struct LineShape with 5 elements"},
        {"[0.1,0.2,0,true,false,1]", "invalid length 6, expected fewer elements in array"},
        {R"({"dx":null,"dy":0,"bend":0,"dashed":false,"head":false})",
         "invalid type: null, expected f32"},
        {"null", "invalid type: null, expected struct LineShape"},
    });
    // A missing field is reported at the closing brace, here column 39. A duplicate is reported
    // where the second key ends: {"dx":1, takes 8 columns, so "dx" ends at 12.
    expect_text_results<LineShape>({
        {R"({"dx":1,"dy":0,"bend":0,"dashed":false})", "missing field `head` at line 1 column 39"},
        {R"({"dx":1,"dx":0})", "duplicate field `dx` at line 1 column 12"},
    });
}

TEST(Graphic, DefaultGraphicAndItsKeys) {
    // Floats print with the digits of their double value, so 0.3f becomes 0.30000001192092896. The
    // absent stroke is still written, as null.
    EXPECT_EQ(json::write(graphic_to_json(Graphic{}), json::Layout::Compact),
              R"({"kind":"rect","w":0.30000001192092896,"h":0.11999999731779099,"dx":0.25,)"
              R"("dy":0.0,"bend":0.0,"fill":"#E8852B","stroke":null,)"
              R"("thick":0.00800000037997961,"round":0.3499999940395355,"dashed":false,)"
              R"("headStart":false,"headEnd":false,"count":false})");
}

TEST(Graphic, MissingFillIsOrangeButNullFillIsNone) {
    Graphic no_fill;
    no_fill.fill.reset();
    // In the array case the seventh place is fill, so its null clears the colour, and the members
    // after it keep their defaults. dx has to be set to 0 in the expected record because its
    // default is 0.25.
    expect_reads<Graphic>({
        {"{}", Graphic{}},
        {"[]", Graphic{}},
        {R"({"fill":null})", no_fill},
        {R"({"kind":"star","w":1})", with<Graphic>([](Graphic& g) {
             g.kind = GKind::Star;
             g.w = 1.0f;
         })},
        {R"({"kind":{"line":null},"headEnd":true,"stroke":"#000000","count":true})",
         with<Graphic>([](Graphic& g) {
             g.kind = GKind::Line;
             g.head_end = true;
             g.stroke = "#000000";
             g.count = true;
         })},
        {R"(["star",0.5,0.5,0,0,0,null])", with<Graphic>([](Graphic& g) {
             g.kind = GKind::Star;
             g.w = 0.5f;
             g.h = 0.5f;
             g.dx = 0.0f;
             g.fill.reset();
         })},
    });
    // Both absent colours are written as null and read back absent.
    auto back = json::from_value<Graphic>(graphic_to_json(no_fill));
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_FALSE(back->fill);
    EXPECT_FALSE(back->stroke);
}

TEST(Graphic, ValueErrors) {
    // Null is accepted for the two colours but not for kind, numbers or booleans. The array form
    // has 14 places, so a fifteenth element fails even though the first 14 are valid.
    expect_value_errors<Graphic>({
        {R"({"kind":"square"})",
         "unknown variant `square`, expected one of `rect`, `ellipse`, `triangle`, `diamond`, "
         "`star`, `line`"},
        {R"({"kind":null})", "invalid type: null, expected string or map"},
        {R"({"count":1})", "invalid type: integer `1`, expected a boolean"},
        {R"({"dashed":null})", "invalid type: null, expected a boolean"},
        {R"({"fill":5})", "invalid type: integer `5`, expected a string"},
        {R"({"thick":null})", "invalid type: null, expected f32"},
        {"[\"rect\",0,0,0,0,0,null,null,0,0,false,false,false,false,1]",
         "invalid length 15, expected fewer elements in array"},
    });
    expect_text_results<Graphic>({{R"({"w":1,"w":1})", "duplicate field `w` at line 1 column 10"}});
}

TEST(Diagram, KindsListsAndPalette) {
    EXPECT_EQ(json::write(diagram_to_json(Diagram{}), json::Layout::Compact),
              R"({"kind":"flow","texts":[],"labels":[],"palette":0,"paper":false})");
    // The palette here is the largest u64, 2^64 - 1, which must come through without passing
    // through a double.
    expect_reads<Diagram>({
        {"{}", Diagram{}},
        {"[]", Diagram{}},
        {R"({"kind":"oneToFour","texts":["A","B"],"palette":18446744073709551615})",
         {DiagramKind::OneToFour, {"A", "B"}, {}, 18446744073709551615u, false}},
        {R"(["cycle",[],["x"],2,true])", {DiagramKind::Cycle, {}, {"x"}, 2, true}},
    });
    // Kind names are case-sensitive. A negative palette is an invalid value, while a fractional
    // one is an invalid type.
    expect_value_errors<Diagram>({
        {R"({"kind":"onetofour"})",
         "unknown variant `onetofour`, expected one of `flow`, `branch`, `oneToFour`, "
         "`compare`, `steps`, `timeline`, `cycle`"},
        {R"({"palette":-1})", "invalid value: integer `-1`, expected u64"},
        {R"({"palette":2.5})", "invalid type: floating point `2.5`, expected u64"},
        {R"({"texts":["A",2]})", "invalid type: integer `2`, expected a string"},
        {R"({"labels":null})", "invalid type: null, expected a sequence"},
        {R"({"paper":null})", "invalid type: null, expected a boolean"},
        {"[\"flow\",[],[],0,false,0]", "invalid length 6, expected fewer elements in array"},
    });
}

TEST(Diagram, StyleEntryAndLookupInAStyle) {
    const Diagram d{DiagramKind::Steps, {"one", "two"}, {"L"}, 3, true};
    Json style = json::parse(R"({"font":"inter-black"})").value();
    // The entry is merged into the existing style under the key "diagram", next to "font".
    style.update(diagram_style_entry(d));
    auto found = diagram_of_style(style);
    ASSERT_TRUE(found);
    EXPECT_TRUE(*found == d);
    // A style without the key, a diagram that does not read and a style that is not an object all
    // give an empty result, with no error to tell them apart.
    EXPECT_FALSE(diagram_of_style(json::parse(R"({"font":"x"})").value()));
    EXPECT_FALSE(diagram_of_style(json::parse(R"({"diagram":{"kind":"pie"}})").value()));
    EXPECT_FALSE(diagram_of_style(json::parse("[1]").value()));
}

TEST(Graphic, WrittenRecordsReadBackEqual) {
    Graphic g;
    g.kind = GKind::Diamond;
    g.w = 0.7f;
    g.bend = -0.4f;
    g.fill = "#123456";
    g.stroke = "#abcdef";
    g.dashed = g.head_start = true;
    auto back = json::from_text<Graphic>(json::to_text(g));
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_TRUE(*back == g) << written(*back);
    const Diagram d{DiagramKind::Timeline, {"a", "é"}, {"b"}, 7, true};
    auto dback = json::from_value<Diagram>(diagram_to_json(d));
    ASSERT_TRUE(dback) << dback.error().message;
    EXPECT_TRUE(*dback == d);
}

}  // namespace

TEST(ParseHexColor, ReadsSixDigitsAndGivesWhiteForEverythingElse) {
    struct Case {
        const char* text;
        Rgb want;
    };
    const Rgb orange{255, 136, 0}, white{255, 255, 255};
    // Leading # signs are optional and may repeat, and whatever follows the first six digits is
    // ignored, so the CC in #FF8800CC has no effect. 88 in hex is 136. White doubles as the
    // failure result, so a caller cannot tell bad text from a real #ffffff.
    const Case cases[] = {
        {"#ff8800", orange}, {"ff8800", orange}, {"##FF8800", orange}, {"#FF8800CC", orange},
        {"#f80", white},     {"", white},        {"#zz8800", white},   {"#ff88", white},
        {"red", white},      {"#ffé800", white}, {"#12zz00", white},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_hex_color(c.text), c.want) << c.text;
}

TEST(GraphicRotation, IsNeverWrittenNorRead) {
    Graphic g;
    // A non-zero value is needed here, since 0 is also what a reader leaves when the key is
    // absent.
    g.rotation = 90.0f;
    const Json v = graphic_to_json(g);
    EXPECT_FALSE(v.contains("rotation"));
    const auto back = json::from_value<Graphic>(v);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rotation, 0.0f);
}
