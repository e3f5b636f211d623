#pragma once
// An alternate signal stack for the calling thread while this lives, so that a fault from
// running out of stack can still be reported by the program's signal handlers. Every thread
// the program starts holds one for its whole body (start_thread gives it one); threads the
// libraries start get theirs from keep_thread_signal_stack on their way into our code.
#include <memory>

namespace tavelin::core {

class ThreadSignalStack {
public:
    ThreadSignalStack();
    ~ThreadSignalStack();
    ThreadSignalStack(const ThreadSignalStack&) = delete;
    ThreadSignalStack& operator=(const ThreadSignalStack&) = delete;

private:
    std::unique_ptr<char[]> memory_;
};

// Gives the calling thread a signal stack kept until it ends, unless it already has one. Only
// the first call on a thread does anything, so a library's callback may call it every time.
void keep_thread_signal_stack();

}  // namespace tavelin::core
