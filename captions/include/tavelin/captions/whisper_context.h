#pragma once
// A loaded speech model: owns the library's context and frees it once.
#include <memory>
#include <string>

#include "tavelin/core/result.h"

struct whisper_context;

namespace tavelin::captions {

struct WhisperContextDeleter {
    void operator()(whisper_context* ctx) const;
};
using WhisperContext = std::unique_ptr<whisper_context, WhisperContextDeleter>;

// Loads a ggml speech model file. On failure the message is
// "couldn't load the speech model: " followed by the library's own text.
core::Result<WhisperContext> load_whisper_context(const std::string& path, bool use_gpu = false);

// The library prints nothing; its last error line on this thread is kept for messages.
void install_whisper_log_hook();
std::string last_whisper_error();

}  // namespace tavelin::captions
