#pragma once
// crash.log: a full report of every failure that ends the program or one of its threads,
// appended in the data root and never shortened. The report is written by the terminate
// handler, by fatal-signal handlers (on an alternate stack, with async-signal-safe calls
// only) and by the roots of the program's threads; the default action follows, so the usual
// message still reaches standard error and a fatal signal still ends the process.
#include <cstdint>
#include <string>
#include <string_view>

namespace tavelin::app {

// Installs the handlers for the log folder set so far (set_log_folder); the terminate
// handler that was installed before is kept and called after the report.
void install_crash_handlers();

// Set by the first report of this run; never cleared.
bool hit_problem_this_run();

// A report for a failure at `location` that did not end the program (a thread's body that
// threw): the problem flag, a line in app.log, the report in crash.log, a line on standard
// error.
void handle_panic(std::string_view location, std::string_view message);

// The report as written: header line, "panicked at <location>:", message, trace, blank line.
std::string crash_report_text(std::string_view time, std::string_view location,
                              std::string_view message, std::string_view trace);

// The UTC timestamp of the log lines (2024-02-29T12:34:56.000Z) written into out without
// allocating, so a signal handler may use it; gives the 24 characters written.
std::size_t format_timestamp_into(std::int64_t seconds, char* out);

}  // namespace tavelin::app
