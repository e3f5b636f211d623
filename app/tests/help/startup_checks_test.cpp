/*
 * Checks what the app does at startup about an earlier crash, a newer release and feedback still
 * waiting to be sent. Each test builds a view fixture and writes a crash log into the data root,
 * the folder that holds the projects folder. It then runs the checks and reads the outcome from
 * the help state. A loopback server and a replaced sender count the traffic. The support file
 * carries what was already answered from one check to the next, and the welcome screen holds the
 * crash notice back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "brevel/brevel_fixture.h"
#include "brevel/startup.h"
#include "help/feedback.h"
#include "help/notices.h"
#include "help/state.h"
#include "library/library_view.h"
#include "library/library_view_state.h"
#include "support/support_state.h"
#include "tavelin_test/loopback_http.h"
#include "tavelin_test/support.h"

namespace tavelin::app {
namespace {

// The crash notice holds the whole header line, so these are compared in full. The second starts
// with another name and still has to count as a record.
constexpr const char* kHeader1 = "Tavelin 1.0.0 on linux \xc2\xb7 2026-01-01T00:00:00.000Z";
constexpr const char* kHeader2 = "Quillmere 1.0.0 on linux \xc2\xb7 2026-01-02T00:00:00.000Z";

std::string answer(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

TEST(StartupChecks, TheSwitchDecidesAllButTheFirstStart) {
    struct Row {
        const char* value;
        bool runs;
    };
    // Only the empty value and exactly "0" leave the checks on here. Any other text turns them
    // off, even "false" and "00".
    for (const Row& r : std::initializer_list<Row>{
             {"", true}, {"0", true}, {"false", false}, {"1", false}, {"00", false}}) {
        SCOPED_TRACE(std::string("BREVEL_NO_UPDATE_CHECK='") + r.value + "'");
        tavelin::test::LoopbackHttp server(
            [](const std::string&) { return answer(R"({"version":"1.0.0"})"); });
        tavelin::test::ScopedEnv feed("BREVEL_UPDATE_FEED", server.url("/latest.json").c_str());
        tavelin::test::ScopedEnv off("BREVEL_NO_UPDATE_CHECK", r.value);
        test::ViewFixture f;
        Brevel& b = f.b();
        const auto root = data_root_of(b.projects_dir);
        // The temporary stream closes at the end of this statement, so the record is on disk
        // before the checks read it.
        std::ofstream(root / "crash.log") << kHeader1 << "\npanicked at a:1:\nboom\n\n";
        // The sender refers to this local, which goes away before the fixture does. The wait below
        // therefore also makes sure that no flush is still using it.
        std::atomic<int> sent{0};
        b.help->feedback_sender = [&](const core::Outgoing&) {
            ++sent;
            return FeedbackResult{FeedbackSent{"id"}};
        };
        feedback_outbox(b).add(core::Outgoing::review(5, "", "waiting"));
        ASSERT_FALSE(feedback_outbox(b).is_empty());

        f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { run_startup_support_checks(v, cx); });
        EXPECT_NE(read_support_state(root / "support.json").first_seen, 0u);
        // Both are read before any events are pumped: the crash notice is there as soon as the
        // call returns, while the update check has only begun.
        EXPECT_EQ(b.help->crash_notice.has_value(), r.runs);
        EXPECT_EQ(b.help->update_check_running, r.runs);
        ASSERT_TRUE(f.pump_until(
            [&] { return !b.help->update_check_running && !b.help->outbox_flushing; }));
        EXPECT_EQ(sent.load(), r.runs ? 1 : 0);
        EXPECT_EQ(server.requests().size(), r.runs ? 1u : 0u);
    }
}

TEST(StartupChecks, TheNoticeIsAboutTheLastRecordAtTheEndOfALongLog) {
    test::ViewFixture f;
    Brevel& b = f.b();
    const auto log = data_root_of(b.projects_dir) / "crash.log";
    {
        std::ofstream out(log);
        // A decoy: the indented line looks like a header but does not start with the name, so it
        // must not be taken for a record.
        out << kHeader1 << "\nTavelin ran into a problem\n  at Tavelin 2.0 on x \xc2\xb7 y\n\n";
        // An old record far back, then padding: only the end is read.
        out << "Tavelin 0.9.0 on linux \xc2\xb7 old\n" << std::string(300000, 'x') << "\n";
        out << kHeader1 << "\nTavelin ran into a problem\n\n" << kHeader2 << "\nboom\n\n";
    }
    check_last_crash(b);
    EXPECT_EQ(b.help->crash_notice, kHeader2);
    core::Memory m;
    m.crash_handled = kHeader2;
    write_support_state(m, data_root_of(b.projects_dir) / "support.json");
    // Cleared first, so that a notice found afterwards can only come from the second check.
    b.help->crash_notice.reset();
    check_last_crash(b);
    EXPECT_FALSE(b.help->crash_notice) << "the later one was answered; the earlier is not offered";
}

// The crash check waits while the welcome shows; closing the welcome runs it.
TEST(StartupChecks, TheCrashNoticeWaitsForTheWelcomeToClose) {
    for (const bool off : {false, true}) {
        SCOPED_TRACE(off);
        tavelin::test::ScopedEnv no_check("BREVEL_NO_UPDATE_CHECK", off ? "1" : nullptr);
        test::ViewFixture f;
        Brevel& b = f.b();
        std::ofstream(data_root_of(b.projects_dir) / "crash.log") << kHeader1 << "\nboom\n\n";
        // Step 0 already counts as showing; only an empty value means that the welcome is closed.
        library_state(b).welcome_step = 0;
        check_last_crash(b);
        EXPECT_FALSE(b.help->crash_notice);
        dismiss_welcome(b);
        EXPECT_FALSE(library_state(b).welcome_step);
        // As at the start, the update-check switch also keeps the crash notice away.
        EXPECT_EQ(b.help->crash_notice.has_value(), !off);
        if (!off) {
            EXPECT_EQ(b.help->crash_notice.value_or(""), kHeader1);
        }
    }
}

TEST(StartupChecks, TheDataRootOfARelativeOrBareProjectsFolder) {
    const auto here = std::filesystem::current_path();
    EXPECT_EQ(data_root_of("Projects"), here);
    EXPECT_EQ(data_root_of("data/Projects"), here / "data");
    // A standard path with a trailing slash has "/srv/t/Projects" as its parent, so the slash must
    // not count as a level of its own.
    EXPECT_EQ(data_root_of("/srv/t/Projects/"), std::filesystem::path("/srv/t"));
    EXPECT_EQ(data_root_of("/srv/t/Projects"), std::filesystem::path("/srv/t"));
    EXPECT_EQ(data_root_of("/"), std::filesystem::path("/"));
    // The plain parent of a bare name is an empty path, hence the relative folder is resolved
    // against the current one.
    EXPECT_FALSE(data_root_of("Projects").empty());
}

}  // namespace
}  // namespace tavelin::app
