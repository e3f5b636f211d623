/*
 * Checks the feedback record from creation to the outbox file. The constructors trim and cut what
 * a person typed, the writer drops empty values, and the reader puts them back as empty. The
 * outbox is one JSON array that is read or refused as a whole and written indented. Two small
 * builders supply a review and a problem report, which the tests then alter.
 */
#include "tavelin/core/records/feedback.h"

#include <gtest/gtest.h>

#include "record_cases.h"

using namespace tavelin::core;
using namespace records_test;

namespace {

// Leaves display name, contact, device id, diagnostics and local id unset, so a test sees only the
// extras it adds itself.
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

// Has no rating, so it covers the absent number as well as the contact address, which the review
// lacks.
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

// Kind, message, app_version, os and os_version are written even when empty; the other keys appear
// only when they hold something. A display name of one space counts as something, since the writer
// does not trim.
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
    // Diagnostics is optional, so set but empty differs from absent: it is written as "", whereas
    // an empty title would be dropped.
    every.diagnostics = "";
    every.local_id = "m1";
    EXPECT_EQ(written(every),
              R"({"kind":"review","rating":5,"title":"Great","message":"Works well.",)"
              R"("display_name":" ","allow_public":true,"app_version":"1.0.0","os":"linux",)"
              R"("os_version":"Debian 12","diagnostics":"","local_id":"m1"})");
    // The upload is the stored object: a flushed record carries its id and a kept device id.
    every.device_id = "dev-7";
    // The device id was set last but lands between os_version and diagnostics: key order belongs
    // to the writer, not to the order of assignment.
    EXPECT_EQ(json::write(write_outgoing(every), json::Layout::Compact),
              R"({"kind":"review","rating":5,"title":"Great","message":"Works well.",)"
              R"("display_name":" ","allow_public":true,"app_version":"1.0.0","os":"linux",)"
              R"("os_version":"Debian 12","device_id":"dev-7","diagnostics":"","local_id":"m1"})");
}

TEST(Feedback, ReadsMissingOptionalKeysAsEmpty) {
    // The four keys a record cannot do without, with no braces, so each variant below can append
    // its own keys. Message is not among them and reads as "".
    const char* base = R"("kind":"problem","app_version":"1","os":"linux","os_version":"x")";
    const std::string plain =
        R"({"kind":"problem","message":"","app_version":"1","os":"linux","os_version":"x"})";
    const std::string obj = std::string("{") + base + "}";
    // Null is accepted for rating and diagnostics and means absent, so both keys are gone when the
    // record is written again.
    const std::string nulls = std::string("{") + base + R"(,"rating":null,"diagnostics":null})";
    // Neither key is known: "Title" with a capital does not fill the title.
    const std::string other = std::string("{") + base + R"(,"token":"abc","Title":"t"})";
    const std::string rated = std::string("{") + base + R"(,"rating":255})";
    // Array positions follow the written key order, with device_id, diagnostics and local_id last.
    // Ten values reach os_version, and the last three may be left out. In the row of thirteen the
    // empty device id is read but not written again. The c_str pointers stay valid because the
    // strings are named locals.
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
        {R"(["review",null,"","m","",true,"","1","linux","x","","d","id"])",
         R"({"kind":"review","message":"m","allow_public":true,"app_version":"1","os":"linux",)"
         R"("os_version":"x","diagnostics":"d","local_id":"id"})"},
        {R"({"kind":"problem","app_version":"1","os":"linux","os_version":"x","device_id":"d1"})",
         R"({"kind":"problem","message":"","app_version":"1","os":"linux","os_version":"x",)"
         R"("device_id":"d1"})"},
    });
}

// When several required keys are missing, the first in field order is named: the second row lacks
// both kind and os and reports kind. The reader takes any rating from 0 to 255; holding it to 1 to
// 5 is left to the review constructor. Null, fine for a rating, is refused for a title. Nine array
// values stop before os_version, so the length is refused.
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
         "invalid length 9, expected struct Outgoing with 13 elements"},
        {R"([])", "invalid length 0, expected struct Outgoing with 13 elements"},
    });
    // Column 50 is the fourteenth value: after thirteen the reader expects the closing bracket.
    expect_text_results<Outgoing>({
        {R"({"kind":"a","kind":"b"})", "duplicate field `kind` at line 1 column 18"},
        {R"(["r",5,"","m","",false,"","1","l","x","",null,"",0])",
         "trailing characters at line 1 column 50"},
    });
}

// One record without its kind refuses the complete list, even though the record before it is
// sound. Column 103 is the closing brace of the second record, where the missing key becomes
// certain.
TEST(Feedback, OutboxIsAnArrayReadAsAWhole) {
    using Outbox = std::vector<Outgoing>;
    expect_text_results<Outbox>({
        {" [ ] ", "[]"},
        {R"([{"kind":"r","app_version":"1","os":"l","os_version":"x"},)"
         R"({"app_version":"1","os":"l","os_version":"x"}])",
         "missing field `kind` at line 1 column 103"},
    });
    // An empty outbox is written as a plain pair of brackets with no line break inside.
    auto empty = outbox_file_text({});
    ASSERT_TRUE(empty) << empty.error().message;
    EXPECT_EQ(*empty, "[]");
}

