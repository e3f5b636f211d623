#pragma once
// A large model download that waits for the user's yes, and what the yes resumes.
#include <cstdint>
#include <string>
#include <utility>

#include "posts/posts_messages.h"

namespace tavelin::app {

// What the user's yes to a download resumes.
enum class PendingAction : std::uint8_t { Transcript, Posts };

// A large model download waiting for the user's yes.
struct PendingDownload {
    std::string name;
    std::uint64_t megabytes = 0;
    PendingAction action = PendingAction::Transcript;
    // The posts to write (PendingAction::Posts).
    PostsTarget posts_target;

    PendingDownload() = default;
    PendingDownload(std::string n, std::uint64_t mb, PendingAction a = PendingAction::Transcript,
                    PostsTarget target = {})
        : name(std::move(n)), megabytes(mb), action(a), posts_target(target) {}
};

}  // namespace tavelin::app
