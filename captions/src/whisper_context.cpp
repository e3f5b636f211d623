/*
 * Loads the speech model from a file and keeps the library's last error as text. The log hook
 * stores error lines per thread, and `load_whisper_context` clears that text first, so a failed
 * load reports its own cause or, if nothing was logged, a fixed sentence.
 */
#include "tavelin/captions/whisper_context.h"

#include <mutex>
#include <string_view>

#include "whisper.h"

namespace tavelin::captions {

namespace {

// Per thread, so a failure on one thread isn't reported as the cause of another's. An error logged
// from a different thread isn't seen here.
thread_local std::string t_last_error;

void capture_log(ggml_log_level level, const char* text, void*) {
    if (level != GGML_LOG_LEVEL_ERROR || text == nullptr) return;
    // "init: no such file\n" becomes "no such file", while "can't read: x" stays whole because its
    // prefix holds a space.
    std::string_view line(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.remove_suffix(1);
    // The library starts its lines with the function's name, which means nothing to users.
    if (auto colon = line.find(": "); colon != std::string_view::npos &&
                                      line.substr(0, colon).find(' ') == std::string_view::npos)
        line.remove_prefix(colon + 2);
    if (!line.empty()) t_last_error.assign(line);
}

}  // namespace

void WhisperContextDeleter::operator()(whisper_context* ctx) const {
    if (ctx) whisper_free(ctx);
}

void WhisperStateDeleter::operator()(whisper_state* state) const {
    if (state) whisper_free_state(state);
}

void install_whisper_log_hook() {
    static std::once_flag once;
    std::call_once(once, [] { whisper_log_set(capture_log, nullptr); });
}

void clear_whisper_error() {
    t_last_error.clear();
}

std::string whisper_error_or(const std::string& fallback) {
    return t_last_error.empty() ? fallback : t_last_error;
}

core::Result<WhisperContext> load_whisper_context(const std::string& path) {
    install_whisper_log_hook();
    clear_whisper_error();
    whisper_context_params params = whisper_context_default_params();
    params.use_gpu = false;
    params.flash_attn = false;
    params.gpu_device = 0;
    params.dtw_token_timestamps = false;
    params.dtw_mem_size = 134217728;
    // The context comes without a state, so a caller must create one before it can transcribe.
    whisper_context* ctx = whisper_init_from_file_with_params_no_state(path.c_str(), params);
    if (ctx == nullptr)
        return core::fail("couldn't load the speech model: " +
                          whisper_error_or("Failed to create a new whisper context."));
    return WhisperContext(ctx);
}

}  // namespace tavelin::captions
