/*
 * Checks how one feedback record is posted over HTTP, how the answer becomes a FeedbackResult, and
 * how flush_outbox uses that result to keep or remove stored records. The tests talk to loopback
 * servers, and BREVEL_API_URL points the sender at them for the length of a scope. At the lowest
 * level bounded_exchange is tested alone for time limits and redirects, then send_feedback_with on
 * top of it, then whole flushes. The server must exist before the variable is set, because its
 * port is part of the address.
 */
#include "support/feedback_send.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "tavelin_test/loopback_http.h"
#include "tavelin_test/support.h"

namespace tavelin::app {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// One second for each time limit keeps the failure tests quick, while the 200 ms answer further
// down still fits well inside it.
const ExchangeLimits kShort{1000ms, 1000ms, 1000ms, 1 << 20};

// Content-Length is taken from the body, so the client can tell a complete answer from one that
// was broken off.
std::string answer(int status, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) +
           " X\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// Turns a result into text so that table rows can be compared and printed. The last line relies on
// FeedbackRefused being the one alternative left; std::get would throw for another.
std::string describe(const FeedbackResult& r) {
    if (auto* s = std::get_if<FeedbackSent>(&r)) return "Sent \"" + s->id + "\"";
    if (std::holds_alternative<FeedbackOffline>(r)) return "Offline";
    if (std::holds_alternative<FeedbackWait>(r)) return "Wait";
    return "Refused \"" + std::get<FeedbackRefused>(r).message + "\"";
}

core::Outgoing record(const std::string& message) {
    core::Outgoing m = core::Outgoing::review(4, "", message);
    m.os_version = "12 (bookworm)";
    return m;
}

TEST(SendFeedback, StatusAndBodyDecideTheResult) {
    struct Row {
        int status;
        std::string body;
        std::string result;
    };
    // Only 200 and 201 count as sent here, and an id that is missing or not a string gives an
    // empty one. A 202 is refused even though its body carries an id. An empty refusal message is
    // kept as it is, while a body that is not JSON gets the default text. The last row sends 2
    // MiB, twice the size in kShort: the record has arrived all the same, so the result is Sent
    // without an id.
    const std::vector<Row> rows = {
        {201, R"({"data":{"id":"abc"}})", "Sent \"abc\""},
        {200, "", "Sent \"\""},
        {201, R"({"data":{"id":7}})", "Sent \"\""},
        {400, R"({"error":{"message":"Too long"}})", "Refused \"Too long\""},
        {400, "<html>nope</html>", std::string("Refused \"") + kRefusedDefault + "\""},
        {400, R"({"error":{"message":""}})", "Refused \"\""},
        {202, R"({"data":{"id":"abc"}})", std::string("Refused \"") + kRefusedDefault + "\""},
        {429, "", "Wait"},
        {503, R"({"error":{"message":"down"}})", "Offline"},
        {500, "", "Offline"},
        {201, std::string(2 << 20, 'x'), "Sent \"\""},
    };
    for (const Row& row : rows) {
        // The handler refers to the current row, which is sound because the server lives no longer
        // than one pass of the loop.
        test::LoopbackHttp server([&](const std::string&) { return answer(row.status, row.body); });
        test::ScopedEnv api("BREVEL_API_URL", server.url("").c_str());
        EXPECT_EQ(describe(send_feedback_with(record("hi"), kShort)), row.result)
            << row.status << " " << row.body.substr(0, 40);
    }
}

TEST(SendFeedback, PostsThePrettyRecordToTheFeedbackPath) {
    test::LoopbackHttp server([](const std::string&) { return answer(201, "{}"); });
    // Spaces around the address and both trailing slashes must go, or the request line would not
    // read /v1/feedback with a single slash.
    const std::string padded = " http://127.0.0.1:" + std::to_string(server.port()) + "// ";
    test::ScopedEnv api("BREVEL_API_URL", padded.c_str());
    core::Outgoing m = record("Works \"well\"");
    m.local_id = "abcdefghij";
    ASSERT_EQ(describe(send_feedback_with(m, kShort)), "Sent \"\"");
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string req = server.requests()[0];
    // Searching backwards from position 0 can only match at the very start, so this checks how the
    // request begins.
    EXPECT_EQ(req.rfind("POST /v1/feedback HTTP/1.1\r\n", 0), 0u) << req;
    EXPECT_NE(req.find("\r\nContent-Type: application/json; charset=utf-8\r\n"), std::string::npos);
    // The blank line that ends the headers is four bytes long, and the body starts right after it.
    const std::string body = req.substr(req.find("\r\n\r\n") + 4);
    // The comparison is byte for byte: it fixes the key order, the two-space indent, the escaped
    // quotes and the missing newline at the end. No device_id key appears for this record.
    EXPECT_EQ(
        body,
        "{\n  \"kind\": \"review\",\n  \"rating\": 4,\n  \"message\": \"Works \\\"well\\\"\",\n"
        "  \"app_version\": \"1.0.0\",\n  \"os\": \"linux\",\n  \"os_version\": \"12 "
        "(bookworm)\",\n  \"local_id\": \"abcdefghij\"\n}");
}

TEST(SendFeedback, BaseAddressFromTheEnvironment) {
    struct Row {
        const char* value;
        std::string base;
    };
    const std::string builtin = env_url_or_default("TAVELIN_UNSET_FOR_TEST", "https://b.example");
    ASSERT_EQ(builtin, "https://b.example");
    // A value counts only if something is left after trimming: "/" loses its slash and "   " its
    // spaces, so both fall back to the default, as does a byte that is not UTF-8. The null row
    // stands for a variable that is not set.
    for (const Row& r : std::vector<Row>{{" http://h:1/ ", "http://h:1"},
                                         {"http://h:1//", "http://h:1"},
                                         {"/", "https://b.example"},
                                         {"   ", "https://b.example"},
                                         {"\xff", "https://b.example"},
                                         {nullptr, "https://b.example"}}) {
        test::ScopedEnv api("TAVELIN_BASE_FOR_TEST", r.value);
        EXPECT_EQ(env_url_or_default("TAVELIN_BASE_FOR_TEST", "https://b.example"), r.base)
            << (r.value ? r.value : "unset");
    }
}

TEST(SendFeedback, OtherSchemesAreOfflineAndTouchNothing) {
    test::TempDir dir;
    const auto target = dir.path() / "x";
    // The file address would write below the temporary folder if it were honoured, which is why
    // the folder is inspected afterwards. The third address has no scheme at all, and it is turned
    // down like the foreign ones.
    for (const std::string& base :
         std::vector<std::string>{"file://" + target.string(), "ftp://127.0.0.1:1", "127.0.0.1:1",
                                  "dict://127.0.0.1:1"}) {
        test::ScopedEnv api("BREVEL_API_URL", base.c_str());
        EXPECT_EQ(describe(send_feedback_with(record("hi"), kShort)), "Offline") << base;
    }
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "x" / "v1"));
}

