/*
 * Records failures from fatal signals, std::terminate and the program's threads in crash.log and
 * app.log. install_crash_handlers must run first: it stores the log paths in static buffers, sets
 * up the alternate stack and registers the three entry points. The signal path then works only
 * with fixed buffers and raw system calls, while the terminate and thread paths go through
 * write_report, which builds ordinary strings. Both ways set problem_seen. The signal and
 * terminate paths also share reporting_fatal, so an abort that follows a reported terminate adds
 * no second report.
 */
#include "shell/crash_log.h"

#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>

#include "shell/program_log.h"
#include "tavelin/core/project/timestamp.h"
#include "tavelin/core/thread.h"
#include "tavelin/media/atomic_file.h"

namespace tavelin::app {

namespace {

constexpr std::string_view kProblemLine = "the app hit a problem (details are in crash.log)";
constexpr int kMaxFrames = 64;

std::atomic<bool> problem_seen{false};
// One fatal report per process: a second fault while reporting goes straight to the
// default action.
std::atomic_flag reporting_fatal = ATOMIC_FLAG_INIT;
std::terminate_handler previous_terminate = nullptr;

// Paths made before any failure, so the signal handler neither allocates nor formats them.
char crash_path[4096];
char app_log_path[4096];
char app_log_old_path[4096];
char folder_path[4096];
// True only when all four paths fitted their buffers. While it is false a fatal signal leaves both
// log files alone and is reported on standard error only.
bool have_paths = false;

// Static memory kept apart from the thread's stack, so the handler has room to run when the fault
// was an overflow of that stack.
alignas(16) char alt_stack[64 * 1024];

// A signal added here also needs its case in signal_name and signal_meaning, or the report shows
// their generic texts.
const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

const char* signal_name(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGABRT:
            return "SIGABRT";
    }
    return "a fatal signal";
}

const char* signal_meaning(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "invalid memory access";
        case SIGBUS:
            return "bad memory address";
        case SIGFPE:
            return "arithmetic fault";
        case SIGILL:
            return "illegal instruction";
        case SIGABRT:
            return "aborted";
    }
    return "fatal signal";
}

// A fixed buffer for texts built inside a signal handler.
struct SafeText {
    char buf[1024];
    std::size_t len = 0;
    // Text beyond the buffer is cut, not refused: with len at 1020, a 10-byte text adds its first
    // 4 bytes and later calls add nothing.
    void add(std::string_view s) {
        std::size_t n = std::min(s.size(), sizeof buf - len);
        std::memcpy(buf + len, s.data(), n);
        len += n;
    }
};

// write may take fewer bytes than asked, so the loop moves on by what was taken. An interrupted
// call is tried again; any other error, or a result of zero, silently drops the rest.
void write_all(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        n -= std::size_t(w);
    }
}

bool copy_path(char* dst, const std::string& src) {
    // The limit counts the terminating zero: a path of 4095 bytes fits, one of 4096 is refused and
    // dst stays as it was.
    if (src.size() + 1 > 4096) return false;
    std::memcpy(dst, src.c_str(), src.size() + 1);
    return true;
}

// out needs room for 24 characters and gets no terminating zero, so callers pair the buffer with
// the returned length.
std::size_t now_into(char* out) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return format_timestamp_into(ts.tv_sec, out);
}

// The app.log line of a fatal signal, with app.log's size rule, in safe calls only.
void safe_app_log_line() {
    if (!have_paths || !app_log_on()) return;
    ::mkdir(folder_path, 0700);
    struct stat st {};
    // The size is checked before the append, so a file that has grown past kAppLogLimit is moved
    // aside by the next report, replacing any earlier app.log.1.
    if (::stat(app_log_path, &st) == 0 && std::uintmax_t(st.st_size) > kAppLogLimit)
        ::rename(app_log_path, app_log_old_path);
    int fd = ::open(app_log_path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    SafeText line;
    char time[32];
    line.add({time, now_into(time)});
    line.add(" ");
    line.add(kProblemLine);
    line.add("\n");
    write_all(fd, line.buf, line.len);
    ::close(fd);
}

// Reports in the order app.log, crash.log, standard error; a file that can't be opened is skipped
// and the next step still runs. Whatever happens in the report, control reaches the default action
// below.
void on_fatal_signal(int sig, siginfo_t*, void*) {
    if (!reporting_fatal.test_and_set()) {
        problem_seen = true;
        safe_app_log_line();
        SafeText head;
        char time[32];
        head.add(kProgramName);
        head.add(" on ");
        head.add(kSystemName);
        head.add(" \xc2\xb7 ");
        head.add({time, now_into(time)});
        head.add("\npanicked at signal ");
        head.add(signal_name(sig));
        head.add(":\n");
        head.add(signal_meaning(sig));
        head.add("\n");
        if (have_paths) {
            ::mkdir(folder_path, 0700);
            int fd =
                ::open(crash_path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd >= 0) {
                // The trace goes straight to the file: symbolising it into memory would
                // allocate inside the handler.
                void* frames[kMaxFrames];
                int n = backtrace(frames, kMaxFrames);
                write_all(fd, head.buf, head.len);
                backtrace_symbols_fd(frames, n, fd);
                write_all(fd, "\n", 1);
                ::close(fd);
            }
        }
        SafeText err;
        err.add("Tavelin stopped: ");
        err.add(signal_name(sig));
        err.add(" (");
        err.add(signal_meaning(sig));
        err.add(")\n");
        write_all(2, err.buf, err.len);
    }
    // The default action ends the process (and leaves a core file where the system keeps
    // them), as if no handler had been there.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    // The handlers are installed without SA_NODEFER, so this signal is blocked while its handler
    // runs: the raised one stays pending and takes the default action when the handler returns.
    raise(sig);
}

std::string capture_trace() {
    void* frames[kMaxFrames];
    int n = backtrace(frames, kMaxFrames);
    // backtrace_symbols returns one allocated block holding the array and its strings, so a single
    // free releases both. If it returns null, each frame becomes a "?" line and the depth of the
    // stack can still be read.
    char** names = backtrace_symbols(frames, n);
    std::string out;
    for (int i = 0; i < n; ++i) {
        if (i) out += '\n';
        if (names)
            out += names[i];
        else
            out += "?";
    }
    std::free(names);
    return out;
}

// For ordinary code only, since it allocates. The flag and the app.log line come before the path
// lookup, so they are made even when crash.log has no path or can't be opened.
void write_report(std::string_view location, std::string_view message) {
    problem_seen = true;
    append_app_log(kProblemLine);
    auto path = crash_log_path();
    if (!path) return;
    media::make_private_folders(path->parent_path());
    std::string report =
        crash_report_text(core::now_timestamp(), location, message, capture_trace());
    int fd = ::open(path->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    write_all(fd, report.data(), report.size());
    ::close(fd);
}

[[noreturn]] void on_terminate() {
    std::string message = "terminate was called without an exception";
    // Rethrowing the stored exception is what gives access to its type and text. With no current
    // exception, as when a joinable std::thread is destroyed, the first message stands.
    if (auto e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            message = x.what();
        } catch (...) {
            message = "an exception that is not a std::exception";
        }
    }
    if (!reporting_fatal.test_and_set()) write_report("an uncaught exception", message);
    // The kept handler prints the usual message and aborts; that abort is already reported.
    std::signal(SIGABRT, SIG_DFL);
    if (previous_terminate) previous_terminate();
    std::abort();
}

void on_thread_failure(std::string_view thread, std::string_view what) {
    handle_panic("thread '" + std::string(thread) + "'", what);
}

}  // namespace

