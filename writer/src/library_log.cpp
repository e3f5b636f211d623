/*
 * Installs a callback that takes over the model library's log and keeps only complete error lines.
 * The callback, the clearing function and the query share one static record, so an error stays
 * there until it is cleared. Clearing before a library call is what ties the reported line to that
 * call.
 */
#include "library_log.h"

#include <cctype>
#include <vector>

#include "llama.h"
#include "utf8.h"

namespace tavelin::writer {
namespace {

struct Captured {
    ggml_log_level level = GGML_LOG_LEVEL_NONE;
    std::string line;
    std::vector<std::string> errors;
};

Captured& captured() {
    static Captured c;
    return c;
}

// "llama_model_load: error loading model: x" -> "error loading model: x"
std::string without_function_name(std::string line) {
    std::size_t i = 0;
    while (i < line.size() && (std::isalnum(static_cast<unsigned char>(line[i])) || line[i] == '_'))
        ++i;
    // Cuts the name only when ": " directly follows it, so "error loading model: x" stays whole:
    // its first word is followed by a plain space.
    if (i > 0 && line.compare(i, 2, ": ") == 0) line.erase(0, i + 2);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

void on_log(ggml_log_level level, const char* text, void*) {
    Captured& c = captured();
    // A continuation carries no level of its own and takes that of the message before it.
    if (level != GGML_LOG_LEVEL_CONT) c.level = level;
    if (c.level != GGML_LOG_LEVEL_ERROR || text == nullptr) return;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            // A message can arrive in several pieces, so a line counts only once its newline
            // comes.
            std::string line = without_function_name(std::move(c.line));
            c.line.clear();
            if (!line.empty()) c.errors.push_back(std::move(line));
        } else {
            c.line.push_back(*p);
        }
    }
}

}  // namespace

void silence_library_log() {
    llama_log_set(on_log, nullptr);
}

void clear_library_errors() {
    captured().errors.clear();
    captured().line.clear();
}

std::string library_error(std::string_view fallback) {
    const auto& errors = captured().errors;
    if (errors.empty()) return std::string(fallback);
    // The first line names the cause; the later ones only say that loading failed.
    PendingUtf8 clean;
    std::string text = clean.push(errors.front());
    // Bytes still waiting here are a character cut short at the end of the line; one replacement
    // character stands for them.
    if (!clean.waiting().empty()) text += "\xEF\xBF\xBD";
    // Control characters such as tabs become spaces, which keeps the description on one line.
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    return text;
}

}  // namespace tavelin::writer
