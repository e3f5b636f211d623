/*
 * Checks that a Json object keeps its keys in the order they were read or added, not sorted.
 */
#include <gtest/gtest.h>

#include "tavelin/core/json_value.h"

using tavelin::core::Json;

TEST(JsonValue, ObjectKeepsKeyOrderThroughReadAndWrite) {
    const std::string text = R"({"zeta":1,"alpha":{"y":true,"b":null},"mid":[3,"x"]})";
    Json value = Json::parse(text);
    EXPECT_EQ(value.dump(), text);

    value["beta"] = 2.5;
    // "a" goes after "b" because new keys join the end.
    value["alpha"]["a"] = "new";
    EXPECT_EQ(value.dump(),
              R"({"zeta":1,"alpha":{"y":true,"b":null,"a":"new"},"mid":[3,"x"],"beta":2.5})");
    EXPECT_EQ(tavelin::core::json_kind_name(value["mid"]), "array");
}
