/*
 * Checks how template records are read from JSON, both through a parsed value and straight from
 * text. Most cases start from the smallest valid record, which is kept in two matching forms, the
 * C++ value built by minimal() and the JSON members in kMinimal, so that a case states only what
 * differs. The shared helpers run tables of inputs against an expected record or an exact error
 * message. Messages from the text route carry line and column numbers, so changing even one
 * character of kMinimal moves several expectations.
 */
#include "tavelin/core/records/template.h"

#include <gtest/gtest.h>

#include "record_cases.h"

using namespace tavelin::core;
using namespace records_test;

namespace {

// Must stay equal to what kMinimal describes: portrait is 9:16 and the slots are 3 and 4. The
// fields left alone keep the defaults that a record without those keys is expected to get.
Template minimal() {
    Template t;
    t.key = "k";
    t.name = "N";
    t.about = "A";
    t.aspect = Aspect::preset(Aspect::Kind::Portrait);
    t.slots = {3.0, 4.0};
    return t;
}

// Takes any callable rather than a function pointer, so a change may capture locals such as the
// titles hi and go below.
template <class F>
Template minimal_with(F change) {
    Template t = minimal();
    change(t);
    return t;
}

constexpr const char* kMinimal =
    R"("key":"k","name":"N","about":"A","aspect":"9:16","slots":[3,4])";

std::string obj(std::string_view members) {
    return "{" + std::string(members) + "}";
}

// Appends members after the required ones. If a key of kMinimal is given again, the value route
// uses the later one, while the text route refuses the repeat.
std::string minimal_and(std::string_view more) {
    return obj(std::string(kMinimal) + "," + std::string(more));
}

TEST(Template, ReadsRequiredFieldsWithDefaultsForTheRest) {
    const std::string plain = obj(kMinimal);
    const std::string custom = obj(R"("key":"k","name":"N","about":"A","aspect":"1080x1350",)"
                                   R"("slots":[3,3.5])");
    // Keys match by exact case, so "Name":5 is skipped as unknown: it neither replaces the name
    // nor fails on its type. A null filter reads as unset.
    const std::string extras = minimal_and(
        R"("transition":"fade","filter":null,"motion":"drift","category":"Social",)"
        R"("Name":5,"other":{"x":[1,{}]},"titles":[{"text":"Hi","start":0,"duration":4,"y":0.14}])");
    // An array is read by position: key, name, about, aspect, slots, transition, filter, titles.
    // Elements after slots may be left off. The inner title is positional as well, and its style
    // object sets only the size, so the other style fields keep their defaults.
    const std::string arrays =
        R"(["k","N","A","9:16",[3,4],{"slide":null},"warm",[["Go",1,2,0.82,{"size":0.1}]]])";
    const std::string empty_slots =
        obj(R"("key":"k","name":"N","about":"A","aspect":"1:1","slots":[])");
    Title hi{"Hi", 0.0, 4.0, 0.14, TextStyle{}};
    Title go{"Go", 1.0, 2.0, 0.82, with<TextStyle>([](TextStyle& s) { s.size = 0.1f; })};
    const std::initializer_list<ReadCase<Template>> cases = {
        {plain.c_str(), minimal()},
        {custom.c_str(), minimal_with([](Template& t) {
             t.aspect = Aspect::custom(1080, 1350);
             t.slots = {3.0, 3.5};
         })},
        {extras.c_str(), minimal_with([&](Template& t) {
             t.transition = TransitionKind::Fade;
             t.motion = "drift";
             t.category = "Social";
             t.titles = {hi};
         })},
        {arrays.c_str(), minimal_with([&](Template& t) {
             t.transition = TransitionKind::Slide;
             t.filter = "warm";
             t.titles = {go};
         })},
        {R"(["k","N","A","1:1",[1,2]])", minimal_with([](Template& t) {
             t.aspect = Aspect::preset(Aspect::Kind::Square);
             t.slots = {1.0, 2.0};
         })},
        {empty_slots.c_str(), minimal_with([](Template& t) {
             t.aspect = Aspect::preset(Aspect::Kind::Square);
             t.slots.clear();
         })},
    };
    expect_reads<Template>(cases);
    // The same inputs must also give the same records when read straight from their text.
    for (const auto& c : cases) {
        auto from_text = json::from_text<Template>(c.input);
        ASSERT_TRUE(from_text) << c.input << ": " << from_text.error().message;
        EXPECT_TRUE(*from_text == c.expected) << c.input;
    }
}

// Four elements are enough because the missing fifth, the style, has a default. With three,
// ValueErrors expects a length error.
TEST(Template, TitleWithoutStyleTakesTheDefaultTextStyle) {
    auto title = json::from_text<Title>(R"(["hello",1,2,0.8])");
    ASSERT_TRUE(title) << title.error().message;
    EXPECT_EQ(title->style.font, "inter-black");
    EXPECT_EQ(title->style.color, "#ffffff");
    // The field is a float, so the literal needs its suffix: the double 0.05 would not compare
    // equal to it.
    EXPECT_EQ(title->style.size, 0.05f);
    EXPECT_TRUE(title->style == default_text_style());
}

TEST(Template, ValueErrors) {
    const std::string no_slots = obj(R"("key":"k","name":"N","about":"A","aspect":"9:16")");
    // With two fields missing, the error names the one that comes first in the record's order,
    // here name before slots.
    const std::string no_name_or_slots = obj(R"("key":"k","about":"A","aspect":"9:16")");
    const std::string capital_name =
        obj(R"("key":"k","Name":"N","about":"A","aspect":"9:16","slots":[])");
    const std::string bad_shape =
        obj(R"("key":"k","name":"N","about":"A","aspect":"3:4","slots":[])");
    const std::string number_shape =
        obj(R"("key":"k","name":"N","about":"A","aspect":916,"slots":[])");
    // Slots now appear twice. On the value route the second list replaces [3,4], so the error is
    // about the string "2" and not about a repeated key.
    const std::string text_slot = minimal_and(R"("slots":[1,"2"])");
    const std::string null_slots =
        obj(R"("key":"k","name":"N","about":"A","aspect":"9:16","slots":null)");
    const std::string null_transition = minimal_and(R"("transition":null)");
    const std::string bad_transition = minimal_and(R"("transition":"Fade")");
    const std::string null_titles = minimal_and(R"("titles":null)");
    const std::string filter_number = minimal_and(R"("filter":1)");
    const std::string null_style =
        minimal_and(R"("titles":[{"text":"a","start":0,"duration":1,"y":0,"style":null}])");
    const std::string no_y = minimal_and(R"("titles":[{"text":"a","start":0,"duration":1}])");
    const std::string short_title = minimal_and(R"("titles":[["hello",1,2]])");
    const std::string bad_style = minimal_and(
        R"("titles":[{"text":"a","start":0,"duration":1,"y":0,"style":{"animIn":"spin"}}])");
    // Wrong values are reported before missing fields: {"titles":[7]} lacks the required keys too,
    // yet the error is about the 7.
    expect_value_errors<Template>({
        {no_slots.c_str(), "missing field `slots`"},
        {no_name_or_slots.c_str(), "missing field `name`"},
        {capital_name.c_str(), "missing field `name`"},
        {bad_shape.c_str(), "unknown frame shape 3:4"},
        {number_shape.c_str(), "invalid type: integer `916`, expected a string"},
        {text_slot.c_str(), "invalid type: string \"2\", expected f64"},
        {null_slots.c_str(), "invalid type: null, expected a sequence"},
        {null_transition.c_str(), "invalid type: null, expected string or map"},
        {null_titles.c_str(), "invalid type: null, expected a sequence"},
        {filter_number.c_str(), "invalid type: integer `1`, expected a string"},
        {null_style.c_str(), "invalid type: null, expected struct TextStyle"},
        {no_y.c_str(), "missing field `y`"},
        {short_title.c_str(), "invalid length 3, expected struct Title with 5 elements"},
        {R"(["k","N","A","9:16"])", "invalid length 4, expected struct Template with 10 elements"},
        {R"(["k","N","A","9:16",[],"none",null,[],null,null,1])",
         "invalid length 11, expected fewer elements in array"},
        {"3", "invalid type: integer `3`, expected struct Template"},
        {R"({"titles":[7]})", "invalid type: integer `7`, expected struct Title"},
    });
    // The full message goes on to list the other variants, so only its beginning is searched for.
    EXPECT_NE(
        via_value<Template>(bad_transition).find("unknown variant `Fade`, expected one of `none`"),
        std::string::npos)
        << via_value<Template>(bad_transition);
    EXPECT_NE(via_value<Template>(bad_style).find("unknown variant `spin`"), std::string::npos)
        << via_value<Template>(bad_style);
}

TEST(Template, RepeatedKeysInTextFailEvenAfterNull) {
    const std::string filter_twice = minimal_and(R"("filter":null,"filter":"warm")");
    const std::string category_twice = minimal_and(R"("category":"a","category":"a")");
    const std::string title_text_twice = minimal_and(R"("titles":[{"text":"a","text":"a"}])");
    // The column is the closing quote of the second key. The brace, the 62 characters of kMinimal
    // and the comma make 64, "filter":null, adds 14, and the 8 of "filter" end at 86. The first
    // key counts as seen although its value was null.
    EXPECT_EQ(via_text<Template>(filter_twice), "duplicate field `filter` at line 1 column 86");
    EXPECT_EQ(via_text<Template>(category_twice), "duplicate field `category` at line 1 column 89");
    EXPECT_EQ(via_text<Template>(title_text_twice), "duplicate field `text` at line 1 column 92");
    // The text reader stops after the tenth element, so the 1 at column 49 is left over. The value
    // route sees the whole array and reports length 11 instead.
    EXPECT_EQ(via_text<Template>(R"(["k","N","A","9:16",[],"none",null,[],null,null,1])"),
              "trailing characters at line 1 column 49");
}

TEST(Template, CatalogueFailsAsAWholeOnItsFirstBadTemplate) {
    const std::string good = obj(kMinimal);
    const std::string third_lacks_about =
        "[" + good + ",\n" + good + ",\n" +
        obj(R"("key":"k","name":"N","aspect":"9:16","slots":[])") + "]";
    auto list = json::from_text<std::vector<Template>>(third_lacks_about);
    ASSERT_FALSE(list);
    // A missing field is noticed only once the object closes: column 49 is its closing brace. The
    // two good templates before it are not returned.
    EXPECT_EQ(list.error().message, "missing field `about` at line 3 column 49");
    auto fine = json::from_text<std::vector<Template>>("[" + good + "," + good + "]");
    ASSERT_TRUE(fine) << fine.error().message;
    EXPECT_EQ(fine->size(), 2u);
}

}  // namespace
