#pragma once
// What a posts job is doing and what its thread tells the view.
#include <cstddef>
#include <functional>
#include <string>
#include <variant>

namespace tavelin::app {

// One platform's post, or all five.
struct PostsTarget {
    bool all = false;
    std::size_t platform = 0;
    bool operator==(const PostsTarget&) const = default;
};

// The writer model downloading (0 to 1), or one platform's post being written.
struct PostsGettingWriter {
    double fraction = 0.0;
    bool operator==(const PostsGettingWriter&) const = default;
};
struct PostsWriting {
    std::size_t platform = 0;
    bool operator==(const PostsWriting&) const = default;
};
using PostsJob = std::variant<PostsGettingWriter, PostsWriting>;

namespace posts_message {
struct Progress {
    PostsJob job;
};
// A post's text so far or final, already cleaned.
struct Post {
    std::string text;
    std::size_t index = 0;
};
struct Done {};
// Empty after a stop, which shows nothing.
struct Failed {
    std::string text;
};
}  // namespace posts_message

using PostsMessage = std::variant<posts_message::Progress, posts_message::Post, posts_message::Done,
                                  posts_message::Failed>;

// False once the view no longer receives (the job's task was dropped).
using PostsSender = std::function<bool(PostsMessage)>;

}  // namespace tavelin::app
