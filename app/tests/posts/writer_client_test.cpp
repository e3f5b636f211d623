/*
 * Runs the writer client against shell scripts that play the program, then against the built
 * program with a tiny model, and goes on to the model download and the retry seeds. A script is
 * written into the test's own temporary folder, and run() passes it to run_writer with a slot for
 * the child process, gathering starts, partial texts and final texts by item key. An answer ends
 * at the marker <<<END>>> on standard output, while a failure's message can come from what the
 * child wrote to standard error. Environment variables belong to the whole process, so a test that
 * sets one clears it again.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "loopback_http.h"
#include "posts/post_retries.h"
#include "posts/post_text.h"
#include "posts/writer_client.h"
#include "shell/child_process.h"
#include "tavelin/core/json/writer.h"
#include "tavelin/core/sha256.h"
#include "tavelin_test/support.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;
using tavelin::test::TempDir;

// A stand-in for penwright: a shell script that ignores its model and writes what it is told.
fs::path script(const TempDir& dir, const std::string& name, const std::string& body) {
    // The script reads its input to the end before the body runs, so nothing is answered until the
    // runner has sent the requests and closed the child's input.
    const fs::path path = dir.path() / name;
    tavelin::test::write_file(path, "#!/bin/sh\ncat > /dev/null\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
    return path;
}

// Keys run from 0 to n - 1 and the platform is the key modulo kPostPlatformCount, so n may exceed
// the number of platforms.
std::vector<WriterItem> items(std::size_t n) {
    std::vector<WriterItem> out;
    for (std::size_t i = 0; i < n; ++i)
        out.push_back({i, build_post_request(i % kPostPlatformCount, 0, "hello", 1)});
    return out;
}

// An item whose marker never came has no entry in final, so at() on it throws and fails the test.
struct WriterRun {
    std::vector<std::size_t> started;
    std::map<std::size_t, std::vector<std::string>> partial;
    std::map<std::size_t, std::string> final;
    core::Result<void> result;
};

// Blocks until run_writer returns. on_final is called once the text is stored, which lets a test
// act while the child is still running.
WriterRun run(const fs::path& program, std::size_t n, WriterSlot& slot,
              std::function<void(std::size_t)> on_final = {}) {
    WriterRun r;
    r.result = run_writer(
        program, "model.gguf", items(n), slot, [&](std::size_t i) { r.started.push_back(i); },
        [&](std::size_t i, std::string text, bool final) {
            if (final) {
                r.final[i] = text;
                if (on_final) on_final(i);
            } else {
                r.partial[i].push_back(text);
            }
        });
    return r;
}

TEST(WriterRunner, AnswersGrowAcrossReadsAndEndWhole) {
    TempDir dir;
    // 255 ASCII bytes, then a two-byte letter across the first 256-byte read, then more.
    const std::string head(255, 'a');
    const std::string tail(400, 'b');
    // The octal escapes are the two UTF-8 bytes of the letter: the first is byte 256 of the
    // output, the second opens the next read. A decoder that treated each read alone would turn
    // the letter into replacement characters.
    const fs::path p =
        script(dir, "w.sh", "printf '%s\\303\\251%s\\n<<<END>>>\\n' '" + head + "' '" + tail + "'");
    WriterSlot slot;
    const WriterRun r = run(p, 1, slot);
    ASSERT_TRUE(r.result) << r.result.error().message;
    // The line break printed before the marker belongs to the answer; the marker and the line
    // break after it do not.
    const std::string whole = head + "\u00E9" + tail + "\n";
    EXPECT_EQ(r.final.at(0), whole);
    ASSERT_FALSE(r.partial.at(0).empty());
    std::size_t last = 0;
    for (const std::string& text : r.partial.at(0)) {
        // A replacement character for the cut letter, or the first characters of the marker shown
        // as text, would make a partial that is no prefix of the whole.
        EXPECT_TRUE(whole.starts_with(text)) << text.size();
        EXPECT_GE(text.size(), last);
        last = text.size();
    }
    EXPECT_EQ(r.started, std::vector<std::size_t>{0});
    EXPECT_FALSE(slot.child);
}

TEST(WriterRunner, TheWaysARunEnds) {
    struct Case {
        const char* what;
        std::string body;
        std::size_t items;
        std::vector<std::string> finals;
        std::optional<std::string> failure;  // none: success
    };
    // 204800 bytes is more than a pipe usually holds. If standard error were not read while the
    // answers are awaited, the child would block on its log and never reach them.
    const std::string big_log = "head -c 204800 /dev/zero | tr '\\0' 'x' >&2; echo >&2; ";
    // Answers are not trimmed: in the first case the line break after the first marker opens the
    // second answer, giving "\nB\n". In the second case C has no marker, so it is no final text,
    // and the message skips the blank line and the ggml_ line. The third script exits with 0, yet
    // one answer for two items is a failure, with a general message because the log holds library
    // lines only. Each invalid byte becomes one U+FFFD. Text after the last expected marker is
    // ignored.
    const Case cases[] = {
        {"two answers and their markers in one read",
         "printf 'A\\n<<<END>>>\\nB\\n<<<END>>>\\n'",
         2,
         {"A\n", "\nB\n"},
         std::nullopt},
        {"exit 1 after the second of three answers",
         "printf 'A<<<END>>>B<<<END>>>C'; echo 'ggml_init: ok' >&2; echo '  ' >&2; "
         "echo 'the model is broken' >&2; exit 1",
         3,
         {"A", "B"},
         "the model is broken"},
        {"only library logging before an early end",
         "printf 'A<<<END>>>'; echo 'ggml_x' >&2; echo 'llama_y' >&2",
         2,
         {"A"},
         "The writer stopped before it finished."},
        {"200 KiB of logging before the answers",
         big_log + "printf 'A<<<END>>>B<<<END>>>'",
         2,
         {"A", "B"},
         std::nullopt},
        {"invalid bytes before a marker",
         "printf 'A\\377\\376<<<END>>>BC<<<END>>>'",
         2,
         {"A\uFFFD\uFFFD", "BC"},
         std::nullopt},
        {"text after the last marker", "printf 'A<<<END>>>junk'", 1, {"A"}, std::nullopt},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriterSlot slot;
        const WriterRun r = run(script(dir, "w.sh", c.body), c.items, slot);
        std::vector<std::string> finals;
        // The map is ordered by key, so the texts come out in item order, and a missing answer
        // makes the list shorter instead of leaving a gap.
        for (const auto& [i, text] : r.final) finals.push_back(text);
        EXPECT_EQ(finals, c.finals) << c.what;
        if (c.failure) {
            ASSERT_FALSE(r.result) << c.what;
            EXPECT_EQ(r.result.error().message, *c.failure) << c.what;
        } else {
            // The streamed message is evaluated only when the check fails, so error() is not
            // called on a successful result.
            EXPECT_TRUE(r.result) << c.what << ": " << r.result.error().message;
        }
    }
}

TEST(WriterRunner, AProgramThatCantStart) {
    WriterSlot slot;
    const WriterRun r = run("/nowhere/penwright", 1, slot);
    ASSERT_FALSE(r.result);
    // The part after the colon is the system's text for ENOENT.
    EXPECT_EQ(r.result.error().message, "Couldn't start the writer: No such file or directory");
}

TEST(WriterRunner, AStopEndsTheWriterAndSaysNothing) {
    TempDir dir;
    const fs::path pid_file = dir.path() / "pid";
    // The process id is on disk before the first answer, so the file is complete when the test
    // reads it. exec puts sleep in the shell's own process: the recorded id is the sleeper's, and
    // no grandchild is left holding the output pipe open.
    const fs::path p = script(
        dir, "w.sh", "echo $$ > '" + pid_file.string() + "'; printf 'A<<<END>>>'; exec sleep 60");
    WriterSlot slot;
    std::mutex mu;
    std::condition_variable cv;
    bool first = false;
    WriterRun r;
    // run() blocks until the child ends, so it gets its own thread while this one waits for the
    // first answer and then stops the child. r belongs to that thread until join().
    std::thread runner([&] {
        r = run(p, 2, slot, [&](std::size_t) {
            std::lock_guard lock(mu);
            first = true;
            cv.notify_all();
        });
    });
    {
        std::unique_lock lock(mu);
        // The predicate covers an answer that arrives before the wait begins.
        cv.wait(lock, [&] { return first; });
    }
    stop_writer_child(slot);
    runner.join();
    ASSERT_FALSE(r.result);
    // An empty message tells a requested stop from a failure, which has words to show.
    EXPECT_EQ(r.result.error().message, "");
    const pid_t pid = std::stoi(tavelin::test::read_file(pid_file));
    // Signal 0 only asks whether the process exists. An ended child that nobody has waited for
    // still counts as existing, so -1 means it was reaped as well.
    EXPECT_EQ(::kill(pid, 0), -1);
}

TEST(WriterRunner, AnEarlierChildInTheSlotIsEnded) {
    TempDir dir;
    auto earlier = ChildProcess::spawn("/bin/sleep", {"60"});
    ASSERT_TRUE(earlier);
    // The id is read before the move, since the child then belongs to the slot and is replaced by
    // the run.
    const pid_t pid = earlier->pid();
    WriterSlot slot;
    slot.child = std::move(*earlier);
    const WriterRun r = run(script(dir, "w.sh", "printf 'A<<<END>>>'"), 1, slot);
    EXPECT_TRUE(r.result);
    EXPECT_EQ(::kill(pid, 0), -1);
}

TEST(WriterRunner, FindingTheProgram) {
    TempDir dir;
    fs::create_directories(dir.path() / "bin");
    const fs::path exe = dir.path() / "bin" / "tavelin";
    EXPECT_FALSE(locate_writer_program_near(exe));
    tavelin::test::write_file(dir.path() / "penwright", "");
    // Paths compare by their text, so the ".." must be there: the result is not normalized. The
    // next step shows that a program beside the executable wins over one in the folder above.
    EXPECT_EQ(locate_writer_program_near(exe), dir.path() / "bin" / ".." / "penwright");
    tavelin::test::write_file(dir.path() / "bin" / "penwright", "");
    EXPECT_EQ(locate_writer_program_near(exe), dir.path() / "bin" / "penwright");

    ::setenv("BREVEL_WRITER", "/nowhere/penwright", 1);
    // The variable is taken as it is, even though no file exists at that path.
    EXPECT_EQ(locate_writer_program(), fs::path("/nowhere/penwright"));
    ::unsetenv("BREVEL_WRITER");
}

TEST(WriterRunner, TheRealWriterAnswersFiveRequestsInOrder) {
    TempDir dir;
    const fs::path bin = fs::path(TAVELIN_BINARY_DIR) / "bin";
    const fs::path model = dir.path() / "tiny.gguf";
    // The command goes through a shell, so the paths are in single quotes. It must succeed before
    // the run, as it makes the model file the writer loads.
    const std::string make = "'" + (bin / "tavelin_tiny_writer").string() + "' '" + model.string() +
                             "' --parrot 'Go fast' 2>/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
    WriterSlot slot;
    PostsResults results;
    std::vector<PostsMessage> sent;
    auto done = run_writer_for_posts(bin / "penwright", model, items(5), slot, results,
                                     [&](PostsMessage m) {
                                         sent.push_back(std::move(m));
                                         return true;
                                     });
    ASSERT_TRUE(done) << done.error().message;
    for (std::size_t p = 0; p < 5; ++p) EXPECT_EQ(results.texts.at(p), "Go fast");
    // One progress message per item is expected, in request order. std::get throws if a progress
    // message carries another kind of job, which fails the test too.
    std::vector<std::size_t> writing;
    for (const auto& m : sent)
        if (auto* progress = std::get_if<posts_message::Progress>(&m))
            writing.push_back(std::get<PostsWriting>(progress->job).platform);
    EXPECT_EQ(writing, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
}

// A transcript longer than the model's room: penwright's own sentence is the run's message,
// and the posts already written stay.
TEST(WriterRunner, TheRealWriterSaysWhenATranscriptIsLongerThanItsRoom) {
    TempDir dir;
    const fs::path bin = fs::path(TAVELIN_BINARY_DIR) / "bin";
    const fs::path model = dir.path() / "tiny.gguf";
    const std::string make = "'" + (bin / "tavelin_tiny_writer").string() + "' '" + model.string() +
                             "' --parrot 'Go fast' 2>/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const std::vector<std::string> source(1500, "filming");
    std::vector<WriterItem> batch = items(1);
    // The short request comes first and the long one second, so the failure happens after one post
    // is complete.
    batch.push_back({1, build_post_request(1, 0, post_source_excerpt(source), 2)});
    WriterSlot slot;
    PostsResults results;
    auto done = run_writer_for_posts(bin / "penwright", model, batch, slot, results,
                                     [](PostsMessage) { return true; });
    ASSERT_FALSE(done);
    EXPECT_TRUE(done.error().message.starts_with("the request is too long ("))
        << done.error().message;
    EXPECT_EQ(results.texts.at(0), "Go fast");
}

TEST(WriterModels, ChipsAndTheDownload) {
    TempDir dir;
    ::setenv("BREVEL_MODEL_DIR", dir.path().c_str(), 1);
    // Builds the chips anew on each call, so the same lambda shows the labels before and after the
    // files appear.
    auto labels = [] {
        std::vector<std::string> out;
        for (const auto& c : writer_model_chips(1)) out.push_back(c.id + "=" + c.label);
        return out;
    };
    EXPECT_EQ(labels(), (std::vector<std::string>{"post-model-quick=Fast (1.0 GB download)",
                                                  "post-model-better=Better (2.3 GB download)"}));
    EXPECT_TRUE(writer_model_chips(1)[1].selected);
    // Empty files are enough to drop the download size from the labels: the chips go by presence,
    // not by content.
    for (const auto& m : writer_models())
        tavelin::test::write_file(dir.path() / std::string(m.file_name), "");
    EXPECT_EQ(labels(),
              (std::vector<std::string>{"post-model-quick=Fast", "post-model-better=Better"}));
    ::unsetenv("BREVEL_MODEL_DIR");

    // A server that never sends a byte: the download gives up after its tries.
    tavelin::test::LoopbackHttp server([](const std::string&) { return std::string(); });
    std::atomic<bool> cancel{false};
    auto got = download_writer_file(server.url(), dir.path() / "w.gguf", 1000, cancel, {});
    ASSERT_FALSE(got);
    EXPECT_TRUE(got.error().message.starts_with("Couldn't download the writer. Check the internet"))
        << got.error().message;
}

// The writer model is checked by its size and digest before it gets its name, and one in the
// folder that fails the check is removed, not run.
TEST(WriterModels, OnlyAModelThatPassesItsCheckIsUsed) {
    TempDir dir;
    tavelin::test::ScopedEnv models("BREVEL_MODEL_DIR", dir.path().c_str());
    const std::string bytes = "GGUF and the weights";
    std::string served = bytes;
    // The handler holds served by reference, so assigning to it changes what the next download
    // receives, with a matching Content-Length.
    tavelin::test::LoopbackHttp server([&](const std::string&) {
        return "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " +
               std::to_string(served.size()) + "\r\n\r\n" + served;
    });
    const std::string url = server.url();
    const std::string digest = core::sha256_hex(bytes);
    WriterModel model = quick_writer_model();
    model.url = url;
    model.bytes = bytes.size();
    model.sha256 = digest;
    const fs::path file = writer_model_path(model);
    std::atomic<bool> cancel{false};

    // Both texts are 20 bytes long, so the size check passes and only the digest can tell them
    // apart.
    served = "GGUF and the weighs!";  // the right size, other bytes
    auto got = ready_writer_model(model, cancel, {});
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message, "The downloaded model was damaged. Try the download again.");
    EXPECT_FALSE(fs::exists(file));

    served = bytes;
    got = ready_writer_model(model, cancel, {});
    ASSERT_TRUE(got) << got.error().message;
    EXPECT_EQ(tavelin::test::read_file(file), bytes);
    // One request for the damaged copy and one for the good one: a failed digest is not retried
    // within the same call.
    EXPECT_EQ(server.requests().size(), 2u);
    ASSERT_TRUE(ready_writer_model(model, cancel, {}));
    EXPECT_EQ(server.requests().size(), 2u) << "a model that passes is not fetched again";

    // This text has 15 bytes instead of 20, so it already differs in size.
    tavelin::test::write_file(file, "a damaged model");
    got = ready_writer_model(model, cancel, {});
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message,
              "The writer model on this computer was damaged, so it was removed. Try again to "
              "download it.");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(server.requests().size(), 2u) << "nothing fetched before it is asked for again";
}

}  // namespace
// A retried request gets a new seed from the job's seed, its place and the attempt; the ones
// not asked for again are dropped, and none asked for ends the retries.
TEST(RetryRequests, EachRetryGetsItsOwnSeedAndTheRestAreDropped) {
    auto items = [] {
        std::vector<WriterItem> list;
        for (std::size_t key : {1u, 3u, 4u}) {
            WriterItem item{key, {}};
            item.request["prompt"] = "p";
            item.request["seed"] = 1;
            list.push_back(std::move(item));
        }
        return list;
    };
    // The new seed is the job's seed + 7919 * (attempt + 1) + the key: 0 + 7919 + 3 = 7922, and
    // 15838 + 3 = 15841 on the next attempt. The item's own old seed plays no part, nor does its
    // position in the list, which changes from 1 to 0 between these calls.
    const auto first = retry_requests_with_new_seed(items(), {3}, 0, 0);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].key, 3u);
    EXPECT_EQ(first[0].request["seed"].get<std::uint64_t>(), 7922u);
    EXPECT_EQ(first[0].request["prompt"].get<std::string>(), "p");
    const auto second = retry_requests_with_new_seed(first, {3}, 0, 1);
    EXPECT_EQ(second[0].request["seed"].get<std::uint64_t>(), 15841u);
    // The sum wraps at 32 bits: 4294967295 + 7919 + 1 leaves 7919 for key 1, and key 4 gets 7922.
    // The results keep the order of the items, not that of the wanted keys {4, 1}.
    const auto wrapped = retry_requests_with_new_seed(items(), {4, 1}, 0xFFFFFFFFu, 0);
    ASSERT_EQ(wrapped.size(), 2u);
    EXPECT_EQ(wrapped[0].key, 1u);
    EXPECT_EQ(wrapped[0].request["seed"].get<std::uint64_t>(), 7919u);
    EXPECT_EQ(wrapped[1].request["seed"].get<std::uint64_t>(), 7922u);
    EXPECT_TRUE(retry_requests_with_new_seed(items(), {}, 5, 0).empty());
}

}  // namespace tavelin::app
