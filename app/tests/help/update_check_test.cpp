/*
 * Runs update checks against a loopback HTTP server and compares what the user would see: a status
 * message, a pending notice or nothing. A test sets the feed text and the stored support state,
 * starts a check by hand or as the automatic one, and pumps the view until the check is over. The
 * support state carries the skipped version and the time of the last check from one check to the
 * next, so tests rewrite it in between. The last test clicks through the notice without any check.
 */
#include <gtest/gtest.h>

#include "brevel/shown_window.h"
#include "help/notices.h"
#include "help/state.h"
#include "support/support_state.h"
#include "tavelin_test/loopback_http.h"
#include "tavelin_test/support.h"

namespace tavelin::app {
namespace {

constexpr const char* kCouldNotCheck =
    "Couldn't check for updates just now. Check your internet connection and try again.";

std::string answer(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

struct Check : ::testing::Test {
    test::ViewFixture f;
    std::string feed = R"({"version":"1.2.0","notes":"Faster export"})";
    // The handler reads feed when a request comes in, so a test changes the next answer by
    // assigning feed. feed is declared first because the handler uses it for as long as the server
    // lives.
    tavelin::test::LoopbackHttp server{[this](const std::string&) { return answer(feed); }};

    std::filesystem::path json() { return support_state_path(f.b().projects_dir); }
    core::Memory state() { return read_support_state(json()); }
    void settle() {
        ASSERT_TRUE(f.pump_until([&] { return !f.b().help->update_check_running; }));
    }
    void manual(const std::string& url) {
        // The address override lasts only for this scope, so settle() runs inside it and the check
        // is over before it ends.
        tavelin::test::ScopedEnv env("BREVEL_UPDATE_FEED", url.c_str());
        f.with([](Brevel& b, ui::Ctx<Brevel>& cx) { check_for_updates(b, cx); });
        settle();
    }
    // Returns whether a check was started and doesn't wait for it, so a test can look at the state
    // before the answer is handled.
    bool automatic(std::uint64_t now) {
        return f.with([&](Brevel& b, ui::Ctx<Brevel>& cx) {
            return check_for_updates_automatically(b, server.url("/latest.json"), now, cx);
        });
    }
};

TEST_F(Check, EachResultItsOwnAnswer) {
    struct Row {
        const char* feed;
        bool manual;
        std::optional<std::string> status;
        std::optional<std::string> notice;
    };
    for (const Row& r : std::initializer_list<Row>{
             {"not a feed", true, kCouldNotCheck, std::nullopt},
             {"not a feed", false, std::nullopt, std::nullopt},
             {R"({"version":"1.0.0"})", true, "You're up to date (1.0.0).", std::nullopt},
             {R"({"version":"1.0.0"})", false, std::nullopt, std::nullopt},
             {R"({"version":"1.2.3.4"})", true, kCouldNotCheck, std::nullopt},
             {R"({"version":"v1.2.0"})", true, std::nullopt, "v1.2.0"},
         }) {
        SCOPED_TRACE(std::string(r.feed) + (r.manual ? " manual" : " automatic"));
        feed = r.feed;
        f.b().status_message.reset();
        f.b().help->pending_update.reset();
        // Both automatic rows ask at time 100. Without a blank state, the 100 stored by the first
        // would be less than a day old for the second, which would be refused.
        write_support_state({}, json());
        if (r.manual)
            manual(server.url("/latest.json"));
        else {
            ASSERT_TRUE(automatic(100));
            settle();
        }
        EXPECT_EQ(f.b().status_message, r.status);
        EXPECT_EQ(f.b().help->pending_update ? std::optional(f.b().help->pending_update->version)
                                             : std::nullopt,
                  r.notice);
    }
    // Nobody listening is the same failure.
    f.b().status_message.reset();
    manual("http://127.0.0.1:9/latest.json");
    EXPECT_EQ(f.b().status_message, kCouldNotCheck);
}

TEST_F(Check, ASkippedVersionIsSilentAtStartOnlyAndOnlyByItsExactText) {
    core::Memory m;
    m.skip_version = "1.2.0";
    write_support_state(m, json());
    feed = R"({"version":"1.2.0","linux":"https://example.org/tavelin.deb"})";
    ASSERT_TRUE(automatic(100));
    settle();
    EXPECT_FALSE(f.b().help->pending_update);
    manual(server.url("/latest.json"));
    ASSERT_TRUE(f.b().help->pending_update) << "asking ignores the skip";
    EXPECT_EQ(f.b().help->pending_update->link, "https://example.org/tavelin.deb");
    f.b().help->pending_update.reset();
    feed = R"({"version":"v1.2.0"})";
    // The automatic check above stored 100 as its time, so the state is written again to let
    // another one start at 100 with the skip still set.
    write_support_state(m, json());
    ASSERT_TRUE(automatic(100));
    settle();
    ASSERT_TRUE(f.b().help->pending_update) << "v1.2.0 is another text than 1.2.0";
}

TEST_F(Check, AtMostOnceADayAndTheDayCountsBeforeTheAnswer) {
    struct Row {
        std::uint64_t last, now;
        bool asks;
        std::uint64_t stored;
    };
    // A stored 0 lets the check run at 5, though less than a day lies between. From 100000, 86399
    // seconds are one too few and 86400 are just enough.
    for (const Row& r : std::initializer_list<Row>{{0, 5, true, 5},
                                                   {100000, 100000 + 86399, false, 100000},
                                                   {100000, 100000 + 86400, true, 186400},
                                                   // The clock went back.
                                                   {500000, 400000, true, 400000}}) {
        SCOPED_TRACE(std::to_string(r.last) + " " + std::to_string(r.now));
        core::Memory m;
        m.last_check = r.last;
        write_support_state(m, json());
        const std::size_t before = server.requests().size();
        EXPECT_EQ(automatic(r.now), r.asks);
        // Written before any answer could be handled: those come in a later update.
        EXPECT_EQ(state().last_check, r.stored);
        EXPECT_EQ(f.b().help->update_check_running, r.asks);
        settle();
        EXPECT_EQ(server.requests().size(), before + (r.asks ? 1 : 0));
    }
}

TEST_F(Check, AManualCheckDuringTheAutomaticOneShowsNothingWhenThatFindsNothing) {
    feed = R"({"version":"1.0.0"})";
    // The answer is held back for far longer than the test runs, so the check stays open and its
    // result is handed in directly below.
    server.answer_after(std::chrono::hours(1));
    ASSERT_TRUE(automatic(100));
    // The request must have arrived by now, or the count at the end might still be 0.
    server.wait_for_requests(1);
    tavelin::test::ScopedEnv env("BREVEL_UPDATE_FEED", server.url("/latest.json").c_str());
    f.with([](Brevel& b, ui::Ctx<Brevel>& cx) { check_for_updates(b, cx); });
    EXPECT_FALSE(automatic(200)) << "one check at a time";
    EXPECT_TRUE(f.b().help->update_check_running) << "the window goes on while the feed is read";
    // The automatic check's result stays silent, also for the user who asked meanwhile.
    f.with([](Brevel& b, ui::Ctx<Brevel>&) {
        on_update_checked(b, parse_update_feed(R"({"version":"1.0.0"})"), false);
    });
    EXPECT_FALSE(f.b().status_message);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(UpdateNotice, TextsAndAnswersInTheWindow) {
    test::Shown s({});
    Brevel& b = s.f.b();
    b.help->pending_update = UpdateNotice{"1.2.0", "Faster export", "https://example.org/t.deb"};
    s.redraw();
    ASSERT_TRUE(s.has("update-notice"));
    EXPECT_TRUE(s.has("update-download"));
    std::vector<std::string> opened;
    // Replaces the real opener: it records the address and reports success, after which the notice
    // is gone.
    b.help->url_opener = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    s.click("update-download");
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/t.deb"});
    EXPECT_FALSE(s.has("update-notice"));
}

}  // namespace
}  // namespace tavelin::app
