/*
 * Runs the writing of posts from the request to the finished texts, with a shell script in place
 * of the local writer and a loopback server in place of the account's service. A request first
 * passes the checks for a running job, words, writer, model and key; it may then wait for a
 * transcript or for a yes to a download before a job starts. Results come back as messages handled
 * on the window's loop, so the tests pump until the state shows them. Each test builds its own
 * fixture, with its files in temporary folders and its settings in scoped environment variables.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "brevel/brevel_fixture.h"
#include "brevel/captions.h"
#include "brevel/captions_commands.h"
#include "brevel/captions_state.h"
#include "edit/edit_fixture.h"
#include "loopback_http.h"
#include "posts/commands.h"
#include "posts/post_text.h"
#include "posts/state.h"
#include "stand_in_models.h"
#include "tavelin/captions/speech_models.h"
#include "tavelin/core/transcript/transcript_store.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;
using namespace core::testing;
using tavelin::test::ScopedEnv;
using tavelin::test::TempDir;

// Leaves a one-byte file, replacing what was there. The folder must exist already, since a stream
// that fails to open reports nothing here.
void touch(const fs::path& file) {
    std::ofstream(file) << "x";
}

// A view over one video clip of asset "a" whose file exists, with the writer models and the
// speech models in a models folder of its own, so nothing is downloaded.
struct PostsFixture : test::ViewFixture {
    // Declared before the variable that points at it: members are built in this order and
    // destroyed in reverse, so the folder outlives the setting.
    TempDir models;
    ScopedEnv model_dir{"BREVEL_MODEL_DIR", models.path().c_str()};
    tavelin::test::StandInModels stand_ins;
    ScopedEnv keys{"BREVEL_AI_KEYS", "memory"};
    // Empty until use_writer is called; a test that skips that call gets the message about the
    // missing writer.
    std::optional<ScopedEnv> writer;
    std::vector<std::string> thread_names;

    // Without words the project has a clip but no transcript, which sends a write down the
    // listening path.
    explicit PostsFixture(bool with_words = true) {
        for (const auto& m : writer_models()) touch(models.path() / std::string(m.file_name));
        for (const auto& row : captions::standard_speech_models()) touch(models.path() / row.file);
        core::Project p = blank_project();
        add_track(p, "v", core::TrackKind::Video);
        add_asset(p, "a", core::AssetKind::Video, 20);
        // The file has to exist, since a project without words can be listened to only if its
        // source is there.
        p.assets["a"].src = (dir.path() / "talk.mp4").string();
        touch(p.assets["a"].src);
        put(p, core::testing::media("c", "v", 0, 20, "a"));
        if (with_words)
            core::store_transcript(p, "a", {{"hello", 1.0, 1.4}, {"there", 1.5, 1.9}}, "en");
        b().project = p;
        load_ai_settings(b());
    }
    // penwright's stand-in: a script run with the model file as its argument.
    void use_writer(const std::string& body) {
        const fs::path path = dir.path() / "penwright.sh";
        tavelin::test::write_file(path, "#!/bin/sh\n" + body + "\n");
        ::chmod(path.c_str(), 0755);
        // Ends the earlier setting before the next begins, so a second call does not nest one
        // inside the other.
        writer.reset();
        writer.emplace("BREVEL_WRITER", path.c_str());
    }
    void write(PostsTarget t) {
        with([&](Brevel& v, ui::Ctx<Brevel>& cx) { write_posts(v, t, cx); });
    }
    // Waits for both halves of a write, because no job is set while the words are still being
    // heard. It says nothing about success: a write that was refused is idle too, so check the
    // error as well.
    bool finish() {
        return pump_until([&] { return !b().posts->job && !b().posts->waiting_for_transcript; });
    }
};

TEST(WritingPosts, AllFiveInOneRunOfTheWriter) {
    PostsFixture f;
    const fs::path log = f.dir.path() / "runs";
    // Each run appends its input to the log, and the echo ends it with a newline, so lines count
    // runs. The script then prints five posts, each closed by the end mark; "**Go** 1" is to
    // arrive as "Go 1", without its asterisks.
    f.use_writer("cat >> '" + log.string() + "'; echo >> '" + log.string() +
                 "'; for i in 1 2 3 4 5; do printf '**Go** %s\\n<<<END>>>\\n' $i; done");
    f.write({true, 0});
    EXPECT_TRUE(f.b().posts->job);
    ASSERT_TRUE(f.finish());
    EXPECT_EQ(f.b().posts->post_texts,
              (std::vector<std::string>{"Go 1", "Go 2", "Go 3", "Go 4", "Go 5"}));
    EXPECT_FALSE(f.b().posts->error);
    // One run, five requests whose seeds differ by the platform index.
    const std::string runs = tavelin::test::read_file(log);
    EXPECT_EQ(std::count(runs.begin(), runs.end(), '\n'), 1);
    // The newline added by the script is cut off before the batch is parsed.
    auto batch = core::json::parse(runs.substr(0, runs.size() - 1));
    ASSERT_TRUE(batch);
    ASSERT_EQ(batch->size(), 5u);
    // The first seed is not fixed by the test, so the others are checked as offsets from it:
    // platform 3 must have seed0 + 3.
    const auto seed0 = (*batch)[0]["seed"].get<std::uint64_t>();
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ((*batch)[i]["seed"].get<std::uint64_t>(), seed0 + i);
}

TEST(WritingPosts, AForeignScriptIsWrittenAgainTwiceThenStripped) {
    PostsFixture f;
    const fs::path log = f.dir.path() / "runs";
    // The octal escapes are the three UTF-8 bytes of one Chinese character. The script prints it
    // on every run, so writing again can't help and the character has to be stripped, leaving
    // "Go".
    f.use_writer("cat >> '" + log.string() + "'; echo >> '" + log.string() +
                 "'; printf 'Go \\344\\270\\255\\n<<<END>>>\\n'");
    f.write({false, 0});
    ASSERT_TRUE(f.finish());
    EXPECT_EQ(f.b().posts->post_texts[0], "Go");
    const std::string runs = tavelin::test::read_file(log);
    std::vector<std::uint64_t> seeds;
    std::size_t from = 0;
    // Each line of the log is one run's batch. Moving the start past each newline lets the loop
    // end when no further newline is found.
    for (auto at = runs.find('\n'); at != std::string::npos; at = runs.find('\n', from)) {
        auto batch = core::json::parse(runs.substr(from, at - from));
        from = at + 1;
        ASSERT_TRUE(batch);
        seeds.push_back((*batch)[0]["seed"].get<std::uint64_t>());
    }
    // The first try and two more. Each takes a new seed, 7919 further on, since the same seed
    // could bring the same text back.
    ASSERT_EQ(seeds.size(), 3u);
    EXPECT_EQ(seeds[1], seeds[0] + 7919);
    EXPECT_EQ(seeds[2], seeds[0] + 2 * 7919);
}

TEST(WritingPosts, WhatStopsAWriteBeforeItStarts) {
    {
        PostsFixture f(false);
        // With the source gone as well, there is nothing to listen to, so the write is refused
        // instead of waiting for words.
        f.b().project.assets["a"].src = "/nowhere/talk.mp4";
        f.write({false, 0});
        EXPECT_EQ(f.b().posts->error, "There's no speech in this video to write a post from.");
        EXPECT_FALSE(f.b().posts->job);
    }
    {
        PostsFixture f;
        f.write({false, 0});
        EXPECT_EQ(f.b().posts->error,
                  "The writer (penwright) is missing from the app's folder. Reinstalling the app "
                  "puts it back.");
    }
    {
        // The account's needs are checked in turn: first a provider and model, then the key, whose
        // message names the chosen service.
        PostsFixture f;
        f.b().posts->quality = PostsQuality::Account;
        f.write({false, 0});
        EXPECT_EQ(f.b().posts->error,
                  "Choose Claude, ChatGPT or Gemini, add your key and pick a model first.");
        f.b().posts->account.settings = {core::AiProvider::OpenAi, "gpt-4o"};
        f.write({false, 0});
        EXPECT_EQ(f.b().posts->error, "Add your ChatGPT key first.");
    }
    {
        // A job already running: nothing happens.
        PostsFixture f;
        // The writer is in place here, so the running job is what stops the request.
        f.use_writer("cat >/dev/null; printf 'A<<<END>>>'");
        f.b().posts->job = PostsWriting{3};
        f.write({false, 0});
        EXPECT_EQ(f.b().posts->job, PostsJob(PostsWriting{3}));
        EXPECT_FALSE(f.b().posts->task);
    }
}

TEST(WritingPosts, WithoutWordsItListensFirstAndWritesWhenTheWordsArrive) {
    PostsFixture f(false);
    f.use_writer("cat >/dev/null; printf 'Heard<<<END>>>'");
    std::size_t listening_runs = 0;
    // Pretends the listening thread started. The words are handed over below instead, which lets
    // the test look at the waiting state first.
    f.b().captions->start_thread = [&](std::function<void()>) {
        ++listening_runs;
        return true;
    };
    f.write({false, 1});
    EXPECT_EQ(listening_runs, 1u);
    EXPECT_TRUE(f.b().posts->waiting_for_transcript);
    // Waiting is kept apart from the job, which is set when the writing itself begins.
    EXPECT_FALSE(f.b().posts->job);
    // Delivers the result as the listening thread would. Taking it in stores the words and starts
    // the write that was waiting, still for platform 1.
    apply_transcript_message(f.b(), listen::Done{{{"a", {{"hello", 1.0, 1.4}}}}},
                             chosen_speech_model(f.b().captions->settings), std::nullopt);
    ASSERT_TRUE(f.pump_until([&] { return f.b().posts->post_texts[1] == "Heard"; }));
    EXPECT_TRUE(f.finish());
}

TEST(WritingPosts, AMissingModelAsksFirstAndFetchesNothingBeforeTheYes) {
    PostsFixture f;
    f.use_writer("cat >/dev/null");
    // The fixture created this file; removing it makes the quick model the one thing missing.
    fs::remove(f.models.path() / std::string(quick_writer_model().file_name));
    std::vector<std::string> started;
    f.b().posts->start_thread = [&](std::string name, std::function<void()>) {
        started.push_back(name);
        return true;
    };
    f.write({false, 4});
    ASSERT_TRUE(f.b().captions->pending_download);
    EXPECT_EQ(f.b().captions->pending_download->action, PendingAction::Posts);
    // The target is kept with the question, so the yes resumes the write for the same platform.
    EXPECT_EQ(f.b().captions->pending_download->posts_target, (PostsTarget{false, 4}));
    EXPECT_TRUE(started.empty());
    // Stands for the user's yes. The first thread is asked for here, and the job stays at 0.0
    // because the body is never run.
    f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { resume_pending_download(v, cx); });
    EXPECT_EQ(started, std::vector<std::string>{"posts"});
    EXPECT_EQ(f.b().posts->job, PostsJob(PostsGettingWriter{0.0}));
    // A stop during the download leaves no job and no message.
    stop_writer(f.b());
    EXPECT_FALSE(f.b().posts->job);
    EXPECT_FALSE(f.b().posts->error);
    // The flag stays raised so that a thread still downloading would see it.
    EXPECT_TRUE(f.b().posts->writer.cancel->load());
}

TEST(WritingPosts, AThreadThatCantStartLeavesTheJobIdle) {
    PostsFixture f;
    f.use_writer("cat >/dev/null");
    f.b().posts->start_thread = [](std::string, std::function<void()>) { return false; };
    // Taken before the write to show that a failed start does not count as an edit of the project.
    const auto revision = f.b().edit_revision;
    f.write({false, 0});
    EXPECT_EQ(f.b().posts->error, "Couldn't start the writer: start posts thread");
    EXPECT_FALSE(f.b().posts->job);
    EXPECT_EQ(f.b().edit_revision, revision);
}

TEST(WritingPosts, TheAccountsFailureOnTheThirdPostKeepsTheFirstTwo) {
    PostsFixture f;
    std::atomic<int> asked{0};
    tavelin::test::LoopbackHttp server([&](const std::string&) {
        // Requests are numbered from 1 as they arrive: 1 and 2 get a post, 3 gets a 503. The
        // counter is atomic because the test reads it outside the handler.
        const int n = ++asked;
        const std::string body = n < 3 ? R"({"choices":[{"message":{"content":"Post:\n**Hi**"}}]})"
                                       : R"({"error":{"message":"busy"}})";
        return "HTTP/1.1 " + std::string(n < 3 ? "200 OK" : "503 X") +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    });
    // Sends the account's requests to the loopback server.
    ScopedEnv host("BREVEL_AI_HOST", server.url("").c_str());
    f.b().posts->quality = PostsQuality::Account;
    f.b().posts->account.settings = {core::AiProvider::OpenAi, "gpt-4o"};
    ASSERT_TRUE(store_ai_key(core::AiProvider::OpenAi, "sk-test"));
    f.write({true, 0});
    ASSERT_TRUE(f.finish());
    // The "Post:" label and the asterisks are taken off the answers. Posts that arrived before the
    // failure stay.
    EXPECT_EQ(f.b().posts->post_texts, (std::vector<std::string>{"Hi", "Hi", "", "", ""}));
    EXPECT_EQ(f.b().posts->error, "ChatGPT couldn't do it (503). busy");
    // The failed request is not repeated, and the last two platforms are never asked for.
    EXPECT_EQ(asked.load(), 3);
    (void)store_ai_key(core::AiProvider::OpenAi, "");
}

TEST(WritingPosts, WhatEachMessageDoes) {
    PostsFixture f;
    Brevel& b = f.b();
    on_posts_message(b, posts_message::Progress{PostsWriting{2}}, false);
    EXPECT_FALSE(b.posts->job) << "progress while idle";
    // Index 9 lies beyond the five platforms; the message is dropped and the list does not grow.
    on_posts_message(b, posts_message::Post{"x", 9}, false);
    EXPECT_EQ(b.posts->post_texts.size(), 5u);
    b.posts->error = "old";
    b.posts->job = PostsWriting{0};
    on_posts_message(b, posts_message::Failed{""}, false);
    EXPECT_FALSE(b.posts->job);
    EXPECT_EQ(b.posts->error, "old");
    b.posts->job = PostsWriting{0};
    // The same message as before with the last argument true: now its own text replaces "old",
    // which false had left standing.
    on_posts_message(b, posts_message::Failed{""}, true);
    EXPECT_EQ(b.posts->error, "");
    b.posts->job = PostsWriting{0};
    on_posts_message(b, posts_message::Progress{PostsWriting{3}}, false);
    EXPECT_EQ(b.posts->job, PostsJob(PostsWriting{3}));
    on_posts_message(b, posts_message::Post{"four", 3}, false);
    EXPECT_EQ(b.posts->post_texts[3], "four");
    on_posts_message(b, posts_message::Done{}, false);
    EXPECT_FALSE(b.posts->job);
}

TEST(WritingPosts, AStopDuringARunEndsTheWriterAndShowsNothing) {
    PostsFixture f;
    // One post comes out and the run then hangs. With exec the sleep takes over the shell's
    // process, so ending the child ends the sleep too and leaves no orphan holding the output
    // open.
    f.use_writer("cat >/dev/null; printf 'A<<<END>>>'; exec sleep 60");
    f.write({true, 0});
    // The first post shows while the writer is still running, which proves the stop below hits a
    // live run.
    ASSERT_TRUE(f.pump_until([&] { return f.b().posts->post_texts[0] == "A"; }));
    stop_writer(f.b());
    EXPECT_FALSE(f.b().posts->job);
    // The slot is shared with the writing thread, so its child is read under the mutex. The lock
    // is declared after the fixture and is released before the fixture is torn down.
    std::lock_guard lock(f.b().posts->writer.slot->mu);
    EXPECT_FALSE(f.b().posts->writer.slot->child);
    EXPECT_FALSE(f.b().posts->error);
}

}  // namespace
}  // namespace tavelin::app
