/*
 * Pins how project settings travel between JSON text and the Settings record, and how a frame rate
 * and shape are then brought into the range an encoder takes. Reading keeps extreme but
 * well-formed values, such as a rate of 0 or 4294967295; fit_frame_settings is the separate step
 * that changes them in place. The reading table goes through round_trip, so a row covers parsing
 * and writing together, while the fitting table fills a Settings directly.
 */
#include <gtest/gtest.h>

#include "tavelin/core/project/frame_limits.h"
#include "tavelin/core/project/settings.h"

namespace json = tavelin::core::json;
using tavelin::core::Aspect;
using tavelin::core::fit_frame_settings;
using tavelin::core::Settings;

namespace {

// Gives compact text on success and the reader's message on failure, so one expected string serves
// accepted and refused input alike.
std::string round_trip(const std::string& text) {
    auto s = json::from_text<Settings>(text);
    return s ? json::to_text(*s, json::Layout::Compact) : s.error().message;
}

TEST(Settings, ReadsAndWritesByTheRecordRules) {
    struct Case {
        const char* text;
        const char* result;
    };
    // Known keys come out in a fixed order with unknown ones after them, a null magnet is dropped
    // like an absent one, and "+1080x01920" is normalised to 1080x1920. An error's column is where
    // reading stopped: the number 30.0 fills columns 23 to 26, so 26 is reported, and a missing
    // field is noticed at the closing brace. 4294967295 is the largest u32, so one more is
    // refused.
    const Case cases[] = {
        {R"({"aspect":"9:16","fps":30,"background":"#000000"})",
         R"({"aspect":"9:16","fps":30,"background":"#000000"})"},
        {R"({"aspect":"9:16","fps":30,"background":"#000000","magnetic":null})",
         R"({"aspect":"9:16","fps":30,"background":"#000000"})"},
        {R"({"aspect":"9:16","fps":30,"background":"x","magnetic":false})",
         R"({"aspect":"9:16","fps":30,"background":"x","magnetic":false})"},
        {R"({"formatUndecided":true,"aspect":"+1080x01920","fps":0,"zz":[1.0],"background":"","magnetic":true})",
         R"({"aspect":"1080x1920","fps":0,"background":"","magnetic":true,"formatUndecided":true,"zz":[1.0]})"},
        {R"({"b2":1,"aspect":"16:9","fps":4294967295,"background":"#fff"})",
         R"({"aspect":"16:9","fps":4294967295,"background":"#fff","b2":1})"},
        {"{}", "missing field `aspect` at line 1 column 2"},
        {R"({"background":"x","aspect":"1:1"})", "missing field `fps` at line 1 column 33"},
        {R"({"aspect":"1:1","fps":1})", "missing field `background` at line 1 column 24"},
        {R"({"aspect":"1:1","fps":30.0,"background":""})",
         "invalid type: floating point `30.0`, expected u32 at line 1 column 26"},
        {R"({"aspect":"1:1","fps":4294967296,"background":""})",
         "invalid value: integer `4294967296`, expected u32 at line 1 column 32"},
        {R"({"aspect":"1x5","fps":1,"background":""})",
         "unknown frame shape 1x5 at line 1 column 15"},
        {R"({"aspect":"9:16 ","fps":1,"background":""})",
         "unknown frame shape 9:16  at line 1 column 17"},
        {R"({"aspect":916,"fps":1,"background":""})",
         "invalid type: integer `916`, expected a string at line 1 column 13"},
        {R"({"aspect":"1:1","fps":1,"background":null})",
         "invalid type: null, expected a string at line 1 column 41"},
        {R"({"aspect":"1:1","fps":1,"background":"","magnetic":"yes"})",
         "invalid type: string \"yes\", expected a boolean at line 1 column 56"},
        {R"({"aspect":"1:1","fps":1,"background":"","fps":2})",
         "duplicate field `fps` at line 1 column 45"},
        {R"(["9:16",30,"#000000"])",
         "invalid type: sequence, expected struct Settings at line 1 column 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(round_trip(c.text), c.result) << c.text;
}

TEST(Settings, MagnetIsOnOnlyWhenTrueAndTogglesFromItsEffectiveValue) {
    Settings s;
    // A default Settings has the magnet on, so it is cleared to reach the unset state. Unset
    // counts as off: the first toggle stores true, and the second stores false instead of clearing
    // the value.
    s.magnetic.reset();
    EXPECT_FALSE(s.magnet_on());
    s.toggle_magnet();
    EXPECT_EQ(s.magnetic, std::optional<bool>(true));
    s.toggle_magnet();
    EXPECT_EQ(s.magnetic, std::optional<bool>(false));
    EXPECT_FALSE(s.magnet_on());
}

TEST(Settings, ZeroFpsIsKeptButTimesUseThirty) {
    auto s = json::from_text<Settings>(R"({"aspect":"1:1","fps":0,"background":""})");
    ASSERT_TRUE(s);
    // The field keeps 0 and effective_fps puts 30.0 in its place, so time arithmetic has to use
    // the method; dividing by the field would divide by zero.
    EXPECT_EQ(s->fps, 0u);
    EXPECT_EQ(s->effective_fps(), 30.0);
    s->fps = 25;
    EXPECT_EQ(s->effective_fps(), 25.0);
}

TEST(Settings, PrettyTextOfANewProjectsSettings) {
    EXPECT_EQ(json::to_text(Settings{}),
              "{\n  \"aspect\": \"9:16\",\n  \"fps\": 30,\n  \"background\": \"#000000\",\n"
              "  \"magnetic\": true\n}");
}

}  // namespace

TEST(FitFrameSettings, RatesAndSidesNoEncoderTakesComeToTheNearestThatOneDoes) {
    struct Case {
        std::uint32_t fps;
        const char* aspect;
        std::uint32_t want_fps;
        const char* want_aspect;
        bool changed;
    };
    // Rates are held to 12 through 60, except that 0 becomes 30. Pixel sides are held to 16
    // through 8192 and odd ones go up to even: 65535x2 gives 8192x16, and 1081x1921 gives
    // 1082x1922. Named shapes such as 9:16 pass through, and the flag is true if either part
    // moved.
    const Case cases[] = {
        {30, "9:16", 30, "9:16", false},
        {12, "1920x1080", 12, "1920x1080", false},
        {60, "16x8192", 60, "16x8192", false},
        {100000, "16:9", 60, "16:9", true},
        {4294967295u, "1:1", 60, "1:1", true},
        {0, "4:5", 30, "4:5", true},
        {5, "4:5", 12, "4:5", true},
        {30, "65535x2", 30, "8192x16", true},
        {30, "1081x1921", 30, "1082x1922", true},
        {61, "2x2", 60, "16x16", true},
    };
    for (const Case& c : cases) {
        Settings s;
        s.fps = c.fps;
        s.aspect = *Aspect::parse(c.aspect);
        s.background = "#123456";
        s.magnetic = std::nullopt;
        // With an unknown key and an unset magnet present, a fit that rebuilt the record from
        // defaults would fail the checks below.
        s.extra.put("kept", 7);
        EXPECT_EQ(fit_frame_settings(s), c.changed) << c.fps << " " << c.aspect;
        EXPECT_EQ(s.fps, c.want_fps) << c.fps;
        EXPECT_EQ(s.aspect.to_stored_text(), c.want_aspect) << c.aspect;
        // Nothing else moves.
        EXPECT_EQ(s.background, "#123456");
        EXPECT_EQ(s.magnetic, std::nullopt);
        EXPECT_EQ(s.extra.find("kept")->get<int>(), 7);
    }
}
