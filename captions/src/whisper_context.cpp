#include "tavelin/captions/whisper_context.h"

#include <mutex>
#include <string_view>

#include "whisper.h"

namespace tavelin::captions {

namespace {

thread_local std::string t_last_error;

void capture_log(ggml_log_level level, const char* text, void*) {
    if (level != GGML_LOG_LEVEL_ERROR || text == nullptr) return;
    std::string_view line(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.remove_suffix(1);
    if (!line.empty()) t_last_error.assign(line);
}

}  // namespace

void WhisperContextDeleter::operator()(whisper_context* ctx) const {
    if (ctx) whisper_free(ctx);
}

void install_whisper_log_hook() {
    static std::once_flag once;
    std::call_once(once, [] { whisper_log_set(capture_log, nullptr); });
}

std::string last_whisper_error() {
    return t_last_error;
}

core::Result<WhisperContext> load_whisper_context(const std::string& path, bool use_gpu) {
    install_whisper_log_hook();
    t_last_error.clear();
    whisper_context_params params = whisper_context_default_params();
    params.use_gpu = use_gpu;
    whisper_context* ctx = whisper_init_from_file_with_params(path.c_str(), params);
    if (ctx == nullptr) {
        // The library's own words when it logged any; its usual sentence otherwise.
        std::string why =
            t_last_error.empty() ? "Failed to create a new whisper context." : t_last_error;
        return core::fail("couldn't load the speech model: " + why);
    }
    return WhisperContext(ctx);
}

}  // namespace tavelin::captions
