/*
 * Checks the thread helper: names are shortened to fit, the new thread carries its name, and an
 * exception thrown inside it goes to a handler instead of ending the program.
 */
#include "tavelin/core/thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <mutex>
#include <stdexcept>

using namespace tavelin::core;

namespace {
std::mutex seen_mu;
std::string seen_thread, seen_what;
// The handler is a plain function and cannot capture, so it stores copies in globals. It runs for
// the failing thread, hence the lock.
void remember(std::string_view thread, std::string_view what) {
    std::lock_guard lock(seen_mu);
    seen_thread = thread;
    seen_what = what;
}
}  // namespace

TEST(Thread, NamesAreCutToFifteenBytesOnACharacterBoundary) {
    EXPECT_EQ(fit_thread_name("audio-mixer"), "audio-mixer");
    EXPECT_EQ(fit_thread_name("exactly-15-byte"), "exactly-15-byte");
    // The name has 17 bytes, and the first 15 happen to end just before "-2".
    EXPECT_EQ(fit_thread_name("preview-decoder-2"), "preview-decoder");
    // "é" takes bytes 14 and 15: cutting at 15 would split it.
    EXPECT_EQ(fit_thread_name("abcdefghijklmn\xc3\xa9z"), "abcdefghijklmn");
}

TEST(Thread, RunsUnderItsName) {
    std::string name;
    auto t = start_thread("save-project", [&] {
        // Linux thread names take up to 15 bytes and a terminator, which is the 16 here.
        char buf[16] = {};
        pthread_getname_np(pthread_self(), buf, sizeof buf);
        name = buf;
    });
    ASSERT_TRUE(t);
    t->join();
    EXPECT_EQ(name, "save-project");
}

TEST(Thread, AnExceptionIsReportedAndTheProgramGoesOn) {
    set_thread_failure_handler(&remember);
    auto t = start_thread("import-files", [] { throw std::runtime_error("bad index 7"); });
    ASSERT_TRUE(t);
    t->join();
    // The handler is shared by the whole program, so it is cleared before other tests run.
    set_thread_failure_handler(nullptr);
    std::lock_guard lock(seen_mu);
    EXPECT_EQ(seen_thread, "import-files");
    EXPECT_EQ(seen_what, "bad index 7");
}