TEST(Feedback, OutboxWrittenPrettyReadsBackEqual) {
    Outgoing queued = review();
    queued.local_id = "k3j2";
    // The line break must be escaped in the file and come back as a real one for the records to be
    // equal.
    queued.diagnostics = "log line\nsecond";
    auto text = outbox_file_text({queued});
    ASSERT_TRUE(text) << text.error().message;
    // Searching backwards from position 0 can match only at the start, so this tests that the text
    // begins with these lines.
    EXPECT_EQ(text->rfind("[\n  {\n    \"kind\": \"review\",", 0), 0u) << *text;
    EXPECT_NE(text->find("\"local_id\": \"k3j2\"\n  }\n]"), std::string::npos) << *text;
    auto back = json::from_text<std::vector<Outgoing>>(*text);
    ASSERT_TRUE(back) << back.error().message;
    ASSERT_EQ(back->size(), 1u);
    EXPECT_TRUE(back->front() == queued) << *text;

    // These are the first two bytes of a three-byte UTF-8 character, so the message ends in the
    // middle of one. The sound first record does not help: no text is produced, and the error
    // names the place by index and key, with 1 for the second record.
    queued.message = "\xe2\x82";
    auto bad = outbox_file_text({problem(), queued});
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message,
              "The text at 1.message is not valid UTF-8, so it was not written.");
}

// Rating and texts are put in bounds, not refused: 0 stars becomes 1, 9 becomes 5, and a title of
// 200 letters keeps the first 120. Trimming covers Unicode spaces, so a title holding only the
// wide space U+3000 ends up empty.
TEST(Feedback, ConstructorsHoldRatingAndCutTexts) {
    const std::string long_title(200, 't');
    struct Row {
        std::uint8_t rating;
        std::string title;
        std::uint8_t stars;
        std::string kept_title;
    };
    for (const Row& r : std::vector<Row>{{0, "  Nice  ", 1, "Nice"},
                                         {9, long_title, 5, long_title.substr(0, 120)},
                                         {3, " \u3000 ", 3, ""}}) {
        const Outgoing m = Outgoing::review(r.rating, r.title, "  fine \n");
        EXPECT_EQ(m.rating, r.stars);
        EXPECT_EQ(m.title, r.kept_title);
        EXPECT_EQ(m.message, "fine");
        EXPECT_EQ(m.kind, "review");
        // The caller passes neither value, so this expectation has to follow the app version, and
        // the next one ties the test to Linux.
        EXPECT_EQ(m.app_version, "1.0.0");
        EXPECT_EQ(m.os, "linux");
        EXPECT_FALSE(m.diagnostics);
        // Both sides are booleans: the title key must be present exactly when something was left
        // after trimming.
        EXPECT_EQ(written(m).find("\"title\"") != std::string::npos, !r.kept_title.empty());
        EXPECT_EQ(written(m).find("diagnostics"), std::string::npos);
    }
    // Characters, not bytes: 200 two-byte letters keep 120 of them.
    std::string wide;
    for (int i = 0; i < 200; ++i) wide += "\u00e9";
    // The letter takes two bytes in UTF-8, so 120 characters are 240 bytes. A cut by bytes would
    // give 120 here.
    EXPECT_EQ(Outgoing::review(4, wide, "").title.size(), 240u);

    // The second text is blank once trimmed, so its heading is not added and the message stands
    // alone.
    const Outgoing plain = Outgoing::problem(" It froze. ", " \t ", std::nullopt);
    EXPECT_EQ(plain.message, "It froze.");
    EXPECT_EQ(written(plain),
              R"({"kind":"problem","message":"It froze.","app_version":"1.0.0","os":"linux",)"
              R"("os_version":""})");
    const Outgoing doing = Outgoing::problem("It froze.", " exporting ", std::string("d"));
    EXPECT_EQ(doing.message, "It froze.\n\nWhat I was doing:\nexporting");
    EXPECT_EQ(doing.diagnostics, "d");
    // Each part is cut before joining: 5000 becomes 3000 and 2000 becomes 900. The heading with
    // its line breaks adds 20 more, for 3920 in total, so the limits apply to the parts and not to
    // the finished message.
    EXPECT_EQ(
        Outgoing::problem(std::string(5000, 'w'), std::string(2000, 'd'), std::nullopt).message,
        std::string(3000, 'w') + "\n\nWhat I was doing:\n" + std::string(900, 'd'));
    // Diagnostics have their own limit of 60000 and are cut rather than refused.
    EXPECT_EQ(Outgoing::problem("x", "", std::string(70000, 'z')).diagnostics->size(), 60000u);
}

// Pins the file byte for byte: two spaces per level, one key per line, no line break after the
// last bracket. Quotes inside diagnostics are escaped, and keys without a value leave no gap. A
// change to the layout or the key order shows up here first.
TEST(Feedback, OutboxFileBytesForTwoRecords) {
    Outgoing a = review();
    a.local_id = "aaaaaaaaaa";
    Outgoing b = problem();
    b.diagnostics = "line \"1\"";
    auto text = outbox_file_text({a, b});
    ASSERT_TRUE(text) << text.error().message;
    EXPECT_EQ(*text,
              "[\n"
              "  {\n"
              "    \"kind\": \"review\",\n"
              "    \"rating\": 5,\n"
              "    \"title\": \"Great\",\n"
              "    \"message\": \"Works well.\",\n"
              "    \"app_version\": \"1.0.0\",\n"
              "    \"os\": \"linux\",\n"
              "    \"os_version\": \"Debian 12\",\n"
              "    \"local_id\": \"aaaaaaaaaa\"\n"
              "  },\n"
              "  {\n"
              "    \"kind\": \"problem\",\n"
              "    \"message\": \"It froze.\",\n"
              "    \"contact_email\": \"a@b.c\",\n"
              "    \"app_version\": \"1.0.0\",\n"
              "    \"os\": \"linux\",\n"
              "    \"os_version\": \"Debian 12\",\n"
              "    \"diagnostics\": \"line \\\"1\\\"\"\n"
              "  }\n"
              "]");
}

}  // namespace
