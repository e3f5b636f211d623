/*
 * Checks how a brand kit is turned into its file text and read back. Reading is lenient about
 * absent keys, short arrays and alternative spellings, while writing produces one fixed form with
 * every key present. Writing can fail, since text that is not valid UTF-8 is refused, so the tests
 * check the result before using it. Most of the reading cases compare the rewritten compact text,
 * which shows the defaults that were filled in.
 */
#include "tavelin/core/records/brand_kit.h"

#include <gtest/gtest.h>

#include "record_cases.h"

using namespace tavelin::core;
using namespace records_test;

namespace {

TEST(BrandKit, FileTextPutsAllNineKeysWithNullForAbsentFiles) {
    BrandKit kit;
    kit.font = "inter-black";
    auto text = brand_kit_file_text(kit);
    ASSERT_TRUE(text) << text.error().message;
    EXPECT_EQ(*text,
              "{\n"
              "  \"logo\": null,\n"
              "  \"name\": \"\",\n"
              "  \"font\": \"inter-black\",\n"
              "  \"colors\": [],\n"
              "  \"intro\": null,\n"
              "  \"outro\": null,\n"
              "  \"logoCorner\": \"top-right\",\n"
              "  \"logoSize\": \"medium\",\n"
              "  \"logoOpacity\": 1.0\n"
              "}");
}

// Corners are accepted as "bottomRight" or "bottom-right" and written with the dash. An opacity
// given as the integer 1 comes out as 1.0, and the unknown key "x" is dropped. An empty logo stays
// an empty string, distinct from null.
TEST(BrandKit, ReadsLenientlyAndWritesTheStoredSpellings) {
    expect_text_results<BrandKit>({
        {"{}", R"({"logo":null,"name":"","font":"","colors":[],"intro":null,"outro":null,)"
               R"("logoCorner":"top-right","logoSize":"medium","logoOpacity":1.0})"},
        {"[]", R"({"logo":null,"name":"","font":"","colors":[],"intro":null,"outro":null,)"
               R"("logoCorner":"top-right","logoSize":"medium","logoOpacity":1.0})"},
        {R"({"logoCorner":"bottomRight","logoSize":{"large":null},"logoOpacity":1,"x":[{}]})",
         R"({"logo":null,"name":"","font":"","colors":[],"intro":null,"outro":null,)"
         R"("logoCorner":"bottom-right","logoSize":"large","logoOpacity":1.0})"},
        {R"({"logo":"","intro":null,"colors":["#ff0000","","#00ff00"],"logoCorner":{"topLeft":null}})",
         R"({"logo":"","name":"","font":"","colors":["#ff0000","","#00ff00"],"intro":null,)"
         R"("outro":null,"logoCorner":"top-left","logoSize":"medium","logoOpacity":1.0})"},
        {R"(["/a/logo.png","Acme"])",
         R"({"logo":"/a/logo.png","name":"Acme","font":"","colors":[],"intro":null,)"
         R"("outro":null,"logoCorner":"top-right","logoSize":"medium","logoOpacity":1.0})"},
    });
}

TEST(BrandKit, RefusesWithTheReadersMessages) {
    // Null is accepted for the logo, intro and outro but not for the name or the colors, which
    // have to be left out to get their defaults. The alternative corner spelling starts with a
    // small letter, so "BottomRight" matches neither form. In the long array the nine fields are
    // used up by the 1 at column 45, and the surplus 0 at column 47 is reported.
    expect_text_results<BrandKit>({
        {R"({"logoCorner":"BottomRight"})",
         "unknown variant `BottomRight`, expected one of `top-left`, `topLeft`, `top-right`, "
         "`topRight`, `bottom-left`, `bottomLeft`, `bottom-right`, `bottomRight` at line 1 "
         "column 27"},
        {R"({"logoSize":"Medium"})",
         "unknown variant `Medium`, expected one of `small`, `medium`, `large` at line 1 column "
         "20"},
        {R"({"logoOpacity":"1"})", "invalid type: string \"1\", expected f32 at line 1 column 18"},
        {R"({"name":null})", "invalid type: null, expected a string at line 1 column 12"},
        {R"({"colors":null})", "invalid type: null, expected a sequence at line 1 column 14"},
        {R"({"name":"a","name":"b"})", "duplicate field `name` at line 1 column 18"},
        {R"({"logoSize":{"large":1}})",
         "invalid type: integer `1`, expected unit at line 1 column 22"},
        {R"({"logoSize":{}})", "expected value at line 1 column 14"},
        {R"([null,"","",[],null,null,"top-left","small",1,0])",
         "trailing characters at line 1 column 47"},
        {"7", "invalid type: integer `7`, expected struct BrandKit at line 1 column 1"},
    });
}

TEST(BrandKit, WrittenKitReadsBackEqual) {
    BrandKit kit;
    kit.logo = "/home/u/logo.png";
    kit.name = "Acme";
    kit.font = "inter-black";
    kit.colors = {"#112233", "", "#445566"};
    // An empty outro beside an unset intro checks that the two states stay apart through the file.
    kit.outro = "";
    kit.logo_corner = LogoCorner::BottomLeft;
    kit.logo_size = LogoSize::Small;
    kit.logo_opacity = 0.37f;
    for (const BrandKit& k : {BrandKit{}, kit}) {
        auto text = brand_kit_file_text(k);
        ASSERT_TRUE(text) << text.error().message;
        auto back = json::from_text<BrandKit>(*text);
        ASSERT_TRUE(back) << back.error().message;
        EXPECT_TRUE(*back == k) << *text;
    }
}

// The dialog stores a whole percentage over 100: the file shows that value, and reading it
// gives the same float back.
TEST(BrandKit, OpacityIsWrittenAsTheChosenValue) {
    // The newline in each expected text ends the number, which works because the opacity is the
    // last key and has no comma after it. Without it, "0.3" would also be found in
    // 0.30000001192092896, the digits 0.3f gives when widened to double.
    const struct {
        float opacity;
        const char* written;
    } cases[] = {{0.3f, "\"logoOpacity\": 0.3\n"},
                 {0.37f, "\"logoOpacity\": 0.37\n"},
                 {0.01f, "\"logoOpacity\": 0.01\n"},
                 {1.0f, "\"logoOpacity\": 1.0\n"},
                 {0.0f, "\"logoOpacity\": 0.0\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        BrandKit kit;
        kit.logo_opacity = c.opacity;
        auto text = brand_kit_file_text(kit);
        ASSERT_TRUE(text) << text.error().message;
        EXPECT_NE(text->find(c.written), std::string::npos) << *text;
        auto back = json::from_text<BrandKit>(*text);
        ASSERT_TRUE(back) << back.error().message;
        // Exact float equality is intended: the short decimal must parse to the very same float,
        // so repeated saving does not shift the value.
        EXPECT_EQ(back->logo_opacity, c.opacity);
    }
}

TEST(BrandKit, APathThatIsNotUtf8WritesNothing) {
    using Path = std::optional<std::string> BrandKit::*;
    // A pointer to member lets one body run for each of the three file fields. A fresh kit per
    // round leaves a single bad path, so the failure can only come from the field under test.
    for (Path path : {&BrandKit::logo, &BrandKit::intro, &BrandKit::outro}) {
        BrandKit kit;
        kit.*path = std::string("/tmp/\xff.png");
        auto text = brand_kit_file_text(kit);
        ASSERT_FALSE(text);
        EXPECT_EQ(text.error().message, "path contains invalid UTF-8 characters");
    }
    BrandKit named;
    // C3 opens a two-byte sequence that never ends here. For the name the message gives the key,
    // unlike the path message above, which is the same for all three files.
    named.name = "\xc3";
    auto text = brand_kit_file_text(named);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().message, "The text at name is not valid UTF-8, so it was not written.");
}

}  // namespace