TEST(SendFeedback, RedirectsToOtherSchemesAreNotFollowed) {
    test::TempDir dir;
    // The first address is plain http and passes, so here it is the redirect target that has to be
    // checked.
    const std::string to = "file://" + (dir.path() / "y").string();
    test::LoopbackHttp server([&](const std::string&) {
        return "HTTP/1.1 307 X\r\nLocation: " + to + "\r\nContent-Length: 0\r\n\r\n";
    });
    test::ScopedEnv api("BREVEL_API_URL", server.url("").c_str());
    EXPECT_EQ(describe(send_feedback_with(record("hi"), kShort)), "Offline");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "y"));
}

// Each broken exchange ends as Offline, and not before its limit has passed.
TEST(BoundedExchange, BrokenServersEndAfterTheirLimit) {
    enum class Kind { Refused, Silent, StallInBody, Closes };
    for (Kind kind : {Kind::Refused, Kind::Silent, Kind::StallInBody, Kind::Closes}) {
        test::LoopbackHttp server([](const std::string&) { return answer(201, "{\"data\":{}}"); });
        std::string url = server.url("/v1/feedback");
        if (kind == Kind::Refused)
            url = "http://127.0.0.1:" + std::to_string(test::refused_loopback_port()) + "/";
        if (kind == Kind::Silent) server.never_answer();
        // The stall falls inside the body, not the headers. An empty answer says "Content-Length:
        // 0" while the real one says 11, which makes its headers one byte longer; two extra bytes
        // therefore end after the first byte of the body.
        if (kind == Kind::StallInBody) server.stall_after(answer(201, "").size() + 2);
        if (kind == Kind::Closes) server.close_without_answer();
        BoundedRequest request{"POST", url, {}, "{}"};
        const auto start = Clock::now();
        const auto got = bounded_exchange(request, kShort);
        const auto took = Clock::now() - start;
        EXPECT_FALSE(got) << static_cast<int>(kind);
        // Only these two kinds make the client wait. A refused port or a closed connection may
        // fail at once, so no lower bound is set for them.
        if (kind == Kind::Silent || kind == Kind::StallInBody) {
            EXPECT_GE(took, 1000ms) << static_cast<int>(kind);
        }
    }
}

