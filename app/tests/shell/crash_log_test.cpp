#include "shell/crash_log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <thread>

#include <tbb/task_arena.h>

#include "brevel/save_queue.h"
#include "shell/program_log.h"
#include "tavelin/captions/step_thread.h"
#include "tavelin/core/project/timestamp.h"
#include "tavelin/core/thread.h"
#include "tavelin/media/pixel_pool.h"
#include "tavelin_test/support.h"
#include "ui/executor.h"

using namespace tavelin::app;
namespace fs = std::filesystem;

namespace {

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Runs in a forked child: the handlers for a log folder in dir, the log on, then `fail`.
template <class F>
void crash_child(const fs::path& dir, F fail) {
    set_log_folder(dir);
    install_crash_handlers();
    turn_on_app_log();
    fail();
}

const char* kHeader = R"(Tavelin 1\.0\.0 on linux · \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.000Z\n)";

class CrashLog : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
};

}  // namespace

TEST(CrashTimestamp, MatchesTheProjectTimestamps) {
    for (std::int64_t s : {0LL, 951782400LL, 1709210096LL, 4102444799LL, 253402300799LL, -5LL}) {
        char buf[32];
        std::size_t n = format_timestamp_into(s, buf);
        EXPECT_EQ(std::string(buf, n), tavelin::core::timestamp_from_seconds(s)) << s;
    }
}

TEST(CrashReport, HeaderDescriptionTraceAndBlankLine) {
    EXPECT_EQ(
        crash_report_text("2024-02-29T12:34:56.000Z", "thread 'export'", "no frames", "#0 a\n#1 b"),
        "Tavelin 1.0.0 on linux \xc2\xb7 2024-02-29T12:34:56.000Z\n"
        "panicked at thread 'export':\nno frames\n#0 a\n#1 b\n\n");
}

TEST_F(CrashLog, AFatalSignalLeavesAReportAndStillEndsTheProcess) {
    tavelin::test::TempDir dir;
    EXPECT_EXIT(crash_child(dir.path(), [] { std::abort(); }), ::testing::KilledBySignal(SIGABRT),
                "Tavelin stopped: SIGABRT");
    std::string report = tavelin::test::read_file(dir / "crash.log");
    EXPECT_TRUE(std::regex_search(
        report, std::regex(std::string("^") + kHeader + "panicked at signal SIGABRT:\naborted\n")))
        << report;
    EXPECT_TRUE(report.ends_with("\n\n"));
    EXPECT_NE(report.find("tavelin_app_tests("), std::string::npos) << "no frame in the trace";
    EXPECT_TRUE(tavelin::test::read_file(dir / "app.log")
                    .ends_with(" the app hit a problem (details are in crash.log)\n"));
}

TEST_F(CrashLog, ASegmentationFaultIsReportedFromTheAlternateStack) {
    tavelin::test::TempDir dir;
    EXPECT_EXIT(crash_child(dir.path(), [] { raise(SIGSEGV); }), ::testing::KilledBySignal(SIGSEGV),
                "SIGSEGV");
    EXPECT_NE(tavelin::test::read_file(dir / "crash.log").find("panicked at signal SIGSEGV:"),
              std::string::npos);
}

// Deep enough to run out of any thread stack; the volatile buffer keeps each frame real.
int recurse_forever(int n) {
    if (n < 0) return 0;
    volatile char pad[1024];
    pad[0] = char(n);
    return recurse_forever(n + 1) + pad[0];
}

TEST_F(CrashLog, AThreadThatRunsOutOfStackIsStillReported) {
    tavelin::test::TempDir dir;
    EXPECT_EXIT(crash_child(dir.path(),
                            [] {
                                auto t = tavelin::core::start_thread(
                                    "deep", [] { std::printf("%d", recurse_forever(0)); });
                                t->join();
                            }),
                ::testing::KilledBySignal(SIGSEGV), "SIGSEGV");
    EXPECT_NE(tavelin::test::read_file(dir / "crash.log").find("panicked at signal SIGSEGV:"),
              std::string::npos);
}

