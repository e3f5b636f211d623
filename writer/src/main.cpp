// penwright: answers a JSON array of requests on standard input with text written by a
// local GGUF language model.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "answer_frame.h"
#include "fill.h"
#include "library_log.h"
#include "llama.h"
#include "requests.h"
#include "utf8.h"
#include "writing_model.h"

namespace {

using namespace tavelin;

// Returns the exit code 1 so that a caller can report and leave in one statement.
int fail(const std::string& message) {
    std::fputs(message.c_str(), stderr);
    std::fputc('\n', stderr);
    return 1;
}

core::Result<std::string> read_standard_input() {
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before any data came, so it is simply tried again.
            if (errno == EINTR) continue;
            return core::fail(
                writer::fill("couldn't read standard input: {}", std::strerror(errno)));
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    // Checked only once everything is read, since a character may be split between two reads.
    if (auto bad = writer::first_invalid_utf8(text)) {
        const auto at = writer::text_position(text, *bad);
        return core::fail(
            writer::fill("standard input is not UTF-8 text (a bad byte at line {}, column {})",
                         at.line, at.column));
    }
    return text;
}

// Output errors never stop the answers, so they are not even looked at.
void write_out(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Flushed for each piece, so a reader sees the answer grow instead of waiting for a full
    // buffer.
    std::fflush(stdout);
}

// The requests are read and parsed before the model is loaded, so malformed input fails without
// the cost of loading.
int run(int argc, char** argv) {
    if (argc < 2) return fail("usage: penwright <model.gguf> < requests.json");
    const std::string model_path = argv[1];
    // A reader that goes away must not kill the program mid-answer.
    std::signal(SIGPIPE, SIG_IGN);

    auto input = read_standard_input();
    if (!input) return fail(input.error().message);
    auto requests = writer::parse_requests(*input);
    if (!requests) return fail(requests.error().message);

    writer::silence_library_log();
    llama_backend_init();
    auto model = writer::WritingModel::load(model_path);
    if (!model) return fail(model.error().message);
    const int threads = writer::writer_thread_count();

    for (const writer::Request& request : *requests) {
        // A new guard for each answer, because its count of matched marker bytes must start at
        // zero.
        writer::MarkerGuard guard;
        auto answered = model->answer(request, threads, [&guard](std::string_view piece) {
            // The guard may drop the only byte of a piece, which leaves nothing to write.
            if (const std::string text = guard.pass(piece); !text.empty()) write_out(text);
        });
        // Text already written stays on standard output without the end marker, and the remaining
        // requests are not answered.
        if (!answered) return fail(answered.error().message);
        write_out(writer::kAnswerEnd);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int code = run(argc, argv);
    // The model is local to run(), so it has already been freed when the backend is shut down.
    llama_backend_free();
    return code;
}
