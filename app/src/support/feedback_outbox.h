#pragma once
// feedback-outbox.json in the data root: the reviews and reports the service has not taken
// yet, oldest first, at most 20. Every change reads, changes and writes the file under one
// lock that all handles of a view share, so a send and a flush never lose each other's work.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tavelin/core/records/feedback.h"

namespace tavelin::app {

class FeedbackOutbox {
public:
    static constexpr std::size_t kMaxRecords = 20;

    FeedbackOutbox(std::filesystem::path path, std::shared_ptr<std::mutex> lock)
        : path_(std::move(path)), lock_(std::move(lock)) {}

    const std::filesystem::path& path() const { return path_; }

    // The caller holds the lock. A missing or broken file reads as empty, never partly.
    std::vector<core::Outgoing> read() const;
    std::vector<core::Outgoing> read_locked() const;
    bool is_empty() const { return read_locked().empty(); }
    // Gives the record an id when it has none; the oldest go past 20.
    void add(core::Outgoing message) const;
    void remove(const std::vector<std::string>& local_ids) const;
    // The caller holds the lock. An empty list deletes the file; failures keep the old file.
    void write(const std::vector<core::Outgoing>& messages) const;

    std::mutex& lock() const { return *lock_; }

private:
    std::filesystem::path path_;
    std::shared_ptr<std::mutex> lock_;
};

// The outbox of the data root that holds this projects folder.
FeedbackOutbox feedback_outbox_at(const std::filesystem::path& projects_dir,
                                  std::shared_ptr<std::mutex> lock);

}  // namespace tavelin::app
