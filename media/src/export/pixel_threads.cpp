#include "export/pixel_threads.h"

#include <string>

#include "tavelin/core/thread.h"
#include "tavelin/media/probe.h"

namespace tavelin::media::exporting {

PixelThreads::PixelThreads(std::uint32_t count) : arena_(int(count), count), entered_(count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        groups_.push_back(std::make_unique<tbb::task_group>());
        holds_.push_back(groups_.back()->defer([] {}));
    }
}

std::unique_ptr<PixelThreads> PixelThreads::start(std::uint32_t count) {
    if (count == 0) return nullptr;
    std::unique_ptr<PixelThreads> pool(new PixelThreads(count));
    for (std::uint32_t i = 0; i < count; ++i) {
        tbb::task_group* group = pool->groups_[i].get();
        PixelThreads* self = pool.get();
        auto t = core::start_thread("export-pixels-" + std::to_string(i), [self, group] {
            lower_thread_priority();
            self->arena_.execute([self, group] {
                self->entered_.count_down();
                group->wait();
            });
        });
        if (!t) return nullptr;  // the destructor lets the started ones go
        pool->threads_.push_back(std::move(*t));
    }
    pool->entered_.wait();
    return pool;
}

void PixelThreads::stop() {
    if (holds_.empty()) return;
    auto release = [this] {
        for (std::size_t i = 0; i < holds_.size(); ++i) groups_[i]->run(std::move(holds_[i]));
    };
    if (threads_.size() == holds_.size()) {
        // No slot is free, so this runs on one of the pool's threads.
        arena_.execute(release);
    } else {
        // Some threads never started: their slots are free and this thread takes one.
        arena_.execute([&] {
            release();
            for (std::size_t i = threads_.size(); i < groups_.size(); ++i) groups_[i]->wait();
        });
    }
    holds_.clear();
    for (auto& t : threads_) t.join();
}

PixelThreads::~PixelThreads() {
    stop();
}

}  // namespace tavelin::media::exporting
