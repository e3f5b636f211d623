#pragma once
// Worker threads that their owner joins when it goes, after it has closed their channels. A
// thread left running could still be decoding while the process exits and tears down the
// shared thread pool under it.
#include <atomic>
#include <thread>
#include <vector>

namespace tavelin::app {

// Set once the program is quitting: a copy or a waveform still being made must not hold up the
// quit, so from then on the threads are let go instead of waited for.
inline std::atomic<bool> engine_threads_let_go{false};

inline void end_worker(std::thread& t) {
    if (!t.joinable()) return;
    if (engine_threads_let_go.load())
        t.detach();
    else
        t.join();
}

class JoinedThreads {
public:
    JoinedThreads() = default;
    JoinedThreads(JoinedThreads&&) noexcept = default;
    JoinedThreads& operator=(JoinedThreads&& o) noexcept {
        if (this != &o) {
            join();
            threads_ = std::move(o.threads_);
        }
        return *this;
    }
    ~JoinedThreads() { join(); }

    void add(std::thread t) { threads_.push_back(std::move(t)); }
    void add(JoinedThreads&& o) {
        for (auto& t : o.threads_) threads_.push_back(std::move(t));
        o.threads_.clear();
    }
    void join() {
        for (auto& t : threads_) end_worker(t);
        threads_.clear();
    }

private:
    std::vector<std::thread> threads_;
};

}  // namespace tavelin::app
