#include "tavelin/core/thread.h"

#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <exception>
#include <system_error>

namespace tavelin::core {

namespace {

void print_failure(std::string_view thread, std::string_view what) {
    std::fprintf(stderr, "thread '%.*s' stopped: %.*s\n", int(thread.size()), thread.data(),
                 int(what.size()), what.data());
}

std::atomic<ThreadFailureHandler> failure_handler{&print_failure};

}  // namespace

std::string fit_thread_name(std::string_view name) {
    if (name.size() <= 15) return std::string(name);
    std::size_t end = 15;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return std::string(name.substr(0, end));
}

void set_thread_failure_handler(ThreadFailureHandler handler) {
    failure_handler = handler ? handler : &print_failure;
}

Result<std::thread> start_thread(std::string name, std::function<void()> body) {
    std::string fitted = fit_thread_name(name);
    try {
        return std::thread([fitted, body = std::move(body)] {
            pthread_setname_np(pthread_self(), fitted.c_str());
            try {
                body();
            } catch (const std::exception& e) {
                failure_handler.load()(fitted, e.what());
            } catch (...) {
                failure_handler.load()(fitted, "an unknown exception");
            }
        });
    } catch (const std::system_error&) {
        return fail("start " + name + " thread");
    }
}

}  // namespace tavelin::core
