#pragma once
// An alternate signal stack for the calling thread while this lives, so that a fault from
// running out of stack can still be reported by the program's signal handlers. Every thread
// the program starts holds one for its whole body (start_thread gives it one).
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

}  // namespace tavelin::core