TEST(BoundedExchange, AnswersLateWithinTheLimitAndGets) {
    test::LoopbackHttp server([](const std::string&) { return answer(200, "late"); });
    // A delay of 200 ms is a fifth of the limit, so slowness alone must not fail the exchange.
    server.answer_after(200ms);
    const auto got = bounded_exchange(BoundedRequest{"GET", server.url("/latest"), {}, {}}, kShort);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "late");
    EXPECT_EQ(server.requests()[0].rfind("GET /latest HTTP/1.1\r\n", 0), 0u);
}

// No limits are passed in here, so send_feedback uses its own. The test therefore takes at least
// fifteen seconds of real time.
TEST(SendFeedback, TheRealLimitWaitsFifteenSecondsForASilentServer) {
    test::LoopbackHttp server([](const std::string&) { return answer(201, ""); });
    server.never_answer();
    test::ScopedEnv api("BREVEL_API_URL", server.url("").c_str());
    const auto start = Clock::now();
    EXPECT_EQ(describe(send_feedback(record("hi"))), "Offline");
    EXPECT_GE(Clock::now() - start, 15s);
}

struct FlushFixture : ::testing::Test {
    test::TempDir dir;
    FeedbackOutbox outbox{dir.path() / "feedback-outbox.json", std::make_shared<std::mutex>()};

    // Numbers the messages from 1, so put(3) stores m1, m2 and m3 in that order.
    void put(std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) outbox.add(record("m" + std::to_string(i + 1)));
    }
    std::vector<std::string> messages() {
        std::vector<std::string> out;
        for (const auto& m : outbox.read_locked()) out.push_back(m.message);
        return out;
    }
};

TEST_F(FlushFixture, StopsAtTheFirstThatMustWait) {
    using Results = std::vector<FeedbackResult>;
    struct Row {
        // The answers are handed out in order, one for each record asked about. "asked" counts the
        // calls to the sender and "counted" is what flush_outbox returns.
        Results answers;
        std::size_t asked;
        std::size_t counted;
        std::vector<std::string> kept;
    };
    // In the second row m1 is sent and m2 refused: both leave the outbox, but only m1 is counted.
    // The offline answer for m3 then ends the flush and keeps that record, giving three asked and
    // one counted. In the first row a wait at m1 leaves all three in place.
    const std::vector<Row> rows = {
        {{FeedbackWait{}}, 1, 0, {"m1", "m2", "m3"}},
        {{FeedbackSent{"a"}, FeedbackRefused{"no"}, FeedbackOffline{}}, 3, 1, {"m3"}},
        {{FeedbackSent{""}, FeedbackSent{""}, FeedbackSent{""}}, 3, 3, {}},
    };
    for (const Row& row : rows) {
        // Clears what the row before left behind, such as the three records kept by the first row.
        outbox.write({});
        put(3);
        std::size_t asked = 0;
        // The index grows with each call and is not checked, so a flush that went on after a wait
        // would read past the end of the row's answers.
        const std::size_t counted =
            flush_outbox(outbox, [&](const core::Outgoing&) { return row.answers[asked++]; });
        EXPECT_EQ(asked, row.asked);
        EXPECT_EQ(counted, row.counted);
        EXPECT_EQ(messages(), row.kept);
    }
    // The last row sends everything, so the file itself is gone and not merely an empty list.
    EXPECT_FALSE(std::filesystem::exists(outbox.path()));
}

TEST_F(FlushFixture, ARecordAddedDuringAFlushSurvivesTheRemoval) {
    put(1);
    // The sender adds to the same outbox in the middle of the flush. Removal must take out only
    // the record that was sent; writing back the list read at the start, or deleting the file,
    // would lose "late".
    flush_outbox(outbox, [&](const core::Outgoing&) {
        outbox.add(record("late"));
        return FeedbackResult{FeedbackSent{}};
    });
    EXPECT_EQ(messages(), std::vector<std::string>{"late"});
}

TEST_F(FlushFixture, SendsEachRecordWithItsOwnIdThroughTheServer) {
    put(2);
    test::LoopbackHttp server([](const std::string&) { return answer(201, ""); });
    test::ScopedEnv api("BREVEL_API_URL", server.url("").c_str());
    // The ids have to be read before the flush, since sent records are no longer in the outbox
    // afterwards.
    const auto ids = outbox.read_locked();
    EXPECT_EQ(
        flush_outbox(outbox, [](const core::Outgoing& m) { return send_feedback_with(m, kShort); }),
        2u);
    ASSERT_EQ(server.requests().size(), 2u);
    // The second request must carry the second id, which shows both that the records go out in
    // stored order and that each keeps its own id.
    EXPECT_NE(server.requests()[1].find("\"local_id\": \"" + ids[1].local_id + "\""),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(outbox.path()));
}

