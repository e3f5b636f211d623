#pragma once
// The speech-recognition library's context, owned once, and the library's error text.
#include <memory>
#include <string>

#include "tavelin/core/result.h"

struct whisper_context;
struct whisper_state;

namespace tavelin::captions {

struct WhisperContextDeleter {
    void operator()(whisper_context* ctx) const;
};
using WhisperContext = std::unique_ptr<whisper_context, WhisperContextDeleter>;

struct WhisperStateDeleter {
    void operator()(whisper_state* state) const;
};
using WhisperState = std::unique_ptr<whisper_state, WhisperStateDeleter>;

// Loads a ggml speech model file on the processor, without a state. On failure the
// message is "couldn't load the speech model: " followed by the library's own text.
core::Result<WhisperContext> load_whisper_context(const std::string& path);

// The library has no error values, only log lines: its log goes through a hook that keeps
// the last error line of each thread and prints nothing.
void install_whisper_log_hook();
void clear_whisper_error();
// The last error line logged on this thread, without the function-name prefix, or
// `fallback` when nothing was logged since the last clear.
std::string whisper_error_or(const std::string& fallback);

}  // namespace tavelin::captions
