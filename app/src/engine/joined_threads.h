#pragma once
// Worker threads that their owner joins when it goes, after it has closed their channels. A
// thread left running could still be decoding while the process exits and tears down the
// shared thread pool under it.
#include <thread>
#include <vector>

namespace tavelin::app {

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
        for (auto& t : threads_)
            if (t.joinable()) t.join();
        threads_.clear();
    }

private:
    std::vector<std::thread> threads_;
};

}  // namespace tavelin::app