// Years are counted from March, which puts the leap day last, and month and year are put right at
// the end. For 1709210096 seconds: days 19782, z 739250, era 5, doe 8765, yoe 23, year 2023, doy
// 365, mp 11, so day 29, month 2, and the year becomes 2024, giving 2024-02-29T12:34:56.000Z.
// Times before 1970 are written as 1970-01-01T00:00:00.000Z.
std::size_t format_timestamp_into(std::int64_t seconds, char* out) {
    if (seconds < 0) seconds = 0;
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    // Civil date from a day count (proleptic Gregorian), integer steps only.
    std::int64_t z = days + 719468;
    std::int64_t era = z / 146097;
    std::int64_t doe = z - era * 146097;
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t year = yoe + era * 400;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t mp = (5 * doy + 2) / 153;
    std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    if (month <= 2) ++year;
    // Fills width digits from the right with leading zeros, so month 2 becomes "02". Only digit
    // places are overwritten; the separators and the ".000" of the template stay.
    auto put = [&](std::size_t at, std::int64_t v, int width) {
        for (int i = width - 1; i >= 0; --i) {
            out[at + std::size_t(i)] = char('0' + v % 10);
            v /= 10;
        }
    };
    std::memcpy(out, "0000-00-00T00:00:00.000Z", 24);
    put(0, year % 10000, 4);
    put(5, month, 2);
    put(8, day, 2);
    put(11, rest / 3600, 2);
    put(14, rest / 60 % 60, 2);
    put(17, rest % 60, 2);
    return 24;
}

// on_fatal_signal builds the same header piece by piece, because it can't use this allocating
// function; a change of layout has to be made in both.
std::string crash_report_text(std::string_view time, std::string_view location,
                              std::string_view message, std::string_view trace) {
    std::string out;
    out += kProgramName;
    out += " on ";
    out += kSystemName;
    out += " \xc2\xb7 ";
    out += time;
    out += "\npanicked at ";
    out += location;
    out += ":\n";
    out += message;
    out += '\n';
    out += trace;
    out += "\n\n";
    return out;
}

void install_crash_handlers() {
    if (auto path = crash_log_path()) {
        auto folder = path->parent_path();
        have_paths = copy_path(crash_path, path->string()) &&
                     copy_path(app_log_path, (folder / "app.log").string()) &&
                     copy_path(app_log_old_path, (folder / "app.log.1").string()) &&
                     copy_path(folder_path, folder.string());
    }
    // The first backtrace loads the unwinder; doing it here keeps that out of the handler.
    void* warm[2];
    backtrace(warm, 2);

    stack_t ss{};
    ss.ss_sp = alt_stack;
    ss.ss_size = sizeof alt_stack;
    sigaltstack(&ss, nullptr);
    struct sigaction sa {};
    sa.sa_sigaction = &on_fatal_signal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : kFatalSignals) sigaction(sig, &sa, nullptr);

    std::terminate_handler before = std::set_terminate(&on_terminate);
    // On a second call set_terminate gives back on_terminate itself; keeping that would make
    // on_terminate call itself without end.
    if (before != &on_terminate) previous_terminate = before;
    core::set_thread_failure_handler(&on_thread_failure);
}

bool hit_problem_this_run() {
    return problem_seen;
}

// Leaves reporting_fatal untouched, so several thread failures can each be reported and a later
// fatal signal or terminate still gets its own report.
void handle_panic(std::string_view location, std::string_view message) {
    write_report(location, message);
    std::string err = std::string(location) + " stopped: " + std::string(message) + "\n";
    write_all(2, err.data(), err.size());
}

}  // namespace tavelin::app
