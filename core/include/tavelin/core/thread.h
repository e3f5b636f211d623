#pragma once
// Every thread of the program starts here: it is named by its purpose, and an exception
// that leaves its body is reported instead of ending the program.
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "tavelin/core/result.h"

namespace tavelin::core {

// Linux keeps at most 15 bytes of a thread name; longer names are cut at a character
// boundary.
std::string fit_thread_name(std::string_view name);

// Called on the failing thread with its name and the exception's text. The program sets one
// that writes the crash log; until then the text goes to standard error.
using ThreadFailureHandler = void (*)(std::string_view thread, std::string_view what);
void set_thread_failure_handler(ThreadFailureHandler handler);
// Hands a failure caught at a thread's root (or a pool's job) to that handler.
void report_thread_failure(std::string_view thread, std::string_view what);

// Runs body on a new thread named `name`; fails with "start <name> thread".
Result<std::thread> start_thread(std::string name, std::function<void()> body);

}  // namespace tavelin::core
