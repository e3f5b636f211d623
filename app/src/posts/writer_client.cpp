/*
 * Locates the writer program and its models, downloads and checks those models, and runs a batch
 * of requests through a child process. run_writer sends the whole batch as one JSON array on the
 * child's input, then cuts its output at an end marker into one answer per item, handing growing
 * text to callbacks. The running child sits in a WriterSlot whose lock lets stop_writer_child take
 * it from another thread; whichever side empties the slot also waits for the child.
 * run_writer_for_posts wraps that loop, cleaning each answer and sending it on as a platform's
 * post.
 */
#include "posts/writer_client.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "posts/post_text.h"
#include "tavelin/captions/model_download.h"
#include "tavelin/captions/speech_models.h"
#include "tavelin/core/json/writer.h"
#include "tavelin/core/transcript/words.h"

namespace tavelin::app {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMarker = "<<<END>>>";
constexpr std::size_t kChunk = 256;
// Limits the error text held in memory; reading goes on past it.
constexpr std::size_t kErrorKeep = 64 * 1024;

// The status is that of the link itself, so a symbolic link counts even when its target is gone. A
// lookup error counts as nothing there.
bool anything_at(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// The length of text without a last character whose bytes have not all come yet.
std::size_t complete_utf8_length(std::string_view text) {
    // Walks back over at most three bytes to the last lead byte and compares the length it
    // promises with the bytes present. Text ending in E2 82 finds E2 at back = 2 with need = 3, so
    // both bytes are held until the third arrives.
    std::size_t n = text.size();
    for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
        const auto c = static_cast<unsigned char>(text[n - back]);
        if ((c & 0xC0) == 0x80) continue;
        std::size_t need = 1;
        if ((c & 0xE0) == 0xC0)
            need = 2;
        else if ((c & 0xF0) == 0xE0)
            need = 3;
        else if ((c & 0xF8) == 0xF0)
            need = 4;
        return need > back ? n - back : n;
    }
    return n;
}

// How many bytes at the end of text could begin the marker.
std::size_t marker_prefix_at_end(std::string_view text) {
    // Tries the longest overlap first, so "Hi <<<E" gives 4. A whole marker is left out because
    // the caller has already searched for one.
    for (std::size_t k = std::min(text.size(), kMarker.size() - 1); k > 0; --k)
        if (text.substr(text.size() - k) == kMarker.substr(0, k)) return k;
    return 0;
}

// Picks the first line that is neither blank nor starts with ggml_ or llama_, trimmed, and falls
// back to a fixed sentence.
std::string writer_error_line(std::string_view err) {
    std::size_t from = 0;
    while (from <= err.size()) {
        auto at = err.find('\n', from);
        std::string_view line =
            err.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
        const std::string t = core::trim_unicode_space(line);
        if (!t.empty() && !t.starts_with("ggml_") && !t.starts_with("llama_")) return t;
        if (at == std::string_view::npos) break;
        from = at + 1;
    }
    return "The writer stopped before it finished.";
}

void replace_all(std::string& text, std::string_view what, std::string_view with) {
    // The search resumes after the inserted text, so a replacement that contains the searched
    // words cannot loop forever.
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

}  // namespace

const std::array<WriterModel, 2>& writer_models() {
    // The order is part of the contract: quick_writer_model and better_writer_model index into it,
    // and writer_model_chips compares the quality number with the position.
    static const std::array<WriterModel, 2> table{{
        {"quick", "Quick",
         "Fast: a few seconds a post, even on a modest laptop. Good for short captions.",
         "qwen2.5-1.5b-instruct-q4_k_m.gguf",
         // Revisions pinned: the digest is that of the file at this revision.
         "https://huggingface.co/Qwen/Qwen2.5-1.5B-Instruct-GGUF/resolve/"
         "91cad51170dc346986eccefdc2dd33a9da36ead9/qwen2.5-1.5b-instruct-q4_k_m.gguf",
         1066, 1117320736, "6a1a2eb6d15622bf3c96857206351ba97e1af16c30d7a74ee38970e434e9407e"},
        {"better", "Better writing",
         "Noticeably better writing, especially for longer posts. About three times slower; "
         "runs on 8 GB of memory, happier with 16.",
         "Qwen3-4B-Instruct-2507-Q4_K_M.gguf",
         "https://huggingface.co/unsloth/Qwen3-4B-Instruct-2507-GGUF/resolve/"
         "a06e946bb6b655725eafa393f4a9745d460374c9/Qwen3-4B-Instruct-2507-Q4_K_M.gguf",
         2382, 2497281120, "3605803b982cb64aead44f6c1b2ae36e3acdb41d8e46c8a94c6533bc4c67e597"},
    }};
    return table;
}

std::optional<fs::path> locate_writer_program() {
    // The variable's value is returned without a look at the disk, so a wrong path only shows when
    // the program is started.
    if (const char* set = std::getenv("BREVEL_WRITER")) return fs::path(set);
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    return locate_writer_program_near(exe);
}

std::optional<fs::path> locate_writer_program_near(const fs::path& exe) {
    if (!exe.has_parent_path()) return std::nullopt;
    const fs::path dir = exe.parent_path();
    for (const fs::path& candidate : {dir / "penwright", dir / ".." / "penwright"})
        if (anything_at(candidate)) return candidate;
    return std::nullopt;
}

fs::path writer_model_path(const WriterModel& model) {
    return captions::model_dir() / std::string(model.file_name);
}

bool writer_model_present(const WriterModel& model) {
    return anything_at(writer_model_path(model));
}

bool writer_model_file_ok(const fs::path& file, const WriterModel& model) {
    // Borrows the speech models' check, filling in just the size and digest.
    captions::SpeechModel sizes;
    sizes.bytes = model.bytes;
    sizes.sha256 = std::string(model.sha256);
    return captions::speech_model_file_ok(file, sizes);
}

core::Result<void> download_writer_file(const std::string& url, const fs::path& destination,
                                        std::uint64_t bytes, const std::atomic<bool>& cancel,
                                        const WriterProgress& progress,
                                        const std::function<bool(const fs::path&)>& check) {
    auto done = captions::download_model(
        url, destination, bytes, cancel,
        [&](double f) {
            // The caller may pass an empty progress function, and calling one would throw.
            if (progress) progress(f);
        },
        check);
    if (done) return {};
    std::string message = done.error().message;
    replace_all(message, "Couldn't download.", "Couldn't download the writer.");
    return core::fail(std::move(message));
}

core::Result<void> download_writer_model(const WriterModel& model, const std::atomic<bool>& cancel,
                                         const WriterProgress& progress) {
    return download_writer_file(
        std::string(model.url), writer_model_path(model), model.bytes, cancel, progress,
        [&](const fs::path& part) { return writer_model_file_ok(part, model); });
}

core::Result<void> ready_writer_model(const WriterModel& model, const std::atomic<bool>& cancel,
                                      const WriterProgress& progress) {
    const fs::path file = writer_model_path(model);
    if (!anything_at(file)) return download_writer_model(model, cancel, progress);
    // The check is skipped when checks are waived; otherwise a file that does not pass falls
    // through to the removal below.
    if (captions::model_checks_waived() ||
        captions::model_file_passes(
            file, [&](const fs::path& f) { return writer_model_file_ok(f, model); }))
        return {};
    std::error_code ec;
    fs::remove(file, ec);
    return core::fail(
        "The writer model on this computer was damaged, so it was removed. Try again to "
        "download it.");
}

void stop_writer_child(WriterSlot& slot) {
    std::optional<ChildProcess> child;
    {
        std::lock_guard lock(slot.mu);
        // Killing and waiting happen after the lock is released, so run_writer is not held up on
        // the slot meanwhile.
        child = std::move(slot.child);
        // A moved-from optional still holds a value. Without this reset run_writer would find a
        // child in the slot and not see that it was stopped.
        slot.child.reset();
    }
    if (!child) return;
    child->kill();
    child->wait();
    child->close_pipes();
}

core::Result<void> run_writer(const fs::path& program, const fs::path& model_file,
                              const std::vector<WriterItem>& items, WriterSlot& slot,
                              const WriterStart& on_start, const WriterAnswer& on_answer) {
    auto spawned = ChildProcess::spawn(program, {model_file.string()});
    if (!spawned) return core::fail("Couldn't start the writer: " + spawned.error().message);
    ChildProcess child = std::move(*spawned);

    core::Json batch = core::Json::array();
    for (const auto& item : items) batch.push_back(item.request);
    child.write_stdin(core::json::write(batch, core::json::Layout::Compact));
    // End of input tells the child that the batch is complete.
    child.close_stdin();

    // The two descriptors belong to this function from here on, so every later path has to close
    // them itself.
    const int out = child.take_stdout();
    const int err = child.take_stderr();
    if (out < 0) {
        if (err >= 0) ::close(err);
        return core::fail("no output from the writer");
    }
    {
        std::optional<ChildProcess> earlier;
        {
            std::lock_guard lock(slot.mu);
            // The swap is done under the lock, but the earlier child is ended outside it, as its
            // wait can take time.
            earlier = std::move(slot.child);
            slot.child = std::move(child);
        }
        // An earlier writer nobody reads any more is ended, not left running.
        if (earlier) {
            earlier->kill();
            earlier->wait();
            earlier->close_pipes();
        }
    }

    std::size_t current = 0;
    if (!items.empty()) on_start(0);
    std::string bytes;
    // Where the current item's answer begins in bytes; everything before it has been delivered.
    std::size_t offset = 0;
    std::string errors;
    std::optional<std::string> read_error;
    bool out_open = true;
    bool err_open = err >= 0;
    char buffer[kChunk];

    auto drain_stderr = [&]() {
        const ssize_t n = ::read(err, buffer, sizeof buffer);
        if (n > 0) {
            // Text past the limit is read and thrown away, so the child does not block on a full
            // error pipe. With 65,500 bytes kept, room is 36 and the rest of the chunk is dropped.
            const std::size_t room = kErrorKeep - std::min(kErrorKeep, errors.size());
            errors.append(buffer, std::min(room, static_cast<std::size_t>(n)));
        } else if (n == 0 || errno != EINTR) {
            err_open = false;
        }
    };

    while (out_open && current < items.size()) {
        // poll ignores a negative descriptor, so a closed error stream stops waking the loop.
        pollfd fds[2] = {{out, POLLIN, 0}, {err_open ? err : -1, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            read_error = std::strerror(errno);
            break;
        }
        // Tests for any event, not just POLLIN, because a hang-up must also lead to a read that
        // notices the end.
        if (fds[1].revents) drain_stderr();
        if (!fds[0].revents) continue;
        const ssize_t n = ::read(out, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            read_error = std::strerror(errno);
            break;
        }
        if (n == 0) {
            out_open = false;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
        for (;;) {
            // Searching again from offset finds a marker split between reads. After "Hello<<<EN"
            // the partial text is "Hello"; once "D>>>Next" arrives, "Hello" is sent as final,
            // offset becomes 5 + 9 = 14 and "Next" is the next item's partial text.
            const auto at = bytes.find(kMarker, offset);
            if (at == std::string::npos) {
                std::string_view rest = std::string_view(bytes).substr(offset);
                // The possible marker start goes first, then an unfinished character, so neither
                // shows up in partial text. The bytes stay in the buffer and are looked at again
                // after the next read.
                rest.remove_suffix(marker_prefix_at_end(rest));
                rest = rest.substr(0, complete_utf8_length(rest));
                on_answer(current, core::json::repair_utf8(rest), false);
                break;
            }
            on_answer(current,
                      core::json::repair_utf8(std::string_view(bytes).substr(offset, at - offset)),
                      true);
            offset = at + kMarker.size();
            // Output after the last item's marker is ignored.
            if (++current == items.size()) break;
            on_start(current);
        }
    }
    const bool complete = current == items.size();
    ::close(out);
    // The output ended early, so the error stream is read to its end to give writer_error_line the
    // full text. The other outcomes do not use that text.
    if (!complete && !read_error)
        while (err_open) drain_stderr();
    if (err >= 0) ::close(err);

    std::optional<ChildProcess> mine;
    {
        std::lock_guard lock(slot.mu);
        mine = std::move(slot.child);
        slot.child.reset();
    }
    // stop_writer_child leaves the slot empty and does its own wait, so an empty slot here means a
    // stop from outside.
    const bool stopped = !mine;
    if (mine) {
        mine->wait();
        mine->close_pipes();
    }
    // The order decides the answer: a stop that lands after the last marker still counts as
    // success, and a read error is reported ahead of a stop.
    if (complete) return {};
    if (read_error) return core::fail(*read_error);
    if (stopped) return core::fail("");
    return core::fail(writer_error_line(errors));
}

core::Result<void> run_writer_for_posts(const fs::path& program, const fs::path& model_file,
                                        const std::vector<WriterItem>& items, WriterSlot& slot,
                                        PostsResults& results, const PostsSender& send) {
    return run_writer(
        program, model_file, items, slot,
        [&](std::size_t i) { send(posts_message::Progress{PostsWriting{items[i].key}}); },
        [&](std::size_t i, std::string text, bool) {
            // Partial and final answers are treated alike. Each one carries the item's whole text
            // so far, so it replaces the stored text instead of adding to it.
            std::string cleaned = clean_post_text(text);
            const std::size_t platform = items[i].key;
            {
                // The lock covers just the store, so send runs without it.
                std::lock_guard lock(results.mu);
                results.texts[platform] = cleaned;
            }
            send(posts_message::Post{std::move(cleaned), platform});
        });
}

std::vector<WriterModelChip> writer_model_chips(std::uint8_t quality) {
    std::vector<WriterModelChip> chips;
    const auto& models = writer_models();
    for (std::size_t i = 0; i < models.size(); ++i) {
        const WriterModel& m = models[i];
        std::string word = i == 0 ? "Fast" : "Better";
        if (!writer_model_present(m)) {
            char size[32];
            // 1066 megabytes gives 1066 / 1024 = 1.04, read as "Fast (1.0 GB download)".
            std::snprintf(size, sizeof size, "%.1f", m.megabytes / 1024.0);
            word += " (" + std::string(size) + " GB download)";
        }
        // A quality of 2, the online account, matches neither position and leaves both chips
        // unselected.
        chips.push_back({"post-model-" + std::string(m.id), std::move(word), quality == i});
    }
    return chips;
}

}  // namespace tavelin::app
