// Inputs the fuzz targets found: each reads, and writes back as the text shown, which reads
// again to a value of the same kinds.
#include <gtest/gtest.h>

#include "tavelin/core/json/text_reader.h"
#include "tavelin/core/json/writer.h"

namespace json = tavelin::core::json;

namespace {

// The kind of every number, down the tree: Json's == takes unsigned 0 and signed 0 as equal.
std::string kinds(const tavelin::core::Json& v) {
    std::string out = std::to_string(static_cast<int>(v.type()));
    if (v.is_structured()) {
        out += '(';
        for (const auto& e : v) out += kinds(e) + ',';
        out += ')';
    }
    return out;
}

TEST(JsonFuzzFindings, ReadWriteReadKeepsKindsAndText) {
    struct Case {
        const char* text;
        const char* compact;
    };
    const Case cases[] = {
        // Written back as 0, so it must read as the unsigned 0 that "0" reads as.
        {"-0", "0"},
        {"[0,-0,-1]", "[0,0,-1]"},
        {"-0.0", "-0.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto value = json::parse(c.text);
        ASSERT_TRUE(value.has_value()) << value.error().message;
        const std::string written = json::write(*value, json::Layout::Compact);
        EXPECT_EQ(written, c.compact);
        auto again = json::parse(written);
        ASSERT_TRUE(again.has_value()) << again.error().message;
        EXPECT_EQ(json::write(*again, json::Layout::Compact), written);
        EXPECT_EQ(kinds(*again), kinds(*value));
    }
}

}  // namespace
