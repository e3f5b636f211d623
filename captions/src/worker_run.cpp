/*
 * Runs listening in a child process so that a crash there doesn't take this program down. The
 * sound and a JSON request go into a private folder, the child is started on them, and its JSON
 * lines are read back as progress, words and finished spans. A child that dies early is started
 * once more with the finished spans to skip. An empty `WorkerOutcome` means the worker wasn't used
 * and the caller may listen by itself; a `Result` inside it is the final answer.
 */
#include "tavelin/captions/worker_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "tavelin/captions/heard_words.h"
#include "tavelin/captions/speech_model_lock.h"
#include "tavelin/captions/speech_models.h"
#include "tavelin/core/json/text_reader.h"
#include "tavelin/core/json/writer.h"
#include "tavelin/core/thread.h"

extern char** environ;

namespace tavelin::captions {
namespace fs = std::filesystem;
namespace {

// Set once two helpers in one run have died without any readable output. From then on
// `run_captions_worker` declines at once; nothing here sets it back.
std::atomic<bool> g_broken{false};
std::atomic<std::uint64_t> g_run_counter{0};

// A write may take fewer bytes than asked or be interrupted by a signal, so it goes on from where
// the last one ended.
bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const auto n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Never follows a planted link and never reuses a file someone else made.
bool write_private_file(const fs::path& file, const char* data, std::size_t size) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool ok = write_all(fd, data, size);
    // `close` comes first in the condition so that the file is closed even after a failed write,
    // and an error it reports counts as a failure too.
    return ::close(fd) == 0 && ok;
}

// Writes the layout `floats_from_bytes` expects: four bytes a sample, lowest byte first, with no
// header.
bool write_sound(const fs::path& file, std::span<const float> sound) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    char buffer[8192];
    std::size_t used = 0;
    bool ok = true;
    for (float f : sound) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        for (int b = 0; b < 4; ++b) buffer[used++] = static_cast<char>((bits >> (8 * b)) & 0xFF);
        // The buffer size is a multiple of 4, so it fills exactly at a sample's end, after 2048
        // samples. Any other size that isn't such a multiple would let the inner loop run past the
        // end.
        if (used == sizeof buffer) {
            ok = ok && write_all(fd, buffer, used);
            used = 0;
        }
    }
    ok = ok && write_all(fd, buffer, used);
    return ::close(fd) == 0 && ok;
}

