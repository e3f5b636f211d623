#include <gtest/gtest.h>

#include <fstream>

#include "tavelin/core/records/caption_style.h"
#include "tavelin_test/support.h"

using namespace tavelin::core;

namespace {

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
        std::ofstream(dir / "s.json") << r.text;
        const auto got = read_caption_style_file(dir / "s.json");
        ASSERT_EQ(got.has_value(), r.read) << r.text;
        if (!got) continue;
        EXPECT_EQ(got->name, "Bold") << r.text;
        EXPECT_FLOAT_EQ(got->style.size, r.size) << r.text;
        EXPECT_EQ(got->style.uppercase, r.uppercase) << r.text;
        if (r.color) {
            EXPECT_EQ(got->style.color, r.color) << r.text;
        }
    }
}

}  // namespace
