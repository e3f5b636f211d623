/*
 * Covers the path from an update feed to the link offered to the user: finding the feed's address,
 * fetching it, parsing it, comparing its version with the running program and choosing the link.
 * Most tests pass text straight to the parsing functions. The last one puts a loopback server
 * behind fetch_update_feed to check status codes, size and failures. A feed that cannot be used
 * gives an empty optional, so callers see a single kind of failure.
 */
#include "support/update_feed.h"

#include <gtest/gtest.h>

#include "tavelin_test/loopback_http.h"
#include "tavelin_test/support.h"

namespace tavelin::app {
namespace {

// False can mean either an older or equal version or one that does not parse, so the tests below
// that expect false check the parsing separately.
bool newer(const char* version) {
    auto feed = parse_version(version);
    return feed && is_newer_version(*feed, *parse_version(kProgramVersion));
}

TEST(UpdateFeed, VersionsAgainstThisBuild) {
    // Missing parts count as zero, so "1.1" is 1.1.0 and "2" is 2.0.0. A pre-release of higher
    // numbers, such as 1.0.1-beta, is still newer than 1.0.0.
    for (const char* v : {"v1.0.1", "1.1", "2", " 1.0.1 ", "vV2.0", "1.0.1-beta"})
        EXPECT_TRUE(newer(v)) << v;
    // Leading zeros and build text after a plus sign change nothing, so these equal 1.0.0 or lie
    // below it.
    for (const char* v : {"1.0.0", "1.0", "1", "01.0.0", "1.0.0+build7", "1.0.0-beta", "0.9.9"}) {
        EXPECT_TRUE(parse_version(v)) << v;
        EXPECT_FALSE(newer(v)) << v;
    }
    // At most three parts, each made of digits only. The last number has twenty digits and exceeds
    // even 64 bits, and it must fail instead of wrapping round to a small version.
    for (const char* v :
         {"1.0.0.1", "1.x", "-1.2", "1..2", "", "1.", ".1", "1. 2", "+1", "99999999999999999999"})
        EXPECT_FALSE(parse_version(v)) << "'" << v << "'";
    // A release is newer than a pre-release of the same numbers, never the other way.
    ParsedVersion pre{1, 0, 0, true};
    EXPECT_TRUE(is_newer_version(*parse_version("1.0.0"), pre));
    EXPECT_FALSE(is_newer_version(pre, *parse_version("1.0.0")));
}

TEST(UpdateFeed, OnlyAFeedWithAReadableVersionIsOne) {
    // Version and notes are trimmed. A link of the wrong type counts as absent, and unknown keys
    // are skipped, so neither spoils the feed.
    auto info = parse_update_feed(
        R"({"version":" 1.2.0 ","notes":" Faster export ","linux":7,"page":null,"x":[1]})");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->version, "1.2.0");
    EXPECT_EQ(info->notes, "Faster export");
    EXPECT_EQ(info->linux_link, "") << "not a string";
    // The version has to be a string that parses, inside an object. One bad byte in the notes or a
    // body over 65536 bytes rejects the feed as a whole.
    for (const std::string& body :
         {std::string("not json"), std::string(R"({"version":2})"),
          std::string(R"({"version":"1.2.3.4"})"), std::string(R"({"version":"1.x"})"),
          std::string(R"(["1.2.0"])"), std::string("{\"version\":\"1.2.0\",\"notes\":\"\xff\"}"),
          R"({"version":"1.2.0","notes":")" + std::string(65536, 'a') + "\"}"})
        EXPECT_FALSE(parse_update_feed(body)) << body.substr(0, 40);
}

TEST(UpdateFeed, TheLinkIsAnHttpsAddressOrTheSite) {
    test::ScopedEnv site("BREVEL_SITE_URL", "https://site.example");
    struct Row {
        const char* linux_link;
        const char* page;
        const char* link;
    };
    for (const Row& r : std::initializer_list<Row>{
             {"https://a.example/t.deb", "https://a.example/r", "https://a.example/t.deb"},
             {"/home/me/t.deb", "https://a.example/r", "https://a.example/r"},
             {"/home/me/t.deb", "ftp://a.example/r", "https://site.example"},
             {"HTTPS://a.example/t.deb", "", "https://site.example"},
             // Over plain http the download could be swapped on the way.
             {"http://a.example/t.deb", "https://a.example/r", "https://a.example/r"},
             {"http://a.example/t.deb", "http://a.example/r", "https://site.example"},
         }) {
        UpdateInfo info;
        info.version = "1.2.0";
        info.linux_link = r.linux_link;
        info.page = r.page;
        EXPECT_EQ(update_link(info), r.link) << r.linux_link << " " << r.page;
    }
}

TEST(UpdateFeed, TheAddressComesFromTheEnvironmentUnlessBlank) {
    {
        test::ScopedEnv feed("BREVEL_UPDATE_FEED", " http://127.0.0.1:1/f.json");
        // A value that is not blank comes back untouched, leading space included.
        EXPECT_EQ(update_feed_url(), " http://127.0.0.1:1/f.json");
    }
    // Blank or undecodable values fall back to the built-in address, of which only the scheme is
    // checked.
    for (const char* blank : {"", "   ", "\xff"}) {
        test::ScopedEnv feed("BREVEL_UPDATE_FEED", blank);
        EXPECT_TRUE(update_feed_url().starts_with("https://")) << update_feed_url();
    }
}

std::string answer(int status, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) +
           " X\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

TEST(UpdateFeed, FetchingGetsTheFeedAndFailsOnAnythingElse) {
    const std::string good = R"({"version":"1.2.0"})";
    struct Row {
        int status;
        std::string body;
        bool feed;
    };
    // This opening and the closing quote and brace count towards the size. Subtracting 2 for the
    // ending makes a body of exactly 65536 bytes, which is accepted; subtracting 1 makes 65537,
    // which is not.
    const std::string padded = R"({"version":"1.2.0","notes":")";
    for (const Row& r : std::vector<Row>{
             {200, good, true},
             {404, good, false},
             {500, good, false},
             {200, padded + std::string(65536 - padded.size() - 2, 'a') + "\"}", true},
             {200, padded + std::string(65536 - padded.size() - 1, 'a') + "\"}", false},
             {200, "{\"version\":\"1.2.0\",\"n\":\"\xc3\"}", false},
         }) {
        test::LoopbackHttp server([&](const std::string&) { return answer(r.status, r.body); });
        EXPECT_EQ(fetch_update_feed(server.url("/latest.json")).has_value(), r.feed)
            << r.status << " " << r.body.size();
        // Exactly one request is expected, for the failing rows as well, so a bad answer is not
        // asked for again.
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_TRUE(server.requests()[0].starts_with("GET /latest.json ")) << server.requests()[0];
    }
    // The scheme alone rules this address out, whether or not the named file exists.
    EXPECT_FALSE(fetch_update_feed("file:///etc/hostname"));
    test::LoopbackHttp gone([](const std::string&) { return std::string(); });
    gone.close_without_answer();
    EXPECT_FALSE(fetch_update_feed(gone.url("/latest.json")));
}

}  // namespace
}  // namespace tavelin::app
