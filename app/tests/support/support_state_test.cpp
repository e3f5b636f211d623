/*
 * Follows the small state file support.json and the notices that depend on it: the crash notice,
 * the review card with its link, and the update notice. The first tests read and write the file
 * directly, the later ones call the functions behind the notices on a Brevel from the fixture.
 * Those functions change what is shown in b.help and store what must outlast a restart, so tests
 * look at both sides. Times are passed in as plain seconds, which lets days go by without waiting.
 */
#include "support/support_state.h"

#include <gtest/gtest.h>

#include <fstream>

#include "brevel/brevel_fixture.h"
#include "brevel/home_state.h"
#include "help/notices.h"
#include "help/state.h"
#include "support/crash_record.h"
#include "tavelin/core/records/file_text.h"

namespace tavelin::app {
namespace {

// Reads the whole file as it is; a file that cannot be opened gives an empty string.
std::string file(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct SupportFixture : ::testing::Test {
    test::ViewFixture f;
    // The functions under test write to this same path, so state() shows what they stored.
    std::filesystem::path json() { return f.dir.path() / "support.json"; }
    core::Memory state() { return read_support_state(json()); }
    void put(const std::string& text) { std::ofstream(json()) << text; }
};

TEST_F(SupportFixture, AnythingButTheExactShapeReadsAsDefaults) {
    EXPECT_EQ(state(), core::Memory{}) << "missing";
    // One bad field spoils the whole file: the valid skip_version beside it is dropped as well.
    // 4294967296 is 2 to the power of 32, one more than an unsigned 32-bit number holds. A
    // repeated key, text after the closing brace and a byte that is not UTF-8 are turned down too.
    for (const char* text :
         {R"({"exports":-1,"skip_version":"2.0"})", R"({"exports":"3","skip_version":"2.0"})",
          R"({"exports":1.5,"skip_version":"2.0"})",
          R"({"exports":4294967296,"skip_version":"2.0"})",
          R"({"exports":1,"exports":2,"skip_version":"2.0"})", R"({"skip_version":"2.0"} x)",
          "{\"skip_version\":\"\xff\"}"}) {
        put(text);
        EXPECT_EQ(state(), core::Memory{}) << text;
    }
    // Unknown keys and surrounding spaces do no harm.
    put(R"( {"skip_version":"2.0","other":[1,2]} )");
    EXPECT_EQ(state().skip_version, "2.0");
}

TEST_F(SupportFixture, WritesEveryKeyThroughATemporaryFile) {
    put(R"({"other":1,"exports":2})");
    core::Memory m = state();
    m.crash_handled = "Tavelin 1.0.0 on linux \xc2\xb7 x";
    write_support_state(m, json());
    EXPECT_EQ(file(json()), *core::support_state_file_text(m));
    // Only the final name may remain in the folder, so the temporary file has to be gone after the
    // write.
    EXPECT_EQ(test::names_in(f.dir.path()), std::vector<std::string>{"support.json"});
    // A folder not made yet is made first.
    write_support_state(m, f.dir.path() / "a" / "b" / "support.json");
    EXPECT_EQ(read_support_state(f.dir.path() / "a" / "b" / "support.json"), m);
}

TEST_F(SupportFixture, NoThanksRemembersTheCrashAndReviewWaitsForTheReport) {
    const std::string header = "Tavelin 1.0.0 on linux \xc2\xb7 2026-01-02T03:04:05.000Z";
    // The first line of the log identifies the crash: it is shown as the notice, passed to the
    // report form and finally stored as crash_handled.
    std::ofstream(f.dir.path() / "crash.log") << header << "\npanicked at a:1:\nboom\n\n";
    Brevel& b = f.b();
    check_last_crash(b);
    ASSERT_EQ(b.help->crash_notice, header);
    // With true the report form opens, but nothing is stored yet.
    f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { answer_crash_notice(v, true, cx); });
    EXPECT_FALSE(b.help->crash_notice);
    ASSERT_TRUE(b.help->report_form);
    EXPECT_EQ(b.help->report_form->prefill, "Tavelin ran into a problem last time.");
    EXPECT_EQ(b.help->report_form->crash_id, header);
    EXPECT_EQ(state().crash_handled, "") << "only a report handed over answers the crash";
    // Closing the report unsent brings the notice back at the next start.
    b.help->report_form.reset();
    check_last_crash(b);
    ASSERT_EQ(b.help->crash_notice, header);
    // With false the crash is stored as handled, so the check below finds the same header and
    // stays quiet.
    f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { answer_crash_notice(v, false, cx); });
    EXPECT_FALSE(b.help->report_form);
    EXPECT_EQ(state().crash_handled, header);
    check_last_crash(b);
    EXPECT_FALSE(b.help->crash_notice);
}

TEST_F(SupportFixture, FirstSeenIsWrittenOnce) {
    Brevel& b = f.b();
    record_first_seen(b, 100);
    // The later time must not replace the earlier one, because the wait before the review card is
    // counted from it.
    record_first_seen(b, 200);
    EXPECT_EQ(state().first_seen, 100u);
}

TEST_F(SupportFixture, TheReviewCardComesOnceAfterThreeExportsAndThreeDays) {
    Brevel& b = f.b();
    core::Memory m;
    m.first_seen = 1000;
    m.exports = 1;
    write_support_state(m, json());
    // The stored count starts at 1, so this is the second export and still too early for the link.
    count_export_for_review(b, 1000 + 2 * 86400);
    EXPECT_FALSE(b.help->rate_link_visible);
    // Three days are 3 * 86400 = 259200 seconds. This call falls one second before that, the next
    // one exactly on it, so the limit itself is included.
    count_export_for_review(b, 1000 + 259199);
    EXPECT_TRUE(b.help->rate_link_visible) << "third export: the link";
    EXPECT_FALSE(b.help->review_card_visible) << "one second short of three days";
    // Hidden by hand, so that the check below can tell whether the fourth export would show the
    // link again.
    b.help->rate_link_visible = false;
    count_export_for_review(b, 1000 + 259200);
    EXPECT_TRUE(b.help->review_card_visible);
    EXPECT_FALSE(b.help->rate_link_visible) << "the link is offered once";
    EXPECT_EQ(state().exports, 4u);
    answer_review_card(b, 1);
    // More than ten days after first_seen and with a fifth export, both conditions are met, yet
    // the card stays away.
    count_export_for_review(b, 1000 + 900000);
    EXPECT_FALSE(b.help->review_card_visible) << "asked once only";
    answer_review_card(b, 2);
    EXPECT_TRUE(state().review_done);
}

TEST_F(SupportFixture, AStateThatDoesNotReadCountsFromZero) {
    // The unreadable count is treated as no state at all, so this export becomes the first and its
    // time becomes first_seen.
    put(R"({"exports":-1})");
    count_export_for_review(f.b(), 5000);
    EXPECT_EQ(state().exports, 1u);
    EXPECT_EQ(state().first_seen, 5000u);
}

TEST_F(SupportFixture, SkippingRemembersTheVersionAndLaterDoesNot) {
    Brevel& b = f.b();
    b.help->pending_update = UpdateNotice{"1.2.0", "", "https://tavelin.app"};
    // Both answers take the notice away; only true stores the version to skip.
    answer_update_notice(b, false);
    EXPECT_FALSE(b.help->pending_update);
    EXPECT_EQ(state().skip_version, "");
    b.help->pending_update = UpdateNotice{"1.2.0", "", "https://tavelin.app"};
    answer_update_notice(b, true);
    EXPECT_EQ(state().skip_version, "1.2.0");
}

TEST_F(SupportFixture, DownloadOpensOnlyAPlainHttpsPage) {
    Brevel& b = f.b();
    std::vector<std::string> opened;
    // Takes the place of the real opener, so no browser starts and each address can be inspected.
    b.help->url_opener = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    struct Case {
        const char* page;
        bool opens;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"https://tavelin.app/download", true},
             {"https://example.org:8443/a?b=c#d", true},
             {"http://tavelin.app/download", false},
             {"-https://tavelin.app", false},
             {"--help", false},
             {"https:///nohost", false},
             {"https://", false},
             {"file:///etc/passwd", false},
             {"javascript:alert(1)", false},
             {"/tmp/x", false},
             {"https://tavelin.app/a b", false},
             {"https://tavelin.app/\n", false},
             {"", false},
         }) {
        opened.clear();
        b.help->pending_update = UpdateNotice{"1.2.0", "", std::string(c.page)};
        download_update(b);
        // The notice goes away even when its page is turned down.
        EXPECT_FALSE(b.help->pending_update) << c.page;
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.page;
    }
    opened.clear();
    download_update(b);
    EXPECT_TRUE(opened.empty()) << "no notice, nothing to open";
}

}  // namespace
}  // namespace tavelin::app
