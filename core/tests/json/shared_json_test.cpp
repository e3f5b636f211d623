#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tavelin/core/json/record.h"
#include "tavelin/core/json/shared_json.h"

namespace {

using tavelin::core::Json;
using tavelin::core::SharedJson;

// A copy shares the value until one side changes it; the other side never sees the change.
TEST(SharedJson, ACopyIsChangedApartFromTheValueItShared) {
    SharedJson a(Json{{"words", Json::array({"x", "y"})}});
    SharedJson b = a;
    EXPECT_TRUE(a.shares(b));
    EXPECT_EQ(&a.get(), &b.get());

    b["words"][0] = "z";
    EXPECT_FALSE(a.shares(b));
    EXPECT_EQ(a->at("words")[0], "x");
    EXPECT_EQ(b->at("words")[0], "z");
    EXPECT_NE(a, b);

    // Sole holder: changed where it lies.
    const Json* before = &b.get();
    b.edit()["language"] = "en";
    EXPECT_EQ(&b.get(), before);
}

TEST(SharedJson, EqualValuesCompareEqualWhetherSharedOrNot) {
    const SharedJson a(Json{{"n", 1.5}});
    const SharedJson same = a;
    const SharedJson equal(Json{{"n", 1.5}});
    const SharedJson other(Json{{"n", 2.5}});
    EXPECT_EQ(a, same);
    EXPECT_EQ(a, equal);
    EXPECT_FALSE(a.shares(equal));
    EXPECT_NE(a, other);
    EXPECT_EQ(a, (Json{{"n", 1.5}}));
    // An empty one reads as null and becomes an object on its first change.
    SharedJson none;
    EXPECT_TRUE(none.is_null());
    EXPECT_EQ(none, SharedJson(Json()));
    none["k"] = 1;
    EXPECT_TRUE(none.is_object());
}

// Read and written as the value itself, in maps as the project keeps its transcripts.
TEST(SharedJson, ReadsAndWritesAsItsValue) {
    namespace json = tavelin::core::json;
    using Map = std::map<std::string, SharedJson>;
    const std::string text = R"({"a":{"words":[{"text":"hi","start":1}]},"b":null,"c":[1,2.5]})";
    auto read = json::from_text<Map>(text);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_TRUE(read->at("b").is_null());
    EXPECT_EQ(read->at("a")->at("words")[0]["start"], 1);
    EXPECT_EQ(json::to_text(*read, json::Layout::Compact), text);
}

// Copies let go on other threads while this one changes its own: each change lands on a value
// no other copy holds.
TEST(SharedJson, CopiesOnOtherThreadsNeverSeeAChange) {
    SharedJson mine(Json{{"n", 0}});
    for (int round = 0; round < 50; ++round) {
        std::vector<std::thread> readers;
        for (int i = 0; i < 4; ++i)
            readers.emplace_back([copy = mine, round] { EXPECT_EQ(copy->at("n"), round); });
        mine["n"] = round + 1;
        for (auto& t : readers) t.join();
        EXPECT_EQ(mine->at("n"), round + 1);
    }
}

}  // namespace
