/*
 * Checks the bubble record on its own and then as an open key stored on project clips. A bubble
 * reads from an object or an array, with defaults for what is left out, and is written as an
 * object that omits some default parts. At project level, clips with an unreadable bubble are
 * passed over instead of failing the whole collection.
 */
#include "tavelin/core/records/bubble.h"

#include <gtest/gtest.h>

#include "record_cases.h"
#include "tavelin/core/project/project.h"

using namespace tavelin::core;
using namespace records_test;

namespace {

TEST(Bubble, ArraysAndObjectsReadWithTheDefaultsOfTheWholeRecord) {
    expect_reads<Bubble>({
        {"[]", Bubble{}},
        {"{}", Bubble{}},
        {R"(["rounded","L"])", with<Bubble>([](Bubble& b) {
             b.shape = Bubble::Shape::Rounded;
             b.size = Bubble::Size::L;
         })},
        {R"(["off","S","top-left",[0.25,0.75],2,[0.1,-0.1]])", with<Bubble>([](Bubble& b) {
             b.shape = Bubble::Shape::Off;
             b.size = Bubble::Size::S;
             b.corner = Bubble::Corner::TopLeft;
             b.at = std::array<double, 2>{0.25, 0.75};
             b.zoom = 2;
             b.pan = {0.1, -0.1};
         })},
        {R"({"at":null,"corner":"top-right","zoom":1.5,"other":1})", with<Bubble>([](Bubble& b) {
             b.corner = Bubble::Corner::TopRight;
             b.zoom = 1.5;
         })},
        {R"(["circle","M","bottom-left",null])",
         with<Bubble>([](Bubble& b) { b.corner = Bubble::Corner::BottomLeft; })},
    });
    // These errors come from parsed values, not text, so they carry no line or column. The record
    // has six fields, so an array of seven is refused by its length.
    expect_value_errors<Bubble>({
        {R"({"pan":[0]})", "invalid length 1, expected an array of length 2"},
        {R"({"size":"m"})", "unknown variant `m`, expected one of `S`, `M`, `L`"},
        {R"({"shape":"square"})",
         "unknown variant `square`, expected one of `circle`, `rounded`, `off`"},
        {R"(["circle","M","middle"])",
         "unknown variant `middle`, expected one of `top-left`, `top-right`, `bottom-left`, "
         "`bottom-right`"},
        {R"(["circle","M","top-left",null,1,[0,0],1])",
         "invalid length 7, expected fewer elements in array"},
        {"true", "invalid type: boolean `true`, expected struct Bubble"},
    });
}

TEST(Bubble, WrittenBubblesReadBackEqual) {
    Bubble b;
    b.corner = Bubble::Corner::TopLeft;
    b.at = std::array<double, 2>{0.5, 0.5};
    b.pan = {0.2, 0.3};
    EXPECT_EQ(written(b),
              R"({"shape":"circle","size":"M","corner":"top-left","at":[0.5,0.5],"zoom":1.0,)"
              R"("pan":[0.2,0.3]})");
    // A position that is not set and a default pan are left out, while the zoom is written even at
    // its default of 1.0.
    EXPECT_EQ(written(Bubble{}),
              R"({"shape":"circle","size":"M","corner":"bottom-right","zoom":1.0})");
    auto back = json::from_value<Bubble>(json::to_value(b));
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == b);
}

// Passing no bubble leaves the key off the clip. The check is an EXPECT because a fatal ASSERT
// needs a function that returns void.
Clip media_clip(const char* id, std::optional<Json> bubble) {
    MediaClip m;
    m.id = id;
    if (bubble) {
        EXPECT_TRUE(json::set_open_key(m, "bubble", *bubble));
    }
    return Clip(m);
}

TEST(Bubble, ClipBubblesSkipClipsWithoutOneAndMalformedOnes) {
    Project p;
    p.clips["c"] = media_clip("c", *json::parse(R"({"corner":"top-left"})"));
    // An empty array is a valid bubble made of defaults, whereas the string on "b" is no bubble at
    // all.
    p.clips["a"] = media_clip("a", Json::array());
    p.clips["b"] = media_clip("b", Json("round"));
    p.clips["d"] = media_clip("d", std::nullopt);
    TextClip t;
    t.id = "e";
    ASSERT_TRUE(json::set_open_key(t, "bubble", Json::array()));
    p.clips["e"] = Clip(t);
    const auto bubbles = p.clip_bubbles();
    // Clip "e" holds a readable bubble but is a text clip, so the collection leaves it out and
    // gives "a" and "c" in id order. Stopping here on a wrong count keeps the indexing below in
    // range.
    ASSERT_EQ(bubbles.size(), 2u);
    EXPECT_EQ(bubbles[0].first, "a");
    EXPECT_TRUE(bubbles[0].second == Bubble{});
    EXPECT_EQ(bubbles[1].first, "c");
    EXPECT_EQ(bubbles[1].second.corner, Bubble::Corner::TopLeft);
    EXPECT_FALSE(read_bubble(p.clips.at("b")));
    EXPECT_FALSE(read_bubble(p.clips.at("d")));
    EXPECT_TRUE(read_bubble(p.clips.at("e")));  // the key reads on any clip
}

}  // namespace