// "/hN/..." answers with a redirect to "/h(N-1)/..." on `host`:`port`, "/h0/..." with 201.
std::string hop(const std::string& request, int status, const std::string& host, int port) {
    const auto at = request.find(" /h");
    // Skips the three characters " /h" and reads the number up to the next slash. For "POST
    // /h5/v1/feedback HTTP/1.1", n is 5, the rest is "/v1/feedback" and the Location ends in
    // "/h4/v1/feedback". A request without such a prefix counts as 0 and gets the 201.
    const int n = at == std::string::npos ? 0 : std::atoi(request.c_str() + at + 3);
    if (n == 0) return answer(201, "{\"data\":{\"id\":\"r1\"}}");
    const auto rest = request.find('/', at + 2);
    const auto end = request.find(' ', rest);
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nConnection: close\r\nLocation: http://" +
           host + ":" + std::to_string(port) + "/h" + std::to_string(n - 1) +
           request.substr(rest, end - rest) + "\r\nContent-Length: 0\r\n\r\n";
}

// A report goes on only to its own host, five redirects at most; when a redirect is refused it
// stays in the outbox, and the other host hears nothing of it.
TEST_F(FlushFixture, AReportIsNotRedirectedAway) {
    struct Case {
        const char* what;
        int status;
        bool elsewhere;
        int hops;
        bool sent;
    } cases[] = {
        {"five 307s on its host", 307, false, 5, true},
        {"a sixth redirect", 307, false, 6, false},
        {"a 307 to another host", 307, true, 1, false},
        {"a 308 to another host", 308, true, 1, false},
        {"a 302 to another host", 302, true, 1, false},
    };
    for (const auto& c : cases) {
        outbox.write({});
        put(1);
        // This server would answer the redirected "/h0/..." with 201, so a sender that followed
        // the redirect would count the report as sent and the case would fail.
        test::LoopbackHttp other([](const std::string& r) { return hop(r, 200, "", 0); });
        // The port is known only once the server exists, so the handler holds a reference to this
        // variable, which is filled in before the first request.
        int port = 0;
        test::LoopbackHttp server([&](const std::string& r) {
            return c.elsewhere ? hop(r, c.status, "localhost", other.port())
                               : hop(r, c.status, "127.0.0.1", port);
        });
        port = server.port();
        // The hop count sits in the base address, and the sender appends its usual path: "/h5"
        // becomes "/h5/v1/feedback".
        const std::string base = server.url("/h" + std::to_string(c.hops));
        test::ScopedEnv api("BREVEL_API_URL", base.c_str());
        const std::size_t sent = flush_outbox(
            outbox, [](const core::Outgoing& m) { return send_feedback_with(m, kShort); });
        EXPECT_EQ(sent, c.sent ? 1u : 0u) << c.what;
        EXPECT_EQ(messages(), c.sent ? std::vector<std::string>{} : std::vector<std::string>{"m1"})
            << c.what;
        EXPECT_TRUE(other.requests().empty()) << c.what;
        if (c.sent) {
            // Five redirects make six requests: the first one at /h5 and the last at /h0.
            ASSERT_EQ(server.requests().size(), 6u) << c.what;
            EXPECT_TRUE(server.requests().back().starts_with("POST /h0/v1/feedback "));
            EXPECT_NE(server.requests().back().find("\"m1\""), std::string::npos)
                << "a 307 asks for the same POST again, body and all";
        }
    }
}

// Other exchanges (the library's) may be sent on to another host; a POST turned away by a 303
// goes on as a GET without its body.
TEST(BoundedExchange, RedirectsToAnotherHostAreFollowedWhereAllowed) {
    test::LoopbackHttp other([](const std::string&) { return answer(200, "there"); });
    test::LoopbackHttp server([&](const std::string&) {
        return "HTTP/1.1 303 X\r\nConnection: close\r\nLocation: http://localhost:" +
               std::to_string(other.port()) + "/x\r\nContent-Length: 0\r\n\r\n";
    });
    // Only method, address and body are set. With nothing else asked for, a request may change
    // hosts, unlike the feedback reports above.
    BoundedRequest request;
    request.method = "POST";
    request.url = server.url("/a");
    request.body = "private words";
    auto got = bounded_exchange(request, kShort);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "there");
    ASSERT_EQ(other.requests().size(), 1u);
    EXPECT_TRUE(other.requests()[0].starts_with("GET /x "));
    // The text given to the first host must not reach the second one.
    EXPECT_EQ(other.requests()[0].find("private words"), std::string::npos);
}

}  // namespace
}  // namespace tavelin::app
