/*
 * Checks how a caption style file is read into a name and a full text style, and what the caption
 * base look consists of. Each row's text is written to one file in a temporary directory and read
 * back through the file reader, so parsing, merging and refusal are tested in one pass. The second
 * test compares the base look with the default style and then sends it through its stored JSON
 * value.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "tavelin/core/records/caption_style.h"
#include "tavelin_test/support.h"

using namespace tavelin::core;

namespace {

// A style that is null or an array counts as no keys, so the base look comes back at 0.044 in
// capitals. A colour alone changes only the colour. A size of the wrong type loses the base look
// as well: the row expects the plain default's size and capitals. A missing style, a name that is
// not a string or text after the object gives no result.
TEST(CaptionStyleFile, TheBaseLookMergedWithTheFilesKeys) {
    tavelin::test::TempDir dir;
    struct Row {
        const char* text;
        bool read;
        float size;
        bool uppercase;
        const char* color;
    };
    const TextStyle plain = default_text_style();
    for (const Row& r : std::initializer_list<Row>{
             {R"({"name":"Bold","style":null})", true, 0.044f, true, nullptr},
             {R"({"name":"Bold","style":[1]})", true, 0.044f, true, nullptr},
             {R"({"name":"Bold","style":{"color":"#00ff00"}})", true, 0.044f, true, "#00ff00"},
             {R"({"name":"Bold","style":{"size":"big"}})", true, plain.size, plain.uppercase,
              nullptr},
             {R"({"name":"Bold"})", false, 0, false, nullptr},
             {R"({"name":3,"style":{}})", false, 0, false, nullptr},
             {R"({"name":"Bold","style":{}} x)", false, 0, false, nullptr},
         }) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the read. Opening it again truncates the previous row's text.
        std::ofstream(dir / "s.json") << r.text;
        const auto got = read_caption_style_file(dir / "s.json");
        ASSERT_EQ(got.has_value(), r.read) << r.text;
        if (!got) continue;
        EXPECT_EQ(got->name, "Bold") << r.text;
        EXPECT_FLOAT_EQ(got->style.size, r.size) << r.text;
        EXPECT_EQ(got->style.uppercase, r.uppercase) << r.text;
        // A null colour means the row makes no claim about it.
        if (r.color) {
            EXPECT_EQ(got->style.color, r.color) << r.text;
        }
    }
}

}  // namespace

namespace {

// The caption base differs from the default style only in its size and its capitals, and its
// stored value holds every key of a style in its order, reading back as itself.
TEST(CaptionBase, IsTheDefaultAtCaptionSizeInCapitalsAndStoresWhole) {
    TextStyle base = graphic_default_style();
    EXPECT_FLOAT_EQ(base.size, 0.044f);
    EXPECT_TRUE(base.uppercase);
    // With size and capitals set back, comparing whole structs also catches a difference in a
    // field not named here.
    base.size = default_text_style().size;
    base.uppercase = false;
    EXPECT_EQ(base, default_text_style());

    const Json value = text_style_value(graphic_default_style());
    ASSERT_TRUE(value.is_object());
    std::vector<std::string> keys;
    for (const auto& [key, v] : value.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "font",         "size",      "color",  "background",  "outline",
                        "shadow",       "uppercase", "animIn", "animOut",     "highlight",
                        "highlightBox", "motion",    "accent", "accentColor", "shape",
                        "boxMin",       "line",      "paper",  "graphic",     "letterSpacing"}));
    // The fallback is the plain default, which differs from the base look, so a read that fell
    // back to it would fail here.
    EXPECT_EQ(clip_text_style(value, default_text_style()), graphic_default_style());
}

}  // namespace