// Every way the program starts a thread of its own, and every library thread that runs the
// program's work, has a signal stack of its own.
TEST_F(CrashLog, AStackOverflowOnAnyWorkerLeavesACrashRecord) {
    struct Case {
        const char* name;
        void (*run)();
        // A forked child inherits the data-parallel pool's bookkeeping but none of its
        // threads: such a case runs in a new process, told the log folder by its environment.
        bool new_process = false;
    };
    const Case cases[] = {
        {"a data-parallel pool worker",
         [] {
             // As the program's parallel loops do before handing the pool their work.
             tavelin::media::watch_pool_workers();
             tbb::this_task_arena::enqueue([] { std::printf("%d", recurse_forever(0)); });
             // This thread takes no part: the job runs on one of the pool's own threads.
             for (;;) pause();
         },
         true},
        {"a background pool thread",
         [] {
             tavelin::ui::ThreadPool pool(1, "pool-deep");
             pool.submit([] { std::printf("%d", recurse_forever(0)); });
             // Stopping would drop the job before it runs: the fault ends the process.
             for (;;) pause();
         }},
        {"a listening step thread",
         [] {
             (void)tavelin::captions::run_on_step_thread(
                 "step-deep", [] { std::printf("%d", recurse_forever(0)); });
         }},
        {"the save thread",
         [] {
             SaveQueue q([](const tavelin::core::Project&) -> tavelin::core::Result<void> {
                 std::printf("%d", recurse_forever(0));
                 return {};
             });
             q.submit(1, tavelin::core::new_project("deep"), nullptr);
             q.wait_idle();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GTEST_FLAG_SET(death_test_style, c.new_process ? "threadsafe" : "fast");
        tavelin::test::TempDir dir;
        // Kept when set: a new process's own run of this test takes its parent's folder.
        setenv("TAVELIN_CRASH_TEST_DIR", dir.path().c_str(), 0);
        const fs::path folder = std::getenv("TAVELIN_CRASH_TEST_DIR");
        EXPECT_EXIT(crash_child(folder, c.run), ::testing::KilledBySignal(SIGSEGV), "SIGSEGV");
        unsetenv("TAVELIN_CRASH_TEST_DIR");
        EXPECT_NE(tavelin::test::read_file(dir / "crash.log").find("panicked at signal SIGSEGV:"),
                  std::string::npos);
    }
}

TEST_F(CrashLog, AnUncaughtExceptionIsReportedOnceWithItsText) {
    tavelin::test::TempDir dir;
    auto throw_on_a_bare_thread = [] {
        std::thread([] { throw std::runtime_error("index 9 out of range"); }).join();
    };
    EXPECT_EXIT(crash_child(dir.path(), throw_on_a_bare_thread), ::testing::KilledBySignal(SIGABRT),
                "index 9 out of range");
    std::string report = tavelin::test::read_file(dir / "crash.log");
    EXPECT_TRUE(std::regex_search(
        report, std::regex(std::string("^") + kHeader +
                           "panicked at an uncaught exception:\nindex 9 out of range\n")))
        << report;
    // The abort that follows is not a second report.
    EXPECT_EQ(count(report, "Tavelin 1.0.0 on linux"), 1);
    EXPECT_EQ(count(tavelin::test::read_file(dir / "app.log"), "the app hit a problem"), 1);
}

TEST_F(CrashLog, ThreadFailuresAreReportedAndTheProgramGoesOn) {
    tavelin::test::TempDir dir;
    EXPECT_EXIT(crash_child(dir.path(),
                            [] {
                                for (const char* what : {"first", "second"}) {
                                    auto t = tavelin::core::start_thread(
                                        "export", [what] { throw std::runtime_error(what); });
                                    t->join();
                                }
                                std::fprintf(stderr, "still here %d\n",
                                             int(hit_problem_this_run()));
                                std::_Exit(0);
                            }),
                ::testing::ExitedWithCode(0), "thread 'export' stopped: first(.|\n)*still here 1");
    std::string report = tavelin::test::read_file(dir / "crash.log");
    EXPECT_EQ(count(report, "Tavelin 1.0.0 on linux"), 2);
    EXPECT_NE(report.find("panicked at thread 'export':\nfirst\n"), std::string::npos);
    EXPECT_NE(report.find("\n\nTavelin 1.0.0 on linux"), std::string::npos);
    EXPECT_NE(report.find("panicked at thread 'export':\nsecond\n"), std::string::npos);
    EXPECT_EQ(count(tavelin::test::read_file(dir / "app.log"), "the app hit a problem"), 2);
}