// A fresh private folder: a name that exists already (left over, or planted) is passed over.
std::optional<fs::path> make_worker_folder() {
    const fs::path tmp = fs::temp_directory_path();
    for (int tries = 0; tries < 100; ++tries) {
        // Each try takes a new number, so runs on several threads don't compete for one name and a
        // taken name isn't tried twice.
        const auto n = g_run_counter.fetch_add(1);
        fs::path folder =
            tmp / ("tavelin-listen-" + std::to_string(::getpid()) + "-" + std::to_string(n));
        if (::mkdir(folder.c_str(), 0700) == 0) return folder;
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

// Cuts `text` to its last `limit` bytes, starting on a character boundary.
std::string tail_bytes(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text;
    // With "aéb", four bytes, and a limit of 2, the cut falls on the second byte of "é" and moves
    // on by one, leaving "b".
    std::size_t from = text.size() - limit;
    while (from < text.size() && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) ++from;
    return text.substr(from);
}

void append_worker_log(const std::string& message) {
    const auto dir = recorded_model_dir();
    if (!dir) return;
    const fs::path log = *dir / "captions-worker.log";
    std::string old;
    {
        std::ifstream in(log, std::ios::binary);
        std::ostringstream text;
        if (in) text << in.rdbuf();
        // Only the newest 8000 bytes of the old log are kept, so the file doesn't grow with each
        // death.
        old = tail_bytes(text.str(), 8000);
    }
    const std::string body = old + "--- the listening helper went down ---\n" + message + "\n\n";
    // Through a new file and a rename, so a crash mid-write never leaves half a log.
    fs::path temp = log;
    temp += ".new";
    std::error_code ec;
    // `write_private_file` refuses a name that exists, so a ".new" left by an earlier crash would
    // block logging from then on.
    fs::remove(temp, ec);
    if (write_private_file(temp, body.data(), body.size())) fs::rename(temp, log, ec);
}

// Turns a `waitpid` status into words for the log: a helper that was killed gives "signal 9"
// followed by the system's name for it.
std::string status_text(int status) {
    if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        const char* name = ::strsignal(sig);
        return "signal " + std::to_string(sig) + (name ? std::string(" (") + name + ")" : "");
    }
    return "status " + std::to_string(status);
}

std::optional<std::uint64_t> non_negative(const core::Json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>();
    if (v.is_number_integer() && v.get<std::int64_t>() >= 0)
        return static_cast<std::uint64_t>(v.get<std::int64_t>());
    return std::nullopt;
}

// A started helper with the parent's read ends of its stdout and stderr. Whoever receives it must
// close both and wait for the pid, or descriptors and a zombie process stay behind.
struct Child {
    pid_t pid = -1;
    int out = -1;
    int err = -1;
};

// Starts the helper with stdin on /dev/null and both outputs on pipes. On failure the pipes opened
// so far are closed again, so the caller has nothing to release.
core::Result<Child> start_child(const WorkerCommand& command, const fs::path& request) {
    int out[2];
    int err[2];
    // Close-on-exec keeps these ends out of other children. A write end held by a stranger would
    // keep the reader from seeing the end of the output. The copies made on 1 and 2 below don't
    // carry the flag.
    if (::pipe2(out, O_CLOEXEC) != 0)
        return core::fail(std::string("couldn't start the listening helper: ") +
                          std::strerror(errno));
    if (::pipe2(err, O_CLOEXEC) != 0) {
        // Saved before the closes, which may change errno.
        const int e = errno;
        ::close(out[0]);
        ::close(out[1]);
        return core::fail(std::string("couldn't start the listening helper: ") + std::strerror(e));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);

    std::vector<std::string> env_text;
    for (char** e = environ; e && *e; ++e) {
        const std::string_view entry(*e);
        // Inherited values are dropped so that each name appears once, with the value set below.
        if (entry.starts_with("BREVEL_CAPTIONS_REQUEST=") || entry.starts_with("BREVEL_NO_GPU="))
            continue;
        env_text.emplace_back(entry);
    }
    env_text.push_back("BREVEL_CAPTIONS_REQUEST=" + request.string());
    env_text.push_back("BREVEL_NO_GPU=1");
    // The pointers are taken only after `env_text` is complete: a later `push_back` could move the
    // strings and leave them dangling. `args` and `argv` below follow the same order.
    std::vector<char*> envp;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {command.program};
    args.insert(args.end(), command.args.begin(), command.args.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int rc =
        ::posix_spawn(&pid, command.program.c_str(), &actions, nullptr, argv.data(), envp.data());
    // The parent's write ends are closed next, whether or not the start worked. If they stayed
    // open, `read` would keep waiting after the helper had gone.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    // `posix_spawn` returns its error code and doesn't promise to set errno, so the message is
    // built from `rc`.
    if (rc != 0) {
        ::close(out[0]);
        ::close(err[0]);
        return core::fail(std::string("couldn't start the listening helper: ") + std::strerror(rc));
    }
    return Child{pid, out[0], err[0]};
}

// Reads until the other side closes. A read error also ends it, and what came before is still
// returned.
std::string read_all(int fd) {
    std::string text;
    char buf[8192];
    for (;;) {
        const auto n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    return text;
}

}  // namespace

bool captions_worker_broken() {
    return g_broken.load();
}

// Builds the text `read_worker_request` takes apart on the helper's side, so the keys must stay
// the same in both. `skip` holds sample spans, each written as [start, end].
std::string worker_request_text(const std::string& model, const std::string& sound,
                                const std::optional<std::string>& language, double part_seconds,
                                bool own_language, const std::vector<SampleSpan>& skip) {
    core::json::TextWriter w(core::json::Layout::Compact);
    w.begin_object();
    w.key("model");
    w.string(model);
    w.key("sound");
    w.string(sound);
    w.key("language");
    if (language)
        w.string(*language);
    else
        w.null();
    w.key("partSeconds");
    w.f64(part_seconds);
    w.key("ownLanguage");
    w.boolean(own_language);
    w.key("skip");
    w.begin_array();
    for (const auto& s : skip) {
        w.begin_array();
        w.u64(s.start);
        w.u64(s.end);
        w.end_array();
    }
    w.end_array();
    w.end_object();
    return w.take();
}

// Lenient on purpose of the format: only a missing "progress" object makes it give nothing.
// Missing numbers become 0, malformed words are passed over, and a part counts only when both
// bounds are usable.
std::optional<TranscribeProgress> read_progress_line(const core::Json& line) {
    if (!line.is_object()) return std::nullopt;
    const auto it = line.find("progress");
    if (it == line.end() || !it->is_object()) return std::nullopt;
    const auto& p = *it;
    TranscribeProgress out;
    if (auto w = p.find("words"); w != p.end() && w->is_array()) {
        for (const auto& item : *w) {
            if (!item.is_array() || item.size() < 3 || !item[0].is_string() ||
                !item[1].is_number() || !item[2].is_number())
                continue;
            out.words.push_back(
                {item[0].get<std::string>(), item[1].get<double>(), item[2].get<double>()});
        }
    }
    if (auto part = p.find("part"); part != p.end() && part->is_array() && part->size() == 2) {
        const auto a = non_negative((*part)[0]);
        const auto b = non_negative((*part)[1]);
        if (a && b) out.part = SampleSpan{*a, *b};
    }
    if (auto l = p.find("language"); l != p.end() && l->is_string())
        out.language = l->get<std::string>();
    auto count = [&](const char* key) -> unsigned {
        auto v = p.find(key);
        if (v == p.end()) return 0;
        return static_cast<unsigned>(non_negative(*v).value_or(0));
    };
    auto seconds = [&](const char* key) {
        auto v = p.find(key);
        return v != p.end() && v->is_number() ? v->get<double>() : 0.0;
    };
    out.done = count("done");
    out.total = count("total");
    out.seconds_done = seconds("secondsDone");
    out.seconds_total = seconds("secondsTotal");
    return out;
}

// Uses the helper only when the environment asks for it with exactly "always", no earlier run
// marked it broken, and a command was registered. Otherwise the empty outcome leaves the work to
// the caller.
WorkerOutcome run_captions_worker(const std::string& model_path, std::span<const float> sound,
                                  const std::optional<std::string>& language, double part_seconds,
                                  bool own_language, const TranscribeCallback& progress) {
    const char* wanted = std::getenv("BREVEL_CAPTIONS_WORKER");
    if (!wanted || std::string_view(wanted) != "always") return std::nullopt;
    if (g_broken.load()) return std::nullopt;
    const auto command = captions_worker_command();
    if (!command) return std::nullopt;
    return run_captions_worker_with(*command, model_path, sound, language, part_seconds,
                                    own_language, progress);
}

WorkerOutcome run_captions_worker_with(const WorkerCommand& command, const std::string& model_path,
                                       std::span<const float> sound,
                                       const std::optional<std::string>& language,
                                       double part_seconds, bool own_language,
                                       const TranscribeCallback& progress) {
    // Written as `!(x > 0.0)` so that NaN is refused too. This is a real failure, not "not used".
    if (!(part_seconds > 0.0) || !std::isfinite(part_seconds))
        return core::Result<std::vector<HeardWord>>(
            core::fail("The part length for listening must be a positive number of seconds."));
    // Held to the end, so the child and a model loaded in this process never overlap; it is
    // released before "not used" goes back, so the caller can load the model itself.
    auto lock = hold_speech_model_lock();
    const auto folder = make_worker_folder();
    if (!folder) return std::nullopt;
    // Removes the folder on each way out. Declared after the lock, it is destroyed first, so the
    // files are gone before the model lock is released.
    struct Cleanup {
        fs::path folder;
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(folder, ec);
        }
    } cleanup{*folder};
    const fs::path sound_file = *folder / "sound.f32";
    if (!write_sound(sound_file, sound)) return std::nullopt;

    // Once a helper reports a language, it is kept here, so a second start is asked for that one
    // and later progress carries it.
    std::optional<std::string> run_language = language;
    // These three outlive a single start: the second helper skips `done_spans`, its words join
    // those in `heard`, and output from either helper counts as seen.
    std::vector<SampleSpan> done_spans;
    std::vector<HeardWord> heard;
    bool output_seen = false;
    std::optional<std::string> failure;

    for (int start = 0; start < 2; ++start) {
        const fs::path request = *folder / "request.json";
        std::error_code gone;
        // The second start needs this, as the request file is only ever created new.
        fs::remove(request, gone);
        const auto text = worker_request_text(model_path, sound_file.string(), run_language,
                                              part_seconds, own_language, done_spans);
        if (!write_private_file(request, text.data(), text.size())) break;
        auto child = start_child(command, request);
        if (!child) {
            // Nothing has been heard at the first start, so the caller can take over. At the
            // second there may be words to keep, so the error is only noted.
            if (start == 0) return std::nullopt;
            failure = child.error().message;
            break;
        }
        // Guards `killed`, which the watcher and this thread both use to decide whether the pid
        // may still be signalled.
        std::mutex child_mutex;
        std::atomic<bool> run_over{false};
        bool killed = false;
        // The main loop blocks in `read` and can't notice that the program is closing. Killing the
        // helper closes its end of the pipe, which wakes that read.
        auto watcher = core::start_thread("listen-watch", [&] {
            while (!run_over.load()) {
                if (speech_closing()) {
                    std::lock_guard g(child_mutex);
                    if (!killed) ::kill(child->pid, SIGKILL);
                    killed = true;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
        });
        // Written by the reader thread and used here only after that thread is joined.
        std::string errors;
        auto error_reader = core::start_thread("listen-errors", [&, fd = child->err] {
            errors = tail_bytes(read_all(fd), 4000);
            ::close(fd);
        });
        // Unread, the helper's error output would fill its pipe and stop it.
        if (!error_reader) ::close(child->err);

        bool stopped = false;
        // Stays true unless a done line, an error line or a stop from the callback ends the loop,
        // so an output that just runs out is treated as a death.
        bool ended_early = true;
        // A read can end in the middle of a line. The rest waits here until its newline arrives,
        // and one read may also bring several lines.
        std::string pending;
        char buf[8192];
        bool reading = true;
        while (reading) {
            const auto n = ::read(child->out, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            pending.append(buf, static_cast<std::size_t>(n));
            std::size_t nl;
            while (reading && (nl = pending.find('\n')) != std::string::npos) {
                const std::string line = pending.substr(0, nl);
                pending.erase(0, nl + 1);
                // Text printed ahead of the JSON on the same line is cut off, and lines that still
                // don't parse are ignored.
                const auto brace = line.find('{');
                if (brace == std::string::npos) continue;
                auto parsed = core::json::parse(std::string_view(line).substr(brace));
                if (!parsed) continue;
                output_seen = true;
                const auto& j = *parsed;
                if (!j.is_object()) continue;
                if (auto d = j.find("done"); d != j.end() && d->is_boolean() && d->get<bool>()) {
                    ended_early = false;
                    reading = false;
                } else if (auto e = j.find("error"); e != j.end() && e->is_string()) {
                    failure = e->get<std::string>();
                    ended_early = false;
                    reading = false;
                } else if (auto p = read_progress_line(j)) {
                    // The span is noted together with its words, so a restart neither loses this
                    // part nor hears it twice.
                    if (p->part) done_spans.push_back(*p->part);
                    if (p->language) run_language = p->language;
                    p->language = run_language;
                    // No callback means go on. When the callback returns false, the words of this
                    // last part are still kept.
                    const bool go_on = !progress || progress(*p);
                    heard.insert(heard.end(), p->words.begin(), p->words.end());
                    if (!go_on) {
                        stopped = true;
                        ended_early = false;
                        reading = false;
                    }
                }
            }
        }
        ::close(child->out);
        // Without the kill, the wait below could last until the helper finished work nobody wants.
        if (stopped) {
            std::lock_guard g(child_mutex);
            if (!killed) ::kill(child->pid, SIGKILL);
            killed = true;
        }
        int status = 0;
        std::string death;
        pid_t waited;
        // A helper that sent its done line isn't killed; this waits for it to exit by itself.
        do {
            waited = ::waitpid(child->pid, &status, 0);
        } while (waited < 0 && errno == EINTR);
        {
            std::lock_guard g(child_mutex);
            killed = true;  // reaped: the watcher must not signal a reused id
        }
        // Must be set before the join, since the watcher otherwise loops until the program closes.
        run_over = true;
        if (watcher) watcher->join();
        if (error_reader) error_reader->join();
        if (!ended_early) break;
        // Here the early end is most likely the watcher's kill, so it is neither logged as a crash
        // nor followed by a restart.
        if (speech_closing()) {
            failure = "The program is closing.";
            break;
        }
        death = "The listening helper ended (" +
                (waited < 0 ? std::string(std::strerror(errno)) : status_text(status)) +
                ") before it finished.";
        append_worker_log(death + "\n" + errors);
        // One death is forgiven: the next round asks only for what `done_spans` doesn't cover.
        if (start == 0) continue;
        // Output shows that the helper can run on this machine, so the user may try again. Two
        // deaths without any mark it as broken, and the caller is left to listen itself.
        if (output_seen) {
            failure = "Listening stopped unexpectedly. Please try again.";
        } else {
            g_broken = true;
            set_speech_gpu_allowed(false);
            return std::nullopt;
        }
    }
    // An error is returned only when no words were heard. Otherwise the words gathered so far come
    // back as a success.
    if (failure && heard.empty()) return core::Result<std::vector<HeardWord>>(core::fail(*failure));
    // Parts can finish out of order, so words from 30.0 s may arrive before those from 0.5 s. The
    // stable sort keeps the order of arrival for equal starts.
    std::stable_sort(heard.begin(), heard.end(),
                     [](const HeardWord& a, const HeardWord& b) { return a.start < b.start; });
    return core::Result<std::vector<HeardWord>>(clean_heard_words(std::move(heard)));
}

}  // namespace tavelin::captions
