#include "tavelin/core/records/feedback.h"

#include <gtest/gtest.h>

#include "record_cases.h"

using namespace tavelin::core;
using namespace records_test;

namespace {

Outgoing review() {
    Outgoing m;
    m.kind = "review";
    m.rating = 5;
    m.title = "Great";
    m.message = "Works well.";
    m.app_version = "1.0.0";
    m.os = "linux";
    m.os_version = "Debian 12";
    return m;
}

Outgoing problem() {
    Outgoing m;
    m.kind = "problem";
    m.message = "It froze.";
    m.contact_email = "a@b.c";
    m.app_version = "1.0.0";
    m.os = "linux";
    m.os_version = "Debian 12";
    return m;
}

TEST(Feedback, WritersLeaveOutEmptyFalseAndAbsentValues) {
    EXPECT_EQ(written(review()),
              R"({"kind":"review","rating":5,"title":"Great","message":"Works well.",)"
              R"("app_version":"1.0.0","os":"linux","os_version":"Debian 12"})");
    EXPECT_EQ(written(problem()),
              R"({"kind":"problem","message":"It froze.","contact_email":"a@b.c",)"
              R"("app_version":"1.0.0","os":"linux","os_version":"Debian 12"})");
    Outgoing bare;
    EXPECT_EQ(written(bare),
              R"({"kind":"","message":"","app_version":"","os":"","os_version":""})");
    Outgoing every = review();
    every.display_name = " ";
    every.allow_public = true;
    every.diagnostics = "";
    every.local_id = "m1";
    EXPECT_EQ(written(every),
              R"({"kind":"review","rating":5,"title":"Great","message":"Works well.",)"
              R"("display_name":" ","allow_public":true,"app_version":"1.0.0","os":"linux",)"
              R"("os_version":"Debian 12","diagnostics":"","local_id":"m1"})");
    EXPECT_EQ(json::write(write_outgoing(every), json::Layout::Compact),
              R"({"kind":"review","rating":5,"title":"Great","message":"Works well.",)"
              R"("display_name":" ","allow_public":true,"app_version":"1.0.0","os":"linux",)"
              R"("os_version":"Debian 12","diagnostics":""})");
}

TEST(Feedback, ReadsMissingOptionalKeysAsEmpty) {
    const char* base = R"("kind":"problem","app_version":"1","os":"linux","os_version":"x")";
    const std::string plain =
        R"({"kind":"problem","message":"","app_version":"1","os":"linux","os_version":"x"})";
    const std::string obj = std::string("{") + base + "}";
    const std::string nulls = std::string("{") + base + R"(,"rating":null,"diagnostics":null})";
    const std::string other = std::string("{") + base + R"(,"token":"abc","Title":"t"})";
    const std::string rated = std::string("{") + base + R"(,"rating":255})";
    expect_text_results<Outgoing>({
        {obj.c_str(), plain.c_str()},
        {nulls.c_str(), plain.c_str()},
        {other.c_str(), plain.c_str()},
        {rated.c_str(),
         R"({"kind":"problem","rating":255,"message":"","app_version":"1","os":"linux",)"
         R"("os_version":"x"})"},
        {R"(["review",4,"","m","",false,"","1","linux","x"])",
         R"({"kind":"review","rating":4,"message":"m","app_version":"1","os":"linux",)"
         R"("os_version":"x"})"},
        {R"(["review",null,"","m","",true,"","1","linux","x","d","id"])",
         R"({"kind":"review","message":"m","allow_public":true,"app_version":"1","os":"linux",)"
         R"("os_version":"x","diagnostics":"d","local_id":"id"})"},
    });
}

TEST(Feedback, RefusesWithTheReadersMessages) {
    expect_value_errors<Outgoing>({
        {R"({"kind":"r","app_version":"1","os_version":"x"})", "missing field `os`"},
        {R"({"app_version":"1","os_version":"x"})", "missing field `kind`"},
        {R"({"kind":"r","app_version":"1","os":"l","os_version":"x","rating":256})",
         "invalid value: integer `256`, expected u8"},
        {R"({"kind":"r","app_version":"1","os":"l","os_version":"x","rating":-1})",
         "invalid value: integer `-1`, expected u8"},
        {R"({"kind":"r","app_version":"1","os":"l","os_version":"x","rating":4.5})",
         "invalid type: floating point `4.5`, expected u8"},
        {R"({"kind":"r","app_version":"1","os":"l","os_version":"x","title":null})",
         "invalid type: null, expected a string"},
        {R"({"kind":"r","app_version":"1","os":"l","os_version":"x","allow_public":"yes"})",
         "invalid type: string \"yes\", expected a boolean"},
        {R"(["review",5,"","m","",false,"","1","linux"])",
         "invalid length 9, expected struct Outgoing with 12 elements"},
        {R"([])", "invalid length 0, expected struct Outgoing with 12 elements"},
    });
    expect_text_results<Outgoing>({
        {R"({"kind":"a","kind":"b"})", "duplicate field `kind` at line 1 column 18"},
        {R"(["r",5,"","m","",false,"","1","l","x",null,"",0])",
         "trailing characters at line 1 column 47"},
    });
}

TEST(Feedback, OutboxIsAnArrayReadAsAWhole) {
    using Outbox = std::vector<Outgoing>;
    expect_text_results<Outbox>({
        {" [ ] ", "[]"},
        {R"([{"kind":"r","app_version":"1","os":"l","os_version":"x"},)"
         R"({"app_version":"1","os":"l","os_version":"x"}])",
         "missing field `kind` at line 1 column 103"},
    });
    auto empty = outbox_file_text({});
    ASSERT_TRUE(empty) << empty.error().message;
    EXPECT_EQ(*empty, "[]");
}

TEST(Feedback, OutboxWrittenPrettyReadsBackEqual) {
    Outgoing queued = review();
    queued.local_id = "k3j2";
    queued.diagnostics = "log line\nsecond";
    auto text = outbox_file_text({queued});
    ASSERT_TRUE(text) << text.error().message;
    EXPECT_EQ(text->rfind("[\n  {\n    \"kind\": \"review\",", 0), 0u) << *text;
    EXPECT_NE(text->find("\"local_id\": \"k3j2\"\n  }\n]"), std::string::npos) << *text;
    auto back = json::from_text<std::vector<Outgoing>>(*text);
    ASSERT_TRUE(back) << back.error().message;
    ASSERT_EQ(back->size(), 1u);
    EXPECT_TRUE(back->front() == queued) << *text;

    queued.message = "\xe2\x82";
    auto bad = outbox_file_text({problem(), queued});
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message,
              "The text at 1.message is not valid UTF-8, so it was not written.");
}

}  // namespace
