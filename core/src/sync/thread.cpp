/*
 * Starts named threads that report an escaping exception instead of ending the program, and gives
 * threads an alternate signal stack. In start_thread() the new thread names itself, sets up its
 * signal stack and only then runs the body. Failures go to one process-wide handler, held in an
 * atomic so that it can be changed while threads run.
 */
#include "tavelin/core/thread.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <exception>
#include <memory>
#include <system_error>

#include "tavelin/core/signal_stack.h"

namespace tavelin::core {

namespace {

void print_failure(std::string_view thread, std::string_view what) {
    std::fprintf(stderr, "thread '%.*s' stopped: %.*s\n", int(thread.size()), thread.data(),
                 int(what.size()), what.data());
}

std::atomic<ThreadFailureHandler> failure_handler{&print_failure};

}  // namespace

std::string fit_thread_name(std::string_view name) {
    // Linux allows 16 bytes with the ending null. If byte 15 continues a UTF-8 character, the cut
    // moves back to where that character starts: 14 letters followed by a two-byte é keep just the
    // 14 letters.
    if (name.size() <= 15) return std::string(name);
    std::size_t end = 15;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return std::string(name.substr(0, end));
}

void set_thread_failure_handler(ThreadFailureHandler handler) {
    // Null brings back the printer, so the load in report_thread_failure() does not yield null.
    failure_handler = handler ? handler : &print_failure;
}

void report_thread_failure(std::string_view thread, std::string_view what) {
    failure_handler.load()(thread, what);
}

namespace {

constexpr std::size_t kSignalStackBytes = 64 * 1024;

}  // namespace

ThreadSignalStack::ThreadSignalStack() : memory_(new char[kSignalStackBytes]) {
    stack_t ss{};
    ss.ss_sp = memory_.get();
    ss.ss_size = kSignalStackBytes;
    sigaltstack(&ss, nullptr);
}

ThreadSignalStack::~ThreadSignalStack() {
    stack_t off{};
    // The stack must be switched off before memory_ is freed, and on the thread that set it, since
    // sigaltstack acts on the calling thread.
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
}

void keep_thread_signal_stack() {
    thread_local bool looked = false;
    thread_local std::unique_ptr<ThreadSignalStack> kept;
    if (looked) return;
    looked = true;
    stack_t now{};
    // With null as its first argument sigaltstack only reports; a stack that is already set is
    // left in place.
    if (sigaltstack(nullptr, &now) == 0 && !(now.ss_flags & SS_DISABLE)) return;
    kept = std::make_unique<ThreadSignalStack>();
}

Result<std::thread> start_thread(std::string name, std::function<void()> body) {
    std::string fitted = fit_thread_name(name);
    try {
        return std::thread([fitted, body = std::move(body)] {
            pthread_setname_np(pthread_self(), fitted.c_str());
            const ThreadSignalStack signal_stack;
            try {
                body();
            } catch (const std::exception& e) {
                // A handler that throws here ends the program, since nothing further up the thread
                // catches it.
                report_thread_failure(fitted, e.what());
            } catch (...) {
                report_thread_failure(fitted, "an unknown exception");
            }
        });
    } catch (const std::system_error&) {
        return fail("start " + name + " thread");
    }
}

}  // namespace tavelin::core
